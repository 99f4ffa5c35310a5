// The entry window driven as a user types: codes in any case, unknown codes, quantities, removal
// with No and Yes, the ID-number mode, rows of the order already there, and the Delete button.
// The order window and the product table are checked after each row.
#include "data/Database.h"
#include "find/ui/FilterBox.h"
#include "gui/Dialogs.h"
#include "OrdersFixture.h"
#include "savedorders/ui/frmOrderBy.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kor;
using kortest::actionEnabled;
using kortest::findAction;
using kortest::triggerAction;
using kortest::OrdersTest;
using kortest::typeIntoTable;

namespace {

// Fixture that adds the order entry window to the creator fixture. openEntry builds the window
// from the creator's order link and the creator itself, so every test calls openCreator before
// openEntry.
class OrderEntryWindow : public OrdersTest {
protected:
    // The entry window is reset before the base teardown runs, so it is gone before anything that
    // teardown closes.
    void TearDown() override
    {
        entry.reset();
        OrdersTest::TearDown();
    }
    // Builds the window in the given mode (EntryByCode or EntryById), shows it and pumps pending
    // events. Only then does it cache the entry table and model. et and em stay null until this
    // has run, and the helpers below dereference them without a check.
    void openEntry(int orderType)
    {
        entry = std::make_unique<frmOrderBy>(creator->orderLink(), orderType, creator);
        entry->show();
        kortest::pumpEvents();
        et = entry->entryTable();
        em = entry->entryModel();
    }
    // Reads a cell straight from the entry model by source row and column, in the same terms as
    // the window's idColumn(), codeColumn() and quantityColumn().
    QString cell(int row, int col) const { return em->rawText(row, col); }
    // The cursor in source coordinates, so it compares directly with the window's column getters
    // whichever columns the mode hides.
    int curRow() const { return et->currentSourceRow(); }
    int curCol() const { return et->currentSourceColumn(); }
    // Types into the entry table through the shared helper. The cursor checks after each call show
    // that the tests treat one call as one committed entry.
    void type(const QString &text) { typeIntoTable(et, text); }

    // Owned here so that TearDown can destroy the window at a fixed point.
    std::unique_ptr<frmOrderBy> entry;
    // Non-owning pointers into the window; they are valid only while entry holds it.
    KorTableView *et = nullptr;
    KorTableModel *em = nullptr;
};

TEST_F(OrderEntryWindow, ALowerCaseCodeFindsTheProductAndShowsTheCodeAsStored)
{
    openCreator();
    openEntry(EntryByCode);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter Order by Code"));
    EXPECT_TRUE(em->isColumnHidden(entry->idColumn()));
    EXPECT_FALSE(em->isColumnHidden(entry->codeColumn()));
    // A fresh order opens with exactly one row, the empty typing row, and the cursor sits in its
    // code cell.
    ASSERT_EQ(em->count(), 1);
    EXPECT_EQ(curRow(), 0);
    EXPECT_EQ(curCol(), entry->codeColumn());

    // The lower-case "jh4590" matches product JH4590, whose ID is 1004. The cell is rewritten to
    // the stored upper-case form, and the hidden ID cell is filled as well.
    type(QStringLiteral("jh4590"));
    EXPECT_EQ(cell(0, entry->codeColumn()), QStringLiteral("JH4590"));
    EXPECT_EQ(cell(0, entry->idColumn()), QStringLiteral("1004"));
    // Enter moved on to the quantity; the product table follows.
    EXPECT_EQ(curRow(), 0);
    EXPECT_EQ(curCol(), entry->quantityColumn());
    // The creator's product table moves to item 4 as well. The zero line count below shows that a
    // code alone orders nothing.
    EXPECT_EQ(table->currentSourceRow(), rowOfItem(4));
    EXPECT_EQ(lineCount(), 0);

    type(QStringLiteral("3"));
    EXPECT_EQ(shownQuantity(4), QStringLiteral("3"));
    // The quantity is written through the creator's own connection, not only shown in the grid.
    EXPECT_EQ(creator->session().connection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 4")).toInt(), 3);
    ASSERT_EQ(lineCount(), 1);
    EXPECT_EQ(line(0, "ProductCode"), QStringLiteral("JH4590"));
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("3"));
    EXPECT_TRUE(order().changed());
    // A new empty row, with the cursor in its code cell.
    ASSERT_EQ(em->count(), 2);
    EXPECT_EQ(curRow(), 1);
    EXPECT_EQ(curCol(), entry->codeColumn());

    // A second product, then the first one again: its line is updated, not doubled.
    type(QStringLiteral("ssnp0410"));
    // "2" orders SSNP0410. "Jh4590" in mixed case finds the first product again, and "8" replaces
    // its 3, so the count stays at two lines.
    type(QStringLiteral("2"));
    type(QStringLiteral("Jh4590"));
    type(QStringLiteral("8"));
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(line(lineOf(QStringLiteral("JH4590")), "NoReqd"), QStringLiteral("8"));
    EXPECT_EQ(line(lineOf(QStringLiteral("SSNP0410")), "NoReqd"), QStringLiteral("2"));
}

TEST_F(OrderEntryWindow, AProductTheCreatorsFilterHidesIsOrderedAndRemovedAllTheSame)
{
    openCreator();
    // The creator's filter "NP04" hides item 4's row, yet the entry window still finds and orders
    // it by code.
    QTest::keyClicks(creator->filterBox()->edit(), QStringLiteral("NP04"));
    ASSERT_TRUE(model->isRowHidden(rowOfItem(4)));
    openEntry(EntryByCode);
    type(QStringLiteral("jh4590"));
    type(QStringLiteral("3"));
    ASSERT_EQ(lineCount(), 1);
    EXPECT_EQ(line(0, "ProductCode"), QStringLiteral("JH4590"));
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("3"));
    EXPECT_EQ(shownQuantity(4), QStringLiteral("3"));

