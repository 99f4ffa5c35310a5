// The current order without windows: quantities, the Order's lines, totals and signals, and the
// order window's line table that follows it.
#include "orders/CurrentOrder.h"
#include "pricing/PriceBasis.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

using namespace kor;

namespace {

// One table row for the quantity parse: the text handed to quantityOfText and the quantity it must
// give back.
struct QuantityCase {
    const char *text;
    int expected;  // -1: refused
};

class QuantityOfText : public ::testing::TestWithParam<QuantityCase> {};

// Halves round to the even whole number ("2.5" gives 2, "3.5" gives 4, "0.5" gives 0). A leading
// number is read from text with trailing letters (" 7abc" gives 7). Text with no number, and empty
// text, give 0 rather than being refused. 32767, the largest qint16, is accepted.
TEST_P(QuantityOfText, RoundsHalvesToEvenAndRefusesBeyond16Bits)
{
    const QuantityCase c = GetParam();
    const auto q = quantityOfText(QString::fromLatin1(c.text));
    // A negative expected value means no quantity at all; anything else must be present and equal.
    if (c.expected < 0) {
        EXPECT_FALSE(q.has_value()) << c.text;
    } else {
        ASSERT_TRUE(q.has_value()) << c.text;
        EXPECT_EQ(*q, c.expected) << c.text;
    }
}

// "32767.5" is refused because its even rounding lands on 32768, one past the qint16 range.
INSTANTIATE_TEST_SUITE_P(Cases, QuantityOfText,
                         ::testing::Values(QuantityCase{"2.5", 2}, QuantityCase{"3.5", 4}, QuantityCase{"0.5", 0},
                                           QuantityCase{"1.5", 2}, QuantityCase{"12", 12}, QuantityCase{" 7abc", 7},
                                           QuantityCase{"abc", 0}, QuantityCase{"", 0}, QuantityCase{"32767", 32767},
                                           QuantityCase{"32767.5", -1}, QuantityCase{"40000", -1}));

// Edges of the 16-bit bound: "32767.4" rounds down and stays in range, so it is returned as 32767.
TEST(QuantityOfTextLimits, JustAboveTheLimitIsRefused)
{
    EXPECT_FALSE(quantityOfText(QStringLiteral("32768")).has_value());
    EXPECT_FALSE(quantityOfText(QStringLiteral("32767.5")).has_value());  // rounds to 32768
    EXPECT_EQ(*quantityOfText(QStringLiteral("32767.4")), 32767);
}

// Flags for hidden prices and a POA line, with the texts expected on the creator panel and in the
// order window.
struct TotalsCase {
    bool hidden;
    bool poa;
    const char *panel;
    const char *box;
};

class TotalTexts : public ::testing::TestWithParam<TotalsCase> {};

// Hidden prices win over POA: both hidden rows show the masked text whatever the POA flag. 2450
// cents in the Australian English locale reads "$24.50".
TEST_P(TotalTexts, FollowThePricesAndPoaRules)
{
    const TotalsCase c = GetParam();
    const OrderTotalTexts t = orderTotalTexts(2450, c.hidden, c.poa, QLocale(QLocale::English, QLocale::Australia));
    EXPECT_EQ(t.creatorPanel, QString::fromUtf8(c.panel));
    EXPECT_EQ(t.orderWindow, QString::fromUtf8(c.box));
}

INSTANTIATE_TEST_SUITE_P(Cases, TotalTexts,
                         ::testing::Values(TotalsCase{true, true, "Order total = $????.??", "Total Price = $????.??"},
                                           TotalsCase{true, false, "Order total = $????.??", "Total Price = $????.??"},
                                           TotalsCase{false, true, "Order total = POA", "Total Price = POA"},
                                           TotalsCase{false, false, "Order total = $24.50", "Total Price = $24.50"}));

// Builds a record whose seven prices are list, cost, then cost times 1.4, 1.5, 1.6, 1.7 and 1.8,
// all through wholeCents. For example, cost 1.5 gives {list, 150, 210, 225, 240, 255, 270}. Row is
// taken as itemId - 1. Callers passing float literals widen them to double first.
OrderRecord record(const char *code, double list, double cost, int qty, int itemId = 1)
{
    OrderRecord r;
    r.ProductCode = QString::fromLatin1(code);
    r.PackedNumber = QStringLiteral("50");
    r.PackedForm = QStringLiteral("Carton");
    // The slot order matters: the basis tests read slot 1 as cost and the last slot (cost x 1.8)
    // as the Retail5 price.
    r.PriceCents = {wholeCents(list),       wholeCents(cost),       wholeCents(cost * 1.4), wholeCents(cost * 1.5),
                    wholeCents(cost * 1.6), wholeCents(cost * 1.7), wholeCents(cost * 1.8)};
    // Quantities are narrowed to qint16, the same range quantityOfText keeps.
    r.NoReq = qint16(qty);
    r.ItemID = itemId;
    r.Row = itemId - 1;
    return r;
}

// The order window's line table on an Order, without the window.
class OrderLinesTest : public ::testing::Test {
protected:
    // The locale drives the currency texts checked below. Every quantityChanged item id is
    // collected in resets, so a test can see which products were set back.
    void SetUp() override
    {
        lines.setLocale(QLocale(QLocale::English, QLocale::Australia));
        QObject::connect(&order, &Order::quantityChanged, [this](qint32 item, const QString &, int) { resets << item; });
    }
    // Reads a cell's raw text by line and column key, with the key mapped to a column through
    // lines.col.
    QString cell(int line, const char *key) { return model.rawText(line, lines.col(QString::fromLatin1(key))); }

