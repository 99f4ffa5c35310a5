// "&Print Order" and "&Save Order" without the order details window: the questions are answered by
// a scripted OrderOutputUi, the order is saved through the saved orders, and the saved order's
// flags are read back from the database.
#include "data/Clock.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "orderoutput/OrderFiles.h"
#include "orderoutput/OrderOutputCommands.h"
#include "orders/CurrentOrder.h"
#include "OutputTestSupport.h"
#include "savedorders/SavedOrders.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// Stands in for the dialogs. It answers each question from fields the test sets and records what
// was asked, so tests can check which questions the commands asked. An empty pdfAnswer or
// printInto means the dialog was cancelled.
class ScriptedUi : public OrderOutputUi {
public:
    // Each message is stored as "caption: text", so tests compare one string per message box.
    void showMessage(Icon, const QString &caption, const QString &text) override { messages << caption + ": " + text; }
    // Keeps the caption, the proposed path and the filter that were offered. An empty pdfAnswer is
    // returned as a cancelled dialog.
    QString askPdfFileName(const QString &caption, const QString &proposed, const QString &filter) override
    {
        ++fileDialogs;
        askedCaption = caption;
        proposedPath = proposed;
        askedFilter = filter;
        return pdfAnswer;
    }
    // "Prints" into a PDF file instead of a real printer. With no printInto set, it returns false,
    // as a cancelled print dialog would.
    bool askPrinter(QPrinter &printer) override
    {
        ++printDialogs;
        if (printInto.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printInto);
        return true;
    }
    void companyDetailsIncomplete() override { ++companyIncomplete; }
    // A result of 0 means not saved, which SaveOrderToPdf reports as NotSaved. Otherwise it passes
    // the order's current saved id, so a second save overwrites the same saved order. markSaved
    // then keeps the new id for next time.
    qint32 saveOrder(const QString &orderNo) override
    {
        savedAs << orderNo;
        if (refuseSave)
            return 0;
        SaveOrderRequest req;
        req.orderId = order.savedOrderId();
        req.orderNo = orderNo;
        // The saved lines are fixed pairs. The tests read back only the order number and the
        // flags.
        req.lines = {{1, 12}, {4, 3}};
        const qint32 id = writeSavedOrder(req);
        order.markSaved(id, orderNo);
        return id;
    }
    // Busy is set before the work and cleared after it. A successful save expects exactly true,
    // then false.
    void setBusy(bool busy) override { busyCalls << busy; }

    // The order being saved, as the window that runs the commands keeps it.
    Order order;
    QString pdfAnswer, printInto;
    bool refuseSave = false;
    QStringList messages, savedAs;
    QString askedCaption, proposedPath, askedFilter;
    int fileDialogs = 0, printDialogs = 0, companyIncomplete = 0;
    QList<bool> busyCalls;
};

// Each test gets its own program folder and a new shared database in dir. Output goes to out, so
// filesHere sees only what the commands wrote.
class OrderOutputCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramFolder(dir.path());
        kortest::useNewSharedDatabase(dir.path());
        // The fixed time gives the proposed name "… 2005-03-03 09-05.pdf".
        Clock::setNow(QDateTime(QDate(2005, 3, 3), QTime(9, 5)));
        data.inputs = kortest::sampleInputs();
        data.company = kortest::sampleCompany();
        // The two lines total 6 each, 12 × 0.5 and 3 × 2. That agrees with orderTotalCents 1200
        // and the "$12.00" the print test expects.
        data.lines = {kortest::pricedLine(QStringLiteral("NP0410"), QStringLiteral("12"), QStringLiteral("0.5"),
                                          QStringLiteral("6")),
                      kortest::pricedLine(QStringLiteral("JH4590"), QStringLiteral("3"), QStringLiteral("2"),
                                          QStringLiteral("6"))};
        data.options.now = Clock::now();
        data.options.orderTotalCents = 1200;
    }
    void TearDown() override
    {
        // Closes the database before the temporary folders are removed, then puts the folder and
        // the clock back for later tests.
        CloseDatabase();
        setProgramFolder(QString());
        Clock::reset();
    }

    std::optional<SavedOrder> saved(qint32 id) { return loadSavedOrder(id); }
    QStringList filesHere() { return QDir(out.path()).entryList(QDir::Files); }

    kortest::TempFolder dir, out;
    OrderOutputData data;
    ScriptedUi ui;
};

