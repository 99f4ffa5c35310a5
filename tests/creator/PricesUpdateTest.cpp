// The prices update dialog, opened from the creator's routes, typed into, printed and sent with
// Update; the items are checked in the database and the creator's table.
#include "creator/ui/frmPricesUpdate.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "EditingFixture.h"
#include "gui/Dialogs.h"
#include "orders/ui/frmOrder.h"
#include "pricing/PriceBasis.h"
#include "pricing/PriceRules.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmGetPassword.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace kor;
using namespace kortest;

namespace {

using Dialog = frmPricesUpdate;

// Adds three helpers over EditingFixture that the tests here share: typeCell edits one dialog cell
// as a user would, onDialogFor opens the dialog through the creator's menu command and runs checks
// inside it, and update answers the Update question with Yes before clicking.
class PricesUpdateTest : public EditingFixture {
protected:
    // Types into the dialog's table at (row 1..7, column) and presses Enter; false when the cell
    // refused the edit.
    static bool typeCell(Dialog *d, int row, int column, const QString &text)
    {
        // Rows are counted from 1 here, as in the dialog's cell(row, column) calls, while the
        // table counts from 0; hence row - 1.
        KorTableView *t = d->table();
        // A cell that cannot be made current counts as refused, so tests can use EXPECT_FALSE to
        // show that a cell is closed to editing.
        if (!t->setCurrentCell(row - 1, column))
            return false;
        // The first character goes to the table itself so that the keypress opens the editor, as a
        // user starting to type would; the text therefore needs at least one character.
        QTest::keyClick(t, text.at(0).toLatin1());
        QLineEdit *e = t->editor();
        // No editor after the first keypress means the cell would not open for editing; the
        // first-row prices and a B cell reading Various are refused this way.
        if (!e)
            return false;
        QTest::keyClicks(e, text.mid(1));
        // Return commits the edit, so the dialog checks the text at this point; a refused number
        // leaves the editor open, which the comma test depends on.
        QTest::keyClick(e, Qt::Key_Return);
        // Events are pumped, then deferred deletes are run, so that an editor closed by a
        // committed edit is really destroyed; the comma test expects table()->editor() to be null
        // after an accepted entry.
        pumpEvents(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    // Opens the dialog for the product of the row of `itemId` through the menu and runs `f` in it.
    void onDialogFor(int itemId, std::function<void(Dialog *)> f)
    {
        // The row of the current cell chooses the product the command opens the dialog for; any
        // cell of the item's row would do.
        table->setCurrentCell(rowOfItem(itemId), col("NoReqd"));
        bool ran = false;
        // The hook runs while the modal dialog is showing, before triggerAction returns, which is
        // why `ran` is only checked afterwards.
        whenShown<Dialog>([&ran, f](Dialog *d) {
            ran = true;
            f(d);
            // A successful Update hides the dialog; otherwise Close is clicked so the modal dialog
            // ends. Close drops edits that Update did not send.
            if (d->isVisible())
                d->closeButton()->click();
        });
        triggerAction(creator, "actionPricesUpdate");
        // `ran` stays false when the command opens no dialog, for instance when a password prompt
        // is cancelled.
        EXPECT_TRUE(ran) << "the dialog did not open";
    }

    static void update(Dialog *d)
    {
        // Update first asks a Yes/No question, whose text the first test checks; queuing Yes lets
        // the click go through without a message box blocking the test.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        d->updateButton()->click();
    }
};

// Product 3 (items 4, 5, 6) keeps the fixture's list prices 2.00, 2.50 and 9.00. A 10 % discount
// on row 2 therefore gives each item its own cost: 2.00 × 0.9 = 1.80, 2.50 × 0.9 = 2.25 and 9.00 ×
// 0.9 = 8.10.
TEST_F(PricesUpdateTest, DifferentListPricesShowVariousAndEachItemTakesItsOwnDiscountedPrice)
{
    open();
    onDialogFor(4, [](Dialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Prices Update for: Joist Hanger"));
        // Rows 1 and 2 read Various because the items' list prices differ and their costs differ.
        EXPECT_EQ(d->cell(1, Dialog::ColPrice), QStringLiteral("Various"));
        EXPECT_EQ(d->cell(2, Dialog::ColPrice), QStringLiteral("Various"));
        // The basis row has no percentage, and the cost row no margin, so both show NA.
        EXPECT_EQ(d->cell(1, Dialog::ColPercent), QStringLiteral("NA"));
        EXPECT_EQ(d->cell(2, Dialog::ColMargin), QStringLiteral("NA"));
        // Relative names the row a percentage is taken from. The cost row is relative to row 1's
        // name (List), and the retail rows are relative to row 2's name (Nett).
        EXPECT_EQ(d->cell(2, Dialog::ColRelative), QStringLiteral("List"));
        EXPECT_EQ(d->cell(3, Dialog::ColRelative), QStringLiteral("Nett"));
        EXPECT_EQ(d->cell(3, Dialog::ColName), QStringLiteral("Retail 1"));
        // cell gives the raw text and shownCell the text as displayed; a mark-up of 0 is displayed
        // with one decimal.
        EXPECT_EQ(d->shownCell(3, Dialog::ColPercent), QStringLiteral("0.0"));
        ASSERT_TRUE(typeCell(d, 2, Dialog::ColPercent, QStringLiteral("10")));
        // The typed discount is the same for all items, but the costs it produces still differ, so
        // the price cell keeps reading Various.
        EXPECT_EQ(d->cell(2, Dialog::ColPrice), QStringLiteral("Various"));
        EXPECT_EQ(d->shownCell(2, Dialog::ColPercent), QStringLiteral("10.0"));
        update(d);
        EXPECT_TRUE(d->bPricesUpdated);
    });
    // The question Update asks before writing; its lines are separated by \r\n.
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Select Yes to update prices by the percentage change(s) or values entered above.\r\n\r\n"
                             "Select No to not update"));
    EXPECT_EQ(MessageBox::lastShown().buttons, QMessageBox::Yes | QMessageBox::No);
    const struct {
        int item;
        double cost;
    } items[] = {{4, 1.8}, {5, 2.25}, {6, 8.1}};
    for (const auto &i : items) {
        EXPECT_DOUBLE_EQ(stored("CostPrice", i.item), i.cost) << i.item;
        EXPECT_DOUBLE_EQ(stored("CostPercent", i.item), 10.0) << i.item;
        // The retail levels (mark-ups 0) follow each item's new cost.
        EXPECT_DOUBLE_EQ(stored("Retail1Price", i.item), i.cost) << i.item;
    }
    // Other products are untouched; the table shows the new prices; Undo and Save are offered.
    EXPECT_DOUBLE_EQ(stored("CostPrice", 3), 1.2);
    // The creator's own flag is set as well as the dialog's, and this is what brings up Undo and
    // Save.
    EXPECT_TRUE(creator->windowCommands().bPricesUpdated);
    // The creator's table shows the new cost in currency form straight away, without reopening.
    EXPECT_EQ(shown(4, "CostPrice"), QStringLiteral("$1.80"));
    EXPECT_TRUE(available("actionUndoPriceChanges"));
    EXPECT_TRUE(available("actionSavePriceChanges"));
    EXPECT_TRUE(creator->tool(creator::Tool::UndoPriceChanges)->isEnabled());
    // Inside the creator's change scope.
    triggerAction(creator, "actionUndoPriceChanges");
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 1.5);
    EXPECT_EQ(shown(4, "CostPrice"), QStringLiteral("$1.50"));
}

