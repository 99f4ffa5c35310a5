// The prices update dialog's rows without the dialog: built from a product's items, typed into,
// and the statements the update makes of them. Expected prices are worked by hand from the rules
// (cost = list less the discount, retail = cost plus the mark-up, rounded to the cent, halves to
// the even cent).
#include "creator/PricesUpdateRows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

using namespace kor;
using Value = PricesUpdateRows::Value;

namespace kor {
// Readable failures.
void PrintTo(const PricesUpdateRows::Value &v, std::ostream *os)
{
    // gtest finds this PrintTo by argument-dependent lookup because it sits in kor next to Value.
    // A failed EXPECT_EQ then prints the number, Various, NA or (none) instead of raw bytes.
    switch (v.state()) {
    // Only the Number state has a value to print, which orZero gives.
    case Value::State::Number:
        *os << v.orZero();
        break;
    case Value::State::Various:
        *os << "Various";
        break;
    case Value::State::NotApplicable:
        *os << "NA";
        break;
    case Value::State::None:
        *os << "(none)";
        break;
    }
}
}  // namespace kor

namespace {

// Product id used by every statement test. It is the last parameter of each expected statement and
// is compared as a double.
constexpr qint64 kProduct = 7;

// Row names in basis order: list, cost (here Nett), then retail 1 to 5. relativeTo and rename work
// on these names.
const PricesUpdateRows::Names kNames = {
    QStringLiteral("List"),     QStringLiteral("Nett"),     QStringLiteral("Retail 1"), QStringLiteral("Retail 2"),
    QStringLiteral("Retail 3"), QStringLiteral("Retail 4"), QStringLiteral("Retail 5")};

// Short builders for expected values. N(x) is a number, kVarious marks cells where the items
// differ, kNA a cell with no meaning for its row, and kNone a default Value, which the cases
// expect when there are no items.
Value N(double v) { return Value::number(v); }
const Value kVarious = Value::various();
const Value kNA = Value::notApplicable();
const Value kNone = Value();

// An item with its list price, cost price and discount, and its five retail prices and mark-ups.
ItemPrices item(double list, double cost, double discount, std::array<double, 5> retail,
                std::array<double, 5> markup)
{
    // Only the list row's price is set; its percent keeps the ItemPrices default.
    ItemPrices p;
    p.price[ListBasis] = list;
    p.price[CostBasis] = cost;
    p.percent[CostBasis] = discount;
    for (int k = 0; k < 5; ++k) {
        // The retail levels sit at Retail1Basis to Retail1Basis + 4, so k = 2 fills Retail3Basis.
        p.price[size_t(Retail1Basis + k)] = retail[size_t(k)];
        p.percent[size_t(Retail1Basis + k)] = markup[size_t(k)];
    }
    return p;
}

// List 20.00, cost 16.00 at 20 % discount, retail 1 at 40 % mark-up (22.40), the rest at 0 %.
ItemPrices list20()
{
    // Two copies of this item read as plain numbers on every row.
    return item(20, 16, 20, {22.4, 16, 16, 16, 16}, {40, 0, 0, 0, 0});
}

// Two items with different list prices (1.50 and 2.00), costs and retail prices, the same
// discount and mark-ups.
std::vector<ItemPrices> differentLists()
{
    // 1.20 is 20 % off 1.50 and 1.60 is 20 % off 2.00, so the discount and mark-ups agree while
    // every price differs.
    return {item(1.5, 1.2, 20, {1.2, 1.2, 1.2, 1.2, 1.2}, {0, 0, 0, 0, 0}),
            item(2.0, 1.6, 20, {1.6, 1.6, 1.6, 1.6, 1.6}, {0, 0, 0, 0, 0})};
}

// Margin is only read back; edits use Price or Percent.
enum class Field { Price, Percent, Margin };

struct Edit {
    Field field;  // Price or Percent
    int basis;
    // The number typed: a price in dollars or a percentage.
    double value;
};

struct Expect {
    int basis;
    Field field;
    Value value;
};

// One parameter of the row cases. Its name also becomes the gtest case name through caseName, so
// it must stay a valid identifier.
struct RowsCase {
    const char *name;
    std::vector<ItemPrices> items;
    std::vector<Edit> edits;
    std::vector<Expect> expected;
};

// Builds the rows from the items, then applies the edits in the order listed, each working from
// the rows as the earlier edits left them. Any field other than Price is typed as a percent.
PricesUpdateRows rowsAfter(const std::vector<ItemPrices> &items, const std::vector<Edit> &edits)
{
    PricesUpdateRows rows = PricesUpdateRows::fromItems(items, kNames);
    for (const Edit &e : edits) {
        if (e.field == Field::Price)
            rows.typePrice(e.basis, e.value);
        else
            rows.typePercent(e.basis, e.value);
    }
    return rows;
}

class PricesUpdateRowsCases : public ::testing::TestWithParam<RowsCase> {};

TEST_P(PricesUpdateRowsCases, ShowWhatTheItemsAndTheTypedValuesGive)
{
    const RowsCase &c = GetParam();
    const PricesUpdateRows rows = rowsAfter(c.items, c.edits);
    for (const Expect &e : c.expected) {
        const PricesUpdateRows::Row &r = rows.row(e.basis);
        // In the cases below, margin reads as the row's price less the cost row's price, e.g.
        // 22.40 − 16.00 = 6.40.
        const Value &actual = e.field == Field::Price ? r.price : e.field == Field::Percent ? r.percent : r.margin;
        // Each expectation is checked on its own, so a case lists only the cells it is about.
        EXPECT_EQ(actual, e.value) << "basis " << e.basis << ", field " << int(e.field);
    }
}

std::string caseName(const ::testing::TestParamInfo<RowsCase> &info) { return info.param.name; }

using F = Field;

// Each case gives items, edits and expected cells. A few without their own comment: two equal
// items give numbers, while the list row's percent and margin and the cost row's margin are not
// applicable. A retail price of 5.00 on a cost of 0 gives a mark-up of 0 and a margin of 5.00. A
// cost of 6.00 typed on lists of 1.50 and 2.00 keeps the discount at 20 and retail Various. A
// discount of 10 on those lists makes the cost Various while retail prices of 3.00 stay.
INSTANTIATE_TEST_SUITE_P(
    Rows, PricesUpdateRowsCases,
    ::testing::Values(
        RowsCase{"EqualListPricesAreNumbers",
                 {list20(), list20()},
                 {},
                 {{ListBasis, F::Price, N(20)},
                  {ListBasis, F::Percent, kNA},
                  {ListBasis, F::Margin, kNA},
                  {CostBasis, F::Price, N(16)},
                  {CostBasis, F::Percent, N(20)},
                  {CostBasis, F::Margin, kNA},
                  {Retail1Basis, F::Price, N(22.4)},
                  {Retail1Basis, F::Percent, N(40)},
                  {Retail1Basis, F::Margin, N(6.4)},
                  {Retail2Basis, F::Margin, N(0)}}},
        RowsCase{"DifferentListPricesAreVarious",
                 differentLists(),
                 {},
                 {{ListBasis, F::Price, kVarious},
                  {ListBasis, F::Percent, kNA},
                  {CostBasis, F::Price, kVarious},
                  {CostBasis, F::Percent, N(20)},
                  {Retail1Basis, F::Price, kVarious},
                  {Retail1Basis, F::Percent, N(0)},
                  {Retail1Basis, F::Margin, kVarious}}},
        RowsCase{"AProductWithoutItemsHasNoPrices",
                 {},
                 {},
                 {{ListBasis, F::Price, kNone},
                  {ListBasis, F::Percent, kNA},
                  {CostBasis, F::Price, kNone},
                  {CostBasis, F::Percent, kNone},
                  {CostBasis, F::Margin, kNA},
                  {Retail3Basis, F::Price, kNone},
                  {Retail3Basis, F::Margin, kVarious}}},
        // 16.00 on list 20.00 is 20 % off; retail 1 at 40 % on 16.00 is 22.40.
        RowsCase{"ATypedCostGivesTheDiscountAndTheRetailPrices",
                 {item(20, 15, 25, {21, 15, 15, 15, 15}, {40, 0, 0, 0, 0})},
                 {{F::Price, CostBasis, 16}},
                 {{CostBasis, F::Price, N(16)},
                  {CostBasis, F::Percent, N(20)},
                  {Retail1Basis, F::Price, N(22.4)},
                  {Retail1Basis, F::Percent, N(40)},
                  {Retail1Basis, F::Margin, N(6.4)},
                  {Retail2Basis, F::Price, N(16)},
                  {Retail2Basis, F::Margin, N(0)}}},
        // 25 % off 20.00 is 15.00; 40 % on 15.00 is 21.00.
        RowsCase{"ATypedDiscountGivesTheCostAndTheRetailPrices",
                 {list20()},
                 {{F::Percent, CostBasis, 25}},
                 {{CostBasis, F::Price, N(15)},
                  {CostBasis, F::Percent, N(25)},
                  {Retail1Basis, F::Price, N(21)},
                  {Retail1Basis, F::Margin, N(6)},
                  {Retail2Basis, F::Price, N(15)},
                  {Retail2Basis, F::Margin, N(0)},
                  {Retail5Basis, F::Price, N(15)}}},
        // 12.5 % off 9.99 is 8.74125, so 8.74; 12.5 % on 8.74 is 9.8325, so 9.83.
        RowsCase{"ComputedPricesAreRoundedToTheCent",
                 {item(9.99, 9.99, 0, {11.24, 9.99, 9.99, 9.99, 9.99}, {12.5, 0, 0, 0, 0})},
                 {{F::Percent, CostBasis, 12.5}},
                 {{CostBasis, F::Price, N(8.74)},
                  {Retail1Basis, F::Price, N(9.83)},
                  {Retail1Basis, F::Margin, N(1.09)},
                  {Retail2Basis, F::Price, N(8.74)}}},
        // 50 % off 0.25 is 0.125, so 0.12; 12.5 % on 0.12 is 0.135, so 0.14.
        RowsCase{"AHalfCentGoesToTheEvenCent",
                 {item(0.25, 0.25, 0, {0.25, 0.25, 0.25, 0.25, 0.25}, {0, 0, 0, 0, 0})},
                 {{F::Percent, CostBasis, 50}, {F::Percent, Retail1Basis, 12.5}},
                 {{CostBasis, F::Price, N(0.12)},
                  {Retail1Basis, F::Price, N(0.14)},
                  {Retail1Basis, F::Margin, N(0.02)}}},
        // 12.5 % on 16.00 is 18.00; 33 % on 16.00 is 21.28. The cost and other rows stay.
        RowsCase{"ATypedMarkUpGivesItsPriceAndMargin",
                 {list20()},
                 {{F::Percent, Retail3Basis, 12.5}, {F::Percent, Retail4Basis, 33}},
                 {{Retail3Basis, F::Price, N(18)},
                  {Retail3Basis, F::Margin, N(2)},
                  {Retail4Basis, F::Price, N(21.28)},
                  {Retail4Basis, F::Percent, N(33)},
                  {Retail4Basis, F::Margin, N(5.28)},
                  {Retail5Basis, F::Price, N(16)},
                  {CostBasis, F::Price, N(16)},
                  {CostBasis, F::Percent, N(20)}}},
        // 20.00 on a cost of 16.00 is 25 % on top.
        RowsCase{"ATypedRetailPriceGivesItsMarkUpAndMargin",
                 {list20()},
                 {{F::Price, Retail2Basis, 20}},
                 {{Retail2Basis, F::Price, N(20)},
                  {Retail2Basis, F::Percent, N(25)},
                  {Retail2Basis, F::Margin, N(4)},
                  {Retail1Basis, F::Price, N(22.4)},
                  {CostBasis, F::Percent, N(20)}}},
        RowsCase{"ARetailPriceOnACostOf0HasAMarkUpOf0",
                 {item(0, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0})},
                 {{F::Price, Retail1Basis, 5}},
                 {{Retail1Basis, F::Percent, N(0)}, {Retail1Basis, F::Margin, N(5)}}},
        // No discount can be worked from a list price of 0: it stays; the retail rows follow the
        // cost (50 % on 3.00 is 4.50).
        RowsCase{"ACostOnAListPriceOf0KeepsTheDiscount",
                 {item(0, 0, 10, {0, 0, 0, 0, 0}, {50, 0, 0, 0, 0})},
                 {{F::Price, CostBasis, 3}},
                 {{CostBasis, F::Price, N(3)},
                  {CostBasis, F::Percent, N(10)},
                  {Retail1Basis, F::Price, N(4.5)},
                  {Retail1Basis, F::Margin, N(1.5)},
                  {Retail2Basis, F::Price, N(3)}}},
        RowsCase{"ACostOnAListPriceOf0KeepsAVariousDiscount",
                 {item(0, 0, 10, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}), item(0, 0, 20, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0})},
                 {{F::Price, CostBasis, 3}},
                 {{CostBasis, F::Percent, kVarious}, {Retail1Basis, F::Price, N(3)}}},
        RowsCase{"ADiscountOnAListPriceOf0GivesACostOf0",
                 {item(0, 0, 0, {0, 0, 0, 0, 0}, {40, 0, 0, 0, 0})},
                 {{F::Percent, CostBasis, 25}},
                 {{CostBasis, F::Price, N(0)}, {CostBasis, F::Percent, N(25)}, {Retail1Basis, F::Price, N(0)}}},
        RowsCase{"ACostTypedWhileTheListIsVariousChangesNothingElse",
                 {item(1.5, 5, 20, {1.2, 1.2, 1.2, 1.2, 1.2}, {0, 0, 0, 0, 0}),
                  item(2.0, 5, 20, {1.6, 1.6, 1.6, 1.6, 1.6}, {0, 0, 0, 0, 0})},
                 {{F::Price, CostBasis, 6}},
                 {{CostBasis, F::Price, N(6)},
                  {CostBasis, F::Percent, N(20)},
                  {Retail1Basis, F::Price, kVarious},
                  {Retail1Basis, F::Margin, kVarious}}},
        RowsCase{"ADiscountTypedWhileTheListIsVariousMakesTheCostVarious",
                 {item(1.5, 1.2, 20, {3, 3, 3, 3, 3}, {0, 0, 0, 0, 0}),
                  item(2.0, 1.6, 20, {3, 3, 3, 3, 3}, {0, 0, 0, 0, 0})},
                 {{F::Percent, CostBasis, 10}},
                 {{CostBasis, F::Price, kVarious}, {CostBasis, F::Percent, N(10)}, {Retail1Basis, F::Price, N(3)}}},
        RowsCase{"AMarkUpTypedWhileTheCostIsVariousMakesThePriceVarious",
                 {item(1.5, 1.2, 20, {3, 3, 3, 3, 3}, {0, 0, 0, 0, 0}),
                  item(2.0, 1.6, 20, {3, 3, 3, 3, 3}, {0, 0, 0, 0, 0})},
                 {{F::Percent, Retail1Basis, 40}},
                 {{Retail1Basis, F::Price, kVarious},
                  {Retail1Basis, F::Percent, N(40)},
                  {Retail1Basis, F::Margin, kVarious},
                  {Retail2Basis, F::Price, N(3)}}},
        // 9.00 on list 10.00 is 10 % off; a mark-up that is various counts as 0 for the new price.
        RowsCase{"AVariousMarkUpCountsAs0WhenTheCostChanges",
                 {item(10, 8, 20, {8.8, 8, 8, 8, 8}, {10, 0, 0, 0, 0}),
                  item(10, 8, 20, {9.6, 8, 8, 8, 8}, {20, 0, 0, 0, 0})},
                 {{F::Price, CostBasis, 9}},
                 {{CostBasis, F::Percent, N(10)},
                  {Retail1Basis, F::Price, N(9)},
                  {Retail1Basis, F::Percent, kVarious},
                  {Retail1Basis, F::Margin, N(0)}}}),
    caseName);

