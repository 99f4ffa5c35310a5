// "&Print List..." and "Export &Discounts/Markups" in the running creator: the prices question and
// the password, the rows the table shows, the columns-to-display window and the file it writes.
#include "AccessibilityWalk.h"
#include "CreatorTestBase.h"
#include "data/Clock.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "orderoutput/OrderDocument.h"
#include "OutputTestSupport.h"
#include "pricelist/ui/frmColumns.h"
#include "pricelist/ui/PriceListCommands.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmGetPassword.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kor;
using namespace kortest;

namespace {

// Fixture that drives the running creator through CreatorTestBase. prints_ numbers each printed
// PDF so every printList call in a test writes to its own file.
class PriceListCommandsTest : public CreatorTestBase {
protected:
    void SetUp() override
    {
        CreatorTestBase::SetUp();
        // The clock is fixed so the printed date reads "03-Mar-2005", which the tests match and
        // numberedRows skips.
        Clock::setNow(QDateTime(QDate(2005, 3, 3), QTime(9, 5)));
    }
    void TearDown() override
    {
        // Clears any prices password a test set, before the base tears down, while settings()
        // still reaches this test's settings.
        setPricesPassword(settings(), QString());
        CreatorTestBase::TearDown();
    }

    // The prompt of the next password check gets `typed`.
    static void answerPassword(const QString &typed)
    {
        // Arms a handler for a password prompt yet to appear. Callers must call this before the
        // print or OK click that opens the prompt; after it, the handler has nothing to answer.
        whenShown<frmGetPassword>([typed](frmGetPassword *p) {
            p->passwordBox()->setText(typed);
            p->OkClicked();
        });
    }

    // Print List answered with `answer`; the text of the PDF printed (empty: nothing printed).
    QString printList(QMessageBox::StandardButton answer)
    {
        // ++prints_ gives list1.pdf, list2.pdf and so on, so a PDF left by an earlier call in the
        // same test cannot pass for this call's output.
        const QString pdf = dir.file(QStringLiteral("list%1.pdf").arg(++prints_));
        // The answer is queued before the action because the "Print prices?" question is the first
        // thing Print List shows.
        MessageBox::setNextAnswer(answer);
        PrintDialog::setPrintToPdfFile(pdf);
        EXPECT_TRUE(triggerAction(creator, "actionPrintList"));
        pumpEvents();
        // Resets the PDF target so a later print is not redirected unless a test sets it again.
        PrintDialog::setPrintToPdfFile(QString());
        // Cancel writes no file, so an empty string stands for "nothing printed".
        return QFile::exists(pdf) ? pdfLayoutText(pdf) : QString();
    }

    // Opens the export window, lets `act` work in it, then closes it with Cancel if it is still
    // open. Whether it was still open.
    bool exportWith(const std::function<void(frmColumns *)> &act)
    {
        // Set inside the handler while the window is up, then returned after the action has
        // finished.
        bool stayedOpen = false;
        whenShown<frmColumns>([act, &stayedOpen](frmColumns *d) {
            act(d);
            // Visibility is read after act, because an OK that writes the file closes the window.
            // Cancel then ends the modal window when act left it open.
            stayedOpen = d->isVisible();
            if (stayedOpen)
                d->cancelButton()->click();
        });
        // The handler is armed above, before the trigger, because the window opens during
        // triggerAction.
        EXPECT_TRUE(triggerAction(creator, "actionExportDiscounts"));
        pumpEvents();
        return stayedOpen;
    }

    // One fixed export path that the tests hand to FileDialog::setNextFileName.
    QString exportFile() const { return dir.file(QStringLiteral("discounts.txt")); }

