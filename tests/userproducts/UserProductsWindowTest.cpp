// The user-defined products windows, opened from the creator's View menu and typed into as a user
// would; the items are checked in the file, in the list and in the creator's table.
#include "AccessibilityWalk.h"
#include "CreatorTestBase.h"
#include "data/Database.h"
#include "data/NumericValue.h"
#include "data/Settings.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmGetPassword.h"
#include "userproducts/ui/frmAddEdititems.h"
#include "userproducts/ui/frmEditItem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <deque>

using namespace kor;
using namespace kor::userproducts;
using namespace kortest;

namespace {

using List = frmAddEdititems;
using Item = frmEditItem;

// Fixture over the creator window. Items can be written into the file before the creator opens,
// the list opens through its menu action, and item windows opened from the list are answered from
// a queue of handlers.
class UserProductsWindowTest : public CreatorTestBase {
protected:
    // A user-defined item written straight into the file (before the creator opens).
    void storedUserItem(const QString &code, int productId, double price = 10)
    {
        // ?1 is the product, ?2 the code, also used in the article as 'Own ' plus the code, and ?3
        // the price, written to the list, cost and all five retail prices; packed number 5, packed
        // form Each.
        sql("INSERT INTO Item (ProductID, [Article&Size], ProductCode, PackedNumber, PackedForm, IDNumber, Price, "
            "CostPrice, Retail1Price, Retail2Price, Retail3Price, Retail4Price, Retail5Price, UserDefined) "
            "VALUES (?1, 'Own ' || ?2, ?2, 5, 'Each', '', ?3, ?3, ?3, ?3, ?3, ?3, ?3, 1)",
            {productId, code, price});
    }
    // The default condition "1" is true for every row, so with no argument every user item is
    // counted.
    qint64 userItems(const QString &where = QStringLiteral("1"))
    {
        return sharedConnection()
            .scalar(QStringLiteral("SELECT count(*) FROM Item WHERE UserDefined <> 0 AND ") + where)
            .toLongLong();
    }

    // Opens the list through the creator's menu and runs `f` in it; the list is cancelled
    // afterwards when `f` left it open.
    void onList(std::function<void(List *)> f)
    {
        // Set inside the handler, so a list that never opens fails the test instead of skipping
        // f's checks unseen.
        bool ran = false;
        whenShown<List>([this, &ran, f](List *l) {
            ran = true;
            // Only tests that called onItemWindows answer item windows. The lambda holds its own
            // copy of the shared_ptr, so the queue lives as long as the connection does.
            if (itemWindows_)
                QObject::connect(l, &List::itemWindowOpening, l, [queue = itemWindows_](Item *w) { answer(*queue, w); });
            f(l);
            // Cancelling a list undoes its changes, so a test that wants them kept clicks OK in f.
            if (l->isVisible())
                l->cancelButton()->click();
        });
        triggerAction(creator, "actionUserDefinedProducts");
        EXPECT_TRUE(ran) << "the list did not open";
    }