    // Members are built in declaration order. The order and the model must exist before lines,
    // which binds to both. The tester watches the model from the start and aborts the test on any
    // inconsistent model signal.
    Order order;
    KorTableModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    OrderLines lines{order, model};
    QVector<qint32> resets;
};

// Re-adding a code keeps the first captured price (2.00) and takes only the new quantity: 3 x 200
// = 600 cents. Decimal texts drop trailing zeros, so the cells read "2" and "6".
TEST_F(OrderLinesTest, AQuantityChangeKeepsThePriceCapturedFirst)
{
    order.addRecord(record("JH4590", 2.00f, 1.50f, 5));
    order.addRecord(record("JH4590", 9.00f, 7.00f, 3));  // the prices changed meanwhile
    ASSERT_EQ(lines.lineCount(), 1);
    EXPECT_EQ(cell(0, "NoReqd"), QStringLiteral("3"));
    EXPECT_EQ(cell(0, "Price"), QStringLiteral("2"));
    EXPECT_EQ(cell(0, "TotalPrice"), QStringLiteral("6"));
    EXPECT_EQ(order.totalCents(), 600);
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = $6.00"));
}

TEST_F(OrderLinesTest, TheTotalIsSummedInWholeCents)
{
    // $300,000.00 and one cent: in single precision the sum steps by 3.125 cents up there and
    // the cent is lost. 0.1 x 3 is 0.30000000000000004 as a double; it counts as 30 cents.
    order.addRecord(record("BEAM300K", 300000.0f, 250000.0f, 1, 1));
    order.addRecord(record("WASHER", 0.01f, 0.01f, 1, 2));
    // 300000.0f is exact as a float; 30000000 + 1 = 30000001 cents.
    EXPECT_EQ(order.totalCents(), 30000001);
    EXPECT_EQ(lines.totalTexts().orderWindow, QStringLiteral("Total Price = $300,000.01"));
    order.addRecord(record("PIN", 0.1f, 0.05f, 3, 3));
    // 0.1f rounds to 10 whole cents, and 3 x 10 = 30 cents, so the total is 30000031.
    EXPECT_EQ(order.totalCents(), 30000031);
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = $300,000.31"));
}

TEST(OrderCents, RoundHalvesToTheEvenCentAndStayInBounds)
{
    // A stored amount counts with its decimal value: 1.005 is a half, whatever side of it the
    // binary value lies; halves go to the even cent.
    const std::pair<double, qint64> cases[] = {
        {647.0999999999999, 64710}, {0.005, 0},         {0.015, 2},          {-0.005, 0},
        {1.005, 100},               {2.675, 268},       {100000.01, 10000001}, {9999999.99, 999999999},
        {double(107.85f), 10785},   {1e300, kMaxCents}, {-1e300, -kMaxCents}, {std::nan(""), 0},
    };
    for (const auto &[amount, cents] : cases)
        EXPECT_EQ(wholeCents(amount), cents) << amount;
    // addCents and timesCents saturate at the bounds instead of wrapping. 999999999 x 32767 =
    // 32766999967233 fits, but kMaxCents x 2 is held at kMaxCents.
    EXPECT_EQ(addCents(kMaxCents, 5), kMaxCents);
    EXPECT_EQ(addCents(-kMaxCents, -5), -kMaxCents);
    EXPECT_EQ(addCents(150, -200), -50);
    EXPECT_EQ(timesCents(999999999, 32767), 32766999967233);
    EXPECT_EQ(timesCents(kMaxCents, 2), kMaxCents);
    // The texts made from cents: a line's decimal text and the currency text.
    const std::pair<qint64, const char *> texts[] = {{220, "2.2"}, {500, "5"}, {5, "0.05"}, {-310, "-3.1"},
                                                     {-5, "-0.05"}, {0, "0"}, {10000001, "100000.01"}};
    // The decimal text has no trailing zeros and keeps the sign on values under a dollar: -5 gives
    // "-0.05".
    for (const auto &[cents, text] : texts)
        EXPECT_EQ(centsDecimalText(cents), QString::fromLatin1(text)) << cents;
    // The currency text groups thousands and always shows two decimals.
    EXPECT_EQ(centsCurrencyText(999999999, QLocale(QLocale::English, QLocale::Australia)), "$9,999,999.99");
}

// 9999999.99 x 3 = 29999999.97, kept to the cent. rawText gives the plain decimal, while cellText
// gives the currency form. Under the cost basis, 100000.01 x 3 = 30000003 cents.
TEST_F(OrderLinesTest, PricesBeyondSinglePrecisionKeepTheirCents)
{
    order.addRecord(record("BEAM", 9999999.99, 100000.01, 3, 1));
    EXPECT_EQ(cell(0, "Price"), QStringLiteral("9999999.99"));
    EXPECT_EQ(cell(0, "CostPrice"), QStringLiteral("100000.01"));
    EXPECT_EQ(cell(0, "TotalPrice"), QStringLiteral("29999999.97"));
    EXPECT_EQ(model.cellText(0, LinePrice), QStringLiteral("$9,999,999.99"));
    EXPECT_EQ(lines.totalTexts().orderWindow, QStringLiteral("Total Price = $29,999,999.97"));
    order.setBasis(CostBasis);
    EXPECT_EQ(order.totalCents(), 30000003);
    EXPECT_EQ(order.line(0).totalCents, 30000003);
}

// A zero quantity for a code with no line neither adds a row nor marks the order changed.
TEST_F(OrderLinesTest, QuantityZeroForAProductWithoutALineChangesNothing)
{
    order.addRecord(record("NP0410", 0.5f, 0.4f, 0));
    EXPECT_EQ(lines.lineCount(), 0);
    EXPECT_FALSE(order.changed());
}

// Removing NP0410 announces item 1 back to 0 and marks the saved order changed. JH4590 remains: 2
// x 2.00 = $4.00.
TEST_F(OrderLinesTest, QuantityZeroRemovesTheLineAndResetsItsProduct)
{
    order.addRecord(record("NP0410", 0.5f, 0.4f, 4, 1));
    order.addRecord(record("JH4590", 2.0f, 1.5f, 2, 4));
    order.markSaved(3, QStringLiteral("A1"));
    order.removeLines({QStringLiteral("NP0410")});
    ASSERT_EQ(lines.lineCount(), 1);
    EXPECT_EQ(cell(0, "ProductCode"), QStringLiteral("JH4590"));
    EXPECT_EQ(resets, QVector<qint32>{1});
    EXPECT_TRUE(order.changed());
    EXPECT_EQ(lines.totalTexts().orderWindow, QStringLiteral("Total Price = $4.00"));
}

// A list price of 0 shows every price cell as POA and turns the total texts into POA. totalCents
// still sums the priced lines only: 2 x 200 = 400.
TEST_F(OrderLinesTest, ListPriceZeroMakesEveryPricePoa)
{
    order.addRecord(record("JH4590", 2.0f, 1.5f, 2, 4));
    order.addRecord(record("SPECIAL", 0.0f, 0.0f, 3, 6));
    for (const char *k : {"Price", "CostPrice", "Retail1Price", "Retail5Price", "TotalPrice"})
        EXPECT_EQ(cell(1, k), QStringLiteral("POA")) << k;
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = POA"));
    EXPECT_EQ(order.totalCents(), 400);
}

// Under the cost basis, CostPrice takes display position 4 and Price moves to 12 and is hidden.
// The total becomes 2 x 1.50 = $3.00. Hiding prices also hides CostPrice and TotalPrice and masks
// the total text.
TEST_F(OrderLinesTest, BasisChangeMovesTheColumnAndRecomputesTotals)
{
    order.addRecord(record("JH4590", 2.0f, 1.5f, 2, 4));
    order.setBasis(CostBasis);
    EXPECT_EQ(model.columnPosition(lines.col(QStringLiteral("CostPrice"))), 4);
    EXPECT_EQ(model.columnPosition(lines.col(QStringLiteral("Price"))), 12);
    EXPECT_TRUE(model.isColumnHidden(lines.col(QStringLiteral("Price"))));
    EXPECT_FALSE(model.isColumnHidden(lines.col(QStringLiteral("CostPrice"))));
    EXPECT_EQ(cell(0, "TotalPrice"), QStringLiteral("3"));
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = $3.00"));
    lines.setPricesHidden(true);
    EXPECT_TRUE(model.isColumnHidden(lines.col(QStringLiteral("CostPrice"))));
    EXPECT_TRUE(model.isColumnHidden(lines.col(QStringLiteral("TotalPrice"))));
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = $????.??"));
}

// Sorting the table reorders the Order's own lines, not just the view, so line index and view row
// coincide afterwards. The totals are 1 x 10.00, 2 x 2.00 and 4 x 0.50.
TEST_F(OrderLinesTest, SortingTheTableSortsTheOrder)
{
    order.addRecord(record("NP0410", 0.5, 0.4, 4, 1));
    order.addRecord(record("JH4590", 2.0, 1.5, 2, 4));
    order.addRecord(record("BEAM", 10.0, 8.0, 1, 7));
    lines.sortByColumn(LineProductCode, Qt::AscendingOrder);
    ASSERT_EQ(order.lineCount(), 3);
    EXPECT_EQ(order.line(0).productCode, QStringLiteral("BEAM"));
    EXPECT_EQ(order.line(1).productCode, QStringLiteral("JH4590"));
    EXPECT_EQ(order.line(2).productCode, QStringLiteral("NP0410"));
    // The table shows them in that order, row for line.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(model.viewRowOf(r), r);
        EXPECT_EQ(cell(r, "ProductCode"), order.line(r).productCode);
    }
    lines.sortByColumn(LineTotalPrice, Qt::DescendingOrder);
    EXPECT_EQ(order.line(0).productCode, QStringLiteral("BEAM"));    // 10.00
    EXPECT_EQ(order.line(1).productCode, QStringLiteral("JH4590"));  // 4.00
    EXPECT_EQ(order.line(2).productCode, QStringLiteral("NP0410"));  // 2.00
}