    // Removing it through the window takes its own line away.
    et->setCurrentCell(0, entry->quantityColumn());
    // Yes is queued before typing "0", so the removal question it raises is answered without
    // blocking the test.
    kor::MessageBox::setNextAnswer(QMessageBox::Yes);
    type(QStringLiteral("0"));
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("0"));
}

TEST_F(OrderEntryWindow, AnUnknownCodeIsReportedAndTheCellEmptied)
{
    openCreator();
    openEntry(EntryByCode);
    type(QStringLiteral("XX999"));
    // An unknown code gives an information box, and both the code and ID cells are emptied.
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Code Entry Error"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Entered Name/Code was not found"));
    EXPECT_EQ(MessageBox::lastShown().icon, QMessageBox::Information);
    EXPECT_TRUE(cell(0, entry->codeColumn()).isEmpty());
    EXPECT_TRUE(cell(0, entry->idColumn()).isEmpty());
    EXPECT_EQ(lineCount(), 0);
    // The code can be typed again at once; a quantity without a code cannot be typed.
    EXPECT_EQ(curCol(), entry->codeColumn());
    // startEdit refuses the quantity cell of a row that has no code.
    EXPECT_FALSE(et->startEdit(0, entry->quantityColumn()));
}

TEST_F(OrderEntryWindow, AQuantityTypedWithACommaIsRefusedNamingTheFullStop)
{
    openCreator();
    openEntry(EntryByCode);
    type(QStringLiteral("jh4590"));
    ASSERT_EQ(curCol(), entry->quantityColumn());
    // Read leniently, "1,5" would order 1.
    type(QStringLiteral("1,5"));
    // The refusal names the full stop. Nothing is ordered, the cell is emptied and the cursor
    // stays on the quantity so it can be retyped.
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Number"));
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("full stop")));
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("0"));
    EXPECT_TRUE(cell(0, entry->quantityColumn()).isEmpty());
    EXPECT_EQ(curRow(), 0);
    EXPECT_EQ(curCol(), entry->quantityColumn());

    // Retyped as "15", the same cell orders 15.
    type(QStringLiteral("15"));
    ASSERT_EQ(lineCount(), 1);
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("15"));
}