// With equal lists, list 20.00 and cost 16.00 (20 %), every row shows numbers. Retail 1 at 40 % is
// 16 × 1.4 = 22.40, with a margin of 22.40 − 16.00 = 6.40. Typing a discount of 25 gives a cost of
// 15.00, retail 1 of 15 × 1.4 = 21.00 with a margin of 6.00, and 15.00 with a margin of 0.00 for
// the levels at mark-up 0.
TEST_F(PricesUpdateTest, ADiscountOnEqualListPricesShowsThePricesAndMarginsAndUpdateStoresThem)
{
    sql(QStringLiteral("UPDATE Item SET Price = 20, CostPrice = 16, CostPercent = 20, Retail1Percent = 40, "
                       "Retail1Price = 22.4, Retail2Percent = 0, Retail2Price = 16, Retail3Price = 16, "
                       "Retail4Price = 16, Retail5Price = 16 WHERE ProductID = 3"));
    open();
    onDialogFor(5, [](Dialog *d) {
        EXPECT_EQ(d->shownCell(1, Dialog::ColPrice), QStringLiteral("20.00"));
        EXPECT_EQ(d->shownCell(2, Dialog::ColPercent), QStringLiteral("20.0"));
        EXPECT_EQ(d->shownCell(3, Dialog::ColMargin), QStringLiteral("6.40"));
        ASSERT_TRUE(typeCell(d, 2, Dialog::ColPercent, QStringLiteral("25")));
        const struct {
            int row, column;
            const char *text;
        } expected[] = {{2, Dialog::ColPrice, "15.00"},  {2, Dialog::ColPercent, "25.0"}, {3, Dialog::ColPrice, "21.00"},
                        {3, Dialog::ColMargin, "6.00"},  {4, Dialog::ColPrice, "15.00"},  {4, Dialog::ColMargin, "0.00"},
                        {7, Dialog::ColPrice, "15.00"}};
        for (const auto &e : expected)
            EXPECT_EQ(d->shownCell(e.row, e.column), QString::fromLatin1(e.text)) << e.row << "," << e.column;
        update(d);
    });
    // Update stores the same figures for every item of the product, the retail 1 mark-up of 40 %
    // included.
    for (int item : {4, 5, 6}) {
        EXPECT_DOUBLE_EQ(stored("CostPrice", item), 15.0);
        EXPECT_DOUBLE_EQ(stored("CostPercent", item), 25.0);
        EXPECT_DOUBLE_EQ(stored("Retail1Price", item), 21.0);
        EXPECT_DOUBLE_EQ(stored("Retail1Percent", item), 40.0);
        EXPECT_DOUBLE_EQ(stored("Retail2Price", item), 15.0);
    }
}

