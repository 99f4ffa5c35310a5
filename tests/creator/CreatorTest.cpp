// The sales order creator driven as a user would: a small price list, quantities typed into the
// product table, bases, views and sorts switched, price changes saved and undone; the database
// and what both windows show are checked.
#include "creator/ui/CellTip.h"
#include "creator/ui/CreatorStatusBar.h"
#include "creator/ui/frmOrderCreator.h"
#include "creator/ui/SidePanel.h"
#include "CreatorTestBase.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "orders/CurrentOrder.h"
#include "orders/ui/frmOrder.h"
#include "pricing/PriceBasis.h"
#include "table/ui/KorTableView.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace kor;
using kortest::actionEnabled;
using kortest::findAction;
using kortest::triggerAction;

namespace {

// What the fixture price list looks like for these tests:
//   1 NP0410   Korvo Nail Plate      list 0.50  (shares its code with item 2)
//   2 NP0410   Korvo Nail Plate      list 1.00
//   3 SSNP0410 Stainless Nail Plate  list 1.50  NoReqd 7 stored before the creator opens
//   4 JH4590   Joist Hanger          list 2.00
//   5 JH45140  Joist Hanger          list 2.50
//   6 JH-SPEC  Joist Hanger          list 9.00  price on application
struct Options {
    int tradePrices = 1;
    int retailPrices = 1;
    int sortBy = 1;
    int pricesBasis = 0;
    bool bringBackOrder = false;
};

class CreatorTest : public kortest::CreatorTestBase {
protected:
    void SetUp() override
    {
        CreatorTestBase::SetUp();
        sql(QStringLiteral("UPDATE Item SET ProductCode = 'NP0410', Repeated = 1 WHERE ItemID IN (1, 2)"));
        sql(QStringLiteral("UPDATE Item SET NoReqd = 7 WHERE ItemID = 3"));
        sql(QStringLiteral("UPDATE Item SET ShowPrice = 0 WHERE ItemID = 6"));
        sql(QStringLiteral("UPDATE Item SET Retail1Price = CostPrice, Retail1Percent = 0"));
        sql(QStringLiteral("UPDATE Settings SET Heading1 = 'Korvo/List', Heading2 = 'Nett', Heading3 = 'Retail 1', "
                           "Heading4 = 'Retail 2', Heading5 = 'Retail 3', Heading6 = 'Retail 4', Heading7 = 'Retail 5', "
                           "PricesUpdatedOn = '2016-02-01 00:00:00'"));
        endProgram = [this] { exited = true; };
    }

    void open(const Options &o = {})
    {
        openCreator(kortest::CreatorOptions{o.tradePrices, o.retailPrices, o.sortBy, o.pricesBasis, 0, o.bringBackOrder});
    }

    qint64 storedQuantity(int itemId)
    {
        return sharedConnection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = ?1"), {itemId}).toLongLong();
    }
    QString shownQuantity(int itemId) { return model->cellText(rowOfItem(itemId), creator->col(QStringLiteral("NoReqd"))); }

    // Types `text` into the product table on the row of `itemId` and presses Enter.
    void typeQuantity(int itemId, const QString &text)
    {
        // A digit typed anywhere in the row starts editing its quantity.
        ASSERT_TRUE(table->setCurrentCell(rowOfItem(itemId), creator->col(QStringLiteral("ProductCode"))));
        QTest::keyClick(table, text.at(0).toLatin1());
        QLineEdit *e = table->editor();
        ASSERT_NE(e, nullptr) << "no editor opened";
        QTest::keyClicks(e, text.mid(1));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kortest::pumpEvents(1);
    }

    KorTableModel &lines() { return *creator->orderWindow()->lineModel(); }
    QString line(int row, const char *key)
    {
        return lines().rawText(row, lines().colIndex(QString::fromLatin1(key)));
    }
    QString orderBox() { return creator->orderWindow()->totalBox()->text(); }