// The list row is never typed into. A price that reads Various cannot be typed either, though its
// percentage can, since the differing list prices share a 20 % discount.
TEST(PricesUpdateRows, TheListRowAndVariousPricesAreNotTypedInto)
{
    const PricesUpdateRows rows = PricesUpdateRows::fromItems(differentLists(), kNames);
    EXPECT_FALSE(rows.priceEditable(ListBasis));
    EXPECT_FALSE(rows.percentEditable(ListBasis));
    EXPECT_FALSE(rows.priceEditable(CostBasis));  // various
    EXPECT_TRUE(rows.percentEditable(CostBasis));
    const PricesUpdateRows equal = PricesUpdateRows::fromItems({list20()}, kNames);
    EXPECT_TRUE(equal.priceEditable(CostBasis));
    EXPECT_TRUE(equal.priceEditable(Retail5Basis));
    EXPECT_TRUE(PricesUpdateRows(kNames).priceEditable(CostBasis));  // no items: nothing various
}

TEST(PricesUpdateRows, PercentagesAreRelativeToTheBasisBefore)
{
    // Rows built from names alone, with no items.
    PricesUpdateRows rows(kNames);
    // The list row starts the chain, so it has nothing to be relative to.
    EXPECT_FALSE(rows.relativeTo(ListBasis).has_value());
    EXPECT_EQ(rows.relativeTo(CostBasis), QStringLiteral("List"));
    EXPECT_EQ(rows.relativeTo(Retail3Basis), QStringLiteral("Nett"));
    // rename returns true only when the name changes; the second call with the same name returns
    // false.
    EXPECT_TRUE(rows.rename(CostBasis, QStringLiteral("Wholesal")));
    EXPECT_FALSE(rows.rename(CostBasis, QStringLiteral("Wholesal")));
    EXPECT_EQ(rows.row(CostBasis).name, QStringLiteral("Wholesal"));
    // Every retail level follows the cost row's new name.
    for (int b = Retail1Basis; b <= Retail5Basis; ++b)
        EXPECT_EQ(rows.relativeTo(b), QStringLiteral("Wholesal")) << b;
    EXPECT_TRUE(rows.rename(ListBasis, QStringLiteral("Korvo")));
    EXPECT_EQ(rows.relativeTo(CostBasis), QStringLiteral("Korvo"));
}