// Typing a cost of 16.00 on a list of 20.00 gives a discount of (20 − 16) / 20 = 20 %. Retail 1
// keeps its 40 % mark-up and becomes 22.40, and the levels at 0 % follow the cost to 16.00.
TEST_F(PricesUpdateTest, ATypedCostGivesTheDiscountAndRecomputesTheRetailRows)
{
    sql(QStringLiteral("UPDATE Item SET Price = 20, CostPrice = 15, CostPercent = 25, Retail1Percent = 40, "
                       "Retail1Price = 21, Retail2Price = 15, Retail3Price = 15, Retail4Price = 15, Retail5Price = 15 "
                       "WHERE ProductID = 3"));
    open();
    onDialogFor(4, [](Dialog *d) {
        ASSERT_TRUE(typeCell(d, 2, Dialog::ColPrice, QStringLiteral("16.00")));
        EXPECT_DOUBLE_EQ(d->cell(2, Dialog::ColPercent).toDouble(), 20.0);
        EXPECT_EQ(d->shownCell(2, Dialog::ColPercent), QStringLiteral("20.0"));
        EXPECT_EQ(d->shownCell(3, Dialog::ColPrice), QStringLiteral("22.40"));
        EXPECT_EQ(d->shownCell(3, Dialog::ColMargin), QStringLiteral("6.40"));
        EXPECT_EQ(d->shownCell(5, Dialog::ColPrice), QStringLiteral("16.00"));
        // A typed retail price gives its mark-up and margin.
        ASSERT_TRUE(typeCell(d, 4, Dialog::ColPrice, QStringLiteral("20")));
        EXPECT_EQ(d->shownCell(4, Dialog::ColPercent), QStringLiteral("25.0"));
        EXPECT_EQ(d->shownCell(4, Dialog::ColMargin), QStringLiteral("4.00"));
        // A text that is not a number counts as 0.
        ASSERT_TRUE(typeCell(d, 5, Dialog::ColPercent, QStringLiteral("x")));
        EXPECT_EQ(d->shownCell(5, Dialog::ColPercent), QStringLiteral("0.0"));
        update(d);
    });
    // Item 5 stands for all three, since the lists are equal; retail 2 is stored with both its
    // typed price and its derived mark-up.
    EXPECT_DOUBLE_EQ(stored("CostPrice", 5), 16.0);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 5), 20.0);
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 5), 22.4);
    EXPECT_DOUBLE_EQ(stored("Retail2Price", 5), 20.0);
    EXPECT_DOUBLE_EQ(stored("Retail2Percent", 5), 25.0);
}

