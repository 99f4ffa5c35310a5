// Saved orders without windows: the one-transaction save, keys of new orders, the list, the
// retrieved lines with today's prices, deletion and flags; the entry rules of order entry.
#include "data/Clock.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "orders/CurrentOrder.h"
#include "savedorders/OrderEntry.h"
#include "savedorders/SavedOrders.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kor;

namespace {

class SavedOrdersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned file path is kept so a second connection can open the same database and
        // hold its write lock in the busy tests.
        path = kortest::useNewSharedDatabase(dir.path());
        // Every save stamps its dates from this clock, which is why the tests expect "2026-03-02
        // 09:30:00" unless they move it.
        Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0)));
    }
    void TearDown() override
    {
        // Closing the shared connection and resetting the clock keep one test's state from
        // reaching the next.
        sharedConnection().close();
        Clock::reset();
    }

    db::Connection &c() { return sharedConnection(); }
    // Returns an order's stored lines as "ItemID:NoReq" in insertion order (rowid), so a save of
    // {4,3},{5,1} reads back as "4:3","5:1".
    QStringList lines(qint64 id)
    {
        QStringList out;
        const db::ResultSet rs =
            c().query(QStringLiteral("SELECT ItemID, NoReq FROM OrderRecord WHERE OrderID = ?1 ORDER BY rowid"), {id});
        for (int r = 0; r < rs.rowCount(); ++r)
            out << QStringLiteral("%1:%2").arg(rs.at(r, 0).toLongLong()).arg(rs.at(r, 1).toString());
        return out;
    }
    // An id of 0 asks for a new order and a nonzero id asks to update that order; the key actually
    // used is returned.
    qint32 save(qint32 id, const QString &no, QVector<SavedOrderLine> l, const QString &comments = QString())
    {
        SaveOrderRequest req;
        req.orderId = id;
        req.orderNo = no;
        req.comments = comments;
        req.lines = std::move(l);
        return writeSavedOrder(req);
    }

    kortest::TempFolder dir;
    QString path;
};

TEST_F(SavedOrdersTest, ANewOrderGetsTheKeyTheDatabaseGaveItsRow)
{
    // A deleted order's key is never handed out again.
    c().exec(QStringLiteral("INSERT INTO [Order] (OrderNo, OrderDate) VALUES ('old', '2020-01-01 00:00:00')"));
    // The throwaway row takes key 1 and is then deleted, so a key of 2 for the next save shows
    // that keys are not reused.
    c().exec(QStringLiteral("DELETE FROM [Order]"));
    // Comments with an embedded newline must come back unchanged.
    const qint32 id = save(0, QStringLiteral("A100"), {{4, 3}, {5, 1}}, QStringLiteral("first\nsecond"));
    EXPECT_EQ(id, 2);
    const auto o = loadSavedOrder(id);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->OrderNo, QStringLiteral("A100"));
    // On a first save OrderDate and LastModified both come from the fixed clock.
    EXPECT_EQ(o->OrderDate, QStringLiteral("2026-03-02 09:30:00"));
    EXPECT_EQ(o->LastModified, QStringLiteral("2026-03-02 09:30:00"));
    EXPECT_EQ(o->Comments, QStringLiteral("first\nsecond"));
    EXPECT_FALSE(o->Printed || o->Emailed || o->ToPDF);
    EXPECT_EQ(lines(id), (QStringList{"4:3", "5:1"}));
}

TEST_F(SavedOrdersTest, SavingAgainUpdatesTheRowAndReplacesItsLines)
{
    const qint32 id = save(0, QStringLiteral("A100"), {{4, 3}, {5, 1}});
    Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(14, 0, 0)));
    // The second save, three days later, changes OrderNo and LastModified but keeps OrderDate and
    // the key, and its single line replaces both earlier ones.
    EXPECT_EQ(save(id, QStringLiteral("A101"), {{3, 7}}), id);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM [Order]")).toInt(), 1);
    const auto o = loadSavedOrder(id);
    EXPECT_EQ(o->OrderNo, QStringLiteral("A101"));
    EXPECT_EQ(o->OrderDate, QStringLiteral("2026-03-02 09:30:00"));
    EXPECT_EQ(o->LastModified, QStringLiteral("2026-03-05 14:00:00"));
    EXPECT_EQ(lines(id), (QStringList{"3:7"}));
}