// ---- The Order on its own --------------------------------------------------------------------

class OrderTest : public ::testing::Test {
protected:
    // The spies are declared after the order, so each is attached to a live order and records
    // every emission with its arguments.
    Order order;
    QSignalSpy added{&order, &Order::lineAdded};
    QSignalSpy removed{&order, &Order::linesRemoved};
    QSignalSpy changed{&order, &Order::lineChanged};
    QSignalSpy total{&order, &Order::totalChanged};
    QSignalSpy saved{&order, &Order::savedStateChanged};
    QSignalSpy quantity{&order, &Order::quantityChanged};

    // Empties every spy so the next checks count only signals from the steps that follow.
    void clearSpies()
    {
        for (QSignalSpy *s : {&added, &removed, &changed, &total, &saved, &quantity})
            s->clear();
    }
};

// 5 x 200 = 1000 cents. totalChanged carries the cents and the POA flag. savedStateChanged carries
// the id, the number and a changed flag, and here the flag is true.
TEST_F(OrderTest, ARecordAddsUpdatesOrRemovesTheLineOfItsCode)
{
    order.addRecord(record("JH4590", 2.0, 1.5, 5, 4));
    ASSERT_EQ(order.lineCount(), 1);
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).toInt(), 0);
    EXPECT_EQ(total.size(), 1);
    EXPECT_EQ(total.at(0).at(0).toLongLong(), 1000);
    EXPECT_FALSE(total.at(0).at(1).toBool());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.at(0).at(2).toBool());
    const OrderLine &l = order.line(0);
    EXPECT_EQ(l.itemId, 4);
    EXPECT_EQ(l.productCode, QStringLiteral("JH4590"));
    EXPECT_EQ(l.packedNumber, QStringLiteral("50"));
    EXPECT_EQ(l.packedForm, QStringLiteral("Carton"));
    EXPECT_EQ(l.quantity, 5);
    EXPECT_EQ(l.priceCents[0], 200);
    EXPECT_EQ(l.priceCents[1], 150);
    EXPECT_EQ(l.priceCents[6], 270);

    // Same code, other prices: one line, its first prices, the new quantity.
    clearSpies();
    // Same code, new prices: the line keeps 200 as its list price and 3 x 200 = 600. The line
    // emits lineChanged(0), not lineAdded.
    order.addRecord(record("JH4590", 9.0, 7.0, 3, 4));
    ASSERT_EQ(order.lineCount(), 1);
    EXPECT_EQ(order.line(0).quantity, 3);
    EXPECT_EQ(order.line(0).priceCents[0], 200);
    EXPECT_EQ(order.totalCents(), 600);
    EXPECT_EQ(added.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total.at(0).at(0).toLongLong(), 600);
    EXPECT_EQ(saved.size(), 0);  // changed already

    // The code is exact: another case is another line.
    order.addRecord(record("jh4590", 1.0, 1.0, 1, 9));
    EXPECT_EQ(order.lineCount(), 2);
    EXPECT_EQ(order.findLine(QStringLiteral("jh4590")), 1);
    EXPECT_EQ(order.findLine(QStringLiteral("JH4590")), 0);
    EXPECT_EQ(order.findLine(QStringLiteral("NONE")), -1);

    // Quantity 0 removes the line. Whoever passed the record set the product's quantity: the
    // order does not announce it.
    clearSpies();
    // linesRemoved carries the first index and the count, here (0, 1). Only jh4590 remains, at 1 x
    // 100 cents.
    order.addRecord(record("JH4590", 2.0, 1.5, 0, 4));
    ASSERT_EQ(order.lineCount(), 1);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(order.totalCents(), 100);
    EXPECT_EQ(quantity.size(), 0);
}