// Numbers are typed with a full stop in every language: a comma is refused with a message that
// says so, and the rows keep what they showed (the reading once stopped at the comma: "10,5" was
// a discount of 10).
TEST_F(PricesUpdateTest, ATypedNumberWithACommaIsRefusedNamingTheFullStop)
{
    sql(QStringLiteral("UPDATE Item SET Price = 20, CostPrice = 15, CostPercent = 25, Retail1Percent = 40, "
                       "Retail1Price = 21, Retail2Price = 15, Retail3Price = 15, Retail4Price = 15, Retail5Price = 15 "
                       "WHERE ProductID = 3"));
    // The default locale is kept so it can be put back after the dialog. German uses a comma as
    // its decimal sign, which is what these cases need.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    // Shown means the entry was taken. Misread means it was refused as a number while the editor
    // stays open. PriceLimits means a number was read but lies outside the price range.
    enum Outcome { Shown, Misread, PriceLimits };
    const struct {
        int row;
        int column;
        const char *typed;
        Outcome outcome;
        double cost;      // B of row 2 afterwards
        double discount;  // C of row 2 afterwards
    } cases[] = {
        {2, Dialog::ColPercent, "10,5", Misread, 15, 25},
        {2, Dialog::ColPrice, "12,50", Misread, 15, 25},
        {2, Dialog::ColPrice, "1,000", Misread, 15, 25},
        {3, Dialog::ColPercent, "1e400", Misread, 15, 25},
        {2, Dialog::ColPrice, "99999999", PriceLimits, 15, 25},
        {2, Dialog::ColPercent, "10.5", Shown, 17.9, 10.5},
        {2, Dialog::ColPrice, "16.00", Shown, 16, 20},
    };
    onDialogFor(4, [&](Dialog *d) {
        for (const auto &c : cases) {
            // Each failure is labelled with the text typed, since all the cases run in one dialog.
            SCOPED_TRACE(c.typed);
            // Each case counts only the messages it raised itself.
            MessageBox::clearShown();
            ASSERT_TRUE(typeCell(d, c.row, c.column, QString::fromLatin1(c.typed)));
            // After typeCell the editor is null when the entry was committed, and still present
            // when it was refused.
            QLineEdit *editor = d->table()->editor();
            switch (c.outcome) {
            case Shown:
                EXPECT_TRUE(MessageBox::shown().isEmpty());
                EXPECT_EQ(editor, nullptr);
                break;
            case Misread:
                ASSERT_EQ(MessageBox::shown().size(), 1);
                EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Number"));
                EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("\"%1\"").arg(c.typed)));
                // The editor stays open with the text, for the user to mend.
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
                // Escape abandons the refused text, so the cell keeps its old value and the next
                // case starts with no editor open.
                QTest::keyClick(editor, Qt::Key_Escape);
                break;
            case PriceLimits:
                ASSERT_EQ(MessageBox::shown().size(), 1);
                EXPECT_EQ(MessageBox::lastShown().text, priceLimitsText());
                break;
            }
            // Row 2 is checked after every case, so a refusal is shown to leave the cost and
            // discount as they were.
            EXPECT_DOUBLE_EQ(d->cell(2, Dialog::ColPrice).toDouble(), c.cost);
            EXPECT_DOUBLE_EQ(d->cell(2, Dialog::ColPercent).toDouble(), c.discount);
        }
        update(d);
    });
    // An ASSERT failing inside the lambda returns only from the lambda, so this line still runs
    // and the German locale does not carry into later tests.
    QLocale::setDefault(before);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 16.0);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 20.0);
}

// All three costs are set to 5 while the list prices still differ. The cost row then shows the raw
// "5", and the discount and retail rows cannot be worked out from a list that reads Various.
TEST_F(PricesUpdateTest, ACostTypedWhileTheListReadsVariousChangesNothingElse)
{
    sql(QStringLiteral("UPDATE Item SET CostPrice = 5 WHERE ProductID = 3"));
    open();
    onDialogFor(4, [](Dialog *d) {
        ASSERT_EQ(d->cell(1, Dialog::ColPrice), QStringLiteral("Various"));
        ASSERT_EQ(d->cell(2, Dialog::ColPrice), QStringLiteral("5"));
        ASSERT_TRUE(typeCell(d, 2, Dialog::ColPrice, QStringLiteral("6")));
        // The typed cost is displayed, but the percentages and retail prices that would follow
        // from it stay Various, since there is no single list price to use.
        EXPECT_EQ(d->shownCell(2, Dialog::ColPrice), QStringLiteral("6.00"));
        EXPECT_EQ(d->cell(2, Dialog::ColPercent), QStringLiteral("Various"));
        EXPECT_EQ(d->cell(3, Dialog::ColPrice), QStringLiteral("Various"));
        EXPECT_EQ(d->cell(3, Dialog::ColMargin), QStringLiteral("Various"));
        // A B cell that reads Various is not edited.
        EXPECT_FALSE(typeCell(d, 3, Dialog::ColPrice, QStringLiteral("7")));
    });
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 5.0);  // Close drops what Update did not send
}