// ---- The update's statements ---------------------------------------------------------------

struct Statement {
    // Statement text is compared as a string, so spacing and brackets must match exactly.
    const char *sql;
    // Parameters in placeholder order, all compared as doubles.
    std::vector<double> params;
};

struct UpdateCase {
    const char *name;
    std::vector<ItemPrices> items;
    std::vector<Edit> edits;
    std::vector<Statement> expected;
};

// One cost and one discount for every item of the product, used when the cost reads as a number.
const char *const kCostByPrice = "UPDATE Item SET CostPrice = ?, CostPercent = ? WHERE ProductID = ?";
// Works each item's cost from its own list price. The factor is 1 − discount/100, so 10 % gives
// 0.9, and Round(...,2) takes the result to the cent.
const char *const kCostByFactor =
    "UPDATE Item SET CostPrice = Round(([Price] * ?),2), CostPercent = ? WHERE ProductID = ?";
// All five retail prices and mark-ups as fixed values, two parameters per level, then the product.
const char *const kRetailByPrice =
    "UPDATE Item SET Retail1Price = ?, Retail1Percent = ?, Retail2Price = ?, Retail2Percent = ?, "
    "Retail3Price = ?, Retail3Percent = ?, Retail4Price = ?, Retail4Percent = ?, Retail5Price = ?, "
    "Retail5Percent = ? WHERE ProductID = ?";