    // The next item windows run these, in turn, from inside their own event loop; an item
    // window still open afterwards is cancelled.
    void onItemWindows(std::vector<std::function<void(Item *)>> handlers)
    {
        // Replaces any earlier queue; each item window opened afterwards takes the next handler
        // from the front.
        itemWindows_ = std::make_shared<ItemWindowQueue>(handlers.begin(), handlers.end());
    }
    using ItemWindowQueue = std::deque<std::function<void(Item *)>>;
    // The item windows of every list opened afterwards in this test take their handlers from here.
    std::shared_ptr<ItemWindowQueue> itemWindows_;
    // The handler is taken off the queue when the window signals it is opening. A zero-time timer
    // runs it once the window's own event loop is going, and with w as the timer's context the
    // call is dropped if the window is destroyed first.
    static void answer(ItemWindowQueue &queue, Item *w)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "an item window nobody expected";
            // A window beyond the queued handlers fails the test and is cancelled, so the test can
            // go on.
            QTimer::singleShot(0, w, [w] { w->cancelButton()->click(); });
            return;
        }
        auto f = queue.front();
        queue.pop_front();
        QTimer::singleShot(0, w, [w, f] {
            f(w);
            // A window the handler leaves open is cancelled, which keeps nothing typed in it.
            if (w->isVisible())
                w->cancelButton()->click();
        });
    }

    // Types into a box as a user does: the box gets the focus, its text is replaced key by key.
    static void type(Item *w, int box, const QString &text)
    {
        // Going through focus and key events runs the window's own edit handlers, so the boxes
        // that follow from this one update as they would for a user.
        QLineEdit *e = w->box(box);
        e->setFocus();
        // With everything selected, the first key replaces the old text; for an empty text, Delete
        // clears the selection.
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, text);
    }
    static void choose(QComboBox *list, const QString &text)
    {
        // findText looks for an exact match; the ASSERT returns from choose only, not from the
        // calling test.
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
    }
    // A complete item under Joist Hangers / Joist Hanger.
    static void fillItem(Item *w, const QString &code)
    {
        // The category comes first because choosing a category clears the product choice.
        choose(w->categoryList(), "Joist Hangers");
        choose(w->productList(), "Joist Hanger");
        type(w, ArticleBox, "Own hanger " + code);
        type(w, CodeBox, code);
        type(w, PackedNumberBox, "10");
        type(w, PackedFormBox, "Each");
        // Discount 30, then list 20.00, gives a cost of 14.00.
        type(w, DiscountBox, "30");
        type(w, ListPriceBox, "20.00");
    }
    static int rowOfCode(List *l, const QString &code)
    {
        // findRow gives a negative row when no row has the code, which is why the tests compare
        // against 0.
        return l->tableModel()->findRow(l->tableModel()->colIndex("ProductCode"), code);
    }
    // Looks in the creator's table model, to see whether the list's changes reached it.
    int creatorRowOfCode(const QString &code) const { return model->findRow(col("ProductCode"), code); }
};

TEST_F(UserProductsWindowTest, AnItemAddedAndKeptShowsInTheCreatorAndSavePriceChangesStoresIt)
{
    openCreator();
    // Save price changes is offered only once something has changed.
    EXPECT_TRUE(available("actionUserDefinedProducts"));
    EXPECT_FALSE(available("actionSavePriceChanges"));
    onItemWindows({[](Item *w) {
        EXPECT_EQ(w->windowTitle(), "Edit Product Item:");
        EXPECT_EQ(w->box(CodeBox)->text(), "<new>");
        EXPECT_EQ(w->box(ListPriceBox)->text(), "");
        EXPECT_EQ(w->box(DiscountBox)->text(), "0");
        EXPECT_EQ(w->box(retailMarkupBox(3))->text(), "0");
        EXPECT_EQ(w->categoryList()->currentIndex(), -1);
        EXPECT_EQ(w->focusWidget(), w->categoryList());  // the first required box
        choose(w->categoryList(), "Nail Plates");
        choose(w->productList(), "Stainless Nail Plate");
        // Texts with quotes and an apostrophe must be stored exactly as typed.
        type(w, ArticleBox, "3\" nail, O'Brien's");
        type(w, CodeBox, "MY-\"1\"");
        type(w, PackedNumberBox, "25");
        type(w, PackedFormBox, "Box");
        type(w, DiscountBox, "30");
        type(w, retailMarkupBox(1), "50");
        // 20.10 less 30 % is 14.07. A list price rounds the cost down to five cents, 14.05, and
        // retail 1 at 50 % is 14.05*1.5 = 21.075, shown as 21.08.
        type(w, ListPriceBox, "20.10");
        EXPECT_EQ(w->box(CostPriceBox)->text(), "14.05");
        EXPECT_EQ(w->box(retailPriceBox(1))->text(), "21.08");
        EXPECT_EQ(w->box(ListPriceBox)->text(), "20.10");
        // Retyping the same discount works the cost to the cent, 14.07, and that is what gets
        // stored.
        type(w, DiscountBox, "30");
        EXPECT_EQ(w->box(CostPriceBox)->text(), "14.07");
        w->okButton()->click();
        EXPECT_FALSE(w->isVisible());
    }});
    onList([this](List *l) {
        EXPECT_EQ(l->windowTitle(), "Add/Edit User Defined Items");
        EXPECT_EQ(l->tableModel()->count(), 0);
        l->addButton()->click();
        ASSERT_EQ(l->tableModel()->count(), 1);
        EXPECT_EQ(l->tableModel()->cellText(0, l->tableModel()->colIndex("ProductCode")), "MY-\"1\"");
        EXPECT_EQ(l->tableModel()->cellText(0, l->tableModel()->colIndex("Category")), "Nail Plates");
        EXPECT_TRUE(l->bPricesUpdated);
        l->okButton()->click();
    });
    // The single quote is doubled inside the SQL literal; product 2 is the product chosen.
    EXPECT_EQ(userItems("ProductCode = 'MY-\"1\"' AND [Article&Size] = '3\" nail, O''Brien''s' AND ProductID = 2"), 1);
    // max(ItemID) is the item just added.
    EXPECT_DOUBLE_EQ(stored("CostPrice", int(sharedConnection().scalar("SELECT max(ItemID) FROM Item").toInt())), 14.07);
    const int row = creatorRowOfCode("MY-\"1\"");
    ASSERT_GE(row, 0);
    EXPECT_EQ(model->rawText(row, col("ProductName")), "Stainless Nail Plate");
    EXPECT_TRUE(available("actionSavePriceChanges"));
    // After saving, Undo is no longer offered and the item stays in the file.
    ASSERT_TRUE(triggerAction(creator, "actionSavePriceChanges"));
    EXPECT_FALSE(available("actionUndoPriceChanges"));
    EXPECT_EQ(userItems(), 1);
}