    bool exited = false;
};

TEST_F(CreatorTest, OpensWithEveryItemInTheStartUpSortAndAnEmptyOrder)
{
    open();
    EXPECT_EQ(creator->windowTitle(), QStringLiteral("Product Sales Order Creator"));
    ASSERT_EQ(model->count(), 6);
    EXPECT_EQ(model->shownRowCount(), 6);
    // Name sort: Joist Hanger rows first, then the nail plates.
    EXPECT_EQ(model->rawText(0, creator->col(QStringLiteral("ProductName"))), QStringLiteral("Joist Hanger"));
    EXPECT_EQ(model->rawText(5, creator->col(QStringLiteral("ProductName"))), QStringLiteral("Stainless Nail Plate"));
    // The stored quantity was reset inside the change scope.
    EXPECT_EQ(storedQuantity(3), 0);
    EXPECT_EQ(shownQuantity(3), QStringLiteral("0"));
    // Price column in the 8th place, NoReqd after the (hidden) percentage place.
    EXPECT_EQ(model->columnPosition(creator->col(QStringLiteral("Price"))), 7);
    EXPECT_EQ(model->columnPosition(creator->col(QStringLiteral("NoReqd"))), 9);
    EXPECT_EQ(model->heading(creator->col(QStringLiteral("NoReqd"))), QStringLiteral("No.\nReqd.\n"));
    EXPECT_TRUE(model->headingUnderlined(creator->col(QStringLiteral("ProductName"))));
    EXPECT_FALSE(creator->tool(creator::Tool::SortByName)->isEnabled());
    EXPECT_TRUE(creator->tool(creator::Tool::SortByCode)->isEnabled());
    // POA drawing and currency format.
    EXPECT_EQ(model->cellText(rowOfItem(6), creator->col(QStringLiteral("Price"))), QStringLiteral("POA"));
    EXPECT_EQ(model->cellText(rowOfItem(4), creator->col(QStringLiteral("Price"))), QStringLiteral("$2.00"));
    EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderNumber), QStringLiteral("Order no = "));
    EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderTotal), QStringLiteral("Order total = $0.00"));
    EXPECT_EQ(creator->statusPanelText(StatusPanel::PricesAsAt), QStringLiteral("Prices as at: 1-Feb-2016"));
    EXPECT_EQ(creator->orderWindow()->windowTitle(), QStringLiteral("Order Created"));
    EXPECT_TRUE(creator->orderWindow()->isVisible());
    EXPECT_EQ(creator->orderWindow()->basisLabel()->text(), QStringLiteral("Price Basis = Korvo/List"));
    EXPECT_EQ(creator->basisAction(0)->text(), QStringLiteral("&1.  Korvo/List"));
    EXPECT_TRUE(creator->basisAction(0)->isChecked());
}

TEST_F(CreatorTest, ATypedQuantityIsStoredAndBecomesAnOrderLine)
{
    open();
    typeQuantity(4, QStringLiteral("12"));
    EXPECT_EQ(storedQuantity(4), 12);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("12"));
    ASSERT_EQ(lines().count(), 1);
    EXPECT_EQ(line(0, "ProductCode"), QStringLiteral("JH4590"));
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("12"));
    EXPECT_EQ(line(0, "TotalPrice"), QStringLiteral("24"));
    EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderTotal), QStringLiteral("Order total = $24.00"));
    EXPECT_EQ(orderBox(), QStringLiteral("Total Price = $24.00"));
    EXPECT_TRUE(order().changed());
    // A second quantity for the same product updates the line.
    typeQuantity(4, QStringLiteral("3"));
    ASSERT_EQ(lines().count(), 1);
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("3"));
    EXPECT_EQ(orderBox(), QStringLiteral("Total Price = $6.00"));
    // Zero removes it.
    typeQuantity(4, QStringLiteral("0"));
    EXPECT_EQ(lines().count(), 0);
    EXPECT_EQ(storedQuantity(4), 0);
}

TEST_F(CreatorTest, TheQuantityEditorDropsWhatAQuantityCannotHold)
{
    open();
    typeQuantity(5, QStringLiteral("1.-5x"));
    EXPECT_EQ(storedQuantity(5), 15);
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("15"));
}

TEST_F(CreatorTest, QuantitiesBeyond32767AreRefusedAndNothingChanges)
{
    open();
    typeQuantity(4, QStringLiteral("5"));
    MessageBox::clearShown();
    const int row = rowOfItem(4);
    table->setCurrentCell(row, creator->col(QStringLiteral("NoReqd")));
    QTest::keyClick(table, '4');
    QLineEdit *e = table->editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("0000"));
    QTest::keyClick(e, Qt::Key_Return);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Quantity"));
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("32767")));
    // The editor stays open with the refused text; Esc abandons it.
    EXPECT_TRUE(table->isEditing());
    QTest::keyClick(table->editor(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(storedQuantity(4), 5);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("5"));
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("5"));
    // "+" at the limit is refused the same way.
    creator->orderLink().setQuantity(row, 32767);
    MessageBox::clearShown();
    table->setCurrentCell(row, creator->col(QStringLiteral("NoReqd")));
    QTest::keyClick(table, '+');
    EXPECT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(storedQuantity(4), 32767);
}