TEST_F(SavedOrdersTest, AnOrderThatIsNoLongerThereIsSavedAsANewOne)
{
    const qint32 id = save(0, QStringLiteral("A100"), {{4, 3}});
    // With the row removed outside the saver, the next save with the old id has nothing to update
    // and inserts a fresh row under a new key.
    c().exec(QStringLiteral("DELETE FROM [Order] WHERE OrderID = ?1"), {id});
    const qint32 again = save(id, QStringLiteral("A100"), {{4, 3}});
    EXPECT_NE(again, id);
    EXPECT_EQ(lines(again), (QStringList{"4:3"}));
}

TEST_F(SavedOrdersTest, TwoOrdersCreatedInTheSameSecondAreKeptApart)
{
    // Both saves fall in the same clock second, so the dates cannot separate them; the keys differ
    // and the list still puts the later save first.
    const qint32 a = save(0, QStringLiteral("A"), {{1, 1}});
    const qint32 b = save(0, QStringLiteral("B"), {{2, 2}});
    ASSERT_NE(a, b);
    EXPECT_EQ(lines(a), (QStringList{"1:1"}));
    EXPECT_EQ(lines(b), (QStringList{"2:2"}));
    const QVector<SavedOrder> list = listSavedOrders();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].OrderNo, QStringLiteral("B"));  // newest first
    EXPECT_EQ(list[1].OrderNo, QStringLiteral("A"));
}

TEST_F(SavedOrdersTest, TheListIsNewestFirstWithItsFlags)
{
    // Orders with no lines are allowed.
    save(0, QStringLiteral("Old"), {});
    Clock::setNow(QDateTime(QDate(2026, 4, 1), QTime(8, 0, 0)));
    const qint32 n = save(0, QStringLiteral("New"), {});
    // A row inserted straight into the table, with an older date and default flags, still appears
    // in the list, last.
    c().exec(QStringLiteral("INSERT INTO [Order] (OrderNo, OrderDate) VALUES ('AutoOrder', '2025-01-01 00:00:00')"));
    // Each flag is set on its own and reports success; setting Emailed and ToPDF leaves Printed
    // false.
    EXPECT_TRUE(setSavedOrderFlag(n, OrderFlag::Emailed));
    EXPECT_TRUE(setSavedOrderFlag(n, OrderFlag::ToPDF));
    const QVector<SavedOrder> list = listSavedOrders();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].OrderNo, QStringLiteral("New"));
    EXPECT_TRUE(list[0].Emailed);
    EXPECT_TRUE(list[0].ToPDF);
    EXPECT_FALSE(list[0].Printed);
    EXPECT_EQ(list[1].OrderNo, QStringLiteral("Old"));
    EXPECT_EQ(list[2].OrderNo, QStringLiteral("AutoOrder"));
}

TEST_F(SavedOrdersTest, ABusyDatabaseLeavesTheStoredOrderAsItWas)
{
    const qint32 id = save(0, QStringLiteral("A100"), {{4, 3}, {5, 1}});
    // A second connection holding BEGIN IMMEDIATE owns the write lock, so the save, allowed only
    // 50 ms to wait, must fail with a busy error.
    db::Connection other;
    kortest::openDatabase(other, path);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    c().setBusyTimeout(50);
    Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(14, 0, 0)));
    try {
        save(id, QStringLiteral("A200"), {{1, 9}});
        FAIL() << "the save should have failed";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isBusy());
    }
    other.exec(QStringLiteral("ROLLBACK"));
    // The failed save must not leave the shared connection inside an open transaction, or later
    // writes would join it.
    EXPECT_FALSE(c().inTransaction());
    const auto o = loadSavedOrder(id);
    EXPECT_EQ(o->OrderNo, QStringLiteral("A100"));
    // LastModified keeps the first save's stamp even though the clock moved.
    EXPECT_EQ(o->LastModified, QStringLiteral("2026-03-02 09:30:00"));
    EXPECT_EQ(lines(id), (QStringList{"4:3", "5:1"}));
}