TEST_F(UserProductsWindowTest, CancelAfterThreeAddsLeavesNoneAndTheCreatorsUndoTakesBackWhatOkKept)
{
    openCreator();
    onItemWindows({[](Item *w) { fillItem(w, "C-1"); w->okButton()->click(); },
                   [](Item *w) { fillItem(w, "C-2"); w->okButton()->click(); },
                   [](Item *w) { fillItem(w, "C-3"); w->okButton()->click(); }});
    onList([this](List *l) {
        for (int i = 0; i < 3; ++i)
            l->addButton()->click();
        EXPECT_EQ(l->tableModel()->count(), 3);
        // The adds are already in the file while the list is open; the list's Cancel takes them
        // back.
        EXPECT_EQ(userItems(), 3);
        l->cancelButton()->click();
    });
    EXPECT_EQ(userItems(), 0);
    EXPECT_LT(creatorRowOfCode("C-1"), 0);
    EXPECT_FALSE(available("actionSavePriceChanges"));

    // Kept with OK, the item is a pending price change of the creator: Undo takes it back.
    onItemWindows({[](Item *w) { fillItem(w, "U-1"); w->okButton()->click(); }});
    onList([](List *l) {
        l->addButton()->click();
        l->okButton()->click();
    });
    EXPECT_EQ(userItems(), 1);
    EXPECT_GE(creatorRowOfCode("U-1"), 0);
    // Undo in the creator removes the item the list's OK kept, from the file and from the
    // creator's table.
    ASSERT_TRUE(triggerAction(creator, "actionUndoPriceChanges"));
    EXPECT_EQ(userItems(), 0);
    EXPECT_LT(creatorRowOfCode("U-1"), 0);
}