// The refusal as a user meets it: a real message box, answered with Enter from the keyboard. Every
// box that shows is answered and counted, so a second one cannot leave the test waiting.
TEST_F(CreatorTest, ARefusedQuantityShowsOneRealMessageAndTheEditorGoesOn)
{
    open();
    // The window is active and the editor has the keyboard focus, as on a user's screen.
    creator->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(creator));
    typeQuantity(4, QStringLiteral("5"));
    MessageBox::clearShown();
    // Real message boxes for this test only, whatever way it ends.
    struct RealBoxes {
        RealBoxes() { MessageBox::setTestMode(false); }
        ~RealBoxes() { MessageBox::setTestMode(true); }
    } realBoxes;
    int boxes = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
            ++boxes;
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answerer.start(10);
    const int row = rowOfItem(4);
    table->setCurrentCell(row, creator->col(QStringLiteral("NoReqd")));
    QTest::keyClick(table, '9');
    QPointer<QLineEdit> e = table->editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("9999"));
    ASSERT_TRUE(e->hasFocus());
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kortest::pumpEvents();
    answerer.stop();
    EXPECT_EQ(boxes, 1);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("32767")));
    // The same editor is still open on the refused text; Esc abandons it and the old value stays.
    ASSERT_FALSE(e.isNull());
    EXPECT_TRUE(table->isEditing());
    QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(storedQuantity(4), 5);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("5"));
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("5"));
    // The program goes on: the next quantity is taken.
    typeQuantity(4, QStringLiteral("12"));
    EXPECT_EQ(storedQuantity(4), 12);
}

struct HalfCase {
    double typed;
    const char *line;
};

class CreatorHalves : public CreatorTest, public ::testing::WithParamInterface<HalfCase> {};

TEST_P(CreatorHalves, AQuantityTextWithAHalfRoundsToEven)
{
    open();
    const int row = rowOfItem(5);
    // Quantities with decimals reach the table from the entry windows, not the keyboard.
    model->setNumber(row, creator->col(QStringLiteral("NoReqd")), GetParam().typed);
    table->setCurrentCell(row, creator->col(QStringLiteral("NoReqd")));
    creator->orderLink().AddToTheOrder();
    ASSERT_EQ(lines().count(), 1);
    EXPECT_EQ(line(0, "NoReqd"), QString::fromLatin1(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Halves, CreatorHalves,
                         ::testing::Values(HalfCase{2.5, "2"}, HalfCase{3.5, "4"}, HalfCase{0.5 + 1, "2"}));

TEST_F(CreatorTest, TwoRowsWithOneCodeShareALine)
{
    open();
    typeQuantity(1, QStringLiteral("5"));
    typeQuantity(2, QStringLiteral("3"));
    ASSERT_EQ(lines().count(), 1);
    EXPECT_EQ(line(0, "ProductCode"), QStringLiteral("NP0410"));
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("3"));
    // Both rows show the line's quantity, in the table and the file.
    EXPECT_EQ(shownQuantity(1), QStringLiteral("3"));
    EXPECT_EQ(creator->session().connection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 1")).toInt(), 3);
    // The price captured with the first entry stays.
    EXPECT_EQ(line(0, "Price"), QStringLiteral("0.5"));
    EXPECT_EQ(orderBox(), QStringLiteral("Total Price = $1.50"));
    // Removing the shared line clears both rows: neither stays ordered without a line.
    typeQuantity(2, QStringLiteral("0"));
    EXPECT_EQ(lines().count(), 0);
    EXPECT_EQ(storedQuantity(1), 0);
    EXPECT_EQ(storedQuantity(2), 0);
    EXPECT_EQ(shownQuantity(1), QStringLiteral("0"));
}

TEST_F(CreatorTest, PoaItemsMakeThePoaTotals)
{
    open();
    typeQuantity(4, QStringLiteral("2"));
    EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderTotal), QStringLiteral("Order total = $4.00"));
    // The POA item has a list price, but its prices are not shown: the line carries 0 and POA.
    const int row = rowOfItem(6);
    table->setCurrentCell(row, creator->col(QStringLiteral("NoReqd")));
    QTest::keyClick(table, '+');
    ASSERT_EQ(lines().count(), 2);
    const int poa = lines().findRow(lines().colIndex(QStringLiteral("ProductCode")), QStringLiteral("JH-SPEC"));
    for (const char *k : {"Price", "CostPrice", "Retail1Price", "Retail5Price", "TotalPrice"})
        EXPECT_EQ(line(poa, k), QStringLiteral("POA")) << k;
    EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderTotal), QStringLiteral("Order total = POA"));
    EXPECT_EQ(orderBox(), QStringLiteral("Total Price = POA"));
    EXPECT_EQ(storedQuantity(6), 1);
}