// With nothing to remove, no signal of any kind is sent, and the order stays unchanged after
// markSaved.
TEST_F(OrderTest, QuantityZeroForACodeWithoutALineChangesNothing)
{
    order.markSaved(12, QStringLiteral("Q1"));
    clearSpies();
    order.addRecord(record("NP0410", 0.5, 0.4, 0, 1));
    EXPECT_EQ(order.lineCount(), 0);
    EXPECT_FALSE(order.changed());
    for (QSignalSpy *s : {&added, &removed, &changed, &total, &saved, &quantity})
        EXPECT_EQ(s->size(), 0);
}

// Quantity resets follow the given list: SPECIAL (item 6), then NP0410 (item 1). The unknown code
// GONE sends nothing. Before the removal the total is 2 x 2.00 + 4 x 0.50 = 6.00 with POA.
TEST_F(OrderTest, RemovingLinesSetsTheirProductsToZeroOncePerLine)
{
    order.addRecord(record("NP0410", 0.5, 0.4, 4, 1));
    order.addRecord(record("JH4590", 2.0, 1.5, 2, 4));
    order.addRecord(record("SPECIAL", 0.0, 0.0, 3, 6));
    order.markSaved(5, QStringLiteral("A5"));
    clearSpies();
    order.removeLines({QStringLiteral("SPECIAL"), QStringLiteral("NP0410"), QStringLiteral("GONE")});
    ASSERT_EQ(order.lineCount(), 1);
    EXPECT_EQ(order.line(0).productCode, QStringLiteral("JH4590"));
    ASSERT_EQ(quantity.size(), 2);
    EXPECT_EQ(quantity.at(0).at(0).toInt(), 6);
    EXPECT_EQ(quantity.at(0).at(1).toString(), QStringLiteral("SPECIAL"));
    EXPECT_EQ(quantity.at(0).at(2).toInt(), 0);
    EXPECT_EQ(quantity.at(1).at(0).toInt(), 1);
    EXPECT_EQ(quantity.at(1).at(1).toString(), QStringLiteral("NP0410"));
    EXPECT_EQ(removed.size(), 2);
    // The POA line went first: the total stayed 6.00 and stopped being POA, then lost 2.00.
    ASSERT_EQ(total.size(), 2);
    EXPECT_EQ(total.at(0).at(0).toLongLong(), 600);
    EXPECT_FALSE(total.at(0).at(1).toBool());
    EXPECT_EQ(total.at(1).at(0).toLongLong(), 400);
    // Still saved order 5, now changed.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.at(0).at(0).toInt(), 5);
    EXPECT_EQ(saved.at(0).at(1).toString(), QStringLiteral("A5"));
    EXPECT_TRUE(saved.at(0).at(2).toBool());
}