// Retail 1 is given a different mark-up per item: 10, 20 and 30 % on a cost of 8, that is 8.80,
// 9.60 and 10.40. Its percentage cell therefore reads Various, while the discount row can still be
// edited.
TEST_F(PricesUpdateTest, APercentageThatStillReadsVariousLeavesItsStatementOutWithoutAMessage)
{
    sql(QStringLiteral("UPDATE Item SET Price = 10, CostPrice = 8, CostPercent = 20, Retail2Price = 8, Retail3Price = 8, "
                       "Retail4Price = 8, Retail5Price = 8 WHERE ProductID = 3"));
    sql(QStringLiteral("UPDATE Item SET Retail1Percent = 10 * (ItemID - 3), Retail1Price = 8 + 0.8 * (ItemID - 3) "
                       "WHERE ProductID = 3"));
    open();
    onDialogFor(4, [](Dialog *d) {
        ASSERT_EQ(d->cell(3, Dialog::ColPercent), QStringLiteral("Various"));
        ASSERT_TRUE(typeCell(d, 2, Dialog::ColPercent, QStringLiteral("10")));
        // A 10 % discount on the shared list price of 10 gives a cost of 9.00.
        EXPECT_EQ(d->shownCell(2, Dialog::ColPrice), QStringLiteral("9.00"));
        update(d);
    });
    // Exactly one message in all: the Update question. Skipping the retail statement raised none
    // of its own.
    ASSERT_EQ(MessageBox::shown().size(), 1);  // the question only
    // The question carries the program's title, as every message of the program does.
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Korvo Timber Connectors Price List"));
    for (int item : {4, 5, 6}) {
        // The cost change is stored for all items, while item 5 keeps its retail 1 of 9.60 instead
        // of being recomputed from the new cost.
        EXPECT_DOUBLE_EQ(stored("CostPrice", item), 9.0);
        EXPECT_DOUBLE_EQ(stored("CostPercent", item), 10.0);
        // The retail statement could not be made: every retail level stays as it was.
        EXPECT_DOUBLE_EQ(stored("Retail1Percent", item), 10.0 * (item - 3));
        EXPECT_DOUBLE_EQ(stored("Retail2Price", item), 8.0);
    }
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 5), 9.6);
    EXPECT_TRUE(creator->windowCommands().bPricesUpdated);
}

// ---- Prices outside the limits ----------------------------------------------------------------

// Product 3 (items 4, 5, 6) with equal prices: list 20.00, cost 16.00 (20 %), retail 1 at 40 %
// (22.40), the other levels at the cost.
const char *const kEqualPrices = "UPDATE Item SET Price = 20, CostPrice = 16, CostPercent = 20, Retail1Percent = 40, "
                                 "Retail1Price = 22.4, Retail2Percent = 0, Retail2Price = 16, Retail3Price = 16, "
                                 "Retail4Price = 16, Retail5Price = 16 WHERE ProductID = 3";
// The range every price must fall in, checked word for word both while typing and at Update.
const QString kPriceLimits = QStringLiteral("A price must be a number from 0.00 to 9,999,999.99.");

// One parameter set for the limits tests: the text typed into a cell, and whether the dialog
// refuses it at once or only when Update works out each item's prices.
struct DialogLimitCase {
    const char *name;
    // With equal lists, a typed percentage gives one price that can be checked on entry. With
    // lists that read Various, it can only be checked per item at Update.
    bool equalLists;  // false: the fixture's list prices (2.00, 2.50, 9.00) read "Various"
    int row, column;
    const char *text;
    bool refusedWhenTyped;  // otherwise refused by Update, item by item
};

// Lets gtest print the case's name instead of raw bytes when a parameter is shown in output.
void PrintTo(const DialogLimitCase &c, std::ostream *os) { *os << c.name; }

class PricesUpdateLimitsTest : public PricesUpdateTest, public ::testing::WithParamInterface<DialogLimitCase> {
protected:
    // Collects 18 strings, six stored columns for each of items 4, 5 and 6, as text. Comparing
    // these before and after shows that nothing in the file changed at all.
    QStringList pricesOfProduct()
    {
        QStringList all;
        for (int item : {4, 5, 6})
            for (const char *column : {"CostPrice", "CostPercent", "Retail1Price", "Retail1Percent", "Retail2Price",
                                       "Retail5Price"})
                all << storedText(column, item);
        return all;
    }
};