TEST_F(CreatorTest, HiddenPricesHideTheTotalsEvenWithPoaLines)
{
    Options o;
    o.tradePrices = 0;
    open(o);
    EXPECT_TRUE(model->isColumnHidden(creator->col(QStringLiteral("Price"))));
    typeQuantity(4, QStringLiteral("2"));
    table->setCurrentCell(rowOfItem(6), creator->col(QStringLiteral("NoReqd")));
    QTest::keyClick(table, '+');
    EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderTotal), QStringLiteral("Order total = $????.??"));
    EXPECT_EQ(orderBox(), QStringLiteral("Total Price = $????.??"));
    KorTableModel &l = lines();
    EXPECT_TRUE(l.isColumnHidden(l.colIndex(QStringLiteral("Price"))));
    EXPECT_TRUE(l.isColumnHidden(l.colIndex(QStringLiteral("TotalPrice"))));
}

TEST_F(CreatorTest, HiddenPricesAtStartUpWhenStartUpPricesAreOff)
{
    sharedConnection().exec(QStringLiteral("UPDATE Settings SET ShowStartupPrices = 0"));
    settings() = defaultSettings();
    const WorkArea wa{0, 0, 19200, 14400};
    sharedConnection().exec(QStringLiteral("UPDATE Settings SET TradePrices = 2, RetailPrices = 2"));
    LoadSettings(sharedConnection(), settings(), wa, wa);
    creator = new frmOrderCreator(nullptr, endProgram);
    ASSERT_TRUE(creator->open());
    model = creator->productModel();
    EXPECT_EQ(settings().TradePrices, 0);
    EXPECT_TRUE(model->isColumnHidden(creator->col(QStringLiteral("Price"))));
}

TEST_F(CreatorTest, UndoBringsBackTheQuantitiesStoredBeforeOpening)
{
    open();
    typeQuantity(4, QStringLiteral("9"));
    EXPECT_EQ(storedQuantity(4), 9);
    EXPECT_EQ(storedQuantity(3), 0);
    creator->priceChanges().UndoPriceChanges();
    kortest::pumpEvents();
    EXPECT_EQ(storedQuantity(3), 7);
    EXPECT_EQ(storedQuantity(4), 0);
    EXPECT_EQ(shownQuantity(3), QStringLiteral("7"));
    EXPECT_EQ(shownQuantity(4), QStringLiteral("0"));
    EXPECT_FALSE(findAction(creator, "actionUndoPriceChanges")->isEnabled());
    EXPECT_FALSE(creator->tool(creator::Tool::UndoPriceChanges)->isEnabled());
}

TEST_F(CreatorTest, SaveKeepsChangesThatALaterUndoCannotTake)
{
    open();
    typeQuantity(4, QStringLiteral("9"));
    creator->priceChanges().SavePriceChanges();
    typeQuantity(5, QStringLiteral("4"));
    creator->priceChanges().UndoPriceChanges();
    EXPECT_EQ(storedQuantity(4), 9);
    EXPECT_EQ(storedQuantity(5), 0);
    EXPECT_EQ(storedQuantity(3), 0);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("9"));
}

TEST_F(CreatorTest, ATypedCostPriceMakesSaveAndUndoAvailableAndUndoRestoresIt)
{
    Options o;
    o.tradePrices = 2;
    o.pricesBasis = 1;
    open(o);
    EXPECT_FALSE(creator->session().basisLocked());
    const int row = rowOfItem(4);
    const int cost = creator->col(QStringLiteral("CostPrice"));
    EXPECT_EQ(model->columnPosition(cost), 7);
    EXPECT_FALSE(model->isColumnHidden(creator->col(QStringLiteral("CostPercent"))));
    ASSERT_TRUE(table->setCurrentCell(row, cost));
    ASSERT_EQ(table->currentSourceColumn(), cost);
    QTest::keyClick(table, '1');
    ASSERT_NE(table->editor(), nullptr);
    QTest::keyClicks(table->editor(), QStringLiteral(".6"));
    EXPECT_EQ(table->editor()->text(), QStringLiteral("1.6"));
    QTest::keyClick(table->editor(), Qt::Key_Return);
    kortest::pumpEvents();
    EXPECT_DOUBLE_EQ(sharedConnection().scalar(QStringLiteral("SELECT CostPrice FROM Item WHERE ItemID = 4")).toDouble(), 1.6);
    EXPECT_NEAR(sharedConnection().scalar(QStringLiteral("SELECT CostPercent FROM Item WHERE ItemID = 4")).toDouble(), 20.0, 1e-9);
    EXPECT_TRUE(findAction(creator, "actionSavePriceChanges")->isEnabled());
    EXPECT_TRUE(creator->tool(creator::Tool::SavePriceChanges)->isEnabled());
    creator->priceChanges().UndoPriceChanges();
    EXPECT_DOUBLE_EQ(sharedConnection().scalar(QStringLiteral("SELECT CostPrice FROM Item WHERE ItemID = 4")).toDouble(), 1.5);
    EXPECT_EQ(model->cellText(rowOfItem(4), cost), QStringLiteral("$1.50"));
}