// clear sends one linesRemoved(0, 2) and a zero quantity for each line's item in line order (1,
// then 4). It drops the saved id to 0 and empties the number.
TEST_F(OrderTest, ClearMakesANewOrderAndResetsEveryProduct)
{
    order.addRecord(record("NP0410", 0.5, 0.4, 4, 1));
    order.addRecord(record("JH4590", 2.0, 1.5, 2, 4));
    order.markSaved(5, QStringLiteral("A5"));
    clearSpies();
    order.clear();
    EXPECT_EQ(order.lineCount(), 0);
    EXPECT_EQ(order.totalCents(), 0);
    EXPECT_EQ(order.savedOrderId(), 0);
    EXPECT_TRUE(order.orderNumber().isEmpty());
    EXPECT_FALSE(order.changed());
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 2);
    ASSERT_EQ(quantity.size(), 2);
    EXPECT_EQ(quantity.at(0).at(0).toInt(), 1);
    EXPECT_EQ(quantity.at(1).at(0).toInt(), 4);
    EXPECT_EQ(quantity.at(1).at(2).toInt(), 0);
    EXPECT_EQ(total.size(), 1);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.at(0).at(0).toInt(), 0);
}

// Unlike addRecord, addRetrievedRecords announces each line's quantity: item 1 to 4 and item 4 to
// 2. The total is 4 x 50 + 2 x 200 = 600. markSaved afterwards leaves the order unchanged.
TEST_F(OrderTest, ARetrievedOrderAnnouncesItsQuantitiesAndIsSavedAfterwards)
{
    OrderRecord a = record("NP0410", 0.5, 0.4, 4, 1);
    OrderRecord b = record("JH4590", 2.0, 1.5, 2, 4);
    order.addRetrievedRecords({a, b});
    order.markSaved(9, QStringLiteral("R9"));
    ASSERT_EQ(order.lineCount(), 2);
    ASSERT_EQ(quantity.size(), 2);
    EXPECT_EQ(quantity.at(0).at(2).toInt(), 4);
    EXPECT_EQ(quantity.at(1).at(0).toInt(), 4);
    EXPECT_EQ(quantity.at(1).at(2).toInt(), 2);
    EXPECT_EQ(order.totalCents(), 600);
    EXPECT_FALSE(order.changed());
    EXPECT_EQ(order.savedOrderId(), 9);
    // The last state told is the saved one.
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved.last().at(0).toInt(), 9);
    EXPECT_EQ(saved.last().at(1).toString(), QStringLiteral("R9"));
    EXPECT_FALSE(saved.last().at(2).toBool());
}

