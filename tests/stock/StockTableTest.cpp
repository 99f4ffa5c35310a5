// The stock table without its window: the views, what an edit changes, the warnings pass, and
// writing the changed rows as one unit (rounded figures, a busy file, a row that cannot be written).
#include "data/Sqlite.h"
#include "DbFixture.h"
#include "stock/StockTable.h"
#include "table/KorTableModel.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <cmath>

using namespace kor;
using namespace kor::stock;

namespace {

// Each test gets a new database in a temporary folder, with every item at 30 on hand and a minimum
// of 0. The model's look sets the three background colours that the warnings test compares
// against.
class StockTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("KorList.db"));
        kortest::createDatabase(path);
        kortest::openDatabase(conn, path);
        conn.exec(QStringLiteral("UPDATE Item SET StockOnHand = 30, MinimumStock = 0"));
        TableLook look;
        look.tableBack = Qt::lightGray;
        look.textBack = Qt::white;
        look.alternateBack = QColor(240, 240, 240);
        m.setLook(look);
    }
    // Source row of an item, found by its ID in the item-ID column, or negative when it is not
    // loaded.
    int rowOf(int itemId) const { return m.findRow(stock.columns().itemId, double(itemId)); }
    QString cell(int itemId, int col) const { return m.cellText(rowOf(itemId), col); }
    double stored(const char *field, int itemId)
    {
        // The field name is put straight into the SQL, so only literal column names are passed.
        return conn.scalar(QStringLiteral("SELECT %1 FROM Item WHERE ItemID = ?1").arg(QString::fromLatin1(field)), {itemId})
            .toDouble();
    }
    // IDs of every loaded row, sorted, so a view's contents compare without depending on row
    // order.
    std::vector<int> items() const
    {
        std::vector<int> ids;
        for (int r = 0; r < m.count(); ++r)
            ids.push_back(int(m.number(r, stock.columns().itemId)));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    kortest::TempFolder dir;
    QString path;
    db::Connection conn;
    KorTableModel m;
    // The tester checks every change signal of m from construction, and Fatal mode aborts at the
    // first inconsistency.
    QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Declared after m and conn, which it is built from, so both exist before it.
    StockTable stock{m, conn};
};