TEST_P(PricesUpdateLimitsTest, IsRefusedWithTheMessageAndUpdateLeavesTheFileUnchanged)
{
    const DialogLimitCase c = GetParam();
    // With equal lists, a discount of 150 on 20.00 would give a cost of −10.00, and is refused
    // while typing. On the fixture's lists it would give, for example, 2.00 × (1 − 1.5) = −1.00
    // for item 4, and is only caught at Update.
    if (c.equalLists)
        sql(QString::fromLatin1(kEqualPrices));
    open();
    const QStringList before = pricesOfProduct();
    onDialogFor(5, [&c](Dialog *d) {
        // The displayed values are kept so a refused entry can be shown to leave the rows exactly
        // as they were.
        const QString cost = d->shownCell(2, Dialog::ColPrice);
        const QString discount = d->shownCell(2, Dialog::ColPercent);
        const QString retail1 = d->shownCell(3, Dialog::ColPrice);
        MessageBox::clearShown();
        ASSERT_TRUE(typeCell(d, c.row, c.column, QString::fromLatin1(c.text)));
        if (c.refusedWhenTyped) {
            ASSERT_EQ(MessageBox::shown().size(), 1);
            EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Price"));
            EXPECT_EQ(MessageBox::lastShown().text, kPriceLimits);
            EXPECT_EQ(d->shownCell(2, Dialog::ColPrice), cost);
            EXPECT_EQ(d->shownCell(2, Dialog::ColPercent), discount);
            EXPECT_EQ(d->shownCell(3, Dialog::ColPrice), retail1);
            // What Update writes now is what the dialog read.
            update(d);
            // Update succeeds here and closes the dialog. It writes back the values the dialog
            // read, so the stored text compared below stays the same.
            EXPECT_FALSE(d->isVisible());
        } else {
            EXPECT_TRUE(MessageBox::shown().isEmpty());
            update(d);
            // A refusal at Update keeps the dialog open and leaves bPricesUpdated false, and no
            // item is written.
            EXPECT_TRUE(d->isVisible());
            EXPECT_FALSE(d->bPricesUpdated);
            EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Price"));
            EXPECT_EQ(MessageBox::lastShown().text,
                      QStringLiteral("The prices were not updated: an item of this product would get a price "
                                     "outside the limits.\n\n") +
                          kPriceLimits);
        }
    });
    // Whether the entry was refused on typing or at Update, the stored prices of the product stay
    // as they were.
    EXPECT_EQ(pricesOfProduct(), before);
}

// Each instance is named after its case, so the names must stay valid gtest identifiers: letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Typed, PricesUpdateLimitsTest,
    ::testing::Values(DialogLimitCase{"DiscountOf1e99", true, 2, Dialog::ColPercent, "1e99", true},
                      DialogLimitCase{"CostOf1e300", true, 2, Dialog::ColPrice, "1e300", true},
                      DialogLimitCase{"CostOfMinusThree", true, 2, Dialog::ColPrice, "-3", true},
                      DialogLimitCase{"DiscountOf150", true, 2, Dialog::ColPercent, "150", true},
                      DialogLimitCase{"MarkUpOfMinus150", true, 3, Dialog::ColPercent, "-150", true},
                      DialogLimitCase{"MarkUp1e300", true, 3, Dialog::ColPercent, "1e300", true},
                      DialogLimitCase{"RetailOfElevenDigits", true, 3, Dialog::ColPrice, "99999999999", true},
                      DialogLimitCase{"DiscountOf150OnVariousLists", false, 2, Dialog::ColPercent, "150", false},
                      DialogLimitCase{"DiscountOf1e99OnVariousLists", false, 2, Dialog::ColPercent, "1e99", false}),
    [](const ::testing::TestParamInfo<DialogLimitCase> &i) { return std::string(i.param.name); });

// 9,999,999.99 is the upper end of the range and is taken. Retail 1 is set for every item, while
// the cost stays 16.00.
TEST_F(PricesUpdateTest, APriceAtTheLimitIsTakenAndUpdateStoresIt)
{
    sql(QString::fromLatin1(kEqualPrices));
    open();
    onDialogFor(5, [](Dialog *d) {
        MessageBox::clearShown();
        ASSERT_TRUE(typeCell(d, 3, Dialog::ColPrice, QStringLiteral("9999999.99")));
        EXPECT_TRUE(MessageBox::shown().isEmpty());
        EXPECT_EQ(d->shownCell(3, Dialog::ColPrice), QStringLiteral("9999999.99"));
        update(d);
        EXPECT_TRUE(d->bPricesUpdated);
    });
    for (int item : {4, 5, 6}) {
        EXPECT_DOUBLE_EQ(stored("Retail1Price", item), 9999999.99) << item;
        EXPECT_DOUBLE_EQ(stored("CostPrice", item), 16.0) << item;
    }
}

TEST_F(PricesUpdateTest, UpdateWithoutChangesCopiesThePricesToItemsSharingACode)
{
    // Item 3 belongs to another product; giving it this code makes Update copy item 4's prices to
    // it.
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'JH4590' WHERE ItemID = 3"));
    open();
    // Update is pressed with nothing edited, and still writes.
    onDialogFor(4, [](Dialog *d) { update(d); });
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 1.5);
    // Item 3 takes item 4's cost of 1.50 and its 25 % discount.
    EXPECT_DOUBLE_EQ(stored("CostPrice", 3), 1.5);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 3), 25.0);
    EXPECT_DOUBLE_EQ(stored("Price", 3), 1.5);  // the list price stays the item's own
    // Item 5 keeps its own cost of 2.00: with nothing typed, Update does not make the product's
    // items equal.
    EXPECT_DOUBLE_EQ(stored("CostPrice", 5), 2.0);
    EXPECT_EQ(shown(3, "CostPrice"), QStringLiteral("$1.50"));
}

