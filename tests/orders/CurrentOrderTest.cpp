// The current order without windows: quantities, line arithmetic, totals and their texts.
#include "orders/CurrentOrder.h"
#include "pricing/PriceBasis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kor;

namespace {

struct QuantityCase {
    const char *text;
    int expected;  // -1: refused
};

class QuantityOfText : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(QuantityOfText, RoundsHalvesToEvenAndRefusesBeyond16Bits)
{
    const QuantityCase c = GetParam();
    const auto q = quantityOfText(QString::fromLatin1(c.text));
    if (c.expected < 0) {
        EXPECT_FALSE(q.has_value()) << c.text;
    } else {
        ASSERT_TRUE(q.has_value()) << c.text;
        EXPECT_EQ(*q, c.expected) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuantityOfText,
                         ::testing::Values(QuantityCase{"2.5", 2}, QuantityCase{"3.5", 4}, QuantityCase{"0.5", 0},
                                           QuantityCase{"1.5", 2}, QuantityCase{"12", 12}, QuantityCase{" 7abc", 7},
                                           QuantityCase{"abc", 0}, QuantityCase{"", 0}, QuantityCase{"32767", 32767},
                                           QuantityCase{"32767.5", -1}, QuantityCase{"40000", -1}));

TEST(QuantityOfTextLimits, JustAboveTheLimitIsRefused)
{
    EXPECT_FALSE(quantityOfText(QStringLiteral("32768")).has_value());
    EXPECT_FALSE(quantityOfText(QStringLiteral("32767.5")).has_value());  // rounds to 32768
    EXPECT_EQ(*quantityOfText(QStringLiteral("32767.4")), 32767);
}

struct TotalsCase {
    bool hidden;
    bool poa;
    const char *panel;
    const char *box;
};

class TotalTexts : public ::testing::TestWithParam<TotalsCase> {};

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

OrderRecord record(const char *code, double list, double cost, int qty, int itemId = 1)
{
    OrderRecord r;
    r.ProductCode = QString::fromLatin1(code);
    r.PackedNumber = QStringLiteral("50");
    r.PackedForm = QStringLiteral("Carton");
    r.PriceCents = {wholeCents(list),       wholeCents(cost),       wholeCents(cost * 1.4), wholeCents(cost * 1.5),
                    wholeCents(cost * 1.6), wholeCents(cost * 1.7), wholeCents(cost * 1.8)};
    r.NoReq = qint16(qty);
    r.ItemID = itemId;
    r.Row = itemId - 1;
    return r;
}

class OrderLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lines.setLocale(QLocale(QLocale::English, QLocale::Australia));
        lines.setBasis(ListBasis, false);
        lines.resetProductQuantity = [this](int row, qint32 item, const QString &code) { resets << item; };
    }
    CurrentOrderState &currentOrder() { return lines.state(); }
    QString cell(int line, const char *key) { return model.rawText(line, lines.col(QString::fromLatin1(key))); }

    KorTableModel model;
    OrderLines lines{model};
    QVector<qint32> resets;
};

TEST_F(OrderLinesTest, AQuantityChangeKeepsThePriceCapturedFirst)
{
    lines.AddRecToOrder(record("JH4590", 2.00f, 1.50f, 5));
    lines.AddRecToOrder(record("JH4590", 9.00f, 7.00f, 3));  // the prices changed meanwhile
    ASSERT_EQ(lines.lineCount(), 1);
    EXPECT_EQ(cell(0, "NoReqd"), QStringLiteral("3"));
    EXPECT_EQ(cell(0, "Price"), QStringLiteral("2"));
    EXPECT_EQ(cell(0, "TotalPrice"), QStringLiteral("6"));
    EXPECT_EQ(currentOrder().orderTotalCents, 600);
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = $6.00"));
}

TEST_F(OrderLinesTest, TheTotalIsSummedInWholeCents)
{
    // $300,000.00 and one cent: in single precision the sum steps by 3.125 cents up there and
    // the cent is lost. 0.1 x 3 is 0.30000000000000004 as a double; it counts as 30 cents.
    lines.AddRecToOrder(record("BEAM300K", 300000.0f, 250000.0f, 1, 1));
    lines.AddRecToOrder(record("WASHER", 0.01f, 0.01f, 1, 2));
    EXPECT_EQ(currentOrder().orderTotalCents, 30000001);
    EXPECT_EQ(lines.totalTexts().orderWindow, QStringLiteral("Total Price = $300,000.01"));
    lines.AddRecToOrder(record("PIN", 0.1f, 0.05f, 3, 3));
    EXPECT_EQ(currentOrder().orderTotalCents, 30000031);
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
    EXPECT_EQ(addCents(kMaxCents, 5), kMaxCents);
    EXPECT_EQ(addCents(-kMaxCents, -5), -kMaxCents);
    EXPECT_EQ(addCents(150, -200), -50);
    EXPECT_EQ(timesCents(999999999, 32767), 32766999967233);
    EXPECT_EQ(timesCents(kMaxCents, 2), kMaxCents);
    // The texts made from cents: a line's decimal text and the currency text.
    const std::pair<qint64, const char *> texts[] = {{220, "2.2"}, {500, "5"}, {5, "0.05"}, {-310, "-3.1"},
                                                     {-5, "-0.05"}, {0, "0"}, {10000001, "100000.01"}};
    for (const auto &[cents, text] : texts)
        EXPECT_EQ(centsDecimalText(cents), QString::fromLatin1(text)) << cents;
    EXPECT_EQ(centsCurrencyText(999999999, QLocale(QLocale::English, QLocale::Australia)), "$9,999,999.99");
}