// Works each retail price as the item's CostPrice times 1 + mark-up/100. It runs after the cost
// statement, so it reads the cost just written.
const char *const kRetailByFactor =
    "UPDATE Item SET Retail1Price = Round(([CostPrice] * ?),2), Retail1Percent = ?, "
    "Retail2Price = Round(([CostPrice] * ?),2), Retail2Percent = ?, Retail3Price = Round(([CostPrice] * ?),2), "
    "Retail3Percent = ?, Retail4Price = Round(([CostPrice] * ?),2), Retail4Percent = ?, "
    "Retail5Price = Round(([CostPrice] * ?),2), Retail5Percent = ? WHERE ProductID = ?";
// Works retail 2 per item while the other four levels get fixed values.
const char *const kRetail2ByFactor =
    "UPDATE Item SET Retail1Price = ?, Retail1Percent = ?, Retail2Price = Round(([CostPrice] * ?),2), "
    "Retail2Percent = ?, Retail3Price = ?, Retail3Percent = ?, Retail4Price = ?, Retail4Percent = ?, "
    "Retail5Price = ?, Retail5Percent = ? WHERE ProductID = ?";

class PricesUpdateStatementCases : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(PricesUpdateStatementCases, WriteWhatTheRowsHold)
{
    const UpdateCase &c = GetParam();
    // Statements for kProduct from the rows after the edits. The expected order puts the cost
    // statement before the retail one.
    const std::vector<SqlStatement> actual = rowsAfter(c.items, c.edits).updateStatements(kProduct);
    ASSERT_EQ(actual.size(), c.expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].sql, QString::fromLatin1(c.expected[i].sql)) << "statement " << i;
        std::vector<double> params;
        // QVariant parameters are turned into doubles so that kProduct and the prices compare in
        // one vector.
        for (const QVariant &p : actual[i].params)
            params.push_back(p.toDouble());
        EXPECT_EQ(params, c.expected[i].params) << "statement " << i;
    }
}