TEST_F(OrderOutputCommandsTest, SaveOrderWritesThePdfAndTheOrderFileSavesAndMarksTheOrder)
{
    ui.pdfAnswer = out.file(QStringLiteral("my order.pdf"));
    const SaveOrderResult r = SaveOrderToPdf(data, ui);
    EXPECT_EQ(r.outcome, OutputOutcome::Done);
    EXPECT_EQ(ui.askedCaption, QStringLiteral("Save the order to a PDF file"));
    // The proposed name is built from the sample company code, order number 55 and the fixed
    // clock, inside the writable folder rather than the chosen one.
    EXPECT_EQ(ui.proposedPath, QDir(writableFolder()).filePath(QStringLiteral("XY12345 55 2005-03-03 09-05.pdf")));
    EXPECT_TRUE(ui.askedFilter.startsWith(QStringLiteral("PDF Files (*.pdf)")));
    // The order file is written beside the chosen PDF with the same base name and ".csv".
    EXPECT_EQ(filesHere(), (QStringList{QStringLiteral("my order.csv"), QStringLiteral("my order.pdf")}));
    EXPECT_EQ(r.pdfPath, ui.pdfAnswer);
    EXPECT_EQ(r.orderFilePath, out.file(QStringLiteral("my order.csv")));
    EXPECT_TRUE(kortest::pdfLayoutText(r.pdfPath).contains(QStringLiteral("Customer Order Form")));
    EXPECT_EQ(ui.savedAs, QStringList{QStringLiteral("55")});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.busyCalls, (QList<bool>{true, false}));
    const auto order = saved(r.savedOrderId);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->OrderNo, QStringLiteral("55"));
    // Saving to PDF sets only ToPDF. Printed stays unset.
    EXPECT_TRUE(order->ToPDF);
    EXPECT_FALSE(order->Printed);
}

// A PDF that cannot be written is reported; the order is saved all the same, but not marked as
// saved to PDF, and no order file is written.
TEST_F(OrderOutputCommandsTest, SaveOrderWithAFailingPdfStillSavesButDoesNotMarkIt)
{
    // The folder "no folder" does not exist, so writing the PDF fails.
    ui.pdfAnswer = out.file(QStringLiteral("no folder/order.pdf"));
    const SaveOrderResult r = SaveOrderToPdf(data, ui);
    EXPECT_EQ(r.outcome, OutputOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1);
    // The message text starts with the first line of pdfErrorText.
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Error!: Error creating the PDF file.\n")));
    EXPECT_TRUE(r.pdfPath.isEmpty());
    EXPECT_TRUE(r.orderFilePath.isEmpty());
    EXPECT_TRUE(filesHere().isEmpty());
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("no folder/order.csv"))));
    const auto order = saved(r.savedOrderId);
    ASSERT_TRUE(order);
    EXPECT_FALSE(order->ToPDF);
    // The order is saved even though the PDF failed. The UI's Order keeps that id, so a later
    // attempt would overwrite the same saved order.
    EXPECT_EQ(ui.order.savedOrderId(), r.savedOrderId);
}

TEST_F(OrderOutputCommandsTest, SaveOrderStopsOnACancelledDialogOrWithoutAnOffice)
{
    // An empty answer cancels the file dialog. Nothing is saved and no message is shown.
    ui.pdfAnswer.clear();
    EXPECT_EQ(SaveOrderToPdf(data, ui).outcome, OutputOutcome::Cancelled);
    EXPECT_TRUE(ui.savedAs.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());

    // The office is checked after the file dialog; nothing is written, saved or marked.
    data.inputs.office.reset();
    ui.pdfAnswer = out.file(QStringLiteral("order.pdf"));
    EXPECT_EQ(SaveOrderToPdf(data, ui).outcome, OutputOutcome::NoOffice);
    // The second run still showed the file dialog, because the office is checked only after the
    // file is chosen.
    EXPECT_EQ(ui.fileDialogs, 2);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Select Korvo Office: Select the nearest Korvo office")});
    EXPECT_TRUE(filesHere().isEmpty());
    EXPECT_TRUE(ui.savedAs.isEmpty());
    EXPECT_TRUE(listSavedOrders().isEmpty());
}

TEST_F(OrderOutputCommandsTest, SaveOrderThatCannotSaveTheOrderKeepsTheFiles)
{
    ui.pdfAnswer = out.file(QStringLiteral("order.pdf"));
    // With the save refused, both files are written first and kept, but no saved order exists.
    ui.refuseSave = true;
    const SaveOrderResult r = SaveOrderToPdf(data, ui);
    EXPECT_EQ(r.outcome, OutputOutcome::NotSaved);
    EXPECT_EQ(filesHere(), (QStringList{QStringLiteral("order.csv"), QStringLiteral("order.pdf")}));
    EXPECT_TRUE(listSavedOrders().isEmpty());
}

