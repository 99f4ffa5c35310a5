// The stock control window on the sales order creator, as a user works it: typing into the stock
// table, Update, the "Save Changes" prompt, retrieving a saved order, the warnings, and what the
// creator keeps, shows and undoes afterwards. Every item starts with 30 in stock.
#include "AccessibilityWalk.h"
#include "CreatorTestBase.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "find/ui/FilterBox.h"
#include "find/ui/frmFind.h"
#include "find/ui/frmRestrictTable.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "savedorders/ui/frmRetrieveOrder.h"
#include "stock/ui/frmStockControl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sqlite3.h>

using namespace kor;
using namespace kor::stock;
using namespace kortest;

namespace {

// Fixture that works the stock window on a creator opened with known stock figures. It provides
// helpers that open the window without its modal loop, find an item's row by ID and type into
// cells as a user does.
class StockControlTest : public CreatorTestBase {
protected:
    // Every item is set to 30 on hand with a minimum of 0 before the creator opens, so sums like
    // 30 + 12 = 42 hold in each test. The stock and minimum columns are switched on. The warnings
    // setting is bound as ?1, giving 1 or 0.
    void open(bool warnings = false)
    {
        sql(QStringLiteral("UPDATE Item SET StockOnHand = 30, MinimumStock = 0"));
        sql(QStringLiteral("UPDATE Settings SET ShowStockOnHand = 1, ShowMinStock = 1, ShowStockWarnings = ?1"),
            {warnings ? 1 : 0});
        openCreator();
    }
    // The window on the creator, shown (without its modal loop, so the test can work it).
    std::unique_ptr<frmStockControl> openStock()
    {
        // The window works on the session's change scope and the creator's order link, with the
        // creator as parent. prepare() must report success before the window is shown.
        // pumpEvents() lets the show settle before any typing or clicks.
        auto w = std::make_unique<frmStockControl>(*creator->session().changeScope(), creator->orderLink(), creator);
        EXPECT_TRUE(w->prepare());
        w->show();
        pumpEvents();
        return w;
    }
    int stockRow(frmStockControl &w, int itemId) const
    {
        // findRow takes the ID as a double and returns a negative row when the item is not in the
        // loaded table, which stockCell relies on.
        return w.model()->findRow(w.stockTable().columns().itemId, double(itemId));
    }
    QString stockCell(frmStockControl &w, int itemId, int col) const
    {
        const int r = stockRow(w, itemId);
        // A missing item gives the text "(no row)", so a failing expectation shows that text
        // instead of reading from an invalid row.
        return r < 0 ? QStringLiteral("(no row)") : w.model()->cellText(r, col);
    }
    // Types into a cell of the stock table as a user does: the first key starts the edit.
    bool typeStock(frmStockControl &w, int itemId, int col, const QString &text)
    {
        KorTableView *t = w.table();
        // Returns false when the cell cannot be made current, for example when the item has no
        // row.
        if (!t->setCurrentCell(stockRow(w, itemId), col))
            return false;
        // Only the first character goes to the table, through toLatin1, so the text must be
        // non-empty and Latin-1.
        QTest::keyClick(t, text.at(0).toLatin1());
        QLineEdit *e = t->editor();
        // No editor after the first key means the cell did not start an edit, such as a read-only
        // column; the caller's ASSERT then fails.
        if (!e)
            return false;
        QTest::keyClicks(e, text.mid(1));
        QTest::keyClick(e, Qt::Key_Return);  // commits from the event loop
        // Pending deferred deletions, such as the editor closed by Return, run before the event
        // pump, so a later editor() lookup does not see the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pumpEvents(1);
        return true;
    }
    // Short name for the column indices of the window's stock table, used as k(*w).delivered and
    // so on.
    const StockColumns &k(frmStockControl &w) const { return w.stockTable().columns(); }
};

TEST_F(StockControlTest, DeliveredTwelveOnThirtyIsStoredAsFortyTwoAndTheCreatorShowsItAfterwards)
{
    open();
    bool ran = false;
    // The window opens modally from the creator's action, so the checks run in this callback while
    // it is shown. `ran` proves afterwards that the callback ran at all.
    whenShown<frmStockControl>([&](frmStockControl *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Stock Control"));
        EXPECT_TRUE(w->windowState().testFlag(Qt::WindowMaximized));
        // The Ordered Products view stays disabled until an order has been retrieved, as the
        // retrieve test shows it becoming enabled.
        EXPECT_FALSE(w->viewButton(StockView::OrderedProducts)->isEnabled());
        QStringList problems = accessibilityProblems(w);
        problems << keyboardProblems(w);
        // On failure, the accessibility and keyboard problems are printed together, one per line.
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
        ASSERT_TRUE(typeStock(*w, 4, k(*w).delivered, QStringLiteral("12")));
        // Worked figure: 30 on hand + 12 delivered = 42 in the New Quantity cell, before anything
        // is stored.
        EXPECT_EQ(stockCell(*w, 4, k(*w).newQuantity), QStringLiteral("42"));
        EXPECT_TRUE(w->isDirty());
        w->updateButton()->click();
        EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), 42);
        EXPECT_EQ(stockCell(*w, 4, k(*w).stockOnHand), QStringLiteral("42"));
        // After Update the row is reloaded from the file: stock shows 42, and the delivered and
        // new quantity cells are empty again.
        EXPECT_TRUE(stockCell(*w, 4, k(*w).delivered).isEmpty());
        EXPECT_TRUE(stockCell(*w, 4, k(*w).newQuantity).isEmpty());
        EXPECT_FALSE(w->isDirty());
        MessageBox::clearShown();
        w->closeButton()->click();
        EXPECT_TRUE(MessageBox::shown().isEmpty());  // nothing left to ask about
        ran = true;
    });
    triggerAction(creator, "actionStockControl");
    ASSERT_TRUE(ran);
    // After the window closes, the creator shows the stored 42. The booking also counts as a
    // change the creator can save or undo.
    EXPECT_EQ(shown(4, "StockOnHand"), QStringLiteral("42"));
    EXPECT_TRUE(available("actionUndoPriceChanges"));
    EXPECT_TRUE(available("actionSavePriceChanges"));
}