std::string updateCaseName(const ::testing::TestParamInfo<UpdateCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Update, PricesUpdateStatementCases,
    ::testing::Values(
        UpdateCase{"NumbersWriteTheirPrices",
                   {item(20, 15, 25, {21, 15, 15, 15, 15}, {40, 0, 0, 0, 0})},
                   {},
                   {{kCostByPrice, {15, 25, kProduct}},
                    {kRetailByPrice, {21, 40, 15, 0, 15, 0, 15, 0, 15, 0, kProduct}}}},
        UpdateCase{"TypedValuesAreWritten",
                   {list20()},
                   {{F::Percent, CostBasis, 25}, {F::Price, Retail2Basis, 18}},
                   {{kCostByPrice, {15, 25, kProduct}},
                    {kRetailByPrice, {21, 40, 18, 20, 15, 0, 15, 0, 15, 0, kProduct}}}},
        // Each item's cost is its own list price times 0.9; each retail price its new cost times 1.
        UpdateCase{"AVariousCostIsWorkedFromEachListPrice",
                   differentLists(),
                   {{F::Percent, CostBasis, 10}},
                   {{kCostByFactor, {0.9, 10, kProduct}},
                    {kRetailByFactor, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, kProduct}}}},
        UpdateCase{"AVariousRetailPriceIsWorkedFromEachNewCost",
                   {item(10, 8, 20, {8, 10, 8, 8, 8}, {0, 25, 0, 0, 0}),
                    item(10, 8, 20, {8, 10.5, 8, 8, 8}, {0, 25, 0, 0, 0})},
                   {},
                   {{kCostByPrice, {8, 20, kProduct}},
                    {kRetail2ByFactor, {8, 0, 1.25, 25, 8, 0, 8, 0, 8, 0, kProduct}}}},
        UpdateCase{"AVariousDiscountLeavesTheCostStatementOut",
                   {item(10, 8, 20, {8, 8, 8, 8, 8}, {0, 0, 0, 0, 0}),
                    item(10, 9, 10, {9, 9, 9, 9, 9}, {0, 0, 0, 0, 0})},
                   {},
                   {{kRetailByFactor, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, kProduct}}}},
        // One mark-up still reads various: none of the five levels is written.
        UpdateCase{"OneVariousMarkUpLeavesTheWholeRetailStatementOut",
                   {item(10, 8, 20, {8.8, 8, 8, 8, 8}, {10, 0, 0, 0, 0}),
                    item(10, 8, 20, {9.6, 8, 8, 8, 8}, {20, 0, 0, 0, 0})},
                   {{F::Percent, CostBasis, 10}},
                   {{kCostByPrice, {9, 10, kProduct}}}},
        // The cost was typed on a various list: the discount stays various and is not written.
        UpdateCase{"ACostTypedOnAVariousListIsNotWritten",
                   {item(1.5, 5, 10, {5, 5, 5, 5, 5}, {0, 0, 0, 0, 0}),
                    item(2.0, 5, 20, {5, 5, 5, 5, 5}, {0, 0, 0, 0, 0})},
                   {{F::Price, CostBasis, 6}},
                   {{kRetailByPrice, {5, 0, 5, 0, 5, 0, 5, 0, 5, 0, kProduct}}}},
        UpdateCase{"AProductWithoutItemsWritesNothing", {}, {}, {}}),
    updateCaseName);