TEST_F(UserProductsWindowTest, OkRefusesWhatIsMissingOrInvalidAndPutsTheFocusThere)
{
    openCreator();
    struct Step {
        std::function<void(Item *)> before;
        const char *message;
        std::function<QWidget *(Item *)> focus;
    };
    onItemWindows({[](Item *w) {
        // The steps build up one item: each fixes the previous refusal and meets the next one, in
        // the window's order of checks.
        const std::vector<Step> steps = {
            {[](Item *) {}, "Select the category", [](Item *i) -> QWidget * { return i->categoryList(); }},
            {[](Item *i) { choose(i->categoryList(), "Nail Plates"); }, "Select the product group",
             [](Item *i) -> QWidget * { return i->productList(); }},
            {[](Item *i) { choose(i->productList(), "Korvo Nail Plate"); }, "Enter the article and size.",
             [](Item *i) -> QWidget * { return i->box(ArticleBox); }},
            {[](Item *i) { type(i, ArticleBox, "Plate"); }, "Enter the product code.",
             [](Item *i) -> QWidget * { return i->box(CodeBox); }},
            {[](Item *i) { type(i, CodeBox, "P-1"); }, "Enter the packed number.",
             [](Item *i) -> QWidget * { return i->box(PackedNumberBox); }},
            {[](Item *i) { type(i, PackedNumberBox, "12"); }, "Enter the packed form.",
             [](Item *i) -> QWidget * { return i->box(PackedFormBox); }},
            {[](Item *i) {
                 type(i, PackedFormBox, "Each");
                 type(i, retailPriceBox(5), "-1");
             },
             "Retail 5 price can not be negative.", [](Item *i) -> QWidget * { return i->box(retailPriceBox(5)); }},
        };
        for (const Step &s : steps) {
            s.before(w);
            // Cleared before each OK, so each refusal is counted as exactly one message.
            MessageBox::clearShown();
            w->okButton()->click();
            ASSERT_TRUE(w->isVisible()) << s.message;
            ASSERT_EQ(MessageBox::shown().size(), 1) << s.message;
            EXPECT_EQ(MessageBox::lastShown().caption, "Missing/Invalid data");
            EXPECT_EQ(MessageBox::lastShown().text, QString::fromLatin1(s.message));
            EXPECT_EQ(w->focusWidget(), s.focus(w)) << s.message;
        }
        w->cancelButton()->click();
    }});
    onList([this](List *l) {
        l->addButton()->click();
        // With the item window cancelled, no row is added and no price change is recorded.
        EXPECT_EQ(l->tableModel()->count(), 0) << "the cancelled item's row stays in the list";
        EXPECT_FALSE(l->bPricesUpdated);
    });
    EXPECT_EQ(userItems(), 0);
}