// The first-row prices and the margin and Relative columns are closed to editing, while both name
// cells can be edited. The dialog is left with Close here, so the checks afterwards show that
// names are kept without Update.
TEST_F(PricesUpdateTest, RowOneKeepsItsPricesButBasisNamesChangeInBothWindows)
{
    open();
    onDialogFor(4, [](Dialog *d) {
        EXPECT_FALSE(typeCell(d, 1, Dialog::ColPrice, QStringLiteral("5")));
        EXPECT_FALSE(typeCell(d, 1, Dialog::ColPercent, QStringLiteral("5")));
        EXPECT_FALSE(typeCell(d, 3, Dialog::ColMargin, QStringLiteral("5")));
        EXPECT_FALSE(typeCell(d, 3, Dialog::ColRelative, QStringLiteral("x")));
        ASSERT_TRUE(typeCell(d, 2, Dialog::ColName, QStringLiteral("Wholesale")));
        // "Wholesale" is cut to 8 characters.
        EXPECT_EQ(d->cell(2, Dialog::ColName), QStringLiteral("Wholesal"));  // at most 8 characters
        // Every retail row takes the new name of row 2 as its Relative.
        for (int r = 3; r <= 7; ++r)
            EXPECT_EQ(d->cell(r, Dialog::ColRelative), QStringLiteral("Wholesal"));
        ASSERT_TRUE(typeCell(d, 1, Dialog::ColName, QStringLiteral("Korvo")));
        EXPECT_EQ(d->cell(2, Dialog::ColRelative), QStringLiteral("Korvo"));
        EXPECT_TRUE(d->namesChanged());
    });
    // Row 2's name is stored as Heading[1] in the settings object and as Heading2 in the Settings
    // table.
    EXPECT_EQ(settings().Heading[1], QStringLiteral("Wholesal"));
    EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT Heading2 FROM Settings")).toString(),
              QStringLiteral("Wholesal"));
    // The basis menus of the creator and the order window, the order window's basis label, and the
    // CostPrice headings of both tables all show the new names.
    EXPECT_EQ(creator->basisAction(CostBasis)->text(), QStringLiteral("&2.  Wholesal"));
    EXPECT_EQ(creator->basisAction(ListBasis)->text(), QStringLiteral("&1.  Korvo"));
    EXPECT_EQ(creator->orderWindow()->basisAction(CostBasis)->text(), QStringLiteral("&2.  Wholesal"));
    EXPECT_EQ(creator->orderWindow()->basisLabel()->text(), QStringLiteral("Price Basis = Wholesal"));
    EXPECT_EQ(model->heading(col("CostPrice")), QStringLiteral("Wholesal\nPrice\n"));
    KorTableModel *lines = creator->orderWindow()->lineModel();
    EXPECT_EQ(lines->heading(lines->colIndex(QStringLiteral("CostPrice"))), QStringLiteral("Wholesal\nPrice\n"));
    // Renaming is not a price change, so Undo is not offered.
    EXPECT_FALSE(available("actionUndoPriceChanges"));
}