TEST_F(StockControlTest, UpdateStoresTheTypedFiguresAsWholeNumbersAndShowsWhatWasStored)
{
    open();
    // Each case names the column by a pointer to a StockColumns member, so a single loop can type
    // into any of the three editable columns.
    const struct {
        const char *name;
        int StockColumns::*column;
        const char *typed;
        double stock, minimum;
        const char *shownStock;
    } cases[] = {
        {"delivered", &StockColumns::delivered, "12", 42, 0, "42"},
        {"minimum_only", &StockColumns::minimumStock, "7", 30, 7, "30"},
        {"fraction_half_down", &StockColumns::stockOnHand, "2.5", 2, 0, "2"},
        {"fraction_half_up", &StockColumns::stockOnHand, "3.5", 4, 0, "4"},
        {"delivered_half", &StockColumns::delivered, "0.5", 30, 0, "30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Item 5 is reset on every pass, because the previous case's Update wrote to it.
        sql(QStringLiteral("UPDATE Item SET StockOnHand = 30, MinimumStock = 0 WHERE ItemID = 5"));
        auto w = openStock();
        ASSERT_TRUE(typeStock(*w, 5, k(*w).*c.column, QString::fromLatin1(c.typed)));
        w->updateButton()->click();
        EXPECT_DOUBLE_EQ(stored("StockOnHand", 5), c.stock);
        EXPECT_DOUBLE_EQ(stored("MinimumStock", 5), c.minimum);
        EXPECT_EQ(stockCell(*w, 5, k(*w).stockOnHand), QString::fromLatin1(c.shownStock));
        // After Update nothing is pending, so reject() closes without a Save Changes prompt.
        w->reject();
    }
}

// A figure typed with a comma, in a German system, is refused with a message that names the full
// stop; the cell once dropped the comma ("1,5" delivered became 15).
TEST_F(StockControlTest, AFigureTypedWithACommaIsRefusedNamingTheFullStop)
{
    // The default locale is kept so it can be restored at the end. A German locale makes the comma
    // the decimal separator, which the cells must still refuse.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    const struct {
        int StockColumns::*column;
        const char *typed;
    } cases[] = {{&StockColumns::delivered, "1,5"}, {&StockColumns::stockOnHand, "1,000"},
                 {&StockColumns::minimumStock, "2,5"}};
    auto w = openStock();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString was = stockCell(*w, 5, k(*w).*c.column);
        MessageBox::clearShown();
        ASSERT_TRUE(typeStock(*w, 5, k(*w).*c.column, QString::fromLatin1(c.typed)));
        // Exactly one message per refused entry, captioned "Number", quoting the typed text first.
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Number"));
        EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("\"%1\"").arg(c.typed)));
        EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("full stop (.)")));
        QLineEdit *e = w->table()->editor();
        ASSERT_NE(e, nullptr);
        // The editor stays open with the typed text intact, so the user can correct it. Escape
        // then leaves the cell as it was.
        EXPECT_EQ(e->text(), QString::fromLatin1(c.typed));
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_EQ(stockCell(*w, 5, k(*w).*c.column), was);
    }
    // No refused entry counts as an edit, so the window has nothing to save.
    EXPECT_FALSE(w->isDirty());
    w->reject();
    QLocale::setDefault(before);
}