// ---- On a file ------------------------------------------------------------------------------

class PricesUpdateRowsOnAFile : public ::testing::Test {
protected:
    // A fresh file in a temporary folder for each test, holding only the Item columns that the
    // rows read and write.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cnn.open(dir.filePath(QStringLiteral("items.db")), QString(), db::OpenMode::ReadWriteCreate);
        cnn.exec(QStringLiteral(
            "CREATE TABLE Item (ItemID INTEGER PRIMARY KEY, ProductID INTEGER, ProductCode TEXT, Price REAL, "
            "CostPrice REAL, CostPercent REAL, Retail1Price REAL, Retail2Price REAL, Retail3Price REAL, "
            "Retail4Price REAL, Retail5Price REAL, Retail1Percent REAL, Retail2Percent REAL, Retail3Percent REAL, "
            "Retail4Percent REAL, Retail5Percent REAL)"));
    }

    // An item at list price, no discount, retail 1 at 50 % and the other levels at 0 %.
    void insert(qint64 itemId, qint64 productId, const char *code, double list)
    {
        // A list of 20 gives a cost of 20, a discount of 0, retail 1 at 30 (50 %), and retail 2 to
        // 5 at 20 (0 %).
        cnn.exec(QStringLiteral("INSERT INTO Item VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 50, 0, 0, 0, 0)"),
                 {itemId, productId, QString::fromLatin1(code), list, list, list * 1.5, list, list, list, list});
    }

    double stored(const char *column, qint64 itemId)
    {
        // The column name is pasted into the query text; only the fixed names given in these tests
        // are passed.
        return cnn.scalar(QStringLiteral("SELECT %1 FROM Item WHERE ItemID = ?").arg(QString::fromLatin1(column)),
                          {itemId})
            .toDouble();
    }

    QTemporaryDir dir;
    db::Connection cnn;
};