TEST_F(SavedOrdersTest, AFailureHalfwayThroughTheLinesUndoesTheWholeSave)
{
    const qint32 id = save(0, QStringLiteral("A100"), {{4, 3}, {5, 1}});
    // The third line cannot be written.
    c().exec(QStringLiteral("CREATE TRIGGER refuse AFTER INSERT ON OrderRecord WHEN NEW.ItemID = 6 "
                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The trigger aborts the insert of item 6 after items 1 and 2 went in, so the header update
    // and those two lines must be undone as well.
    EXPECT_THROW(save(id, QStringLiteral("A200"), {{1, 1}, {2, 2}, {6, 6}}), db::DbError);
    EXPECT_EQ(loadSavedOrder(id)->OrderNo, QStringLiteral("A100"));
    EXPECT_EQ(lines(id), (QStringList{"4:3", "5:1"}));
    // A new order that fails leaves no row behind.
    EXPECT_THROW(save(0, QStringLiteral("B"), {{6, 1}}), db::DbError);
    // Only the A100 row remains, so the failed new order left no header row.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM [Order]")).toInt(), 1);
}

TEST_F(SavedOrdersTest, RetrievedLinesCarryTodaysPricesAndTheSavedQuantities)
{
    const qint32 id = save(0, QStringLiteral("A100"), {{4, 3}, {1, 12}});
    c().exec(QStringLiteral("UPDATE Item SET Price = 2.2, CostPrice = 1.65, Retail3Price = 4.4, IDNumber = '0012a' "
                            "WHERE ItemID = 4"));
    c().exec(QStringLiteral("UPDATE Item SET Price = 0 WHERE ItemID = 1"));
    // Lines are read back with the item data as it is now, not the prices at save time: 2.2
    // becomes 220 cents in PriceCents[0], CostPrice 1.65 becomes 165 in [1], and Retail3Price 4.4
    // becomes 440 in [4].
    const QVector<OrderRecord> recs = savedOrderRecords(id);
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[0].ProductCode, QStringLiteral("JH4590"));
    // The stored IDNumber '0012a' is read as its leading number, giving "12".
    EXPECT_EQ(recs[0].IDNumber, QStringLiteral("12"));
    EXPECT_EQ(recs[0].PackedNumber, QStringLiteral("50"));
    EXPECT_EQ(recs[0].PackedForm, QStringLiteral("Carton"));
    EXPECT_EQ(recs[0].PriceCents[0], 220);
    EXPECT_EQ(recs[0].PriceCents[1], 165);
    EXPECT_EQ(recs[0].PriceCents[4], 440);
    // The quantity is the one saved, while the prices above are current.
    EXPECT_EQ(recs[0].NoReq, 3);
    EXPECT_EQ(recs[0].ItemID, 4);
    EXPECT_EQ(recs[0].Row, -1);
    EXPECT_EQ(recs[1].ProductCode, QStringLiteral("NP0410"));
    // A zero price comes back as 0 rather than dropping the line.
    EXPECT_EQ(recs[1].PriceCents[0], 0);
    EXPECT_EQ(recs[1].NoReq, 12);
}

struct IdCase {
    const char *stored;
    const char *expected;
};
// Each case pairs a stored IDNumber text with the text retrievedIdNumber should return for it.
class RetrievedIdNumber : public ::testing::TestWithParam<IdCase> {};
TEST_P(RetrievedIdNumber, IsTheNumericValueWrittenAsANumber)
{
    EXPECT_EQ(retrievedIdNumber(QString::fromLatin1(GetParam().stored)), QString::fromLatin1(GetParam().expected));
}
// Leading zeros and trailing letters are dropped, a leading space is ignored, text with no number
// or an empty text gives "0", and a decimal stays a decimal.
INSTANTIATE_TEST_SUITE_P(Cases, RetrievedIdNumber,
                         ::testing::Values(IdCase{"1001", "1001"}, IdCase{"0012a", "12"}, IdCase{" 42", "42"},
                                           IdCase{"abc", "0"}, IdCase{"", "0"}, IdCase{"7.5", "7.5"}));

TEST_F(SavedOrdersTest, StoredHalfQuantitiesRoundToEven)
{
    // Header and lines are inserted directly so that NoReq can hold halves.
    c().exec(QStringLiteral("INSERT INTO [Order] (OrderID, OrderNo, OrderDate) VALUES (50, 'X', '2026-01-01 00:00:00')"));
    c().exec(QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (50, 1, 2.5), (50, 2, 3.5)"));
    const QVector<OrderRecord> recs = savedOrderRecords(50);
    ASSERT_EQ(recs.size(), 2);
    // 2.5 becomes 2 and 3.5 becomes 4: halves go to the even neighbour.
    EXPECT_EQ(recs[0].NoReq, 2);
    EXPECT_EQ(recs[1].NoReq, 4);
}

TEST_F(SavedOrdersTest, DeletingAnOrderRemovesItsRowOnly)
{
    const qint32 a = save(0, QStringLiteral("A"), {{1, 1}});
    const qint32 b = save(0, QStringLiteral("B"), {{2, 2}});
    deleteSavedOrder(a);
    EXPECT_FALSE(loadSavedOrder(a).has_value());
    EXPECT_TRUE(loadSavedOrder(b).has_value());
    // The deleted order's lines stay in OrderRecord; only its header row is removed.
    EXPECT_EQ(lines(a), (QStringList{"1:1"}));
    EXPECT_EQ(listSavedOrders().size(), 1);
}

TEST_F(SavedOrdersTest, TheLinesOfTheOrderWindowAreStoredAsShown)
{
    // An order with a table model and an OrderLines view over both; sorting the view decides the
    // sequence in which linesOfOrder returns the lines.
    Order order;
    KorTableModel m;
    OrderLines ol(order, m);
    OrderRecord r1;
    r1.ProductCode = QStringLiteral("JH4590");
    r1.ItemID = 4;
    r1.NoReq = 3;
    r1.PriceCents[0] = 200;
    OrderRecord r2 = r1;
    r2.ProductCode = QStringLiteral("NP0410");
    r2.ItemID = 1;
    r2.NoReq = 10;
    order.addRecord(r1);
    order.addRecord(r2);
    // Descending by ProductCode puts NP0410 (item 1) before JH4590 (item 4), the reverse of the
    // order in which they were added.
    ol.sortByColumn(m.colIndex(QStringLiteral("ProductCode")), Qt::DescendingOrder);
    const QVector<SavedOrderLine> l = linesOfOrder(order);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].ItemID, 1);
    EXPECT_EQ(l[0].NoReq, 10);
    EXPECT_EQ(l[1].ItemID, 4);
    EXPECT_EQ(l[1].NoReq, 3);
}