TEST_F(StockControlTest, WarningsTurnTheStockCellsRedAndTheirCheckBoxSwitchesThemOffAndOn)
{
    open(true);
    // Item 4 has 3 on hand with a minimum of 5, which is a warning. Item 5 gets a minimum of 30,
    // equal to its stock.
    sql(QStringLiteral("UPDATE Item SET StockOnHand = 3, MinimumStock = 5 WHERE ItemID = 4"));
    sql(QStringLiteral("UPDATE Item SET MinimumStock = 30 WHERE ItemID = 5"));
    auto w = openStock();
    // Both check boxes start from the settings written by open(true): ShowStockWarnings = 1 and
    // ShowMinStock = 1.
    EXPECT_TRUE(w->warningsCheck()->isChecked());
    EXPECT_TRUE(w->minimumCheck()->isChecked());
    const KorTableModel &m = *w->model();
    auto back = [&](int itemId, int col) {
        const int r = stockRow(*w, itemId);
        // cellBackground takes the source row and its view row, because the plain background
        // depends on the view row's band.
        return m.cellBackground(r, m.viewRowOf(r), col);
    };
    const QColor red(255, 0, 0);
    EXPECT_EQ(back(4, k(*w).stockOnHand), red);
    EXPECT_EQ(back(4, k(*w).minimumStock), red);
    EXPECT_EQ(m.cellForeground(stockRow(*w, 4), k(*w).stockOnHand), QColor(Qt::white));
    EXPECT_NE(back(5, k(*w).stockOnHand), red);  // equal: no warning

    QTest::mouseClick(w->warningsCheck(), Qt::LeftButton);
    EXPECT_FALSE(w->warningsCheck()->isChecked());
    const int r4 = stockRow(*w, 4);
    // With warnings off, the cell falls back to the row band: alternateBack on odd view rows,
    // textBack on even ones.
    const QColor bandColour = m.viewRowOf(r4) % 2 ? m.look().alternateBack : m.look().textBack;
    EXPECT_EQ(back(4, k(*w).stockOnHand), bandColour);
    EXPECT_EQ(m.cellForeground(r4, k(*w).minimumStock), QColor(Qt::black));
    QTest::mouseClick(w->warningsCheck(), Qt::LeftButton);
    EXPECT_EQ(back(4, k(*w).minimumStock), red);

    // An edit runs the pass again; the minimum column follows its check box.
    ASSERT_TRUE(typeStock(*w, 4, k(*w).stockOnHand, QStringLiteral("8")));
    EXPECT_NE(back(4, k(*w).stockOnHand), red);
    QTest::mouseClick(w->minimumCheck(), Qt::LeftButton);
    EXPECT_TRUE(m.isColumnHidden(k(*w).minimumStock));
    // The typed stock is still pending, so reject() asks Save Changes. No discards the edit.
    MessageBox::setNextAnswer(QMessageBox::No);
    w->reject();
}

TEST_F(StockControlTest, CancelInTheSaveChangesPromptKeepsTheViewAndTheEditsNoDropsThem)
{
    // Product 1 is a favourite, which gives the Favourites view the 2 rows counted below.
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (1, 1)"));
    open();
    auto w = openStock();
    ASSERT_TRUE(typeStock(*w, 4, k(*w).delivered, QStringLiteral("12")));
    MessageBox::clearShown();
    // Cancel must leave everything as it was: All Products still checked, 6 rows, the typed 12
    // kept and the window dirty.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    QTest::mouseClick(w->viewButton(StockView::Favourites), Qt::LeftButton);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    const ShownMessage prompt = MessageBox::lastShown();
    EXPECT_EQ(prompt.caption, QStringLiteral("Save Changes"));
    EXPECT_EQ(prompt.text, saveChangesText());
    EXPECT_EQ(prompt.icon, QMessageBox::NoIcon);
    EXPECT_EQ(prompt.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(w->viewButton(StockView::AllProducts)->isChecked());
    EXPECT_FALSE(w->viewButton(StockView::Favourites)->isChecked());
    EXPECT_EQ(w->model()->count(), 6);
    EXPECT_EQ(stockCell(*w, 4, k(*w).delivered), QStringLiteral("12"));
    EXPECT_TRUE(w->isDirty());

    // No switches to Favourites and drops the edit unstored, so item 4 stays at 30 in the file.
    MessageBox::setNextAnswer(QMessageBox::No);
    QTest::mouseClick(w->viewButton(StockView::Favourites), Qt::LeftButton);
    EXPECT_EQ(w->currentView(), StockView::Favourites);
    EXPECT_EQ(w->model()->count(), 2);
    EXPECT_FALSE(w->isDirty());
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), 30);

    // The window's close box asks too; Yes stores before it closes.
    ASSERT_TRUE(typeStock(*w, 1, k(*w).delivered, QStringLiteral("5")));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Save Changes"));
    // Yes in the close-box prompt stores 30 + 5 = 35 for item 1 before the window hides.
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 1), 35);
}