TEST_F(CreatorTest, ABasisSwitchMovesTheColumnsAndRecomputesTheOrder)
{
    open();
    typeQuantity(4, QStringLiteral("2"));
    creator->basisAction(CostBasis)->trigger();
    EXPECT_EQ(creator->basis().current(), CostBasis);
    EXPECT_EQ(model->columnPosition(creator->col(QStringLiteral("CostPrice"))), 7);
    EXPECT_FALSE(model->isColumnHidden(creator->col(QStringLiteral("CostPrice"))));
    EXPECT_TRUE(model->isColumnHidden(creator->col(QStringLiteral("Price"))));
    // Option 1: locked, no percentage column.
    EXPECT_TRUE(creator->session().basisLocked());
    EXPECT_TRUE(model->isColumnHidden(creator->col(QStringLiteral("CostPercent"))));
    EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderTotal), QStringLiteral("Order total = $3.00"));
    EXPECT_EQ(creator->orderWindow()->basisLabel()->text(), QStringLiteral("Price Basis = Nett"));
    EXPECT_TRUE(creator->orderWindow()->basisAction(CostBasis)->isChecked());
    // The order window's basis menu drives the same command.
    creator->orderWindow()->basisAction(ListBasis)->trigger();
    EXPECT_EQ(creator->basis().current(), ListBasis);
    EXPECT_TRUE(creator->basisAction(ListBasis)->isChecked());
    EXPECT_EQ(orderBox(), QStringLiteral("Total Price = $4.00"));
}

// Each creator has its own price basis: a basis chosen in one of two creators open side by side
// leaves the other creator, its order window and the prices of its order as they were.
TEST_F(CreatorTest, TwoCreatorsSideBySideKeepTheirOwnBasis)
{
    open();
    typeQuantity(4, QStringLiteral("2"));
    const QString linePrice = line(0, "Price");
    const QString total = orderBox();
    QPointer<frmOrderCreator> beside = OpenOrderCreator(nullptr, false, endProgram);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->basis().current(), ListBasis);

    beside->basisAction(CostBasis)->trigger();
    EXPECT_EQ(beside->basis().current(), CostBasis);
    EXPECT_EQ(beside->orderWindow()->basisLabel()->text(), QStringLiteral("Price Basis = Nett"));
    EXPECT_EQ(creator->basis().current(), ListBasis);
    EXPECT_TRUE(creator->basisAction(ListBasis)->isChecked());
    EXPECT_EQ(model->columnPosition(creator->col(QStringLiteral("Price"))), 7);
    EXPECT_TRUE(model->isColumnHidden(creator->col(QStringLiteral("CostPrice"))));
    EXPECT_EQ(creator->orderWindow()->basisLabel()->text(), QStringLiteral("Price Basis = Korvo/List"));
    EXPECT_TRUE(creator->orderWindow()->basisAction(ListBasis)->isChecked());
    EXPECT_EQ(line(0, "Price"), linePrice);
    EXPECT_EQ(orderBox(), total);

    // And the other way round: the first creator's choice leaves the one beside it on its basis.
    creator->basisAction(Retail1Basis)->trigger();
    EXPECT_EQ(creator->basis().current(), Retail1Basis);
    EXPECT_EQ(beside->basis().current(), CostBasis);
    EXPECT_TRUE(beside->basisAction(CostBasis)->isChecked());
    EXPECT_EQ(beside->orderWindow()->basisLabel()->text(), QStringLiteral("Price Basis = Nett"));

    beside->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(beside);
}

TEST_F(CreatorTest, ViewsShowTheOrderedRowsAndAllRowsAgain)
{
    open();
    typeQuantity(4, QStringLiteral("2"));
    typeQuantity(3, QStringLiteral("1"));
    triggerAction(creator, "actionShowOrderedProducts");
    EXPECT_EQ(creator->session().view(), ProductView::OrderedProducts);
    EXPECT_EQ(model->shownRowCount(), 2);
    EXPECT_TRUE(creator->viewOption(ProductView::OrderedProducts)->isChecked());
    EXPECT_TRUE(findAction(creator, "actionShowOrderedProducts")->isChecked());
    // Delete in the current order view asks and removes the selected rows from the order.
    table->setCurrentCell(rowOfItem(4), creator->col(QStringLiteral("NoReqd")));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Delete from order"));
    EXPECT_EQ(storedQuantity(4), 0);
    EXPECT_EQ(model->shownRowCount(), 1);
    EXPECT_EQ(lines().count(), 1);
    creator->viewOption(ProductView::AllProducts)->click();
    EXPECT_EQ(model->shownRowCount(), 6);
    EXPECT_TRUE(findAction(creator, "actionShowAllProducts")->isChecked());
}

