// "P&rint Window..." of the order window in the running creator: the company check, the order
// listing in the preview window at 100 %, its "&Print" and "&Close".
#include "AccessibilityWalk.h"
#include "company/ui/frmCompany.h"
#include "CreatorTestBase.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "orderoutput/OrderOutputCommands.h"
#include "orderoutput/ui/frmOrderPrint.h"
#include "orderoutput/ui/OrderOutputDialogs.h"
#include "orders/ui/frmOrder.h"

#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace kor;

namespace {

// Runs pdftotext in layout mode, with "-" sending the text to standard output, and waits up to 60
// s. If it does not finish, the result is empty and the content checks fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

class OrderPrintWindowTest : public kortest::CreatorTestBase {
protected:
    // Fills every company field the check looks at, so the listing opens without the
    // incomplete-details message. A test can blank one field afterwards to make the details
    // incomplete.
    void completeCompany()
    {
        sql(QStringLiteral("UPDATE Company SET Name = 'Trusses Pty', ABN = '1', Code = 'XY1', WarehouseCode = '03', "
                           "Address = 'Mill St', Telephone = '1', Fax = '2'"));
    }
};

TEST_F(OrderPrintWindowTest, ShowsTheListingAndPrintsIt)
{
    openCreator(kortest::CreatorOptions{});
    completeCompany();
    // Quantities typed on two order rows give the listing its lines.
    ASSERT_TRUE(typeInto(4, "NoReqd", QStringLiteral("3")));
    ASSERT_TRUE(typeInto(6, "NoReqd", QStringLiteral("2")));
    frmOrder *order = creator->orderWindow();
    const QString pdf = dir.file(QStringLiteral("listing.pdf"));
    bool seen = false;
    // The window is modal, so the checks run from this callback while it is shown. triggerAction
    // returns only after the window closes.
    whenShown<frmOrderPrint>([&](frmOrderPrint *w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Created Order Print Preview"));
        EXPECT_TRUE(w->isModal());
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_DOUBLE_EQ(w->preview()->zoomFactor(), 1.0);
        EXPECT_EQ(w->printButton()->text(), QStringLiteral("&Print"));
        EXPECT_EQ(w->closeButton()->text(), QStringLiteral("&Close"));
        // pageTexts(0) gives the text items of the first page.
        const QStringList texts = w->document().pageTexts(0);
        EXPECT_TRUE(texts.contains(QStringLiteral("Order Created")));
        EXPECT_TRUE(texts.contains(QStringLiteral("JH4590")));
        EXPECT_TRUE(texts.contains(QStringLiteral("JH-SPEC")));
        QStringList problems = kortest::accessibilityProblems(w);
        problems << kortest::keyboardProblems(w);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
        kortest::saveScreenshot(w, QStringLiteral("frmOrderPrint"));
        // Both buttons from the keyboard.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
        // The next print dialog answers with this PDF file. Alt+P then prints into it and Alt+C
        // closes the window.
        PrintDialog::setNextPdfFile(pdf);
        QTest::keyClick(w, Qt::Key_P, Qt::AltModifier);
        QTest::keyClick(w, Qt::Key_C, Qt::AltModifier);
    });
    ASSERT_TRUE(kortest::triggerAction(order, "actionPrintWindow"));
    EXPECT_TRUE(seen);
    // No message box was shown, because the company details are complete.
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Order Created"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("JH4590")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total price = ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Discount")));
}

TEST_F(OrderPrintWindowTest, HiddenPricesLeaveThemOutOfTheListing)
{
    // These options hide the prices, as the assertion below confirms.
    openCreator(kortest::CreatorOptions{0, 0});
    completeCompany();
    ASSERT_TRUE(typeInto(4, "NoReqd", QStringLiteral("3")));
    ASSERT_TRUE(creator->orderWindow()->lines().pricesHidden());
    QStringList texts;
    whenShown<frmOrderPrint>([&](frmOrderPrint *w) {
        texts = w->document().pageTexts(0);
        // reject closes the listing without printing.
        w->reject();
    });
    ASSERT_TRUE(kortest::triggerAction(creator->orderWindow(), "actionPrintWindow"));
    EXPECT_TRUE(texts.contains(QStringLiteral("JH4590")));
    EXPECT_FALSE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Total price")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Discount")));
}