TEST_F(StockControlTest, ARetrievedOrderListsOnlyItsItemsWithTheOrderedQuantitiesToBookDeliveries)
{
    sql(QStringLiteral("INSERT INTO \"Order\" (OrderID, OrderNo, OrderDate) VALUES (7, 'PO-7', '2024-05-01 10:00:00')"));
    // Order 7 asks for 12 of item 4 and 3 of item 1. Its NoReq figures fill the Ordered column.
    sql(QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (7, 4, 12), (7, 1, 3)"));
    open();
    auto w = openStock();
    bool picked = false;
    // The retrieve window runs in pick mode and returns the chosen order to the stock window
    // instead of loading it into the creator.
    whenShown<frmRetrieveOrder>([&](frmRetrieveOrder *r) {
        EXPECT_TRUE(r->pickMode());
        ASSERT_TRUE(r->selectOrder(7));
        r->retrieveButton()->click();
        picked = true;
    });
    w->retrieveButton()->click();
    ASSERT_TRUE(picked);
    EXPECT_EQ(w->retrievedOrder(), 7);
    // Retrieving enables and checks the Ordered Products view, limited to the order's 2 items.
    // Delivered and New Quantity start empty for booking.
    EXPECT_TRUE(w->viewButton(StockView::OrderedProducts)->isEnabled());
    EXPECT_TRUE(w->viewButton(StockView::OrderedProducts)->isChecked());
    EXPECT_EQ(w->model()->count(), 2);
    EXPECT_EQ(stockCell(*w, 4, k(*w).ordered), QStringLiteral("12"));
    EXPECT_EQ(stockCell(*w, 1, k(*w).ordered), QStringLiteral("3"));
    EXPECT_TRUE(stockCell(*w, 4, k(*w).delivered).isEmpty());
    EXPECT_TRUE(stockCell(*w, 4, k(*w).newQuantity).isEmpty());

    ASSERT_TRUE(typeStock(*w, 4, k(*w).delivered, QStringLiteral("10")));
    w->updateButton()->click();
    // Delivering 10 against the order gives 30 + 10 = 40. The reload stays on the order's products
    // with the ordered figure still shown.
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), 40);
    EXPECT_EQ(w->model()->count(), 2);  // the ordered products again
    EXPECT_EQ(stockCell(*w, 4, k(*w).ordered), QStringLiteral("12"));

    // A restricted table goes back to the order's products after Update.
    whenShown<frmRestrictTable>([](frmRestrictTable *r) {
        r->codeBox()->setText(QStringLiteral("NP"));
        r->findCodeButton()->click();
        r->closeButton()->click();
    });
    // Restricting by code "NP" leaves one of the order's two rows. Update then goes back to
    // Ordered Products, showing both rows.
    QTest::mouseClick(w->viewButton(StockView::RestrictTable), Qt::LeftButton);
    EXPECT_EQ(w->model()->shownRowCount(), 1);
    w->updateButton()->click();
    EXPECT_TRUE(w->viewButton(StockView::OrderedProducts)->isChecked());
    EXPECT_EQ(w->model()->shownRowCount(), 2);
    w->reject();
}