// A price in cents put straight into every slot, the quantity, and the total expected after one
// extra cent is added.
struct LargeCase {
    const char *name;
    qint64 listCents;
    int quantity;
    qint64 totalCents;
};

class OrderLargeTotals : public ::testing::TestWithParam<LargeCase> {};

TEST_P(OrderLargeTotals, AreWholeCentsHeldWithinBounds)
{
    const LargeCase c = GetParam();
    Order order;
    // The record's prices are overwritten, so the 1 passed for list and cost has no effect.
    OrderRecord r = record("BIG", 1, 1, c.quantity, 1);
    r.PriceCents = {c.listCents, c.listCents, c.listCents, c.listCents, c.listCents, c.listCents, c.listCents};
    order.addRecord(r);
    // A cent beside it must still count, unless the bound swallowed it.
    order.addRecord(record("CENT", 0.01, 0.01, 1, 2));
    EXPECT_EQ(order.totalCents(), c.totalCents) << c.name;
}

// Traced totals: 10000001 + 1 = 10000002, and 32766999967233 + 1 = 32766999967234. A price above
// the bound is held at kMaxCents. A negative price is allowed: -500 + 1 = -499. Test names use the
// index because gtest names may not hold spaces or commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderLargeTotals,
    ::testing::Values(LargeCase{"just over 100,000", 10000001, 1, 10000002},
                      LargeCase{"the largest price times the largest quantity", 999999999, 32767, 32766999967234},
                      LargeCase{"a price beyond the bound is held at it", kMaxCents + 5, 1, kMaxCents},
                      LargeCase{"near the bound, twice", kMaxCents - 1, 2, kMaxCents},
                      LargeCase{"a negative price", -250, 2, -499}),
    [](const ::testing::TestParamInfo<LargeCase> &i) { return std::to_string(i.index); });