TEST_F(PricesUpdateRowsOnAFile, TheUpdateWorksEachItemFromItsOwnPricesAndCopiesToItemsSharingItsCode)
{
    insert(1, kProduct, "A1", 20);
    insert(2, kProduct, "A2", 10);
    // Item 3 shares code A1 with item 1 but belongs to product 8, so the read leaves it out.
    insert(3, 8, "A1", 30);  // another product, the same code as item 1
    insert(4, 8, "B1", 40);

    // The lists of 20 and 10 differ, so the list price, retail 1 (30 and 15) and its margin (10
    // and 5) read Various. The shared 0 % discount and 50 % mark-up read as numbers.
    PricesUpdateRows rows = PricesUpdateRows::read(cnn, kProduct, kNames);
    EXPECT_EQ(rows.row(ListBasis).price, kVarious);
    EXPECT_EQ(rows.row(CostBasis).percent, N(0));
    EXPECT_EQ(rows.row(Retail1Basis).price, kVarious);
    EXPECT_EQ(rows.row(Retail1Basis).percent, N(50));
    EXPECT_EQ(rows.row(Retail1Basis).margin, kVarious);
    // A discount on a Various list takes the per-item factor route: 0.9 times each list price.
    rows.typePercent(CostBasis, 10);
    ASSERT_TRUE(rows.writeUpdate(cnn, kProduct));

    // 10 % off 20.00 and 10.00; retail 1 at 50 % on 18.00 and 9.00; the other levels at the cost.
    const struct {
        qint64 item;
        double cost, retail1, retail2;
    } expected[] = {{1, 18, 27, 18}, {2, 9, 13.5, 9}, {3, 18, 27, 18}, {4, 40, 60, 40}};
    for (const auto &e : expected) {
        EXPECT_DOUBLE_EQ(stored("CostPrice", e.item), e.cost) << e.item;
        EXPECT_DOUBLE_EQ(stored("Retail1Price", e.item), e.retail1) << e.item;
        EXPECT_DOUBLE_EQ(stored("Retail2Price", e.item), e.retail2) << e.item;
    }
    EXPECT_DOUBLE_EQ(stored("CostPercent", 3), 10.0);
    EXPECT_DOUBLE_EQ(stored("Retail1Percent", 3), 50.0);
    EXPECT_DOUBLE_EQ(stored("Price", 3), 30.0);  // the list price stays the item's own
    // Item 4's code matches none of product 7's codes, so its discount stays 0.
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 0.0);
}

TEST_F(PricesUpdateRowsOnAFile, AProductWithoutItemsReadsAsNoPrices)
{
    insert(1, 8, "A1", 20);
    // Only product 8 has an item, so product 7 reads as None.
    const PricesUpdateRows rows = PricesUpdateRows::read(cnn, kProduct, kNames);
    EXPECT_EQ(rows.row(ListBasis).price, kNone);
    EXPECT_EQ(rows.row(CostBasis).percent, kNone);
    EXPECT_TRUE(rows.updateStatements(kProduct).empty());
}

TEST_F(PricesUpdateRowsOnAFile, AStatementTheFileRefusesPassesToTheCaller)
{
    insert(1, kProduct, "A1", 20);
    // The trigger aborts every update of Item, so the first statement writeUpdate runs fails.
    cnn.exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE UPDATE ON Item BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const PricesUpdateRows rows = PricesUpdateRows::read(cnn, kProduct, kNames);
    // The failure leaves writeUpdate as a db::DbError exception rather than a false return. The
    // cast drops the unused bool result.
    EXPECT_THROW(static_cast<void>(rows.writeUpdate(cnn, kProduct)), db::DbError);
}

}  // namespace