// Prices the file could not hold, typed into a complete item: OK refuses them with the box's
// message and the focus there, and nothing is stored; a price at the limit is taken.
TEST_F(UserProductsWindowTest, OkRefusesAPriceOutsideTheLimitsAndTakesOneAtTheLimit)
{
    openCreator();
    const QString limits = QStringLiteral("A price must be a number from 0.00 to 9,999,999.99.");
    const struct {
        int box;
        const char *text;
        QString message;
        int focus;
    } cases[] = {
        // 1e300 is finite as a double but infinite once read in single precision.
        {ListPriceBox, "1e300", limits, ListPriceBox},
        {CostPriceBox, "1e300", limits, CostPriceBox},
        {retailPriceBox(3), "99999999999", limits, retailPriceBox(3)},
        {CostPriceBox, "-3", QStringLiteral("Cost price can not be negative."), CostPriceBox},
        // 150 % off 20.00 gives a cost of -10.00; a mark-up of -150 % on 14.00 gives -7.00.
        {DiscountBox, "150", QStringLiteral("Cost price can not be negative."), CostPriceBox},
        {retailMarkupBox(1), "-150", QStringLiteral("Retail 1 price can not be negative."), retailPriceBox(1)},
        // A mark-up of 1e300 % on 14.00 gives a retail price beyond a single's range.
        {retailMarkupBox(2), "1e300", limits, retailPriceBox(2)},
        // Numbers are typed with a full stop: a comma is not read up to where it stands.
        {ListPriceBox, "12,50", *typedNumberRefusal(QStringLiteral("12,50")), ListPriceBox},
        {DiscountBox, "10,5", *typedNumberRefusal(QStringLiteral("10,5")), DiscountBox},
        {retailPriceBox(4), "1,000", *typedNumberRefusal(QStringLiteral("1,000")), retailPriceBox(4)},
        {retailMarkupBox(5), "1e400", QStringLiteral("\"1e400\" is too large a number."), retailMarkupBox(5)},
    };
    // One item window per refused case, each cancelled, then one more at the limit that is kept;
    // the lambdas refer to cases, which outlives them.
    std::vector<std::function<void(Item *)>> windows;
    for (const auto &c : cases)
        windows.push_back([&c](Item *w) {
            fillItem(w, "L-1");
            type(w, c.box, QString::fromLatin1(c.text));
            MessageBox::clearShown();
            w->okButton()->click();
            ASSERT_TRUE(w->isVisible()) << c.text;
            ASSERT_EQ(MessageBox::shown().size(), 1) << c.text;
            EXPECT_EQ(MessageBox::lastShown().caption, "Missing/Invalid data");
            EXPECT_EQ(MessageBox::lastShown().text, c.message) << c.text;
            // For a mark-up that gives a bad retail price, the focus goes to that retail price
            // box, not to the mark-up.
            EXPECT_EQ(w->focusWidget(), w->box(c.focus)) << c.text;
            w->cancelButton()->click();
        });
    // At the limit: 9,999,999.99 less 30 % is held in single precision as 7,000,000.00.
    windows.push_back([](Item *w) {
        fillItem(w, "L-2");
        type(w, ListPriceBox, "9999999.99");
        MessageBox::clearShown();
        w->okButton()->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(MessageBox::shown().isEmpty());
    });
    onItemWindows(windows);
    onList([this, &cases](List *l) {
        // One Add per refused case, so every refusal runs before the window at the limit.
        for (size_t i = 0; i < std::size(cases); ++i)
            l->addButton()->click();
        EXPECT_EQ(userItems(), 0);
        // The last Add opens the window at the limit, and the list's OK keeps its item.
        l->addButton()->click();
        l->okButton()->click();
    });
    EXPECT_EQ(userItems(QStringLiteral("ProductCode = 'L-1'")), 0);
    EXPECT_EQ(userItems(QStringLiteral("ProductCode = 'L-2' AND Price = 9999999.99 AND CostPrice = 7000000")), 1);
}

// A list price or discount typed with a comma, in a German system: the boxes that follow from it
// are emptied rather than worked from the number before the comma ("12,50" once gave a cost of
// 10.80 at 10 % off), and typed again with a full stop they follow it.
TEST_F(UserProductsWindowTest, ANumberTypedWithACommaLeavesTheBoxesThatFollowItEmpty)
{
    // The default locale is process-wide, so it is saved here and set back after the test.
    const QLocale before;
    // German writes decimals with a comma, yet the window reads only a full stop.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    openCreator();
    onItemWindows({[](Item *w) {
        fillItem(w, "L-3");
        type(w, DiscountBox, "10");
        // The cost and retail 1 boxes are emptied instead of being worked from 12.
        type(w, ListPriceBox, "12,50");
        EXPECT_EQ(w->box(ListPriceBox)->text(), QStringLiteral("12,50"));
        EXPECT_EQ(w->box(CostPriceBox)->text(), QString());
        EXPECT_EQ(w->box(retailPriceBox(1))->text(), QString());
        type(w, ListPriceBox, "12.50");
        // 12.50 less 10 % is 11.25.
        EXPECT_EQ(w->box(CostPriceBox)->text(), QStringLiteral("11.25"));
        type(w, DiscountBox, "10,5");
        EXPECT_EQ(w->box(CostPriceBox)->text(), QString());
        type(w, DiscountBox, "10.5");
        // 12.50 less 10.5 % is 11.1875; a typed discount works to the cent, so 11.19.
        EXPECT_EQ(w->box(CostPriceBox)->text(), QStringLiteral("11.19"));
        w->cancelButton()->click();
    }});
    onList([](List *l) {
        l->addButton()->click();
        l->okButton()->click();
    });
    QLocale::setDefault(before);
    EXPECT_EQ(userItems(QStringLiteral("ProductCode = 'L-3'")), 0);
}