TEST_F(CreatorTest, SortingReloadsAndAnOrderLineStillFindsItsOwnProduct)
{
    open();
    typeQuantity(4, QStringLiteral("4"));  // JH4590
    const int rowBefore = rowOfItem(4);
    creator->tool(creator::Tool::SortByCode)->trigger();  // sort by code
    EXPECT_EQ(creator->views().sOrderBYStr, QStringLiteral("ORDER BY Item.ProductCode, Product.ProductName, Item.SortOrder;"));
    EXPECT_TRUE(findAction(creator, "actionSortByCode")->isChecked());
    EXPECT_FALSE(creator->tool(creator::Tool::SortByCode)->isEnabled());
    EXPECT_TRUE(creator->tool(creator::Tool::SortByName)->isEnabled());
    EXPECT_TRUE(model->headingUnderlined(creator->col(QStringLiteral("ProductCode"))));
    EXPECT_EQ(model->rawText(0, creator->col(QStringLiteral("ProductCode"))), QStringLiteral("JH-SPEC"));
    ASSERT_NE(rowOfItem(4), rowBefore);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("4"));
    // The line still records the old row; deleting it resets JH4590, not what now stands there.
    const int occupant = model->rawText(rowBefore, creator->col(QStringLiteral("ItemID"))).toInt();
    KorTableView *orderTable = creator->orderWindow()->lineTable();
    orderTable->setCurrentCell(0, lines().colIndex(QStringLiteral("ProductCode")));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    creator->orderWindow()->deleteAction()->trigger();
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Delete?"));
    EXPECT_EQ(lines().count(), 0);
    EXPECT_EQ(storedQuantity(4), 0);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("0"));
    EXPECT_EQ(shownQuantity(occupant), QStringLiteral("0"));
    EXPECT_EQ(storedQuantity(occupant), 0);
    // The category sort leaves both buttons available.
    triggerAction(creator, "actionSortByCategory");
    EXPECT_TRUE(creator->tool(creator::Tool::SortByCode)->isEnabled());
    EXPECT_TRUE(creator->tool(creator::Tool::SortByName)->isEnabled());
    EXPECT_EQ(model->rawText(0, creator->col(QStringLiteral("Category"))), QStringLiteral("Joist Hangers"));
}

TEST_F(CreatorTest, OpensInTheCodeSortOfTheSettings)
{
    Options o;
    o.sortBy = 2;
    open(o);
    EXPECT_TRUE(findAction(creator, "actionSortByCode")->isChecked());
    EXPECT_FALSE(creator->tool(creator::Tool::SortByCode)->isEnabled());
    EXPECT_TRUE(creator->tool(creator::Tool::SortByName)->isEnabled());
    EXPECT_TRUE(model->headingUnderlined(creator->col(QStringLiteral("ProductCode"))));
    EXPECT_FALSE(model->headingUnderlined(creator->col(QStringLiteral("ProductName"))));
}

TEST_F(CreatorTest, PlusMinusLetterJumpAndEsc)
{
    open();
    const int nr = creator->col(QStringLiteral("NoReqd"));
    table->setCurrentCell(rowOfItem(4), nr);
    QTest::keyClick(table, '+');
    QTest::keyClick(table, '+');
    QTest::keyClick(table, '-');
    EXPECT_EQ(storedQuantity(4), 1);
    QTest::keyClick(table, '-');
    QTest::keyClick(table, '-');  // not below 0
    EXPECT_EQ(storedQuantity(4), 0);
    EXPECT_EQ(lines().count(), 0);
    // Letter jump by product name (name sort), case-insensitive; the letter is consumed.
    QTest::keyClick(table, 's');
    EXPECT_EQ(model->rawText(table->currentSourceRow(), creator->col(QStringLiteral("ProductName"))),
              QStringLiteral("Stainless Nail Plate"));
    EXPECT_EQ(table->currentSourceColumn(), nr);
    QTest::keyClick(table, 'q');  // no match: nothing moves
    EXPECT_EQ(model->rawText(table->currentSourceRow(), creator->col(QStringLiteral("ProductName"))),
              QStringLiteral("Stainless Nail Plate"));
    // Esc hides the product names panel.
    triggerAction(creator, "actionProductNamesList");
    EXPECT_TRUE(creator->productNamesPanel()->isVisible());
    QApplication::setActiveWindow(creator);
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(creator->productNamesPanel()->isVisible());
}

TEST_F(CreatorTest, NewOrderAsksAndEmptiesTheOrder)
{
    open();
    typeQuantity(4, QStringLiteral("2"));
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    EXPECT_EQ(creator->orderLink().CreateNewOrder(), 2);
    EXPECT_EQ(lines().count(), 1);
    EXPECT_EQ(storedQuantity(4), 2);
    MessageBox::setNextAnswer(QMessageBox::No);
    triggerAction(creator, "actionNewOrder");
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Do you want to save changes to the current order?"));
    EXPECT_EQ(lines().count(), 0);
    EXPECT_EQ(storedQuantity(4), 0);
    EXPECT_FALSE(order().changed());
    EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderNumber), QStringLiteral("Order no = "));
}