TEST_F(OrderOutputCommandsTest, PrintOrderPrintsSavesAndMarksTheOrderPrinted)
{
    ui.printInto = out.file(QStringLiteral("printed.pdf"));
    const PrintOrderResult r = PrintOrder(data, ui);
    EXPECT_EQ(r.outcome, OutputOutcome::Done);
    EXPECT_EQ(ui.printDialogs, 1);
    const QString text = kortest::pdfLayoutText(ui.printInto);
    EXPECT_TRUE(text.contains(QStringLiteral("Customer Order Form")));
    // The printed total is the $12.00 set up in SetUp.
    EXPECT_TRUE(text.contains(QStringLiteral("Total price = $12.00")));
    const auto order = saved(r.savedOrderId);
    ASSERT_TRUE(order);
    EXPECT_TRUE(order->Printed);
    EXPECT_FALSE(order->ToPDF);
    EXPECT_EQ(order->OrderNo, QStringLiteral("55"));

    // Printing the same order again overwrites that saved order.
    EXPECT_EQ(PrintOrder(data, ui).savedOrderId, r.savedOrderId);
    EXPECT_EQ(listSavedOrders().size(), 1);
}

// A printer that fails is reported; the order is saved but not marked printed.
TEST_F(OrderOutputCommandsTest, PrintOrderWithAFailingPrinterSavesButDoesNotMarkIt)
{
    // A path inside a missing folder makes the "printer" fail.
    ui.printInto = out.file(QStringLiteral("no folder/printed.pdf"));
    const PrintOrderResult r = PrintOrder(data, ui);
    EXPECT_EQ(r.outcome, OutputOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Print failed: The order form was not printed.")));
    const auto order = saved(r.savedOrderId);
    ASSERT_TRUE(order);
    EXPECT_FALSE(order->Printed);
}

// An order file that cannot be written beside a written PDF is reported, and the PDF counts.
TEST_F(OrderOutputCommandsTest, SaveOrderReportsAnOrderFileThatCannotBeWritten)
{
    // A folder named order.csv blocks the order file. The PDF still counts: the outcome is Done,
    // orderFilePath stays empty and ToPDF is set.
    QDir(out.path()).mkdir(QStringLiteral("order.csv"));
    ui.pdfAnswer = out.file(QStringLiteral("order.pdf"));
    const SaveOrderResult r = SaveOrderToPdf(data, ui);
    EXPECT_EQ(r.outcome, OutputOutcome::Done);
    EXPECT_TRUE(r.orderFilePath.isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Order file not written: The PDF file was written")));
    EXPECT_EQ(filesHere(), QStringList{QStringLiteral("order.pdf")});
    EXPECT_TRUE(saved(r.savedOrderId)->ToPDF);
}

TEST_F(OrderOutputCommandsTest, PrintOrderStopsBeforeItsDialog)
{
    // A cancelled print dialog prints, saves and marks nothing.
    EXPECT_EQ(PrintOrder(data, ui).outcome, OutputOutcome::Cancelled);
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_TRUE(ui.savedAs.isEmpty());

    // No office: the message, and no print dialog.
    data.inputs.office.reset();
    // The missing office stops PrintOrder before its dialog, so the dialog count stays at 1.
    EXPECT_EQ(PrintOrder(data, ui).outcome, OutputOutcome::NoOffice);
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Select Korvo Office: Select the nearest Korvo office")});

    // Incomplete company details come first (a name still beginning with "Korvo").
    data.company.Name = QStringLiteral("Korvo Customer");
    // The company check comes before the office check: the office is still unset, yet only
    // CompanyIncomplete comes back. It goes through companyDetailsIncomplete, not a message, so
    // the message count stays at 1.
    EXPECT_EQ(PrintOrder(data, ui).outcome, OutputOutcome::CompanyIncomplete);
    EXPECT_EQ(ui.companyIncomplete, 1);
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(listSavedOrders().isEmpty());
}

TEST_F(OrderOutputCommandsTest, ThePiecesTheEmailSends)
{
    // The form as PDF and the order file under the order's name in the writable folder.
    const QString pdf = QDir(writableFolder()).filePath(orderOutputFileName(data.company.Code, data.inputs.OrderNo));
    ReportError error;
    ASSERT_TRUE(writeOrderFormPdf(data, pdf, &error)) << error.description.toStdString();
    // Without a path, writeOrderFile derives the same name as orderFileNameFor(pdf), from the
    // company code, the order number and the clock.
    const QString csv = writeOrderFile(data);
    EXPECT_EQ(csv, orderFileNameFor(pdf));
    EXPECT_TRUE(QFile::exists(pdf));
    // The record starts with the sample company's code and warehouse and the first sample address
    // lines.
    EXPECT_TRUE(kortest::readTextFile(csv).startsWith(QStringLiteral(",XY12345,03,Yard 4,Log Lane,Sawtown,")));
    // The error text is the fixed first line, then a newline and "code: description".
    EXPECT_EQ(pdfErrorText({2, QStringLiteral("No such file")}), QStringLiteral("Error creating the PDF file.\n2: No such file"));
}

TEST_F(OrderOutputCommandsTest, TheCurrentOrdersDataFromTheOrdersLines)
{
    Order order;
    OrderRecord rec;
    rec.IDNumber = QStringLiteral("1001");
    rec.ProductCode = QStringLiteral("NP0410");
    rec.PackedNumber = QStringLiteral("100");
    rec.PackedForm = QStringLiteral("Box");
    // The first price, 50 cents, becomes listPriceCents, and the total is 12 × 50 = 600. The
    // second record has no prices, so its line is price-on-application.
    rec.PriceCents = {50, 40, 60, 60, 60, 60, 60};
    rec.NoReq = 12;
    rec.ItemID = 1;
    order.addRecord(rec);
    rec.ProductCode = QStringLiteral("JH-SPEC");
    rec.PriceCents = {};
    rec.NoReq = 2;
    rec.ItemID = 6;
    order.addRecord(rec);
    // The company comes from the database, not from data.company, so its code is AB1.
    sharedConnection().exec(QStringLiteral("UPDATE Company SET Name = 'Trusses', Code = 'AB1'"));
    // The third argument false gives pricesAllowed false. The time comes from the fixed Clock.
    const OrderOutputData d = currentOrderOutput(data.inputs, order, false);
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0].ProductCode, QStringLiteral("NP0410"));
    EXPECT_EQ(d.lines[0].NoReqd, QStringLiteral("12"));
    EXPECT_EQ(d.lines[0].listPriceCents, 50);
    EXPECT_EQ(d.lines[0].totalCents, 600);
    EXPECT_FALSE(d.lines[0].poa());
    EXPECT_TRUE(d.lines[1].poa());
    EXPECT_EQ(d.company.Code, QStringLiteral("AB1"));
    EXPECT_FALSE(d.options.pricesAllowed);
    EXPECT_EQ(d.options.now, Clock::now());
}

}  // namespace