TEST_F(UserProductsWindowTest, EnterEditsTheCurrentItemAndAnotherCategoryAndProductMoveIt)
{
    // Both items are under product 1; MOVE-ME's list price 12.5 shows as 12.50.
    storedUserItem("MOVE-ME", 1, 12.5);
    storedUserItem("STAYS", 1);
    openCreator();
    onItemWindows({[](Item *w) {
        EXPECT_EQ(w->categoryList()->currentText(), "Nail Plates");
        EXPECT_EQ(w->productList()->currentText(), "Korvo Nail Plate");
        EXPECT_EQ(w->box(CodeBox)->text(), "MOVE-ME");
        EXPECT_EQ(w->box(ListPriceBox)->text(), "12.50");
        EXPECT_EQ(w->box(PackedNumberBox)->text(), "5");
        choose(w->categoryList(), "Joist Hangers");
        // Choosing another category clears the product choice, so a product must be chosen again.
        EXPECT_EQ(w->productList()->currentIndex(), -1);
        choose(w->productList(), "Joist Hanger");
        w->okButton()->click();
    }});
    onList([this](List *l) {
        const int row = rowOfCode(l, "MOVE-ME");
        ASSERT_GE(row, 0);
        // The current cell decides which item Return opens.
        l->table()->setCurrentCell(row, l->tableModel()->colIndex("ProductCode"));
        QTest::keyClick(l->table(), Qt::Key_Return);
        // The row is looked up again rather than reused, so the check holds wherever the edited
        // item now stands.
        const int moved = rowOfCode(l, "MOVE-ME");
        ASSERT_GE(moved, 0);
        EXPECT_EQ(l->tableModel()->rawText(moved, l->tableModel()->colIndex("Category")), "Joist Hangers");
        l->okButton()->click();
    });
    EXPECT_EQ(userItems("ProductCode = 'MOVE-ME' AND ProductID = 3"), 1);
    EXPECT_EQ(model->rawText(creatorRowOfCode("MOVE-ME"), col("Category")), "Joist Hangers");
    // The other item under the same product keeps its category.
    EXPECT_EQ(model->rawText(creatorRowOfCode("STAYS"), col("Category")), "Nail Plates");
}

TEST_F(UserProductsWindowTest, ADoubleClickEditsAndCancelChangesNothing)
{
    storedUserItem("DBL", 2);
    openCreator();
    bool opened = false;
    onItemWindows({[&opened](Item *w) {
        opened = true;
        EXPECT_EQ(w->box(CodeBox)->text(), "DBL");
        type(w, CodeBox, "CHANGED");
        w->cancelButton()->click();
    }});
    onList([this](List *l) {
        // Double-clicks the middle of row 0, column 1, the list's only row.
        doubleClick(l->table()->viewport(), l->table()->visualRect(l->tableModel()->index(0, 1)).center());
        EXPECT_FALSE(l->bPricesUpdated);
        l->okButton()->click();
    });
    EXPECT_TRUE(opened);
    // The code typed before Cancel was not stored.
    EXPECT_EQ(userItems("ProductCode = 'DBL'"), 1);
    EXPECT_FALSE(available("actionSavePriceChanges"));
}