TEST_F(CreatorTest, NothingToOrderWithoutLines)
{
    open();
    creator->orderWindow()->PrintSaveEmailOrder();
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("There is nothing to order!"));
}

TEST_F(CreatorTest, ClosingCommitsAndCancelKeepsTheWindowOpen)
{
    open();
    typeQuantity(4, QStringLiteral("6"));
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(creator->close());
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Save order?"));
    EXPECT_TRUE(creator->isVisible());
    MessageBox::setNextAnswer(QMessageBox::No);
    triggerAction(creator, "actionExit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(exited);
    EXPECT_TRUE(creator.isNull());
    // Committed: nothing is left for the next start to keep or undo.
    db::Connection c;
    kortest::openDatabase(c, dbPath);
    EXPECT_TRUE(ChangeScope::findAbandoned(c).isEmpty());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 4")).toInt(), 6);
}

// A creator that died with an order typed and not saved: the next start asks about its changes.
// Kept, the creator opens with that order again (its quantities, its lines at the prices the file
// holds, one line for the two rows of a shared code) and says so; undone, it opens empty.
TEST_F(CreatorTest, AnOrderKeptAfterACrashComesBackInTheCreator)
{
    struct Answer : StartupUi {
        bool undo = false;
        QStringList questions;
        std::optional<QString> chooseDatabaseFile(const QString &, const QString &, const QString &) override
        {
            return std::nullopt;
        }
        void showMessage(const QString &, const QString &, bool) override {}
        bool askYesNo(const QString &, const QString &text) override
        {
            questions << text;
            return undo;
        }
    };
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo ? "undo" : "keep");
        sql(QStringLiteral("UPDATE Item SET Price = 2.0 WHERE ItemID = 4"));
        // What the creator does with the file: every quantity to 0 when it opens, then the order
        // typed (items 1 and 2 share a code) and a price changed.
        kortest::ProgramWithUnsavedChanges died(
            dbPath, {QStringLiteral("UPDATE Item SET NoReqd = 0"), QStringLiteral("UPDATE Item SET NoReqd = 12 WHERE ItemID = 4"),
                     QStringLiteral("UPDATE Item SET NoReqd = 5 WHERE ItemID IN (1, 2)"),
                     QStringLiteral("UPDATE Item SET Price = 2.2 WHERE ItemID = 4")});
        ASSERT_TRUE(died.ready());
        died.kill();
        Answer answer;
        answer.undo = undo;
        const AbandonedChangesAnswer offered = OfferAbandonedChanges(sharedConnection(), answer);
        ASSERT_TRUE(offered.settled);
        EXPECT_EQ(offered.orderKept, !undo);
        ASSERT_EQ(answer.questions.size(), 1);
        EXPECT_TRUE(answer.questions.first().contains(QLatin1String("Changed quantities: ")))
            << answer.questions.first().toStdString();
        MessageBox::clearShown();
        open({.bringBackOrder = offered.orderKept});
        if (undo) {
            EXPECT_EQ(lines().count(), 0);
            for (int item = 1; item <= 6; ++item)
                EXPECT_EQ(shownQuantity(item), QStringLiteral("0")) << item;
            EXPECT_FALSE(order().changed());
            EXPECT_TRUE(MessageBox::shown().isEmpty());
            EXPECT_EQ(model->number(rowOfItem(4), col("Price")), 2.0);
        } else {
            ASSERT_EQ(lines().count(), 2);
            const int jh = lines().findRow(LineProductCode, QStringLiteral("JH4590"));
            const int np = lines().findRow(LineProductCode, QStringLiteral("NP0410"));
            ASSERT_GE(jh, 0);
            ASSERT_GE(np, 0);
            EXPECT_EQ(line(jh, "NoReqd"), QStringLiteral("12"));
            EXPECT_EQ(line(jh, "Price"), QStringLiteral("2.2"));
            EXPECT_EQ(line(np, "NoReqd"), QStringLiteral("5"));
            EXPECT_EQ(line(np, "Price"), QStringLiteral("0.5"));
            EXPECT_EQ(orderBox(), QStringLiteral("Total Price = $28.90"));
            EXPECT_EQ(creator->statusPanelText(StatusPanel::OrderTotal), QStringLiteral("Order total = $28.90"));
            EXPECT_EQ(shownQuantity(4), QStringLiteral("12"));
            EXPECT_EQ(shownQuantity(1), QStringLiteral("5"));
            EXPECT_EQ(shownQuantity(2), QStringLiteral("5"));
            EXPECT_EQ(shownQuantity(3), QStringLiteral("0"));
            // Not saved: closing asks to save it.
            EXPECT_TRUE(order().changed());
            EXPECT_EQ(order().savedOrderId(), 0);
            ASSERT_EQ(MessageBox::shown().size(), 1);
            EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Order Brought Back"));
            EXPECT_TRUE(MessageBox::lastShown().text.contains(QLatin1String("2 lines"))) << MessageBox::lastShown().text.toStdString();
        }
        // Only the start after the crash brings it back: the next opening starts empty.
        MessageBox::setNextAnswer(QMessageBox::No);
        creator->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(creator.isNull());
        open();
        EXPECT_EQ(lines().count(), 0);
        EXPECT_EQ(shownQuantity(4), QStringLiteral("0"));
        MessageBox::setNextAnswer(QMessageBox::No);
        creator->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CreatorTest, TheCellTipShowsTheWholeTextAndAClickOnItActsOnItsRow)
{
    open();
    const int row = rowOfItem(5);
    // Over the article column the tip shows the row's product code, over the name its name.
    QTest::mouseMove(table->viewport(), table->cellRect(row, col("PackedForm")).center());
    CellTip *tip = creator->cellTip();
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), QStringLiteral("JH45140"));
    EXPECT_EQ(creator->statusPanelText(StatusPanel::Tip), QStringLiteral("JH45140"));
    QTest::mouseMove(table->viewport(), table->cellRect(row, col("ProductName")).center());
    EXPECT_EQ(tip->text(), QStringLiteral("Joist Hanger"));
    // A click on the tip makes its row current; Ctrl+click adds a row to the selection.
    QTest::mouseClick(tip, Qt::LeftButton);
    EXPECT_EQ(table->currentSourceRow(), row);
    EXPECT_FALSE(tip->isVisible());
    const int other = rowOfItem(4);
    QTest::mouseMove(table->viewport(), table->cellRect(other, col("ProductName")).center());
    QTest::mouseClick(tip, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(table->selectedSourceRows().contains(other));
    EXPECT_TRUE(table->selectedSourceRows().contains(row));
}