TEST_F(StockControlTest, UpdateOnARestrictedTableWithoutAnOrderShowsAllProductsAndTheFilterNarrowsIt)
{
    open();
    auto w = openStock();
    whenShown<frmRestrictTable>([](frmRestrictTable *r) {
        r->nameBox()->setText(QStringLiteral("hanger"));
        r->findNameButton()->click();
        r->closeButton()->click();
    });
    QTest::mouseClick(w->viewButton(StockView::RestrictTable), Qt::LeftButton);
    // Restricting by name "hanger" shows 3 rows. Without a retrieved order, Update falls back to
    // All Products with all 6.
    EXPECT_EQ(w->model()->shownRowCount(), 3);
    w->updateButton()->click();
    EXPECT_TRUE(w->viewButton(StockView::AllProducts)->isChecked());
    EXPECT_EQ(w->currentView(), StockView::AllProducts);
    EXPECT_EQ(w->model()->shownRowCount(), 6);

    // The filter box narrows the shown rows as it is typed into. Here "np04" leaves 2 rows.
    QTest::keyClicks(w->filterBox()->edit(), QStringLiteral("np04"));
    EXPECT_EQ(w->model()->shownRowCount(), 2);
    w->updateButton()->click();  // a reload keeps the filter
    EXPECT_EQ(w->model()->shownRowCount(), 2);

    bool found = false;
    whenShown<frmFind>([&](frmFind *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Find Product by Code"));
        f->searchBox()->setText(QStringLiteral("ss"));
        f->findButton()->click();
        // The current row is checked inside the callback, before reject() closes the find window.
        // It must be item 3's source row.
        found = w->table()->currentSourceRow() == stockRow(*w, 3);
        f->reject();
    });
    w->findButton()->click();
    EXPECT_TRUE(found);
    w->reject();
}

TEST_F(StockControlTest, ARetrievedOrderShowsAllItsItemsWhateverTheFilterHeldAndFindSaysWhatIsHidden)
{
    sql(QStringLiteral("INSERT INTO \"Order\" (OrderID, OrderNo, OrderDate) VALUES (7, 'PO-7', '2024-05-01 10:00:00')"));
    sql(QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (7, 4, 12), (7, 1, 3)"));
    open();
    auto w = openStock();
    // The filter holds "np04" before the order is retrieved. Retrieving clears it, so neither
    // ordered item is hidden.
    QTest::keyClicks(w->filterBox()->edit(), QStringLiteral("np04"));
    whenShown<frmRetrieveOrder>([&](frmRetrieveOrder *r) {
        ASSERT_TRUE(r->selectOrder(7));
        r->retrieveButton()->click();
    });
    w->retrieveButton()->click();
    ASSERT_EQ(w->retrievedOrder(), 7);
    EXPECT_EQ(w->model()->shownRowCount(), 2) << "both ordered items, JH4590 too";
    EXPECT_TRUE(w->filterBox()->edit()->text().isEmpty());

    // A product the restrict window hid is said to be there, never "not found".
    whenShown<frmRestrictTable>([](frmRestrictTable *r) {
        r->codeBox()->setText(QStringLiteral("NP"));
        r->findCodeButton()->click();
        r->closeButton()->click();
    });
    QTest::mouseClick(w->viewButton(StockView::RestrictTable), Qt::LeftButton);
    ASSERT_EQ(w->model()->shownRowCount(), 1);
    MessageBox::clearShown();
    whenShown<frmFind>([&](frmFind *f) {
        f->searchBox()->setText(QStringLiteral("JH45"));
        f->findButton()->click();
        f->reject();
    });
    // Item 4's code is hidden by the restriction, so Find shows a single message saying the code
    // is in a row not shown now.
    w->findButton()->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(
        QStringLiteral("The Product Code you entered was found in a row the table does not show now")));
    w->reject();
}

// One booking case: the name used for the test's name and printout, the creator action to trigger,
// and the stock item 4 should hold afterwards.
struct AfterBookingCase {
    const char *name;
    const char *creatorCommand;
    double stock;
};

// gtest prints the case by its name instead of the struct's raw bytes.
void PrintTo(const AfterBookingCase &c, std::ostream *os) { *os << c.name; }

class StockAfterBookingTest : public StockControlTest, public ::testing::WithParamInterface<AfterBookingCase> {};