TEST(StockFigures, AreStoredAsWholeNumbersWithHalvesToEven)
{
    const struct {
        double typed;
        std::optional<qint64> stored;
    } cases[] = {{42, 42}, {2.5, 2}, {3.5, 4}, {0.5, 0}, {41.6, 42}, {-2.5, -2}, {1e10, std::nullopt}, {NAN, std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(storedStockFigure(c.typed), c.stored);
    }
    // The comma is accepted as a key, so that the typed figure can be refused with a message.
    // Signs, exponents and spaces are never accepted.
    for (QChar ch : QStringLiteral("0123456789.,"))
        EXPECT_TRUE(stockKeyAccepted(ch)) << ch.toLatin1();
    for (QChar ch : QStringLiteral("-+ae "))
        EXPECT_FALSE(stockKeyAccepted(ch)) << ch.toLatin1();
}

TEST_F(StockTableTest, EachViewReadsItsRowsWithTheColumnsOfTheStockTable)
{
    // Product 3 is listed twice, and order 8's row for item 2 must not appear in order 7's view.
    conn.exec(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (3, 4), (3, 5)"));
    conn.exec(QStringLiteral("INSERT INTO \"Order\" (OrderID, OrderNo) VALUES (7, 'PO-7')"));
    conn.exec(QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (7, 4, 12), (7, 1, 3), (8, 2, 5)"));

    stock.load(StockView::AllProducts, 0);
    EXPECT_EQ(items(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    QStringList shownHeadings;
    for (int c : m.shownColumns())
        shownHeadings << m.headerData(m.viewColumnOf(c), Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(shownHeadings.join(QLatin1Char('|')),
              QStringLiteral("Category|Product\nName|Article\nand Size|Product\nCode|Packed\nNumber|Packed\nForm|"
                             "Stock\nOn Hand|Minimum\nStock|Ordered|Delivered|New\nQuantity"));
    // The Ordered column is filled only in the Ordered Products view.
    EXPECT_TRUE(m.cellText(0, stock.columns().ordered).isEmpty());

    // Favourites by product, each item once however often its product is listed.
    stock.load(StockView::Favourites, 0);
    EXPECT_EQ(items(), (std::vector<int>{4, 5, 6}));

    stock.load(StockView::OrderedProducts, 7);
    EXPECT_EQ(items(), (std::vector<int>{1, 4}));
    EXPECT_EQ(cell(4, stock.columns().ordered), QStringLiteral("12"));
    EXPECT_EQ(cell(1, stock.columns().ordered), QStringLiteral("3"));
    EXPECT_TRUE(cell(4, stock.columns().delivered).isEmpty());
    EXPECT_TRUE(cell(4, stock.columns().newQuantity).isEmpty());

    // With these flags the category, packed form and minimum columns are hidden while the product
    // name stays shown.
    stock.applyColumnFlags({{false, true, true, true, true, false}, false});
    EXPECT_TRUE(m.isColumnHidden(stock.columns().category));
    EXPECT_TRUE(m.isColumnHidden(stock.columns().packedForm));
    EXPECT_TRUE(m.isColumnHidden(stock.columns().minimumStock));
    EXPECT_FALSE(m.isColumnHidden(stock.columns().productName));
}

TEST_F(StockTableTest, ChangedRowsAreWrittenAsStockOnHandPlusDeliveredAndTheMinimumRounded)
{
    stock.load(StockView::AllProducts, 0);
    const StockColumns &k = stock.columns();
    EXPECT_FALSE(stock.isEditable(k.newQuantity));
    EXPECT_FALSE(stock.isEditable(k.productCode));
    // Only Stock On Hand, Minimum Stock and Delivered take edits. Delivered 12 makes New Quantity
    // 30 + 12 = 42.
    stock.edited(rowOf(4), k.delivered, QStringLiteral("12"));
    EXPECT_EQ(cell(4, k.newQuantity), QStringLiteral("42"));
    stock.edited(rowOf(5), k.minimumStock, QStringLiteral("7"));
    EXPECT_TRUE(cell(5, k.newQuantity).isEmpty());  // the minimum does not change the new quantity
    stock.edited(rowOf(6), k.stockOnHand, QStringLiteral("2.5"));
    stock.edited(rowOf(1), k.delivered, QStringLiteral("0.5"));
    // New Quantity shows the unrounded 30.5. The stored figure is rounded to 30.
    EXPECT_EQ(cell(1, k.newQuantity), QStringLiteral("30.5"));
    ASSERT_TRUE(stock.hasChangedRows());

    const StockTable::WriteOutcome out = stock.writeChangedRows();
    // Rows 4, 5, 6 and 1 were edited, so 4 rows are written, each rounded: 42, minimum 7, 2 and
    // 30.
    EXPECT_EQ(out.rowsWritten, 4);
    EXPECT_EQ(stored("StockOnHand", 4), 42);
    EXPECT_EQ(stored("StockOnHand", 5), 30);
    EXPECT_EQ(stored("MinimumStock", 5), 7);
    EXPECT_EQ(stored("StockOnHand", 6), 2);
    EXPECT_EQ(stored("StockOnHand", 1), 30);
    EXPECT_EQ(stored("StockOnHand", 2), 30);  // not edited, not written
    stock.forgetChanges();
    EXPECT_FALSE(stock.hasChangedRows());
}

TEST_F(StockTableTest, WritingIsOneUnitThatABusyFileOrARefusedRowLeavesUnwritten)
{
    stock.load(StockView::AllProducts, 0);
    const StockColumns &k = stock.columns();
    stock.edited(rowOf(4), k.delivered, QStringLiteral("12"));
    stock.edited(rowOf(5), k.delivered, QStringLiteral("5"));

    db::Connection other;
    kortest::openDatabase(other, path);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // The other connection's lock makes the write throw a busy DbError after 50 ms, with nothing
    // written and the changes still pending.
    conn.setBusyTimeout(50);
    try {
        stock.writeChangedRows();
        ADD_FAILURE() << "a busy file was written";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isBusy());
    }
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(stored("StockOnHand", 4), 30);
    EXPECT_TRUE(stock.hasChangedRows());

    // The second row cannot be written: the first is not kept either.
    conn.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Item WHEN new.ItemID = 5 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(stock.writeChangedRows(), db::DbError);
    EXPECT_EQ(stored("StockOnHand", 4), 30);
    conn.exec(QStringLiteral("DROP TRIGGER refuse"));

    // A figure beyond a stock figure's range: nothing written, and which row says so.
    stock.edited(rowOf(6), k.stockOnHand, QStringLiteral("99999999999"));
    const StockTable::WriteOutcome out = stock.writeChangedRows();
    EXPECT_EQ(out.refusedRow, rowOf(6));
    EXPECT_EQ(out.rowsWritten, 0);
    EXPECT_EQ(stored("StockOnHand", 4), 30);
}

TEST_F(StockTableTest, WarningsColourTheTwoStockCellsRedWhereTheMinimumIsAboveTheStock)
{
    // Item 4 is below its minimum, item 5 equals it, and item 6 has no stock at all.
    conn.exec(QStringLiteral("UPDATE Item SET StockOnHand = 3, MinimumStock = 5 WHERE ItemID = 4"));
    conn.exec(QStringLiteral("UPDATE Item SET StockOnHand = 5, MinimumStock = 5 WHERE ItemID = 5"));
    conn.exec(QStringLiteral("UPDATE Item SET StockOnHand = NULL, MinimumStock = 5 WHERE ItemID = 6"));
    stock.load(StockView::AllProducts, 0);
    const StockColumns &k = stock.columns();
    auto colours = [&](int itemId) {
        const int r = rowOf(itemId);
        const int vr = m.viewRowOf(r);
        return std::vector<QColor>{m.cellBackground(r, vr, k.stockOnHand), m.cellForeground(r, k.stockOnHand),
                                   m.cellBackground(r, vr, k.minimumStock), m.cellForeground(r, k.minimumStock)};
    };
    auto band = [&](int itemId) {
        const QColor back = m.viewRowOf(rowOf(itemId)) % 2 ? m.look().alternateBack : m.look().textBack;
        return std::vector<QColor>{back, QColor(Qt::black), back, QColor(Qt::black)};
    };
    const std::vector<QColor> red{QColor(255, 0, 0), QColor(Qt::white), QColor(255, 0, 0), QColor(Qt::white)};

    stock.colourWarnings(true);
    EXPECT_EQ(colours(4), red);
    EXPECT_EQ(colours(5), band(5));  // a minimum equal to the stock
    EXPECT_EQ(colours(6), red);      // an empty stock counts as 0
    // A column outside the two stock columns keeps the table's own background, passing view row 0.
    EXPECT_EQ(m.cellBackground(rowOf(4), 0, k.productCode), QColor(Qt::lightGray));

    stock.colourWarnings(false);
    for (int item : {4, 5, 6})
        EXPECT_EQ(colours(item), band(item)) << item;

    // Stock 9 against a minimum of 5 clears item 4's warning at the next pass, while item 6 stays
    // red.
    stock.edited(rowOf(4), k.stockOnHand, QStringLiteral("9"));
    stock.colourWarnings(true);
    EXPECT_EQ(colours(4), band(4));
    EXPECT_EQ(colours(6), red);
}

}  // namespace