TEST_F(OrderLinesTest, PricesBeyondSinglePrecisionKeepTheirCents)
{
    lines.AddRecToOrder(record("BEAM", 9999999.99, 100000.01, 3, 1));
    EXPECT_EQ(cell(0, "Price"), QStringLiteral("9999999.99"));
    EXPECT_EQ(cell(0, "CostPrice"), QStringLiteral("100000.01"));
    EXPECT_EQ(cell(0, "TotalPrice"), QStringLiteral("29999999.97"));
    EXPECT_EQ(model.cellText(0, LinePrice), QStringLiteral("$9,999,999.99"));
    EXPECT_EQ(lines.totalTexts().orderWindow, QStringLiteral("Total Price = $29,999,999.97"));
    lines.setBasis(CostBasis, false);
    lines.UpdateOrderTotal();
    EXPECT_EQ(currentOrder().orderTotalCents, 30000003);
    EXPECT_EQ(lines.lineTotalCents(0), 30000003);
}

TEST_F(OrderLinesTest, QuantityZeroForAProductWithoutALineChangesNothing)
{
    lines.AddRecToOrder(record("NP0410", 0.5f, 0.4f, 0));
    EXPECT_EQ(lines.lineCount(), 0);
    EXPECT_FALSE(currentOrder().bOrderChanged);
}

TEST_F(OrderLinesTest, QuantityZeroRemovesTheLineAndResetsItsProduct)
{
    lines.AddRecToOrder(record("NP0410", 0.5f, 0.4f, 4, 1));
    lines.AddRecToOrder(record("JH4590", 2.0f, 1.5f, 2, 4));
    currentOrder().bOrderChanged = false;
    lines.AddRecToOrder(record("NP0410", 0.5f, 0.4f, 0, 1));
    ASSERT_EQ(lines.lineCount(), 1);
    EXPECT_EQ(cell(0, "ProductCode"), QStringLiteral("JH4590"));
    EXPECT_EQ(resets, QVector<qint32>{1});
    EXPECT_TRUE(currentOrder().bOrderChanged);
    EXPECT_EQ(lines.totalTexts().orderWindow, QStringLiteral("Total Price = $4.00"));
}

TEST_F(OrderLinesTest, ListPriceZeroMakesEveryPricePoa)
{
    lines.AddRecToOrder(record("JH4590", 2.0f, 1.5f, 2, 4));
    lines.AddRecToOrder(record("SPECIAL", 0.0f, 0.0f, 3, 6));
    for (const char *k : {"Price", "CostPrice", "Retail1Price", "Retail5Price", "TotalPrice"})
        EXPECT_EQ(cell(1, k), QStringLiteral("POA")) << k;
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = POA"));
    EXPECT_EQ(currentOrder().orderTotalCents, 400);
}

TEST_F(OrderLinesTest, BasisChangeMovesTheColumnAndRecomputesTotals)
{
    lines.AddRecToOrder(record("JH4590", 2.0f, 1.5f, 2, 4));
    lines.setBasis(CostBasis, false);
    lines.UpdateOrderTotal();
    EXPECT_EQ(model.columnPosition(lines.col(QStringLiteral("CostPrice"))), 4);
    EXPECT_EQ(model.columnPosition(lines.col(QStringLiteral("Price"))), 12);
    EXPECT_TRUE(model.isColumnHidden(lines.col(QStringLiteral("Price"))));
    EXPECT_FALSE(model.isColumnHidden(lines.col(QStringLiteral("CostPrice"))));
    EXPECT_EQ(cell(0, "TotalPrice"), QStringLiteral("3"));
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = $3.00"));
    lines.setBasis(CostBasis, true);
    lines.UpdateOrderTotal();
    EXPECT_TRUE(model.isColumnHidden(lines.col(QStringLiteral("CostPrice"))));
    EXPECT_TRUE(model.isColumnHidden(lines.col(QStringLiteral("TotalPrice"))));
    EXPECT_EQ(lines.totalTexts().creatorPanel, QStringLiteral("Order total = $????.??"));
}

TEST(OrderWindowHeight, FollowsTheLineCountWithinTheWorkArea)
{
    // No lines: twice the heading row.
    EXPECT_EQ(orderWindowHeight(0, 800, 400, 14400, 600, 8640), 600 + 1600 + 400);
    // Three lines: (3 + 2) rows plus the heading.
    EXPECT_EQ(orderWindowHeight(3, 800, 400, 14400, 600, 8640), 600 + 2800 + 400);
    // Capped by the work area, never below 500.
    EXPECT_EQ(orderWindowHeight(100, 800, 400, 14400, 600, 8640), 600 + (14400 - 600 - 400 - 8640) + 400);
    EXPECT_EQ(orderWindowHeight(100, 800, 400, 10000, 600, 8640), 600 + 500 + 400);
}

TEST(OrderColumnWidths, ShareTheInnerWidth)
{
    EXPECT_EQ(orderColumnWidth(QStringLiteral("ProductCode"), 10300, false), 2000);
    EXPECT_EQ(orderColumnWidth(QStringLiteral("ProductCode"), 10300, true), 3000);
    EXPECT_EQ(orderColumnWidth(QStringLiteral("NoReqd"), 10300, false), 1000);
    EXPECT_EQ(orderColumnWidth(QStringLiteral("CostPrice"), 10300, false), 2000);
}

}  // namespace