// Saving the current order without any window: stored in its order, then marked saved; a
// failed write leaves the order unsaved and changed, and a blank number stores nothing.
TEST_F(SavedOrdersTest, SavingAnOrderStoresItsLinesAndMarksItSaved)
{
    Order order;
    OrderRecord r;
    r.ProductCode = QStringLiteral("JH4590");
    r.ItemID = 4;
    r.NoReq = 3;
    r.PriceCents[0] = 200;
    order.addRecord(r);
    r.ProductCode = QStringLiteral("NP0410");
    r.ItemID = 1;
    r.NoReq = 10;
    order.addRecord(r);
    ASSERT_TRUE(order.changed());

    // A blank number: nothing written, nothing marked.
    EXPECT_EQ(saveOrder(order, {QStringLiteral("  "), QString(), 0, QString()}), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM [Order]")).toInt(), 0);
    EXPECT_TRUE(order.changed());

    // The file busy: the save throws, the order stays as it was.
    db::Connection other;
    kortest::openDatabase(other, path);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    c().setBusyTimeout(50);
    // The second connection's write lock makes this save throw; with only 50 ms to wait it fails
    // quickly.
    EXPECT_THROW((void)saveOrder(order, {QStringLiteral("S1"), QStringLiteral("note"), 0, QString()}), db::DbError);
    other.exec(QStringLiteral("ROLLBACK"));
    // Restores the normal wait so the next save is not cut short.
    c().setBusyTimeout(db::Connection::kDefaultBusyTimeoutMs);
    EXPECT_TRUE(order.changed());
    // After the failure the order has neither a saved id nor a number.
    EXPECT_EQ(order.savedOrderId(), 0);
    EXPECT_TRUE(order.orderNumber().isEmpty());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM [Order]")).toInt(), 0);

    // A nonempty last field is stored as the OrderDate in place of the clock's time; success sets
    // the order's id and number and clears its changed mark.
    const qint32 id = saveOrder(order, {QStringLiteral("S1"), QStringLiteral("note"), 0, QStringLiteral("2026-01-05 08:00:00")});
    ASSERT_GT(id, 0);
    EXPECT_EQ(order.savedOrderId(), id);
    EXPECT_EQ(order.orderNumber(), QStringLiteral("S1"));
    EXPECT_FALSE(order.changed());
    // Lines are stored in the order in which they were added.
    EXPECT_EQ(lines(id), (QStringList{"4:3", "1:10"}));
    const auto stored = loadSavedOrder(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Comments, QStringLiteral("note"));
    EXPECT_EQ(stored->OrderDate, QStringLiteral("2026-01-05 08:00:00"));

    // Saved again over the same order, renumbered.
    r.NoReq = 0;
    // Adding item 1 again with a quantity of 0 leaves only item 4's line in the store after the
    // resave.
    order.addRecord(r);
    // Passing the saved id updates that order in place under the new number S2 and returns the
    // same key.
    EXPECT_EQ(saveOrder(order, {QStringLiteral("S2"), QString(), id, QString()}), id);
    EXPECT_EQ(lines(id), (QStringList{"4:3"}));
    EXPECT_EQ(order.orderNumber(), QStringLiteral("S2"));
}

// ---- Entry rules --------------------------------------------------------------------------------

struct DecisionCase {
    const char *code;
    const char *quantity;
    EntryAction action;
    int quantityOut;
};
// Each case is a row's code and quantity text, the expected action and, for Order only, the whole
// quantity expected.
class EntryDecisions : public ::testing::TestWithParam<DecisionCase> {};
TEST_P(EntryDecisions, FollowTheRowsCodeAndQuantity)
{
    // The quantity out is compared only when the action is Order; other cases carry 0 there
    // unchecked.
    const DecisionCase c = GetParam();
    const EntryDecision d = decideEntry(QString::fromLatin1(c.code), QString::fromLatin1(c.quantity));
    EXPECT_EQ(d.action, c.action) << c.code << " / " << c.quantity;
    if (d.action == EntryAction::Order) {
        EXPECT_EQ(d.quantity, c.quantityOut);
    }
}
// A blank code or blank quantity does nothing; zero, non-numeric text or a value rounding to 0
// such as 0.4 asks about removal; halves round to even (2.5 to 2, 3.5 to 4); negatives are ordered
// as given; 40000 is refused as too large.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryDecisions,
    ::testing::Values(DecisionCase{"", "5", EntryAction::None, 0}, DecisionCase{"JH4590", "", EntryAction::None, 0},
                      DecisionCase{"JH4590", "  ", EntryAction::None, 0},
                      DecisionCase{"JH4590", "0", EntryAction::AskRemoval, 0},
                      DecisionCase{"JH4590", "abc", EntryAction::AskRemoval, 0},
                      DecisionCase{"JH4590", "0.4", EntryAction::AskRemoval, 0},
                      DecisionCase{"JH4590", "5", EntryAction::Order, 5},
                      DecisionCase{"JH4590", "2.5", EntryAction::Order, 2},
                      DecisionCase{"JH4590", "3.5", EntryAction::Order, 4},
                      DecisionCase{"JH4590", "-3", EntryAction::Order, -3},
                      DecisionCase{"JH4590", "40000", EntryAction::TooLarge, 0}));