// An order without lines has no output: each command tells the user and asks nothing more; no file
// is written, no order saved or marked. The writers the e-mail uses write nothing either.
TEST(OrderOutputOfAnEmptyOrder, NothingIsWrittenSavedOrMarked)
{
    // This test has no fixture, so it sets up and closes its own folders and database.
    kortest::TempFolder dir, out;
    setProgramFolder(dir.path());
    kortest::useNewSharedDatabase(dir.path());
    qint32 savedOrderId = 0;
    OrderOutputData data;
    data.inputs = kortest::sampleInputs();
    data.company = kortest::sampleCompany();
    data.options.now = QDateTime(QDate(2005, 3, 3), QTime(9, 5));
    const QString message =
        QStringLiteral("Empty Order: The order has no lines. Add products to the order before printing, saving or "
                       "sending it.");
    const QString pdf = out.file(QStringLiteral("order.pdf"));

    // Both commands run with every answer ready, so only the empty-order check can stop them.
    struct Case {
        const char *name;
        std::function<OutputOutcome(ScriptedUi &)> run;
    } cases[] = {
        {"print", [&](ScriptedUi &ui) { return PrintOrder(data, ui).outcome; }},
        {"save as PDF", [&](ScriptedUi &ui) { return SaveOrderToPdf(data, ui).outcome; }},
    };
    for (const Case &c : cases) {
        ScriptedUi ui;
        ui.pdfAnswer = pdf;
        ui.printInto = pdf;
        // NoLines comes before any dialog, and the user is told only the one message.
        EXPECT_EQ(c.run(ui), OutputOutcome::NoLines) << c.name;
        EXPECT_EQ(ui.messages, QStringList{message}) << c.name;
        EXPECT_EQ(ui.fileDialogs + ui.printDialogs, 0) << c.name;
        EXPECT_TRUE(ui.savedAs.isEmpty()) << c.name;
        // The highest saved id over both runs must stay 0, because neither run marked its Order as
        // saved.
        savedOrderId = std::max(savedOrderId, ui.order.savedOrderId());
    }

    ReportError pdfError;
    // The writers the e-mail uses both fail, with reasons that begin "The order has no lines.".
    EXPECT_FALSE(writeOrderFormPdf(data, pdf, &pdfError));
    EXPECT_TRUE(pdfError.description.startsWith(QStringLiteral("The order has no lines.")));
    QString fileError;
    EXPECT_TRUE(writeOrderFile(data, out.file(QStringLiteral("order.csv")), &fileError).isEmpty());
    EXPECT_TRUE(fileError.startsWith(QStringLiteral("The order has no lines.")));

    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    // No Order row carries the order number, so nothing reached the database.
    EXPECT_TRUE(sharedConnection()
                    .scalar(QStringLiteral("SELECT OrderID FROM [Order] WHERE OrderNo = ?1"), {data.inputs.OrderNo})
                    .isNull());
    EXPECT_EQ(savedOrderId, 0);
    CloseDatabase();
    setProgramFolder(QString());
}