TEST_P(StockAfterBookingTest, TheCreatorsSaveKeepsBookedStockAndItsUndoTakesItBack)
{
    open();
    {
        auto w = openStock();
        // A delivery of 12 on item 4 and a minimum of 9 on item 5, both stored by Update.
        // stockWritten() reports that the window wrote to the file.
        ASSERT_TRUE(typeStock(*w, 4, k(*w).delivered, QStringLiteral("12")));
        ASSERT_TRUE(typeStock(*w, 5, k(*w).minimumStock, QStringLiteral("9")));
        w->updateButton()->click();
        EXPECT_TRUE(w->stockWritten());
        w->reject();
    }
    creator->priceChangesMade();
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), 42);
    triggerAction(creator, GetParam().creatorCommand);
    // Save keeps the stored 42. Undo takes item 4 back to 30 in the file and in the creator's
    // view.
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), GetParam().stock);
    EXPECT_EQ(shown(4, "StockOnHand"), QString::number(GetParam().stock));
    // Either command leaves the change scope at depth 1.
    EXPECT_EQ(creator->session().changeScope()->depth(), 1);
    // Whatever the creator's command did stays when it closes.
    MessageBox::setNextAnswer(QMessageBox::No);
    creator->close();
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), GetParam().stock);
}

INSTANTIATE_TEST_SUITE_P(Cases, StockAfterBookingTest,
                         ::testing::Values(AfterBookingCase{"save", "actionSavePriceChanges", 42},
                                           AfterBookingCase{"undo", "actionUndoPriceChanges", 30}),
                         [](const ::testing::TestParamInfo<AfterBookingCase> &info) { return std::string(info.param.name); });

TEST_F(StockControlTest, ABusyFileDuringUpdateKeepsTheEditsOnTheScreenAndSaysSo)
{
    open();
    auto w = openStock();
    ASSERT_TRUE(typeStock(*w, 4, k(*w).delivered, QStringLiteral("12")));
    db::Connection other;
    openDatabase(other, dbPath);
    // A second connection holds the write lock with BEGIN IMMEDIATE. A 50 ms busy timeout makes
    // the Update fail quickly instead of waiting the default time.
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    creator->session().connection().setBusyTimeout(50);
    MessageBox::clearShown();
    w->updateButton()->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Stock Control"));
    EXPECT_EQ(MessageBox::lastShown().text, busyMessage());
    // The failed Update keeps the typed 12, the computed 42 and the dirty state on screen, and
    // nothing is stored (30).
    EXPECT_EQ(stockCell(*w, 4, k(*w).delivered), QStringLiteral("12"));
    EXPECT_EQ(stockCell(*w, 4, k(*w).newQuantity), QStringLiteral("42"));
    EXPECT_TRUE(w->isDirty());
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), 30);

    // Once the file is free the same Update stores them.
    creator->session().connection().setBusyTimeout(db::Connection::kDefaultBusyTimeoutMs);
    w->updateButton()->click();
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), 42);
    EXPECT_FALSE(w->isDirty());
    w->reject();
}

// Counts the waits of a connection: the engine calls the handler with 0 at the start of each
// wait and again for every retry; after three retries the wait gives up, without sleeping.
struct BusyWaits {
    int waits = 0;
    // self is the BusyWaits given to sqlite3_busy_handler. A nonzero return asks SQLite to try
    // again, and zero ends the wait with a busy error.
    static int handler(void *self, int retries)
    {
        // Only the first call of a wait is counted, so retries within the same wait do not raise
        // the count.
        if (retries == 0)
            ++static_cast<BusyWaits *>(self)->waits;
        // A wait makes four calls, with retries 0, 1 and 2 returning 1 and retries 3 returning 0.
        return retries < 3 ? 1 : 0;
    }
};

TEST_F(StockControlTest, UpdateOnABusyFileWaitsOnceAndSaysTheChangesWereNotSaved)
{
    open();
    auto w = openStock();
    ASSERT_TRUE(typeStock(*w, 4, k(*w).delivered, QStringLiteral("12")));
    db::Connection other;
    openDatabase(other, dbPath);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    BusyWaits counted;
    // Setting a busy handler replaces any busy timeout on the connection, so the counting handler
    // decides every wait of the Update.
    sqlite3_busy_handler(creator->session().connection().handle(), &BusyWaits::handler, &counted);
    MessageBox::clearShown();
    w->updateButton()->click();
    // A count above 1 would mean the Update retried the write, or waited on more than one
    // statement, after meeting the lock.
    EXPECT_EQ(counted.waits, 1) << "one Update waits for the file once";
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, busyMessage());
    EXPECT_TRUE(w->isDirty());
    other.exec(QStringLiteral("ROLLBACK"));

    // Afterwards the connection waits as before: the next Update stores the edits.
    creator->session().connection().setBusyTimeout(db::Connection::kDefaultBusyTimeoutMs);
    w->updateButton()->click();
    EXPECT_DOUBLE_EQ(stored("StockOnHand", 4), 42);
    EXPECT_FALSE(w->isDirty());
    w->reject();
}

}  // namespace