// The texts are checked word for word, with the instructions split at newlines into their five
// lines.
TEST(OrderEntryTexts, AreTheProgramsOwn)
{
    EXPECT_EQ(orderEntryCaption(EntryByCode), QStringLiteral("Enter Order by Code"));
    EXPECT_EQ(orderEntryCaption(EntryById), QStringLiteral("Enter Order by ID"));
    EXPECT_EQ(removeProductQuestion(QStringLiteral("JH4590"), QStringLiteral("1004")),
              QStringLiteral("Do yo want to remove the Product 'JH4590' (ID: 1004) from the order?"));
    EXPECT_EQ(orderEntryInstructions().split(QLatin1Char('\n')),
              (QStringList{"Type code/ID, press Enter.", "Type number required, press Enter.",
                           "Repeat for each item to be ordered", "Press Esc or click Close to end input.",
                           "Press F1 key for Help"}));
}

// The lookup ignores case and returns the first matching row, so "JH4590" finds row 1, "jh4590",
// before row 2; no match or a blank entry gives -1.
TEST(OrderEntryLookUp, FindsTheFirstRowIgnoringCase)
{
    KorTableModel m;
    const int code = m.addColumn(QStringLiteral("ProductCode"));
    for (const char *t : {"NP0410", "jh4590", "JH4590"}) {
        const int r = m.appendRow();
        m.setText(r, code, QString::fromLatin1(t));
    }
    EXPECT_EQ(findProductByEntry(m, code, QStringLiteral("JH4590")), 1);
    EXPECT_EQ(findProductByEntry(m, code, QStringLiteral("np0410")), 0);
    EXPECT_EQ(findProductByEntry(m, code, QStringLiteral("XX")), -1);
    EXPECT_EQ(findProductByEntry(m, code, QStringLiteral("  ")), -1);
}

}  // namespace