TEST_F(CreatorTest, EveryCommandHasItsWindow)
{
    open();
    for (const creator::CommandSpec &spec : creator::commandTable()) {
        EXPECT_NE(spec.rule, creator::EnableRule::Later) << spec.objectName;
        QAction *a = findAction(creator, spec.objectName);
        ASSERT_NE(a, nullptr) << spec.objectName;
        EXPECT_FALSE(a->toolTip().startsWith(QStringLiteral("Not available"))) << spec.objectName;
    }
    EXPECT_EQ(findAction(creator, "actionStockControl")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(findAction(creator, "actionSavePriceChanges")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
}

TEST_F(CreatorTest, CopyToClipboardWritesHeadingsAndSelectedRows)
{
    open();
    table->setCurrentCell(rowOfItem(4), creator->col(QStringLiteral("NoReqd")));
    creator->views().CopyToClipboard();
    const QString text = QApplication::clipboard()->text();
    const QStringList rows = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("ID Number\tProduct Category\tProduct Name\t")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("JH4590\t")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
}

}  // namespace

namespace {

// The window draws with its table style; KOR_SCREENSHOT_DIR keeps pictures of both windows.
TEST_F(CreatorTest, DrawsBothWindows)
{
    open();
    typeQuantity(4, QStringLiteral("12"));
    typeQuantity(1, QStringLiteral("3"));
    table->setCurrentCell(rowOfItem(5), creator->col(QStringLiteral("NoReqd")));
    creator->resize(1400, 560);
    creator->orderWindow()->resize(1400, 330);
    kortest::pumpEvents();
    const QPixmap c = creator->grab();
    const QPixmap o = creator->orderWindow()->grab();
    EXPECT_FALSE(c.isNull());
    EXPECT_FALSE(o.isNull());
    // Read-only columns in the table background, editable ones in the text colours.
    const QColor tableBack = model->look().tableBack;
    EXPECT_EQ(model->data(model->viewIndex(0, creator->col(QStringLiteral("Category"))), Qt::BackgroundRole).value<QColor>(),
              tableBack);
    EXPECT_EQ(model->data(model->viewIndex(0, creator->col(QStringLiteral("NoReqd"))), Qt::BackgroundRole).value<QColor>(),
              model->look().textBack);
    EXPECT_EQ(model->data(model->viewIndex(0, creator->col(QStringLiteral("Price"))), Qt::BackgroundRole).value<QColor>(),
              tableBack);
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        c.save(folder + QStringLiteral("/creator.png"));
        o.save(folder + QStringLiteral("/order.png"));
    }
}

}  // namespace