TEST_F(UserProductsWindowTest, DeletingAsksWithTheCodeOrTheCountAndNoKeepsTheItems)
{
    storedUserItem("D-1", 1);
    storedUserItem("D-2", 1);
    storedUserItem("D-3", 1);
    openCreator();
    onList([this](List *l) {
        KorTableView *t = l->table();
        const int code = l->tableModel()->colIndex("ProductCode");
        // With a current row and no selection, the question names that row's code, and No keeps
        // all three items.
        t->setCurrentCell(rowOfCode(l, "D-2"), code);
        MessageBox::setNextAnswer(QMessageBox::No);
        l->deleteButton()->click();
        EXPECT_EQ(MessageBox::lastShown().text, "Do you want to delete the selected product \"D-2\".");
        EXPECT_EQ(l->tableModel()->count(), 3);

        // Adding D-3 to the selection gives two selected items, D-2 and D-3, so the question gives
        // the count.
        t->selectSourceRow(rowOfCode(l, "D-3"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        l->deleteButton()->click();
        const ShownMessage asked = MessageBox::lastShown();
        EXPECT_EQ(asked.caption, "Delete?");
        EXPECT_EQ(asked.text, "Do you want to delete the selected 2 products.");
        EXPECT_EQ(asked.icon, QMessageBox::Question);
        EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        ASSERT_EQ(l->tableModel()->count(), 1);
        EXPECT_EQ(l->tableModel()->rawText(0, code), "D-1");
        // After the delete, the current row moves to the row that is left.
        EXPECT_EQ(t->currentSourceRow(), 0);
        l->okButton()->click();
    });
    EXPECT_EQ(userItems(), 1);
    EXPECT_LT(creatorRowOfCode("D-2"), 0);
    // The deletes are pending price changes until the creator saves them.
    EXPECT_TRUE(available("actionSavePriceChanges"));
}

TEST_F(UserProductsWindowTest, AnItemOnTheCurrentOrderIsNotDeletedAndTheOrderKeepsItsLine)
{
    storedUserItem("D-1", 1);
    storedUserItem("D-2", 1);
    openCreator();
    // A quantity of 4 typed into the creator's NoReqd cell puts D-2 on the current order.
    const int ordered = int(model->number(creatorRowOfCode("D-2"), col("ItemID")));
    ASSERT_TRUE(typeInto(ordered, "NoReqd", QStringLiteral("4")));
    ASSERT_EQ(creator->orderWindow()->lineModel()->count(), 1);
    onList([this](List *l) {
        KorTableView *t = l->table();
        const int code = l->tableModel()->colIndex("ProductCode");
        // D-1 is current and D-2 is added to the selection, so both are asked for.
        t->setCurrentCell(rowOfCode(l, "D-1"), code);
        t->selectSourceRow(rowOfCode(l, "D-2"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        MessageBox::clearShown();
        MessageBox::setNextAnswer(QMessageBox::Yes);
        l->deleteButton()->click();
        // The order check comes before the question: the only message is the refusal.
        ASSERT_EQ(MessageBox::shown().size(), 1) << "refused before the question";
        EXPECT_EQ(MessageBox::lastShown().text,
                  "These products are on the current order and were not deleted:\nD-2\n\n"
                  "Remove them from the order first, then delete them.");
        // D-1 is not deleted either; the whole delete stops.
        EXPECT_EQ(l->tableModel()->count(), 2);
        l->okButton()->click();
    });
    EXPECT_EQ(userItems(), 2);
    EXPECT_GE(creatorRowOfCode("D-2"), 0);
    EXPECT_EQ(creator->orderWindow()->lineModel()->count(), 1);
}

TEST_F(UserProductsWindowTest, AWriteThatFindsTheFileBusyIsReportedAndTheWindowKeepsWhatWasTyped)
{
    openCreator();
    // A busy timeout of 0 makes a locked file fail at once instead of waiting.
    creator->session().connection().setBusyTimeout(0);
    db::Connection other;
    openDatabase(other, dbPath);
    onItemWindows({[&other](Item *w) {
        fillItem(w, "BUSY-1");
        // BEGIN IMMEDIATE on another connection takes the file's write lock, so the window's write
        // finds the file busy.
        other.exec("BEGIN IMMEDIATE");
        MessageBox::clearShown();
        w->okButton()->click();
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(MessageBox::lastShown().text, busyMessage());
        // The window stays open with the typed text and the cost worked out from it.
        EXPECT_EQ(w->box(CodeBox)->text(), "BUSY-1");
        EXPECT_EQ(w->box(CostPriceBox)->text(), "14.00");
        // With the lock released, the same OK stores the item.
        other.exec("ROLLBACK");
        w->okButton()->click();
        EXPECT_FALSE(w->isVisible());
    }});
    onList([](List *l) {
        l->addButton()->click();
        EXPECT_EQ(l->tableModel()->count(), 1);
        l->okButton()->click();
    });
    EXPECT_EQ(userItems("ProductCode = 'BUSY-1'"), 1);
}

TEST_F(UserProductsWindowTest, CancelOnABusyFileSaysTheChangesAreNotUndoneYetAndKeepsThemInTheWindow)
{
    openCreator();
    creator->session().connection().setBusyTimeout(0);
    db::Connection other;
    openDatabase(other, dbPath);
    onItemWindows({[](Item *w) { fillItem(w, "B-1"); w->okButton()->click(); }});
    onList([this, &other](List *l) {
        l->addButton()->click();
        // The lock is taken after the add, so it is the cancel's undo that finds the file busy.
        other.exec("BEGIN IMMEDIATE");
        MessageBox::clearShown();
        l->cancelButton()->click();
        EXPECT_TRUE(l->isVisible());
        ASSERT_EQ(MessageBox::shown().size(), 1);
        const QString told = MessageBox::lastShown().text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("The price list database is busy"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Your changes are not undone yet."))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("press Cancel again in a moment to undo them, or OK to keep them.")));
        EXPECT_FALSE(told.contains(QStringLiteral("not saved"))) << told.toStdString();
        // The added row stays in the list while its undo is pending.
        EXPECT_EQ(l->tableModel()->count(), 1);
        other.exec("ROLLBACK");
        // A second Cancel, after the lock is gone, undoes the add and closes the list.
        l->cancelButton()->click();
        EXPECT_FALSE(l->isVisible());
    });
    EXPECT_EQ(userItems("ProductCode = 'B-1'"), 0);
}

TEST_F(UserProductsWindowTest, WithAPasswordSetTheListOpensOnlyForThePassword)
{
    openCreator();
    setPricesPassword(settings(), QStringLiteral("Korvo1"));
    bool opened = false;
    whenShown<frmGetPassword>([](frmGetPassword *p) {
        // The same password in another case is refused, so the comparison is case-sensitive.
        p->passwordBox()->setText("korvo1");
        p->OkClicked();
    });
    whenShown<List>([&opened](List *l) {
        opened = true;
        l->cancelButton()->click();
    }, 50);
    triggerAction(creator, "actionUserDefinedProducts");
    // Lets pending events run, so the list would have shown by now if it were going to.
    pumpEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(MessageBox::lastShown().text, "Invalid Password!!!");

    whenShown<frmGetPassword>([](frmGetPassword *p) {
        p->passwordBox()->setText("Korvo1");
        p->OkClicked();
    });
    onList([&opened](List *) { opened = true; });
    EXPECT_TRUE(opened);
    // Cleared, so later tests open the list without a password.
    setPricesPassword(settings(), QString());
}

TEST_F(UserProductsWindowTest, BothWindowsNameTheirControlsForAssistiveTechnology)
{
    storedUserItem("A11Y", 1);
    openCreator();
    QStringList itemProblems;
    onItemWindows({[&itemProblems](Item *w) {
        // Gathered into a variable that is checked after onList, once the item window has run.
        itemProblems = accessibilityProblems(w);
        itemProblems << keyboardProblems(w, TabReach | SharedKeys);
        saveScreenshot(w, "frmEditItem");
    }});
    onList([](List *l) {
        QStringList problems = accessibilityProblems(l);
        problems << keyboardProblems(l, TabReach | SharedKeys);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
        saveScreenshot(l, "frmAddEdititems");
        // Edit opens the item window on the current row, the stored A11Y item, so the queued
        // handler runs.
        l->editButton()->click();
    });
    EXPECT_TRUE(itemProblems.isEmpty()) << qPrintable(itemProblems.join('\n'));
}

}  // namespace