TEST_F(OrderEntryWindow, QuantityZeroAnsweredNoRestoresTheQuantityAndYesRemovesTheProduct)
{
    openCreator();
    openEntry(EntryByCode);
    type(QStringLiteral("jh4590"));
    type(QStringLiteral("3"));
    ASSERT_EQ(lineCount(), 1);

    // The cursor is put back on row 0's quantity, since after the first entry it sits in the new
    // typing row.
    ASSERT_TRUE(et->setCurrentCell(0, entry->quantityColumn()));
    // No is queued so the removal question raised by "0" returns at once.
    MessageBox::setNextAnswer(QMessageBox::No);
    type(QStringLiteral("0"));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Remove product from the order?"));
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Do yo want to remove the Product 'JH4590' (ID: 1004) from the order?"));
    // No puts the old quantity 3 back in the cell and leaves the line and the product table as
    // they were.
    EXPECT_EQ(cell(0, entry->quantityColumn()), QStringLiteral("3"));
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("3"));

    ASSERT_TRUE(et->setCurrentCell(0, entry->quantityColumn()));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Yes removes the line, and both the product table and the database show 0 for item 4.
    type(QStringLiteral("0"));
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("0"));
    EXPECT_EQ(creator->session().connection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 4")).toInt(), 0);
    // Only the empty typing row is left, with the cursor in it.
    ASSERT_EQ(em->count(), 1);
    EXPECT_TRUE(cell(0, entry->codeColumn()).isEmpty());
    EXPECT_EQ(curCol(), entry->codeColumn());
}

TEST_F(OrderEntryWindow, InIdModeTheCursorGoesBackToTheIdColumn)
{
    openCreator();
    // In ID mode the ID column is shown, the code column is hidden and the cursor starts on the
    // ID.
    openEntry(EntryById);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter Order by ID"));
    EXPECT_FALSE(em->isColumnHidden(entry->idColumn()));
    EXPECT_TRUE(em->isColumnHidden(entry->codeColumn()));
    EXPECT_EQ(curCol(), entry->idColumn());

    // ID 1005 resolves to JH45140, which fills the hidden code cell, and the cursor moves to the
    // quantity.
    type(QStringLiteral("1005"));
    EXPECT_EQ(cell(0, entry->codeColumn()), QStringLiteral("JH45140"));
    EXPECT_EQ(curRow(), 0);
    EXPECT_EQ(curCol(), entry->quantityColumn());
    type(QStringLiteral("4"));
    ASSERT_EQ(lineCount(), 1);
    EXPECT_EQ(line(0, "ProductCode"), QStringLiteral("JH45140"));
    ASSERT_EQ(em->count(), 2);
    EXPECT_EQ(curRow(), 1);
    // After the quantity, the new typing row is entered at its ID column, not its code column.
    EXPECT_EQ(curCol(), entry->idColumn());

    type(QStringLiteral("9999"));
    // An unknown ID gives the same message as an unknown code.
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Entered Name/Code was not found"));
}

TEST_F(OrderEntryWindow, OpensWithTheLinesOfTheCurrentOrder)
{
    openCreator();
    // Two lines are ordered in the creator's product table before the window opens. The window
    // lists them in that order, JH4590 then NP0410, followed by the typing row, three rows in all.
    typeQuantity(4, QStringLiteral("3"));
    typeQuantity(1, QStringLiteral("12"));
    openEntry(EntryByCode);
    ASSERT_EQ(em->count(), 3);
    EXPECT_EQ(cell(0, entry->codeColumn()), QStringLiteral("JH4590"));
    EXPECT_EQ(cell(0, entry->quantityColumn()), QStringLiteral("3"));
    EXPECT_EQ(cell(1, entry->codeColumn()), QStringLiteral("NP0410"));
    EXPECT_EQ(cell(1, entry->idColumn()), QStringLiteral("1001"));
    EXPECT_EQ(cell(1, entry->quantityColumn()), QStringLiteral("12"));
    EXPECT_TRUE(cell(2, entry->codeColumn()).isEmpty());
    EXPECT_EQ(curRow(), 2);

    // Enter on a quantity moves to the next row.
    ASSERT_TRUE(et->setCurrentCell(0, entry->quantityColumn()));
    type(QStringLiteral("5"));
    EXPECT_EQ(line(lineOf(QStringLiteral("JH4590")), "NoReqd"), QStringLiteral("5"));
    EXPECT_EQ(curRow(), 2);  // the completed row sends the cursor to the typing row
    EXPECT_EQ(curCol(), entry->codeColumn());

    // Changing the code of a row that has a quantity orders the new product too.
    ASSERT_TRUE(et->setCurrentCell(0, entry->codeColumn()));
    // Typing "np0615" over JH4590's code adds a line for NP0615 with the row's quantity 5.
    // JH4590's own line stays, so the order ends with three lines.
    type(QStringLiteral("np0615"));
    EXPECT_EQ(line(lineOf(QStringLiteral("NP0615")), "NoReqd"), QStringLiteral("5"));
    EXPECT_GE(lineOf(QStringLiteral("JH4590")), 0);
    EXPECT_EQ(lineCount(), 3);
}