    QStringList exportedLines() const
    {
        QFile f(exportFile());
        // A missing or unreadable file gives no lines, so a test that expected a write fails on
        // the line count.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Each exported line must end in CRLF. Splitting "a\r\nb\r\n" gives "a", "b" and a
        // trailing empty piece, which removeLast drops.
        const QString text = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    int prints_ = 0;
};

// Counts lines that begin with a digit, which are the numbered item rows. The date line
// "03-Mar-2005 ..." also begins with a digit, so it is left out.
int numberedRows(const QString &text)
{
    int n = 0;
    for (const QString &line : squeezedLines(text))
        if (!line.isEmpty() && line.at(0).isDigit() && !line.startsWith(QStringLiteral("03-Mar")))
            ++n;
    return n;
}

// ---- Print List -------------------------------------------------------------------------------------

TEST_F(PriceListCommandsTest, NoPrintsEveryShownRowWithoutPrices)
{
    // With No to the prices question, the list still prints: all six shown rows, the heading
    // without a Price column, and no "$" anywhere.
    openCreator();
    const QString text = printList(QMessageBox::No);
    ASSERT_FALSE(text.isEmpty());
    const ShownMessage asked = MessageBox::shown().value(0);
    EXPECT_EQ(asked.caption, QStringLiteral("Print prices?"));
    EXPECT_EQ(asked.text, QStringLiteral("Do you want to print prices?"));
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(hasRow(text, {QStringLiteral("Product Code Packed Ordered Comments")}));
    // The running heading holds the title with korlistVersion(), the page number and the fixed
    // date.
    EXPECT_TRUE(hasRow(text, {QStringLiteral("Korvo Price List (v") + korlistVersion() + QLatin1Char(')'),
                            QStringLiteral("Page 1"), QStringLiteral("03-Mar-2005")}));
    EXPECT_TRUE(hasRow(text, {QStringLiteral("NP0410 200 Cartons")}));
    EXPECT_TRUE(hasRow(text, {QStringLiteral("SSNP0410 50 Boxes")}));
    EXPECT_TRUE(hasRow(text, {QStringLiteral("JH-SPEC 1 Each")}));
    EXPECT_FALSE(text.contains(QLatin1Char('$')));
    EXPECT_EQ(numberedRows(text), 6);
}

TEST_F(PriceListCommandsTest, YesPrintsTheBasisPriceAndAnItemPricedOnApplicationAsTheTableShowsIt)
{
    // Item 6 is made priced on application before the creator opens, so the table and the list
    // both show "POA".
    sql(QStringLiteral("UPDATE Item SET ShowPrice = 0 WHERE ItemID = 6"));
    openCreator();
    const QString text = printList(QMessageBox::Yes);
    EXPECT_TRUE(hasRow(text, {QStringLiteral("Product Code Packed Price Ordered Comments")}));
    EXPECT_TRUE(hasRow(text, {QStringLiteral("NP0410 200 Cartons $0.50")}));
    // The table shows "POA" for it, and so does the list; its stored price is not printed.
    EXPECT_EQ(model->cellText(rowOfItem(6), col("Price")), QStringLiteral("POA"));
    EXPECT_TRUE(hasRow(text, {QStringLiteral("JH-SPEC 1 Each POA")}));
    // $9.00 is the stored price of item 6, which must not leak into the list.
    EXPECT_FALSE(text.contains(QStringLiteral("$9.00")));

    // The cost basis prints the cost prices.
    creator->basis().ChoosePriceBasis(CostBasis);
    pumpEvents();
    EXPECT_TRUE(hasRow(printList(QMessageBox::Yes), {QStringLiteral("NP0410 200 Cartons $0.40")}));
}

TEST_F(PriceListCommandsTest, YesWithAWrongPasswordPrintsWithoutPricesAndCancelPrintsNothing)
{
    openCreator();
    setPricesPassword(settings(), QStringLiteral("Korvo1"));
    // The password compares case by case: "korvo1" is refused against "Korvo1", and the list
    // prints without prices.
    answerPassword(QStringLiteral("korvo1"));
    const QString text = printList(QMessageBox::Yes);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Invalid Password!!!"));
    EXPECT_TRUE(hasRow(text, {QStringLiteral("Product Code Packed Ordered Comments")}));
    EXPECT_FALSE(text.contains(QLatin1Char('$')));

    // A fresh answer is armed for the second prompt, this time with the exact password.
    answerPassword(QStringLiteral("Korvo1"));
    EXPECT_TRUE(hasRow(printList(QMessageBox::Yes), {QStringLiteral("NP0410 200 Cartons $0.50")}));

    // Cancel on the prices question leaves no PDF.
    EXPECT_TRUE(printList(QMessageBox::Cancel).isEmpty());
}

TEST_F(PriceListCommandsTest, TheCurrentOrderViewPrintsOnlyTheOrderedRows)
{
    openCreator();
    // Orders are typed into rows 3 and 5, so the ordered view holds exactly those two products.
    ASSERT_TRUE(typeInto(3, "NoReqd", QStringLiteral("4")));
    ASSERT_TRUE(typeInto(5, "NoReqd", QStringLiteral("2")));
    // Print List follows the current view, so only the two ordered rows are numbered.
    creator->views().ShowProducts(ProductView::OrderedProducts);
    pumpEvents();
    const QString text = printList(QMessageBox::No);
    EXPECT_EQ(numberedRows(text), 2);
    EXPECT_TRUE(hasRow(text, {QStringLiteral("SSNP0410 50 Boxes")}));
    EXPECT_TRUE(hasRow(text, {QStringLiteral("JH45140 50 Cartons")}));
    EXPECT_FALSE(text.contains(QStringLiteral("NP0410 200")));
}

// ---- Export -----------------------------------------------------------------------------------------

TEST_F(PriceListCommandsTest, TheColumnsWindowStartsAsDescribedAndNamesEveryInput)
{
    openCreator();
    exportWith([](frmColumns *d) {
        // The window is fixed in size: its minimum and maximum are equal.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Columns to display"));
        EXPECT_TRUE(d->isModal());
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
        // The expected entries are listed in frmColumns::Box order. The ticked defaults are the
        // code, the cost percent and the five retail percents.
        const std::vector<std::pair<QString, bool>> expected = {
            {"Product ID", false},           {"Product code", true},          {"Product name", false},
            {"Packed form", false},          {"Packed number", false},        {"Cost % (discount)", true},
            {"Retail 1 % (mark-up)", true},  {"Retail 2 % (mark-up)", true},  {"Retail 3 % (mark-up)", true},
            {"Retail 4 % (mark-up)", true},  {"Retail 5 % (mark-up)", true},  {"Show list price", false},
            {"Show all selected prices", false}};
        // b runs over every box index up to BoxCount and is cast to Box to fetch each box.
        for (int b = 0; b < frmColumns::BoxCount; ++b) {
            EXPECT_EQ(d->checkBox(frmColumns::Box(b))->text(), expected[size_t(b)].first);
            EXPECT_EQ(d->checkBox(frmColumns::Box(b))->isChecked(), expected[size_t(b)].second) << b;
        }
        EXPECT_TRUE(d->separatorBox()->text().isEmpty());
        EXPECT_EQ(d->separatorBox()->maxLength(), 1);
        EXPECT_EQ(d->okButton()->text(), QStringLiteral("&OK"));
        EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("&Cancel"));
        // Accessibility and keyboard problems are gathered into one list, so a failure prints all
        // of them together.
        QStringList problems = accessibilityProblems(d);
        problems << keyboardProblems(d, TabReach | SharedKeys);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
        saveScreenshot(d, QStringLiteral("frmColumns"));

        // Entering the separator box selects what it holds.
        d->separatorBox()->setText(QStringLiteral(";"));
        // Focus first moves to OK so that the tab focus on the separator box is a fresh entry,
        // which must select its ";".
        d->okButton()->setFocus();
        pumpEvents();
        d->separatorBox()->setFocus(Qt::TabFocusReason);
        pumpEvents();
        EXPECT_EQ(d->separatorBox()->selectedText(), QStringLiteral(";"));

        // Esc is Cancel: nothing is asked or written.
        const int fileDialogs = FileDialog::shownCount();
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->written());
        EXPECT_EQ(FileDialog::shownCount(), fileDialogs);
    });
    EXPECT_FALSE(QFile::exists(exportFile()));
}