// Under the cost basis, 2 x 150 = 300 and the zero-priced line totals 0 but keeps anyPoa true. One
// totalChanged carries (300, true).
TEST_F(OrderTest, ABasisChangeWorksOutEveryTotalAgain)
{
    order.addRecord(record("JH4590", 2.0, 1.5, 2, 4));
    order.addRecord(record("SPECIAL", 0.0, 0.0, 3, 6));
    QSignalSpy basis(&order, &Order::basisChanged);
    clearSpies();
    order.setBasis(CostBasis);
    ASSERT_EQ(basis.size(), 1);
    EXPECT_EQ(basis.at(0).at(0).toInt(), int(CostBasis));
    EXPECT_EQ(order.line(0).totalCents, 300);
    EXPECT_EQ(order.line(1).totalCents, 0);
    EXPECT_TRUE(order.anyPoa());
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total.at(0).at(0).toLongLong(), 300);
    EXPECT_TRUE(total.at(0).at(1).toBool());
    // The same basis again changes nothing; a basis out of range is ignored.
    order.setBasis(CostBasis);
    // Values the order does not accept as a basis are dropped with no signal and the current basis
    // stays.
    order.setBasis(7);
    order.setBasis(-1);
    EXPECT_EQ(basis.size(), 1);
    EXPECT_EQ(total.size(), 1);
    EXPECT_EQ(order.basis(), int(CostBasis));
    order.setBasis(Retail5Basis);
    // Retail5 is the last slot, cost x 1.8: 2 x 270 = 540.
    EXPECT_EQ(order.totalCents(), 2 * wholeCents(1.5 * 1.8));
}