TEST_F(OrderEntryWindow, DeleteAsksAndRemovesTheRowsProduct)
{
    openCreator();
    // Items 4 and 5 are ordered, so row 1 holds item 5, JH45140 with ID 1005.
    typeQuantity(4, QStringLiteral("3"));
    typeQuantity(5, QStringLiteral("2"));
    openEntry(EntryByCode);
    ASSERT_TRUE(et->setCurrentCell(1, entry->codeColumn()));
    // No keeps it; Yes removes it.
    MessageBox::setNextAnswer(QMessageBox::No);
    // Answered No, the click leaves both lines.
    QTest::mouseClick(entry->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(lineCount(), 2);
    ASSERT_TRUE(et->setCurrentCell(1, entry->codeColumn()));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // The window is made active so Alt+D reaches its Delete button. The spy waits up to two
    // seconds for the click.
    QApplication::setActiveWindow(entry.get());
    QSignalSpy clicked(entry->deleteButton(), &QPushButton::clicked);
    QTest::keyClick(entry.get(), Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(clicked.wait(2000)) << "Alt+D did not press the Delete button";
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Do yo want to remove the Product 'JH45140' (ID: 1005) from the order?"));
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(shownQuantity(5), QStringLiteral("0"));
    // The removed row is gone, leaving one order row and the typing row.
    EXPECT_EQ(em->count(), 2);
    // The empty typing row is left alone.
    MessageBox::clearShown();
    ASSERT_TRUE(et->setCurrentCell(1, entry->codeColumn()));
    QTest::mouseClick(entry->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(OrderEntryWindow, EscapeEndsTheInputAndEnterNeverClosesTheWindow)
{
    openCreator();
    openEntry(EntryByCode);
    QTest::keyClick(et, Qt::Key_Return);  // starts editing the code cell
    QLineEdit *e = et->editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Escape);  // cancels the edit only
    kortest::pumpEvents();
    // Escape inside the editor cancels only the edit; the window stays open.
    EXPECT_TRUE(entry->isVisible());
    QTest::keyClick(et, Qt::Key_Escape);
    // A second Escape, on the table itself, closes the window.
    EXPECT_FALSE(entry->isVisible());
}

TEST_F(OrderEntryWindow, CtrlEAndCtrlIOpenTheEntryWindowFromTheCreator)
{
    openCreator();
    for (const auto &[key, caption] : {std::pair{Qt::Key_E, "Enter Order by Code"}, std::pair{Qt::Key_I, "Enter Order by ID"}}) {
        QString seen;
        // The window opens modally. This zero-delay timer, queued before the key press, runs
        // inside that modal loop: it records the window's title and closes it. The check after the
        // key press relies on the timer having run.
        QTimer::singleShot(0, creator, [&seen] {
            auto *w = qobject_cast<frmOrderBy *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            seen = w->windowTitle();
            QTest::mouseClick(w->closeButton(), Qt::LeftButton);
        });
        // The creator is made active so the Ctrl shortcut reaches it.
        QApplication::setActiveWindow(creator);
        QTest::keyClick(creator, key, Qt::ControlModifier);
        EXPECT_EQ(seen, QString::fromLatin1(caption));
    }
}

TEST_F(OrderEntryWindow, EntryByIdIsUnavailableWhileIdNumbersAreHidden)
{
    // The setting is written before the creator opens. With it, both the menu action and the tool
    // for entry by ID are disabled, while those for entry by code stay enabled.
    sharedConnection().exec(QStringLiteral("UPDATE Settings SET IDVisible = 1"));
    openCreator();
    EXPECT_FALSE(findAction(creator, "actionEnterById")->isEnabled());
    EXPECT_FALSE(creator->tool(creator::Tool::EnterById)->isEnabled());
    EXPECT_TRUE(findAction(creator, "actionEnterByCode")->isEnabled());
    EXPECT_TRUE(creator->tool(creator::Tool::EnterByCode)->isEnabled());
}

TEST_F(OrderEntryWindow, Screenshot)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    openEntry(EntryByCode);
    type(QStringLiteral("np0410"));
    type(QStringLiteral("12"));
    // Taken with one line ordered beforehand and one typed in the window. The table must also
    // carry an accessible name.
    kortest::saveScreenshot(entry.get(), QStringLiteral("enter-order"));
    EXPECT_FALSE(et->accessibleName().isEmpty());
}

}  // namespace