TEST_F(PricesUpdateTest, PrintsItsTableToThePrinterChosen)
{
    open();
    const QString pdf = dir.file(QStringLiteral("bases.pdf"));
    onDialogFor(4, [&pdf](Dialog *d) {
        // The next print dialog is answered with a PDF file, so the printout can be read back as
        // text.
        PrintDialog::setNextPdfFile(pdf);
        d->printButton()->click();
    });
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    // The printout carries the title, the cell texts such as Various, NA and 0.0, and the column
    // and row names.
    for (const char *expected : {"Prices Update for: Joist Hanger", "Various", "Discount", "Mark-up", "Relative",
                                 "Nett", "Retail 5", "NA", "0.0"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(PricesUpdateTest, NotesAndButtons)
{
    open();
    onDialogFor(1, [](Dialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Prices Update for: Korvo Nail Plate"));
        EXPECT_TRUE(d->isModal());
        const QString notes = d->notesBox()->toPlainText();
        EXPECT_TRUE(notes.startsWith(QStringLiteral("1. In Column C, type the applicable percentage discount or mark-up "
                                                    "relative")));
        EXPECT_TRUE(notes.contains(QStringLiteral("6. Press the F1 Key for more help on this facility.")));
        // The notes text has 18 \r\n line breaks.
        EXPECT_EQ(Dialog::notesText().count(QStringLiteral("\r\n")), 18);
        EXPECT_EQ(d->updateButton()->text(), QStringLiteral("&Update"));
        EXPECT_EQ(d->updateButton()->toolTip(), QStringLiteral("Update prices and close this dialog."));
    });
}

TEST_F(PricesUpdateTest, WithAPasswordTheCommandAsksFirstAndCancelOpensNothing)
{
    open();
    // With a password set, the command asks for it before opening anything.
    setPricesPassword(settings(), QStringLiteral("Korvo1"));
    table->setCurrentCell(rowOfItem(4), col("NoReqd"));
    bool asked = false, opened = false;
    whenShown<frmGetPassword>([&asked](frmGetPassword *p) {
        asked = true;
        // Cancelling the prompt must stop the command: the dialog hook below must never run, and
        // no message may appear.
        p->CancelClicked();
    });
    whenShown<Dialog>([&opened](Dialog *d) {
        opened = true;
        d->closeButton()->click();
    }, 50);
    creator->tool(creator::Tool::PricesUpdate)->trigger();
    pumpEvents();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    // The password is cleared again so later tests are not asked for it; EXPECT failures do not
    // return, so this line is reached.
    setPricesPassword(settings(), QString());
}

struct Route {
    const char *name;
    const char *expectedProduct;
};

class PricesUpdateRouteTest : public PricesUpdateTest, public ::testing::WithParamInterface<Route> {};

TEST_P(PricesUpdateRouteTest, EveryRouteOpensTheDialogForItsProduct)
{
    // Gives the favourites list one entry, item 3 of product 2, for the favourites routes.
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (2, 3)"));
    open();
    // Item 4's row is current for every route. Menu and tool open Joist Hanger from it, while the
    // list routes open the product selected in their list instead.
    table->setCurrentCell(rowOfItem(4), col("NoReqd"));
    QString caption;
    whenShown<Dialog>([&caption](Dialog *d) {
        caption = d->windowTitle();
        d->closeButton()->click();
    });
    const QString route = QString::fromLatin1(GetParam().name);
    // The name must appear exactly once in the list, or the route would pick the wrong product.
    auto selectName = [](QListWidget *list, const QString &name) {
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
    };
    if (route == QLatin1String("menu")) {
        triggerAction(creator, "actionPricesUpdate");
    } else if (route == QLatin1String("tool")) {
        creator->tool(creator::Tool::PricesUpdate)->trigger();
    } else if (route == QLatin1String("names icon") || route == QLatin1String("names list")) {
        creator->favourites().ShowProductNamesList();
        selectName(creator->productNamesList(), QStringLiteral("Stainless Nail Plate"));
        if (route == QLatin1String("names icon"))
            creator->findChild<QToolButton *>(QStringLiteral("cmdNamesPricesUpdate"))->click();
        else
            QTest::keyClick(creator->productNamesList(), Qt::Key_Return);
    } else {
        creator->favourites().ShowFavouritesList();
        ASSERT_EQ(creator->favouritesList()->count(), 1);
        if (route == QLatin1String("favourites icon"))
            creator->findChild<QToolButton *>(QStringLiteral("cmdFavouritesPricesUpdate"))->click();
        else
            QTest::keyClick(creator->favouritesList(), Qt::Key_Return);
    }
    EXPECT_EQ(caption, QStringLiteral("Prices Update for: ") + QString::fromLatin1(GetParam().expectedProduct));
}

// Two routes use the table's current row, and four use the product-names or favourites list, each
// by its icon or by Return.
INSTANTIATE_TEST_SUITE_P(Routes, PricesUpdateRouteTest,
                         ::testing::Values(Route{"menu", "Joist Hanger"}, Route{"tool", "Joist Hanger"},
                                           Route{"names icon", "Stainless Nail Plate"},
                                           Route{"names list", "Stainless Nail Plate"},
                                           Route{"favourites icon", "Stainless Nail Plate"},
                                           Route{"favourites list", "Stainless Nail Plate"}));

TEST_F(PricesUpdateTest, DrawsTheDialog)
{
    open();
    QPixmap shot;
    onDialogFor(4, [&shot](Dialog *d) {
        // A discount is typed first so the image shows numbers computed by the dialog, not only
        // the values it opened with.
        typeCell(d, 2, Dialog::ColPercent, QStringLiteral("30"));
        pumpEvents();
        shot = d->grab();
    });
    EXPECT_FALSE(shot.isNull());
    // The image is only written when KOR_SCREENSHOT_DIR names a folder; otherwise the test only
    // checks that the dialog could be drawn.
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        shot.save(folder + QStringLiteral("/prices-update.png"));
}

}  // namespace