TEST_F(PriceListCommandsTest, TheDefaultChoiceWritesCodesAndPercentagesWithTheSeparator)
{
    openCreator();
    // OK with a file name writes the file and closes the window, so exportWith reports it not
    // open.
    const bool open = exportWith([this](frmColumns *d) {
        d->separatorBox()->setText(QStringLiteral(";"));
        FileDialog::setNextFileName(exportFile());
        d->okButton()->click();
        EXPECT_TRUE(d->written());
    });
    EXPECT_FALSE(open);
    // Without a set password, no password prompt and no message box appear.
    EXPECT_TRUE(MessageBox::shown().isEmpty());  // no password is set: no prompt
    const QStringList lines = exportedLines();
    // Seven lines: the heading and the six products.
    ASSERT_EQ(lines.size(), 7);
    // A ";" separator is written with two spaces on each side.
    const QString sep = QStringLiteral("  ;  ");
    EXPECT_EQ(lines[0], QStringLiteral("Product Code") + sep + "   Cost Percent" + sep + "Retail1 Percent" + sep +
                            "Retail2 Percent" + sep + "Retail3 Percent" + sep + "Retail4 Percent" + sep +
                            "Retail5 Percent");
    const QString zero = sep + QStringLiteral("             0%");
    // NP0410 has a 20% cost discount and 0% on each of the five retail mark-ups.
    EXPECT_TRUE(lines.contains(QStringLiteral("NP0410      ") + sep + "            20%" + zero + zero + zero + zero +
                               zero));
    EXPECT_TRUE(lines.contains(QStringLiteral("JH4590      ") + sep + "            25%" + zero + zero + zero + zero +
                               zero));
}

