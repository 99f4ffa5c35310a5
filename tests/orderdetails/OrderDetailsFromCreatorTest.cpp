// The order details and company details windows reached as a user reaches them: "Compan&y
// Details..." in the creator's View menu, and "&Print / Save / Email Order..." (Ctrl+P) in the order
// window, where printing with an unfinished company record closes the order details and opens the
// company details instead.
#include "company/Company.h"
#include "company/ui/frmCompany.h"
#include "creator/ui/CreatorStatusBar.h"
#include "CreatorTestBase.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "email/ui/frmEmail.h"
#include "gui/Dialogs.h"
#include "orderdetails/ui/frmOrderDetails.h"
#include "orderoutput/ui/frmOrderPrint.h"
#include "orders/CurrentOrder.h"
#include "orders/ui/frmOrder.h"
#include "OutputTestSupport.h"
#include "SmtpTestServer.h"
#include "table/KorTableModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kor;
using kortest::CreatorTestBase;

namespace {

class OrderDetailsFromCreator : public CreatorTestBase {
protected:
    // A complete company, an order of three JH4590, and the order details window driven by
    // `drive` (order number typed, first office chosen, prices not shown).
    void runOrderDetails(const QString &orderNo, const std::function<void(frmOrderDetails *)> &drive)
    {
        sql("UPDATE Company SET Name = 'Acme', Code = 'AC1', WarehouseCode = '04', Address = 'Road', "
            "Telephone = '1', Fax = '2', ABN = '3'");
        ASSERT_TRUE(typeInto(4, "NoReqd", "3"));
        bool driven = false;
        whenShown<frmOrderDetails>([&](frmOrderDetails *w) {
            QTest::keyClicks(w->findChild<QLineEdit *>("txtOrderNo"), orderNo);
            w->findChild<QComboBox *>("cboOffice")->setCurrentIndex(0);
            w->findChild<QCheckBox *>("chkShowPrices")->setChecked(false);
            drive(w);
            driven = true;
            w->reject();
        });
        creator->orderWindow()->printSaveEmailAction()->trigger();
        ASSERT_TRUE(driven);
    }
    // "&Save Order" from the order details window that `owner`'s order window opens, into `pdf`.
    bool saveFromOrderWindow(frmOrderCreator *owner, const QString &orderNo, const QString &pdf)
    {
        bool saved = false;
        whenShown<frmOrderDetails>([&](frmOrderDetails *w) {
            // The box shows the number the order was last saved under; the user types over it.
            auto *number = w->findChild<QLineEdit *>("txtOrderNo");
            number->setFocus();
            QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(number, orderNo);
            w->findChild<QComboBox *>("cboOffice")->setCurrentIndex(0);
            FileDialog::setNextFileName(pdf);
            QTest::mouseClick(w->findChild<QPushButton *>("cmdSaveOrder"), Qt::LeftButton);
            saved = true;
            w->reject();
        });
        owner->orderWindow()->printSaveEmailAction()->trigger();
        return saved;
    }
    void completeCompany()
    {
        sql("UPDATE Company SET Name = 'Acme', Code = 'AC1', WarehouseCode = '04', Address = 'Road', "
            "Telephone = '1', Fax = '2', ABN = '3'");
    }
    qint32 savedOrderNumbered(const QString &orderNo)
    {
        return sharedConnection().scalar("SELECT OrderID FROM [Order] WHERE OrderNo = ?", {orderNo}).toInt();
    }
};

TEST_F(OrderDetailsFromCreator, TheViewMenuOpensTheCompanyDetails)
{
    openCreator();
    ASSERT_TRUE(available("actionCompanyDetails"));
    bool shown = false;
    whenShown<frmCompany>([&](frmCompany *w) {
        shown = true;
        EXPECT_TRUE(w->isModal());
        EXPECT_EQ(w->windowTitle(), "Company Details");
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(kortest::triggerAction(creator, "actionCompanyDetails"));
    EXPECT_TRUE(shown);
}

TEST_F(OrderDetailsFromCreator, PrintingWithAnUnfinishedCompanyOpensTheCompanyDetails)
{
    int printed = 0;
    openCreator();
    // The creator hands its real outputs to the order details window; this test only counts the prints.
    creator->orderDetailsOutputs() = {[&](const OrderDetailsInputs &, QWidget *) { ++printed; }, {}, {}};
    ASSERT_TRUE(typeInto(4, "NoReqd", "3"));
    frmOrder *order = creator->orderWindow();
    QAction *printSaveEmail = order->printSaveEmailAction();
    ASSERT_TRUE(printSaveEmail->isEnabled());
    EXPECT_EQ(printSaveEmail->shortcut(), QKeySequence("Ctrl+P"));

    bool detailsShown = false, companyShown = false;
    whenShown<frmOrderDetails>([&](frmOrderDetails *w) {
        detailsShown = true;
        auto *number = w->findChild<QLineEdit *>("txtOrderNo");
        ASSERT_NE(number, nullptr);
        QTest::keyClicks(number, "PO-77");
        // The fixture's company is still "Korvo Customer".
        // The order details window has closed by the time the company details open.
        QPointer<frmOrderDetails> details(w);
        whenShown<frmCompany>([&, details](frmCompany *c) {
            companyShown = true;
            EXPECT_TRUE(!details || !details->isVisible());
            c->reject();
        });
        QTest::mouseClick(w->findChild<QPushButton *>("cmdPrintOrder"), Qt::LeftButton);
    });
    printSaveEmail->trigger();
    EXPECT_TRUE(detailsShown);
    EXPECT_TRUE(companyShown);
    EXPECT_EQ(MessageBox::lastShown().caption, "Company Details Incomplete");
    EXPECT_EQ(printed, 0);

    // With the company filled in, the same command prints.
    sql("UPDATE Company SET Name = 'Acme', Code = 'AC1', WarehouseCode = '04', Address = 'Road', Telephone = '1', "
        "Fax = '2'");
    MessageBox::clearShown();
    whenShown<frmOrderDetails>([&](frmOrderDetails *w) {
        QTest::keyClicks(w->findChild<QLineEdit *>("txtOrderNo"), "PO-78");
        QTest::mouseClick(w->findChild<QPushButton *>("cmdPrintOrder"), Qt::LeftButton);
        w->reject();
    });
    printSaveEmail->trigger();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(OrderDetailsFromCreator, SaveOrderWritesThePdfAndTheOrderFileAndMarksTheSavedOrder)
{
    openCreator();
    sql("UPDATE Company SET Name = 'Acme', Code = 'AC1', WarehouseCode = '04', Address = 'Road', Telephone = '1', "
        "Fax = '2', ABN = '3'");
    ASSERT_TRUE(typeInto(4, "NoReqd", "3"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath("order.pdf");

    bool saved = false;
    whenShown<frmOrderDetails>([&](frmOrderDetails *w) {
        QTest::keyClicks(w->findChild<QLineEdit *>("txtOrderNo"), "PO-90");
        w->findChild<QComboBox *>("cboOffice")->setCurrentIndex(0);
        FileDialog::setNextFileName(pdf);
        QTest::mouseClick(w->findChild<QPushButton *>("cmdSaveOrder"), Qt::LeftButton);
        saved = true;
        w->reject();
    });
    creator->orderWindow()->printSaveEmailAction()->trigger();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(folder.filePath("order.csv")));
    const qint32 orderId = order().savedOrderId();
    ASSERT_NE(orderId, 0);
    EXPECT_EQ(sharedConnection().scalar("SELECT OrderNo FROM [Order] WHERE OrderID = ?", {orderId}).toString(), "PO-90");
    EXPECT_NE(sharedConnection().scalar("SELECT ToPDF FROM [Order] WHERE OrderID = ?", {orderId}).toInt(), 0);
}

TEST_F(OrderDetailsFromCreator, PrintOrderPrintsTheFormAndMarksTheSavedOrderPrinted)
{
    openCreator();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString printed = folder.filePath("printed.pdf");
    runOrderDetails("PO-91", [&](frmOrderDetails *w) {
        PrintDialog::setNextPdfFile(printed);
        QTest::mouseClick(w->findChild<QPushButton *>("cmdPrintOrder"), Qt::LeftButton);
    });
    const QString text = kortest::pdfLayoutText(printed);
    EXPECT_TRUE(text.contains("PO-91")) << qPrintable(text);
    EXPECT_TRUE(text.contains("JH4590")) << qPrintable(text);
    EXPECT_FALSE(text.contains("2.00")) << "prices were not asked for";
    const qint32 orderId = savedOrderNumbered("PO-91");
    ASSERT_NE(orderId, 0);
    EXPECT_EQ(order().savedOrderId(), orderId);
    EXPECT_NE(sharedConnection().scalar("SELECT Printed FROM [Order] WHERE OrderID = ?", {orderId}).toInt(), 0);
}

TEST_F(OrderDetailsFromCreator, EmailOrderSendsTheFormAndTheOrderFileAndMarksTheSavedOrder)
{
    kortest::SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    openCreator();
    settings().SMTPServer = server.server();
    settings().Sender = "orders@acme.example";
    settings().SenderName = "Acme";
    sql("UPDATE KorvoOffice SET Email = 'sales.' || lower(Office) || '@korvo.example'");
    bool sent = false;
    runOrderDetails("PO-92", [&](frmOrderDetails *w) {
        whenShown<frmEmail>([&](frmEmail *e) {
            QTest::mouseClick(e->sendButton(), Qt::LeftButton);
            sent = e->sent();
            e->reject();
        });
        QTest::mouseClick(w->findChild<QPushButton *>("cmdEmailOrder"), Qt::LeftButton);
    });
    ASSERT_TRUE(sent) << qPrintable(MessageBox::lastShown().text);
    const QList<kortest::ReceivedMail> received = server.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().recipients, QStringList{"sales.adelaide@korvo.example"});
    ASSERT_EQ(received.first().attachments.size(), 2);
    EXPECT_TRUE(received.first().attachments.at(0).fileName.endsWith(".pdf"));
    EXPECT_TRUE(received.first().attachments.at(0).data.startsWith("%PDF"));
    EXPECT_TRUE(received.first().attachments.at(1).fileName.endsWith(".csv"));
    EXPECT_TRUE(received.first().attachments.at(1).data.contains("JH4590"));
    const qint32 orderId = savedOrderNumbered("PO-92");
    ASSERT_NE(orderId, 0);
    EXPECT_NE(sharedConnection().scalar("SELECT Emailed FROM [Order] WHERE OrderID = ?", {orderId}).toInt(), 0);
}

// The order window's outputs are those of the creator that owns it: with a second creator open
// beside it, after that one has closed, and in a creator opened after the first one closed.
TEST_F(OrderDetailsFromCreator, TheOrderWindowsOutputsAreThoseOfItsOwnCreator)
{
    openCreator();
    completeCompany();
    ASSERT_TRUE(typeInto(4, "NoReqd", "3"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Step {
        const char *name;
        std::function<void()> before;
    } steps[] = {
        {"another creator open beside it", [&] {}},
        {"after the other creator closed",
         [&] {
             // The other creator is the last one opened; it closes (its order prompt answered No).
             QPointer<frmOrderCreator> other;
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (auto *c = qobject_cast<frmOrderCreator *>(w); c && c != creator)
                     other = c;
             ASSERT_TRUE(other);
             if (order().changed())
                 MessageBox::setNextAnswer(QMessageBox::No);
             other->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             ASSERT_FALSE(other);
         }},
        {"in a creator opened after the first closed",
         [&] {
             if (order().changed())
                 MessageBox::setNextAnswer(QMessageBox::No);
             creator->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             ASSERT_FALSE(creator);
             openCreator();
             ASSERT_TRUE(typeInto(4, "NoReqd", "3"));
         }},
    };
    QPointer<frmOrderCreator> beside = OpenOrderCreator(nullptr, false, endProgram);
    ASSERT_TRUE(beside);
    int n = 0;
    for (const Step &step : steps) {
        step.before();
        ASSERT_FALSE(HasFatalFailure()) << step.name;
        const QString orderNo = QStringLiteral("PO-%1").arg(93 + n++);
        const QString pdf = folder.filePath(orderNo + ".pdf");
        ASSERT_TRUE(saveFromOrderWindow(creator, orderNo, pdf)) << step.name;
        EXPECT_TRUE(kortest::pdfLayoutText(pdf).contains("JH4590")) << step.name;
        EXPECT_TRUE(kortest::readTextFile(folder.filePath(orderNo + ".csv")).contains("JH4590")) << step.name;
        const qint32 orderId = savedOrderNumbered(orderNo);
        ASSERT_NE(orderId, 0) << step.name;
        EXPECT_EQ(sharedConnection().scalar("SELECT ItemID FROM OrderRecord WHERE OrderID = ?", {orderId}).toInt(), 4)
            << step.name;
    }
}

// An order without lines has no output: the order details window's print, PDF with order file and
// e-mail each say so, and nothing is written, saved or marked; "P&rint Window..." says so too and
// shows no listing.
TEST_F(OrderDetailsFromCreator, AnOrderWithoutLinesHasNoOutput)
{
    openCreator();
    completeCompany();
    sql("UPDATE KorvoOffice SET Email = 'sales.' || lower(Office) || '@korvo.example'");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath("empty.pdf");
    const QString text = "The order has no lines. Add products to the order before printing, saving or sending it.";
    struct Case {
        const char *button;
        std::function<void()> answer;
    } cases[] = {
        {"cmdPrintOrder", [&] { PrintDialog::setNextPdfFile(pdf); }},
        {"cmdSaveOrder", [&] { FileDialog::setNextFileName(pdf); }},
        {"cmdEmailOrder", [&] { kortest::onDialog<frmEmail>([](frmEmail *e) { e->reject(); }); }},
    };
    for (const Case &c : cases) {
        MessageBox::clearShown();
        frmOrderDetails details(creator->orderDetailsOutputs(), order().orderNumber(), creator->orderWindow());
        kortest::showActive(&details);
        QTest::keyClicks(details.findChild<QLineEdit *>("txtOrderNo"), "PO-EMPTY");
        details.findChild<QComboBox *>("cboOffice")->setCurrentIndex(0);
        c.answer();
        QTest::mouseClick(details.findChild<QPushButton *>(c.button), Qt::LeftButton);
        ASSERT_FALSE(MessageBox::shown().isEmpty()) << c.button;
        EXPECT_EQ(MessageBox::lastShown().caption, "Empty Order") << c.button;
        EXPECT_EQ(MessageBox::lastShown().text, text) << c.button;
        // A wait for a window that never came is still pending.
        EXPECT_EQ(kortest::cancelDialogWaits(), c.button == std::string("cmdEmailOrder")) << c.button;
        details.reject();
    }
    PrintDialog::setNextPdfFile(QString());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(savedOrderNumbered("PO-EMPTY"), 0);
    EXPECT_EQ(order().savedOrderId(), 0);

    MessageBox::clearShown();
    kortest::onDialog<frmOrderPrint>([](frmOrderPrint *w) { w->reject(); });
    ASSERT_TRUE(kortest::triggerAction(creator->orderWindow(), "actionPrintWindow"));
    EXPECT_TRUE(kortest::cancelDialogWaits()) << "the listing was shown";
    ASSERT_FALSE(MessageBox::shown().isEmpty());
    EXPECT_EQ(MessageBox::lastShown().caption, "Empty Order");
    EXPECT_EQ(MessageBox::lastShown().text, text);
}

// One price through everything that shows it: the product table, the order window's line and
// total, the creator's order total, the PDF of the order form and the printed price list show the
// same amount to the cent. A stored price is taken to the cent once, halves to the even cent, in
// full (every price up to 9,999,999.99); an item priced on application reads "POA" everywhere.
TEST_F(OrderDetailsFromCreator, EveryDocumentShowsThePriceTheWindowsShow)
{
    struct Case {
        const char *name;
        int basis;        // 0 list, 1 cost
        double list, cost;
        bool poa;
        const char *qty;
        const char *unit;       // the product table's and the order line's price
        const char *lineTotal;  // the order line's total
        QStringList pdfCells;   // list amount, discount, price
        const char *total;      // the order's total as every total text shows it
    } cases[] = {
        {"list with a half cent", 0, 1.005, 1.005, false, "5", "$1.00", "$5.00",
         {"$5.00", "0.00%", "$5.00"}, "$5.00"},
        {"nett below a cent", 1, 1.00, 0.005, false, "5", "$0.00", "$0.00", {"$5.00", "100.00%", "$0.00"}, "$0.00"},
        {"nett with a half cent up", 1, 2.00, 0.015, false, "3", "$0.02", "$0.06", {"$6.00", "99.00%", "$0.06"},
         "$0.06"},
        {"beyond single precision", 0, 100000.01, 90000.01, false, "3", "$100,000.01", "$300,000.03",
         {"$300,000.03", "0.00%", "$300,000.03"}, "$300,000.03"},
        {"the largest price", 0, 9999999.99, 9999999.99, false, "1", "$9,999,999.99", "$9,999,999.99",
         {"$9,999,999.99", "0.00%", "$9,999,999.99"}, "$9,999,999.99"},
        {"price on application", 0, 2.00, 1.50, true, "2", "POA", "POA", {"POA", "N/A", "POA"}, "POA"},
    };
    completeCompany();
    sql("UPDATE OrderDetails SET ShowPrices = 1, ShowDiscounts = 1");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("UPDATE Item SET Price = ?1, CostPrice = ?2, ShowPrice = ?3 WHERE ItemID = 4", {c.list, c.cost, c.poa ? 0 : 1});
        openCreator(kortest::CreatorOptions{1, 1, 1, c.basis, 0});
        const int basisColumn = col(c.basis == 0 ? "Price" : "CostPrice");
        EXPECT_EQ(model->cellText(rowOfItem(4), basisColumn), c.unit);
        ASSERT_TRUE(typeInto(4, "NoReqd", c.qty));
        KorTableModel &lines = *creator->orderWindow()->lineModel();
        ASSERT_EQ(lines.count(), 1);
        EXPECT_EQ(lines.cellText(0, orderLinePriceColumn(c.basis)), c.unit);
        EXPECT_EQ(lines.cellText(0, LineTotalPrice), c.lineTotal);
        const QString total = QString::fromLatin1(c.total);
        EXPECT_EQ(creator->orderWindow()->totalBox()->text(), "Total Price = " + total);
        EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderTotal), "Order total = " + total);

        const QString pdf = folder.filePath(QStringLiteral("order%1.pdf").arg(++n));
        ASSERT_TRUE(saveFromOrderWindow(creator, QStringLiteral("PO-%1").arg(n), pdf));
        const QString form = kortest::pdfLayoutText(pdf);
        EXPECT_TRUE(kortest::hasRow(form, QStringList{"JH4590", c.qty} + QStringList{"50", "Carton"} + c.pdfCells))
            << form.toStdString();
        EXPECT_TRUE(form.contains("Total price = " + total)) << form.toStdString();

        const QString list = folder.filePath(QStringLiteral("list%1.pdf").arg(n));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        PrintDialog::setNextPdfFile(list);
        ASSERT_TRUE(kortest::triggerAction(creator, "actionPrintList"));
        kortest::pumpEvents();
        const QString printed = kortest::pdfLayoutText(list);
        EXPECT_TRUE(kortest::hasRow(printed, {"JH4590", "50 Cartons", c.unit})) << printed.toStdString();

        if (order().changed())
            MessageBox::setNextAnswer(QMessageBox::No);
        creator->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(creator);
    }
}

}  // namespace