// A reorder must list each index exactly once. A short list, a duplicate and an out-of-range index
// are each ignored without linesReordered. {1, 0} swaps the two lines.
TEST_F(OrderTest, AReorderMustNameEveryLineOnce)
{
    order.addRecord(record("A", 1, 1, 1, 1));
    order.addRecord(record("B", 1, 1, 1, 2));
    QSignalSpy reordered(&order, &Order::linesReordered);
    order.reorder({0});
    order.reorder({1, 1});
    order.reorder({0, 2});
    EXPECT_EQ(reordered.size(), 0);
    EXPECT_EQ(order.line(0).productCode, QStringLiteral("A"));
    order.reorder({1, 0});
    EXPECT_EQ(reordered.size(), 1);
    EXPECT_EQ(order.line(0).productCode, QStringLiteral("B"));
}

// An identical markSaved repeated sends nothing more. forgetSaved sends a second state with id 0
// but leaves the order number in place.
TEST_F(OrderTest, SavedStateIsToldOnlyWhenItChanges)
{
    order.markSaved(3, QStringLiteral("N3"));
    order.markSaved(3, QStringLiteral("N3"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.at(0).at(0).toInt(), 3);
    EXPECT_EQ(saved.at(0).at(1).toString(), QStringLiteral("N3"));
    EXPECT_FALSE(saved.at(0).at(2).toBool());
    // A reloaded product table: no longer that saved order, the number stays on show.
    order.forgetSaved();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(order.savedOrderId(), 0);
    EXPECT_EQ(order.orderNumber(), QStringLiteral("N3"));
}

// The middle part is (lines + 2) x 400 + 800: 0 lines give 1600 and 3 lines give 2800. It is
// capped at the work area less the other three arguments: 14400 - 600 - 400 - 8640 = 760.
TEST(OrderWindowHeight, FollowsTheLineCountWithinTheWorkArea)
{
    // No lines: twice the heading row.
    EXPECT_EQ(orderWindowHeight(0, 800, 400, 14400, 600, 8640), 600 + 1600 + 400);
    // Three lines: (3 + 2) rows plus the heading.
    EXPECT_EQ(orderWindowHeight(3, 800, 400, 14400, 600, 8640), 600 + 2800 + 400);
    // Capped by the work area, never below 500.
    EXPECT_EQ(orderWindowHeight(100, 800, 400, 14400, 600, 8640), 600 + (14400 - 600 - 400 - 8640) + 400);
    // 10000 - 600 - 400 - 8640 = 360, below the 500 floor, so the middle part is 500.
    EXPECT_EQ(orderWindowHeight(100, 800, 400, 10000, 600, 8640), 600 + 500 + 400);
}

// ProductCode takes 2000 of an inner width of 10300, or 3000 when the flag is set. NoReqd takes
// 1000 and CostPrice takes 2000.
TEST(OrderColumnWidths, ShareTheInnerWidth)
{
    EXPECT_EQ(orderColumnWidth(QStringLiteral("ProductCode"), 10300, false), 2000);
    EXPECT_EQ(orderColumnWidth(QStringLiteral("ProductCode"), 10300, true), 3000);
    EXPECT_EQ(orderColumnWidth(QStringLiteral("NoReqd"), 10300, false), 1000);
    EXPECT_EQ(orderColumnWidth(QStringLiteral("CostPrice"), 10300, false), 2000);
}

}  // namespace