TEST_F(OrderPrintWindowTest, IncompleteCompanyDetailsAreReportedAndTheListingShownAllTheSame)
{
    openCreator();
    completeCompany();
    // A blank ABN makes the company details incomplete.
    sql(QStringLiteral("UPDATE Company SET ABN = ''"));
    ASSERT_TRUE(typeInto(4, "NoReqd", QStringLiteral("3")));
    // The creator opens the real company details window; it is counted and closed.
    int companyWindows = 0;
    whenShown<frmCompany>([&companyWindows](frmCompany *w) {
        ++companyWindows;
        w->reject();
    });
    bool seen = false;
    whenShown<frmOrderPrint>([&](frmOrderPrint *w) {
        seen = true;
        w->closeButton()->click();
    });
    ASSERT_TRUE(kortest::triggerAction(creator->orderWindow(), "actionPrintWindow"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(companyWindows, 1);
    // The only message is the incomplete-details one. The listing still opens after it.
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Company Details Incomplete"));
    EXPECT_EQ(MessageBox::lastShown().text, companyIncompleteText());
}

// The commands' questions as the program's dialogs: what the order details window hands to
// PrintOrder and SaveOrderToPdf.
TEST_F(OrderPrintWindowTest, TheCommandsThroughTheProgramsDialogs)
{
    // The UI is built on a plain window. The save callback always returns id 7, and the other two
    // callbacks count company windows and the caller's own step.
    QWidget window;
    QStringList saved;
    int closed = 0, companyWindows = 0;
    DialogOrderOutputUi ui(
        &window,
        [&saved](const QString &orderNo) {
            saved << orderNo;
            return qint32(7);
        },
        [&companyWindows](QWidget *) { ++companyWindows; }, [&closed] { ++closed; });
    OrderOutputData data;
    data.lines = {OrderOutputLine{{}, QStringLiteral("JH4590"), {}, {}, QStringLiteral("3"), false, 200, 600}};
    data.inputs.OrderNo = QStringLiteral("55");
    // With this name the company details count as incomplete.
    data.company.Name = QStringLiteral("Korvo Customer");

    // Incomplete company details: the message, the caller's own step, then the company window.
    EXPECT_EQ(PrintOrder(data, ui).outcome, OutputOutcome::CompanyIncomplete);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Company Details Incomplete"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(companyWindows, 1);

    // The save dialog answered with a file; no office chosen: the office message.
    data.company = CompanyRecord{QStringLiteral("Trusses"), QStringLiteral("XY1"), QStringLiteral("03"),
                                 QStringLiteral("Mill St"), QStringLiteral("1"), QStringLiteral("2"), {}, {}, {}};
    FileDialog::setNextFileName(dir.file(QStringLiteral("order.pdf")));
    EXPECT_EQ(SaveOrderToPdf(data, ui).outcome, OutputOutcome::NoOffice);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Select Korvo Office"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Select the nearest Korvo office"));

    // The print dialog answered with a PDF file: printed, then saved through the caller.
    data.inputs.office = KorvoOfficeRecord{QStringLiteral("Sydney"), {}, {}, {}, {}};
    const QString printed = dir.file(QStringLiteral("printed.pdf"));
    PrintDialog::setNextPdfFile(printed);
    // The saved id is whatever the save callback returned, 7 here.
    const PrintOrderResult r = PrintOrder(data, ui);
    EXPECT_EQ(r.savedOrderId, 7);
    EXPECT_EQ(saved, QStringList{QStringLiteral("55")});
    EXPECT_TRUE(pdfText(printed).contains(QStringLiteral("Customer Order Form")));
    // The window is enabled again once the busy state ends.
    EXPECT_TRUE(window.isEnabled());
}

}  // namespace