TEST_F(PriceListCommandsTest, AWrongPasswordWritesTheListPriceButNoCostOrRetailPrice)
{
    openCreator();
    setPricesPassword(settings(), QStringLiteral("Korvo1"));
    // A wrong password with both price boxes ticked keeps the list price but drops the cost and
    // retail prices. The percentages stay.
    exportWith([this](frmColumns *d) {
        d->checkBox(frmColumns::ShowListPrice)->setChecked(true);
        d->checkBox(frmColumns::ShowAllPrices)->setChecked(true);
        FileDialog::setNextFileName(exportFile());
        answerPassword(QStringLiteral("wrong"));
        d->okButton()->click();
    });
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Invalid Password!!!"));
    const QStringList lines = exportedLines();
    ASSERT_EQ(lines.size(), 7);
    // The heading starts with the 12-wide code heading, five spaces (no separator was typed), the
    // list price heading and the cost percent heading.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Product Code     ") + "   List Price" + "     " +
                                    "   Cost Percent"));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("Cost Price")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("Retail1 Price")));
    EXPECT_TRUE(lines.contains(QStringLiteral("NP0410      ") + "     " + "        $0.50" + "     " +
                               "            20%" + QString(5, QLatin1Char(' ')) + "             0%" + "     " +
                               "             0%" + "     " + "             0%" + "     " + "             0%" +
                               "     " + "             0%"));

    // Without "Show all selected prices" a wrong password refuses the list price too.
    exportWith([this](frmColumns *d) {
        d->checkBox(frmColumns::ShowListPrice)->setChecked(true);
        FileDialog::setNextFileName(exportFile());
        answerPassword(QStringLiteral("wrong"));
        d->okButton()->click();
    });
    EXPECT_FALSE(exportedLines().value(0).contains(QStringLiteral("List Price")));

    // The right password with both boxes writes every price of the chosen columns.
    exportWith([this](frmColumns *d) {
        d->checkBox(frmColumns::ShowListPrice)->setChecked(true);
        d->checkBox(frmColumns::ShowAllPrices)->setChecked(true);
        FileDialog::setNextFileName(exportFile());
        answerPassword(QStringLiteral("Korvo1"));
        d->okButton()->click();
    });
    const QString heading = exportedLines().value(0);
    EXPECT_TRUE(heading.contains(QStringLiteral("   List Price     ") + "   Cost Price     " + "   Cost Percent"));
    EXPECT_TRUE(heading.endsWith(QStringLiteral("Retail5 Price     Retail5 Percent")));
}

TEST_F(PriceListCommandsTest, NothingWrittenKeepsTheWindowOpen)
{
    openCreator();
    // A file in a folder that does not exist, so the write must fail.
    const QString missingFolder = dir.file(QStringLiteral("gone/discounts.txt"));
    const bool open = exportWith([&](frmColumns *d) {
        // A cancelled file choice.
        FileDialog::setNextFileName(QString());
        d->okButton()->click();
        EXPECT_TRUE(d->isVisible());

        // No column at all: refused before any file is asked for.
        for (int b = 0; b < frmColumns::ShowListPrice; ++b)
            d->checkBox(frmColumns::Box(b))->setChecked(false);
        const int fileDialogs = FileDialog::shownCount();
        d->okButton()->click();
        EXPECT_EQ(FileDialog::shownCount(), fileDialogs);
        EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Please tick at least one column to export."));
        EXPECT_TRUE(d->isVisible());

        // A file that cannot be written: told, and no file appears.
        d->checkBox(frmColumns::ProductCode)->setChecked(true);
        FileDialog::setNextFileName(missingFolder);
        d->okButton()->click();
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Export failed"));
        EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("discounts.txt")));
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->written());
    });
    EXPECT_TRUE(open);
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_FALSE(QFile::exists(exportFile()));
}

TEST_F(PriceListCommandsTest, TheCurrentOrderViewExportsOnlyTheOrderedRows)
{
    openCreator();
    // Only row 4 gets an order, so the ordered view exports the heading plus JH4590's line.
    ASSERT_TRUE(typeInto(4, "NoReqd", QStringLiteral("3")));
    creator->views().ShowProducts(ProductView::OrderedProducts);
    pumpEvents();
    exportWith([this](frmColumns *d) {
        FileDialog::setNextFileName(exportFile());
        d->okButton()->click();
    });
    const QStringList lines = exportedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("JH4590      ")));
}

}  // namespace
