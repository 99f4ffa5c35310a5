// Price bases, rounding and the price/percentage rules.
#include "data/NumericValue.h"
#include "pricing/PriceBasis.h"
#include "pricing/PriceRules.h"
#include "PricingFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// ---------------------------------------------------------------- limits

TEST(PriceLimits, APriceIsAFiniteNumberFromZeroToTheLargestAPriceBoxShows)
{
    // Boundary cases: 9,999,999.99 is the largest price allowed and 10,000,000 the smallest
    // refused above it; negatives, both infinities and NaN are all refused.
    const struct {
        double price;
        bool within;
    } cases[] = {{0.0, true},       {0.01, true},   {9999999.99, true},          {10000000.0, false},
                 {99999999999.0, false}, {-0.01, false}, {-3.0, false},              {1e300, false},
                 {HUGE_VAL, false}, {-HUGE_VAL, false}, {std::nan(""), false}};
    for (const auto &c : cases)
        EXPECT_EQ(priceWithinLimits(c.price), c.within) << c.price;
    // The message must state the same range the cases above check.
    EXPECT_EQ(priceLimitsText(), QStringLiteral("A price must be a number from 0.00 to 9,999,999.99."));
}

TEST(PriceLimits, APriceBeyondASinglesRangeIsHandedBackUnroundedAndRefused)
{
    // A discount of 1e300 % on 10.00 gives -1e299; a mark-up of 1e300 % on 7.50 gives 7.5e298.
    // Neither fits a single: each comes back as the double it is, never infinite, and is refused.
    const double fromDiscount[] = {tableCostFromDiscount(10, 1e300), dialogCostFromDiscount(10, 1e300),
                                   itemCostFromDiscount(10, 1e300), itemCostFromList(1e300, 30)};
    // Each result must stay a finite double, so the limit check refuses it by size rather than by
    // infinity or NaN.
    for (double cost : fromDiscount) {
        EXPECT_TRUE(std::isfinite(cost)) << cost;
        EXPECT_FALSE(priceWithinLimits(cost)) << cost;
    }
    // 10 × (100 − 1e300) / 100 gives −1e299, kept as a double rather than being forced into a
    // single.
    EXPECT_DOUBLE_EQ(tableCostFromDiscount(10, 1e300), -1e299);
    // The list price comes first here: 1e300 less 30 % is 1e300 × 0.7 = 7e299.
    EXPECT_DOUBLE_EQ(itemCostFromList(1e300, 30), 7e299);
    const double fromMarkup[] = {tableRetailFromCost(7.5, 1e300), tableRetailFromMarkup(7.5, 1e300),
                                 dialogRetailFromMarkup(7.5, 1e300)};
    for (double retail : fromMarkup) {
        // 7.5 × (100 + 1e300) / 100 = 7.5e298 from every mark-up variant.
        EXPECT_DOUBLE_EQ(retail, 7.5e298);
        EXPECT_FALSE(priceWithinLimits(retail));
    }
}

TEST(PriceLimits, OnlyThePricesAnEditChangedAreJudged)
{
    ItemPrices before;
    // Bases are indexed List, Cost, Retail 1 to 5, so the seventh entry is Retail 5; its −1 is
    // left unchanged by the first three edits.
    before.price = {10, 7.5, 10.5, 7.5, 7.5, 7.5, -1};  // retail 5 already outside, from elsewhere
    before.percent = {0, 25, 40, 0, 0, 0, 0};

    ItemPrices markUp = before;
    applyTypedPercent(markUp, Retail1Basis, 50);  // 11.25
    // A typed basis of −1 names none, so only changed prices are judged: 7.50 × 1.5 = 11.25 passes
    // and the untouched −1 is ignored.
    EXPECT_TRUE(editedPricesWithinLimits(before, markUp, -1));

    ItemPrices negative = before;
    // 7.50 × (1 − 1.5) = −3.75, a changed price below zero.
    applyTypedPercent(negative, Retail1Basis, -150);  // -3.75
    EXPECT_FALSE(editedPricesWithinLimits(before, negative, -1));

    ItemPrices discount = before;
    // 10.00 × (1 − 1.5) gives a cost of −5.00, and every retail level is then recomputed from that
    // negative cost.
    applyTypedPercent(discount, CostBasis, 150);  // cost -5.00, every retail level from it
    EXPECT_FALSE(editedPricesWithinLimits(before, discount, -1));

    // A typed price is judged even where it equals what was held.
    EXPECT_FALSE(editedPricesWithinLimits(before, before, Retail5Basis));
}

// ---------------------------------------------------------------- rounding

struct RoundCase {
    // Value passed to the rounding function.
    float in;
    // Result the rounding must give, compared exactly as a single.
    float out;
};

// Lets gtest print a failing case as "in -> out" rather than as raw bytes.
void PrintTo(const RoundCase &c, std::ostream *os) { *os << c.in << " -> " << c.out; }

class RoundTo1CentCases : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTo1CentCases, RoundsTheSinglesDecimalTextHalvesToEven)
{
    const RoundCase c = GetParam();
    const float r = RoundTo1Cent(c.in);
    EXPECT_EQ(r, c.out);
    // EXPECT_EQ treats −0.0 and 0.0 as equal, so the sign bit is checked separately; −0.004 must
    // come back as +0.0.
    EXPECT_FALSE(std::signbit(r) && r == 0.0f) << "negative zero";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTo1CentCases,
    ::testing::Values(RoundCase{0.125f, 0.12f}, RoundCase{0.375f, 0.38f}, RoundCase{1.13f, 1.13f},
                      // A single holding 1.15, 1.005 or 2.675 counts as exactly that decimal.
                      RoundCase{1.15f, 1.15f}, RoundCase{1.005f, 1.00f}, RoundCase{1.015f, 1.02f},
                      RoundCase{2.675f, 2.68f}, RoundCase{0.745f, 0.74f},
                      // Just off the half cent.
                      RoundCase{0.1251f, 0.13f}, RoundCase{0.1249f, 0.12f}, RoundCase{5.0249f, 5.02f},
                      RoundCase{5.0251f, 5.03f}, RoundCase{0.005f, 0.0f}, RoundCase{0.0051f, 0.01f},
                      RoundCase{0.015f, 0.02f},
                      // Negative values round symmetrically; tiny ones give zero, not minus zero.
                      RoundCase{-0.125f, -0.12f}, RoundCase{-0.375f, -0.38f}, RoundCase{-1.135f, -1.14f},
                      RoundCase{-0.004f, 0.0f}, RoundCase{0.0f, 0.0f},
                      // Large prices: a single keeps 7 significant digits.
                      RoundCase{99999.99f, 99999.99f}, RoundCase{1234.565f, 1234.56f}, RoundCase{1234.575f, 1234.58f},
                      RoundCase{12345.675f, 12345.67f}, RoundCase{123456.789f, 123456.8f}));

class RoundTo5CentsCases : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTo5CentsCases, RoundsToMultiplesOfFiveCentsHalvesToEven)
{
    const RoundCase c = GetParam();
    // The value is scaled to twentieths and rounded half to even: 1.375 × 20 = 27.5 gives 28, i.e.
    // 1.40; 14.075 × 20 = 281.5 gives 282, i.e. 14.10; 1.025 × 20 = 20.5 gives 20, i.e. 1.00.
    EXPECT_EQ(RoundTo5Cents(c.in), c.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTo5CentsCases,
                         ::testing::Values(RoundCase{1.12f, 1.10f}, RoundCase{1.13f, 1.15f},
                                           RoundCase{1.125f, 1.10f},  // 2.25 rounds to 2.2
                                           RoundCase{1.375f, 1.40f}, RoundCase{-1.125f, -1.10f},
                                           RoundCase{1.025f, 1.00f}, RoundCase{1.075f, 1.10f},
                                           RoundCase{14.07f, 14.05f}, RoundCase{14.075f, 14.10f},
                                           RoundCase{0.02f, 0.0f}, RoundCase{-0.02f, 0.0f},
                                           RoundCase{9999.97f, 9999.95f}));

// ---------------------------------------------------------------- formulas

TEST(PriceFormulas, ListTenDiscountTwentyFiveMarkupForty)
{
    // 10.00 × (100 − 25) / 100 = 7.50.
    EXPECT_DOUBLE_EQ(tableCostFromDiscount(10.00, 25), 7.50);
    EXPECT_DOUBLE_EQ(dialogCostFromDiscount(10.00, 25), 7.50);
    // 7.50 × (100 + 40) / 100 = 10.50.
    EXPECT_DOUBLE_EQ(tableRetailFromCost(7.50, 40), 10.50);
    EXPECT_DOUBLE_EQ(tableRetailFromMarkup(7.50, 40), 10.50);
    EXPECT_DOUBLE_EQ(dialogRetailFromMarkup(7.50, 40), 10.50);
    // The mark-up from a typed retail price is left unrounded: 11.00 / 7.50 × 100 − 100 = 46.666…
    EXPECT_DOUBLE_EQ(tableMarkupFromRetail(7.50, 11.00), 11.00 * 100 / 7.50 - 100);
    // Only the displayed text rounds it, to one decimal: 46.7.
    EXPECT_EQ(percentCellText(true, tableMarkupFromRetail(7.50, 11.00)), QStringLiteral("46.7"));
}

struct FormulaCase {
    // Case label shown by PrintTo when a case fails.
    const char *what;
    // List price for a discount case, or the cost the mark-up is applied to.
    double list;
    // Discount or mark-up percentage; it may be negative or above 100.
    double percent;
    double cost;  // expected cost from the discount, or the retail price from a mark-up on `list`
};

void PrintTo(const FormulaCase &c, std::ostream *os) { *os << c.what; }

class CostFromDiscountCases : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(CostFromDiscountCases, EveryVariantGivesTheSameCent)
{
    const FormulaCase c = GetParam();
    // The table and dialog variants must both land on the same cent as each other and as the
    // expected value.
    EXPECT_DOUBLE_EQ(tableCostFromDiscount(c.list, c.percent), c.cost);
    EXPECT_DOUBLE_EQ(dialogCostFromDiscount(c.list, c.percent), c.cost);
}

// Discount cases: 10.05 × 0.5 = 5.025 gives the even 5.02; 10.07 × 0.5 = 5.035 gives 5.04; 13.35 ×
// 0.7 = 9.345 gives 9.34; a discount of −10 on 10.00 gives 11.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, CostFromDiscountCases,
    ::testing::Values(FormulaCase{"half cent down to even", 10.05, 50, 5.02}, FormulaCase{"half cent up to even", 10.07, 50, 5.04},
                      FormulaCase{"just below half", 0.99, 50.5, 0.49}, FormulaCase{"just above half", 1.01, 49.5, 0.51},
                      FormulaCase{"20.10 less 30", 20.10, 30, 14.07}, FormulaCase{"13.35 less 30 (9.345)", 13.35, 30, 9.34},
                      FormulaCase{"no discount", 99999.99, 0, 99999.99}, FormulaCase{"full discount", 12.34, 100, 0.0},
                      FormulaCase{"negative discount", 10.00, -10, 11.00},
                      FormulaCase{"negative discount, half cent", 0.05, -10, 0.06},  // 0.055
                      FormulaCase{"large price", 8765.43, 17.5, 7231.48},             // 7231.479750
                      FormulaCase{"discount over 100", 10.00, 150, -5.00}, FormulaCase{"list 0", 0.0, 25, 0.0}));

class RetailFromMarkupCases : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(RetailFromMarkupCases, EveryVariantGivesTheSameCent)
{
    const FormulaCase c = GetParam();
    // All three mark-up variants must agree to the cent.
    EXPECT_DOUBLE_EQ(tableRetailFromCost(c.list, c.percent), c.cost);
    EXPECT_DOUBLE_EQ(tableRetailFromMarkup(c.list, c.percent), c.cost);
    EXPECT_DOUBLE_EQ(dialogRetailFromMarkup(c.list, c.percent), c.cost);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetailFromMarkupCases,
    ::testing::Values(FormulaCase{"mark-up 40 on 15", 15.00, 40, 21.00}, FormulaCase{"mark-up 0", 15.00, 0, 15.00},
                      FormulaCase{"half cent to even", 0.05, 50, 0.08},   // 0.075
                      FormulaCase{"half cent, odd cent up", 0.25, 10, 0.28},  // 0.275
                      FormulaCase{"negative mark-up", 7.50, -10, 6.75},
                      FormulaCase{"negative mark-up, half cent", 0.45, -50, 0.22},  // 0.225
                      FormulaCase{"mark-up -100", 7.50, -100, 0.0}, FormulaCase{"large cost", 45678.9, 100, 91357.8},
                      FormulaCase{"cost 0", 0.0, 40, 0.0}));

TEST(PriceFormulas, PercentagesFromTypedPricesAreUnroundedAndNeverDivideByZero)
{
    // The discount is (1 − cost / list) × 100, so 8 / 10 gives 20; the third argument is the
    // discount held before the edit.
    EXPECT_DOUBLE_EQ(tableDiscountFromCost(10.00, 8.00, 25), 20.0);
    EXPECT_DOUBLE_EQ(dialogDiscountFromCost(20.00, 16.00, 0), 20.0);
    // The result is not rounded: 2 / 3 of list gives 100 − 200 / 3 = 33.33…
    EXPECT_DOUBLE_EQ(tableDiscountFromCost(3.00, 2.00, 0), 100.0 - 200.0 / 3.0);
    // A cost above the list price is a negative discount.
    EXPECT_DOUBLE_EQ(tableDiscountFromCost(10.00, 12.50, 0), -25.0);
    // List price 0: the discount stays as it was.
    EXPECT_DOUBLE_EQ(tableDiscountFromCost(0.0, 8.00, 12.5), 12.5);
    // With a list price of 0 there is nothing to divide by, so the held discount is returned as it
    // was.
    EXPECT_DOUBLE_EQ(dialogDiscountFromCost(0.0, 8.00, 33.0), 33.0);
    // Cost 0: the mark-up is 0.
    EXPECT_DOUBLE_EQ(tableMarkupFromRetail(0.0, 11.00), 0.0);
    // With a cost of 0 the mark-up is 0 rather than a division by zero.
    EXPECT_DOUBLE_EQ(dialogMarkupFromRetail(0.0, 11.00), 0.0);
    EXPECT_DOUBLE_EQ(dialogMarkupFromRetail(15.00, 21.00), 40.0);
    EXPECT_DOUBLE_EQ(dialogMarkupFromRetail(15.00, 13.50), -10.0);
    // Margin is retail less cost: 21 − 15 = 6.
    EXPECT_DOUBLE_EQ(margin(21.00, 15.00), 6.0);
    EXPECT_DOUBLE_EQ(margin(15.00, 15.00), 0.0);
}

TEST(PriceFormulas, UserDefinedItemRoundsCostToFiveCentsOnlyWhenTheListPriceChanges)
{
    // 20.10 less 30 is 14.07: 14.05 to five cents, 14.07 to the cent.
    EXPECT_EQ(RoundTo5Cents(float((100 - 30) * 20.10 / 100)), 14.05f);
    // The same 14.07 at one-cent rounding stays 14.07, while at five cents 281.4 twentieths gives
    // 281, i.e. 14.05.
    EXPECT_EQ(RoundTo1Cent(float((100 - 30) * 20.10 / 100)), 14.07f);
    // 20.00 less 30 is 14.00 exactly, already a multiple of five cents.
    EXPECT_EQ(RoundTo5Cents(float((100 - 30) * 20.00 / 100)), 14.0f);
}

TEST(PriceFormulas, DatabaseFactors)
{
    // The stored cost factor is (100 − discount) / 100: 25 gives 0.75 and −10 gives 1.10.
    EXPECT_DOUBLE_EQ(costFactor(25), 0.75);
    EXPECT_DOUBLE_EQ(costFactor(-10), 1.10);
    // The retail factor is (100 + mark-up) / 100, so a mark-up of −100 gives a factor of 0.
    EXPECT_DOUBLE_EQ(retailFactor(40), 1.40);
    EXPECT_DOUBLE_EQ(retailFactor(-100), 0.0);
}

TEST(PriceFormulas, TypedTextsCountByTheirLeadingNumber)
{
    ItemPrices item;
    item.price = {10.00, 7.50, 10.50, 0, 0, 0, 0};
    item.percent = {0, 25, 40, 0, 0, 0, 0};
    // numericValue takes the leading number and ignores the trailing words, so " 8.00 dollars" is
    // typed as 8.00.
    applyTypedPrice(item, CostBasis, numericValue(QStringLiteral(" 8.00 dollars")));
    EXPECT_DOUBLE_EQ(item.price[CostBasis], 8.00);
    // Text with no leading number reads as 0, so the mark-up becomes 0.
    applyTypedPercent(item, Retail1Basis, numericValue(QStringLiteral("abc")));
    EXPECT_DOUBLE_EQ(item.percent[Retail1Basis], 0.0);
    // With a mark-up of 0, Retail 1 equals the new cost of 8.00.
    EXPECT_DOUBLE_EQ(item.price[Retail1Basis], 8.00);
}

// ---------------------------------------------------------------- product table edits

ItemPrices sampleItem()
{
    ItemPrices item;
    // Consistent set: cost is 10.00 less 25 %, and each retail price is 7.50 times its factor, for
    // example 7.50 × 2 = 15.00 for Retail 5.
    item.price = {10.00, 7.50, 10.50, 9.00, 8.25, 11.25, 15.00};
    item.percent = {0, 25, 40, 20, 10, 50, 100};
    return item;
}

TEST(ProductTableEdits, TypedRetailPriceChangesOnlyItsMarkup)
{
    ItemPrices item = sampleItem();
    const ItemPrices before = item;
    applyTypedPrice(item, Retail1Basis, 11.00);
    EXPECT_DOUBLE_EQ(item.price[Retail1Basis], 11.00);
    // 11.00 / 7.50 − 1 gives 46.67 % unrounded; the other bases must stay bit-for-bit the same.
    EXPECT_NEAR(item.percent[Retail1Basis], 46.6666666666, 1e-9);
    for (int b = 0; b < kPriceBasisCount; ++b) {
        if (b == Retail1Basis)
            continue;
        // Exact comparison, since untouched values must not even pick up rounding drift.
        EXPECT_EQ(item.price[size_t(b)], before.price[size_t(b)]) << b;
        EXPECT_EQ(item.percent[size_t(b)], before.percent[size_t(b)]) << b;
    }
}

TEST(ProductTableEdits, TypedCostPriceRecomputesDiscountAndAllRetailPrices)
{
    ItemPrices item = sampleItem();
    // A typed cost of 8.00 against a list price of 10.00 gives a discount of 20, and each retail
    // price is recomputed with its own mark-up kept.
    applyTypedPrice(item, CostBasis, 8.00);
    EXPECT_DOUBLE_EQ(item.price[CostBasis], 8.00);
    EXPECT_DOUBLE_EQ(item.percent[CostBasis], 20.0);
    // 8.00 × 1.4, 1.2, 1.1, 1.5 and 2.0 in Retail 1 to 5 order.
    const double expected[] = {11.20, 9.60, 8.80, 12.00, 16.00};
    for (int k = 1; k <= 5; ++k) {
        // retailBasis(k) gives the basis for retail level k, from 1 to 5.
        EXPECT_DOUBLE_EQ(item.price[size_t(retailBasis(k))], expected[k - 1]) << k;
        EXPECT_EQ(item.percent[size_t(retailBasis(k))], sampleItem().percent[size_t(retailBasis(k))]) << k;
    }
    EXPECT_DOUBLE_EQ(item.price[ListBasis], 10.00);
}

TEST(ProductTableEdits, TypedDiscountStaysAsTypedAndDrivesCostAndRetail)
{
    ItemPrices item = sampleItem();
    // The typed percentage is stored as typed, with no rounding.
    applyTypedPercent(item, CostBasis, 33.333);
    EXPECT_DOUBLE_EQ(item.percent[CostBasis], 33.333);
    // 10.00 × 0.66667 = 6.6667, rounded to 6.67.
    EXPECT_DOUBLE_EQ(item.price[CostBasis], 6.67);
    EXPECT_DOUBLE_EQ(item.price[Retail1Basis], 9.34);  // 6.67 x 1.4 = 9.338
    // Retail prices are taken from the rounded cost: 6.67 × 2 = 13.34, whereas the unrounded
    // 6.6667 × 1.4 would give 9.33 rather than 9.34.
    EXPECT_DOUBLE_EQ(item.price[Retail5Basis], 13.34);
}

TEST(ProductTableEdits, TypedMarkupChangesOnlyItsPrice)
{
    ItemPrices item = sampleItem();
    applyTypedPercent(item, Retail3Basis, -10);
    // 7.50 × 0.9 = 6.75; the cost and the other retail prices keep their values.
    EXPECT_DOUBLE_EQ(item.price[Retail3Basis], 6.75);
    EXPECT_DOUBLE_EQ(item.percent[Retail3Basis], -10.0);
    EXPECT_DOUBLE_EQ(item.price[Retail1Basis], 10.50);
    EXPECT_DOUBLE_EQ(item.price[CostBasis], 7.50);
}

TEST(ProductTableEdits, CostTypedOnListPriceZeroKeepsTheDiscount)
{
    ItemPrices item = sampleItem();
    // With a list price of 0, no discount can be derived from a typed cost.
    item.price[ListBasis] = 0.0;
    applyTypedPrice(item, CostBasis, 4.00);
    // The discount held before the edit, 25, is kept and stays finite.
    EXPECT_DOUBLE_EQ(item.percent[CostBasis], 25.0);
    EXPECT_TRUE(std::isfinite(item.percent[CostBasis]));
    EXPECT_DOUBLE_EQ(item.price[CostBasis], 4.00);
    // Retail 1 still follows the new cost: 4.00 × 1.4 = 5.60.
    EXPECT_DOUBLE_EQ(item.price[Retail1Basis], 5.60);
    EXPECT_EQ(percentCellText(true, item.percent[CostBasis]), QStringLiteral("25.0"));
}

TEST(ProductTableEdits, RetailPriceTypedOnCostZeroGivesMarkupZero)
{
    ItemPrices item = sampleItem();
    item.price[CostBasis] = 0.0;
    applyTypedPrice(item, Retail2Basis, 12.00);
    // With a cost of 0, the mark-up from a typed 12.00 is 0 rather than infinite.
    EXPECT_DOUBLE_EQ(item.percent[Retail2Basis], 0.0);
    EXPECT_DOUBLE_EQ(item.price[Retail2Basis], 12.00);
}

TEST(ProductTableEdits, ListPriceIsNeverChangedByAnEdit)
{
    ItemPrices item = sampleItem();
    const ItemPrices before = item;
    applyTypedPrice(item, ListBasis, 99.0);
    applyTypedPercent(item, ListBasis, 50.0);
    // Both a typed price and a typed percentage on the list basis leave every value unchanged.
    EXPECT_EQ(item.price, before.price);
    EXPECT_EQ(item.percent, before.percent);
}

// ---------------------------------------------------------------- repeated items

TEST(RepeatedItems, PricesAndTypedDiscountsAreCopiedButNotATypedMarkup)
{
    ItemPrices item = sampleItem();
    // Nothing is copied unless the item is marked as repeated.
    EXPECT_FALSE(copiesToRepeatedItems(item, CostBasis, false));  // not repeated
    item.repeated = true;
    EXPECT_TRUE(copiesToRepeatedItems(item, CostBasis, false));
    EXPECT_TRUE(copiesToRepeatedItems(item, CostBasis, true));
    // The last argument tells whether a percentage was typed: a typed retail price is copied, but
    // a typed mark-up on Retail 4 is not, and the list basis never is.
    EXPECT_TRUE(copiesToRepeatedItems(item, Retail4Basis, false));
    EXPECT_FALSE(copiesToRepeatedItems(item, Retail4Basis, true));
    EXPECT_FALSE(copiesToRepeatedItems(item, ListBasis, false));
}

TEST(RepeatedItems, CopyTakesTheWholePriceSetButNotTheListPrice)
{
    ItemPrices edited = sampleItem();
    applyTypedPrice(edited, CostBasis, 8.00);
    ItemPrices other;
    other.price = {12.00, 1, 2, 3, 4, 5, 6};
    other.percent = {0, 9, 9, 9, 9, 9, 9};
    other.showPrice = false;
    // The copy leaves the other item's own list price and show-price flag in place.
    applyRepeatedItemValues(other, repeatedItemValues(edited));
    EXPECT_DOUBLE_EQ(other.price[ListBasis], 12.00);
    EXPECT_FALSE(other.showPrice);
    // Every basis from Cost through Retail 5 takes the edited item's price and percentage.
    for (int b = CostBasis; b < kPriceBasisCount; ++b) {
        EXPECT_EQ(other.price[size_t(b)], edited.price[size_t(b)]) << b;
        EXPECT_EQ(other.percent[size_t(b)], edited.percent[size_t(b)]) << b;
    }
}

TEST(RepeatedItems, StatementUpdatesOnlyTheOtherItemsWithTheCode)
{
    kortest::PricingDatabase database;
    db::Connection &conn = database.connection();
    // Row 1 is the edited item, row 2 shares its code, row 3's code has an apostrophe (doubled
    // inside the SQL literal) and row 4 has another code.
    conn.exec(QStringLiteral("INSERT INTO Item (ItemID, ProductCode, Price, CostPrice, CostPercent) VALUES "
                             "(1, 'JH4590', 10, 7.5, 25), (2, 'JH4590', 11, 1, 1), (3, 'JH4590''X', 12, 2, 2), "
                             "(4, 'NP0410', 13, 3, 3)"));
    ItemPrices edited = sampleItem();
    applyTypedPrice(edited, CostBasis, 8.00);
    // The statement names the edited ItemID 1 so that this row can be left out of the update.
    const SqlStatement st = repeatedItemsStatement(repeatedItemValues(edited), 1, QStringLiteral("JH4590"));
    // Exactly one row, ItemID 2, may be changed.
    EXPECT_EQ(conn.exec(st.sql, st.params), 1);
    const db::ResultSet rs = conn.query(QStringLiteral(
        "SELECT ItemID, Price, CostPrice, Retail1Price, Retail5Price, CostPercent, Retail1Percent, Retail5Percent "
        "FROM Item ORDER BY ItemID"));
    ASSERT_EQ(rs.rowCount(), 4);
    // Rows come back ordered by ItemID, so index 1 is ItemID 2; its list price keeps its own 11.
    EXPECT_DOUBLE_EQ(rs.at(1, "Price").toDouble(), 11.0);
    EXPECT_DOUBLE_EQ(rs.at(1, "CostPrice").toDouble(), 8.00);
    EXPECT_DOUBLE_EQ(rs.at(1, "Retail1Price").toDouble(), 11.20);
    EXPECT_DOUBLE_EQ(rs.at(1, "Retail5Price").toDouble(), 16.00);
    EXPECT_DOUBLE_EQ(rs.at(1, "CostPercent").toDouble(), 20.0);
    // The mark-ups 40 and 100 are copied from the edited item even though the row had none set.
    EXPECT_DOUBLE_EQ(rs.at(1, "Retail1Percent").toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(rs.at(1, "Retail5Percent").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(rs.at(0, "CostPrice").toDouble(), 7.5);  // the edited row itself is not touched
    EXPECT_DOUBLE_EQ(rs.at(2, "CostPrice").toDouble(), 2.0);  // a code with an apostrophe is another code
    EXPECT_DOUBLE_EQ(rs.at(3, "CostPrice").toDouble(), 3.0);
}

// ---------------------------------------------------------------- price on application

TEST(PriceOnApplication, ShowsPoaAndNaAndCannotBeEditedInAnyBasis)
{
    for (int b = 0; b < kPriceBasisCount; ++b) {
        // A price that is not shown reads POA and its percentage N/A, whatever the basis.
        EXPECT_EQ(priceCellText(false, 12.5), QStringLiteral("POA"));
        EXPECT_EQ(percentCellText(false, 25), QStringLiteral("N/A"));
        // Hidden prices cannot be edited, even when both options allow changes and a password has
        // been given.
        EXPECT_FALSE(priceCellsEditable(false, b, DisplayAndAllowChange, DisplayAndAllowChange, true)) << b;
        // With the price shown, every basis but List can be edited.
        EXPECT_EQ(priceCellsEditable(true, b, DisplayAndAllowChange, DisplayAndAllowChange, true), b != ListBasis);
    }
    // An order line for a hidden price is charged 0.
    EXPECT_DOUBLE_EQ(orderLinePrice(false, 12.5), 0.0);
    EXPECT_DOUBLE_EQ(orderLinePrice(true, 12.5), 12.5);
    EXPECT_EQ(priceCellText(true, 1234.5, QLocale(QLocale::English, QLocale::Australia)), QStringLiteral("$1,234.50"));
    // Percentages show one decimal with no grouping; the exact half −12.25 gives −12.2.
    EXPECT_EQ(percentCellText(true, 1234.56), QStringLiteral("1234.6"));
    EXPECT_EQ(percentCellText(true, -12.25), QStringLiteral("-12.2"));
}

// ---------------------------------------------------------------- bases

TEST(PriceBases, ColumnsNamesAndCaptions)
{
    const char *prices[] = {"Price", "CostPrice", "Retail1Price", "Retail2Price", "Retail3Price", "Retail4Price", "Retail5Price"};
    // The List basis has no percentage column, so its entry is empty.
    const char *percents[] = {"", "CostPercent", "Retail1Percent", "Retail2Percent", "Retail3Percent", "Retail4Percent", "Retail5Percent"};
    const char *menus[] = {"&List", "&Cost", "Retail &1", "Retail &2", "Retail &3", "Retail &4", "Retail &5"};
    for (int b = 0; b < kPriceBasisCount; ++b) {
        EXPECT_EQ(priceColumn(b), QLatin1String(prices[b]));
        EXPECT_EQ(percentColumn(b), QLatin1String(percents[b]));
        EXPECT_EQ(defaultBasisMenuCaption(b), QLatin1String(menus[b]));
        // Heading columns are numbered from 1, so basis 0 reads Heading1.
        EXPECT_EQ(headingColumn(b), QStringLiteral("Heading%1").arg(b + 1));
    }
    SettingsRecord s = defaultSettings();
    s.Heading[1] = QStringLiteral("Trade's");
    s.Heading[6] = QStringLiteral("Builder");
    // Menu captions number the bases from &1 and take their text from the settings headings at the
    // same index.
    EXPECT_EQ(basisMenuCaption(0, s), QStringLiteral("&1.  ") + s.Heading[0]);
    EXPECT_EQ(basisMenuCaption(1, s), QStringLiteral("&2.  Trade's"));
    EXPECT_EQ(basisMenuCaption(6, s), QStringLiteral("&7.  Builder"));
    EXPECT_EQ(basisLabelText(1, s), QStringLiteral("Price Basis = Trade's"));
    // The basis heading ends with a newline, unlike the fixed heading.
    EXPECT_EQ(basisPriceHeading(6, s), QStringLiteral("Builder\nPrice\n"));
    EXPECT_EQ(fixedPriceHeading(0), QStringLiteral("List\nPrice"));
    EXPECT_EQ(fixedPriceHeading(1), QStringLiteral("Nett\nPrice"));
    EXPECT_EQ(fixedPriceHeading(4), QStringLiteral("Retail 3\nPrice"));
    EXPECT_EQ(percentHeading(1), QStringLiteral("Discount\n%"));
    EXPECT_EQ(percentHeading(2), QStringLiteral("Mark-up\n%"));
    EXPECT_TRUE(percentHeading(0).isEmpty());
}

TEST(PriceBases, ShownAndEditableTestsOverEveryCombination)
{
    for (int b = 0; b < kPriceBasisCount; ++b)
        for (int t = 0; t <= 2; ++t)
            for (int r = 0; r <= 2; ++r)
                for (bool pw : {false, true}) {
                    // List and Cost follow the trade-prices option and the retail bases follow the
                    // retail option; 0 hides the basis and only 2 allows editing.
                    const int option = b <= CostBasis ? t : r;
                    SCOPED_TRACE(testing::Message() << "basis " << b << " trade " << t << " retail " << r << " pw " << pw);
                    EXPECT_EQ(basisShown(b, t, r), option != 0);
                    // Editing also needs the password flag, and List is never editable.
                    const bool editable = b != ListBasis && option == 2 && pw;
                    EXPECT_EQ(basisEditable(b, t, r, pw), editable);
                }
}

TEST(PriceBases, ListPriceFollowsTradePricesButIsNeverEditable)
{
    EXPECT_FALSE(basisShown(ListBasis, 0, 2));
    EXPECT_TRUE(basisShown(ListBasis, 2, 0));
    EXPECT_FALSE(basisEditable(ListBasis, 2, 0, true));
    EXPECT_FALSE(basisEditable(CostBasis, 2, 0, false));  // no password yet
    EXPECT_FALSE(basisEditable(Retail2Basis, 2, 1, true));
    EXPECT_TRUE(basisShown(Retail2Basis, 0, 2));
    EXPECT_TRUE(basisEditable(Retail2Basis, 0, 2, true));
}

TEST(PriceBases, CurrentBasisStaysWithinTheSevenBases)
{
    CurrentPriceBasis basis;
    basis.set(Retail3Basis);
    EXPECT_EQ(basis.value(), Retail3Basis);
    // A basis outside the seven falls back to List.
    basis.set(9);
    EXPECT_EQ(basis.value(), ListBasis);
}

TEST(PriceBases, StartupWithoutPricesHidesBothAndTheNextSaveStoresIt)
{
    kortest::PricingDatabase database;
    SettingsRecord &s = settings();
    s.TradePrices = DisplayAndAllowChange;
    s.RetailPrices = DisplayWithoutChange;
    s.ShowStartupPrices = true;
    // The stored row now holds trade prices at 2.
    ASSERT_TRUE(SaveSettings(database.connection(), s));
    applyStartupPriceDisplay(s);
    // With startup prices shown, the loaded options are left as they were.
    EXPECT_EQ(s.TradePrices, 2);

    s.ShowStartupPrices = false;
    applyStartupPriceDisplay(s);
    // Without startup prices, both options are hidden in memory only.
    EXPECT_EQ(s.TradePrices, DontDisplay);
    EXPECT_EQ(s.RetailPrices, DontDisplay);
    // The stored value stays 2 until the next save writes 0.
    EXPECT_EQ(database.storedInt("TradePrices"), 2);  // memory only until the next save
    ASSERT_TRUE(SaveSettings(database.connection(), s));
    EXPECT_EQ(database.storedInt("TradePrices"), 0);
    EXPECT_EQ(database.storedInt("RetailPrices"), 0);
    // The settings record is global, so it is reset to keep this test's values out of later tests.
    settings() = SettingsRecord{};
}

}  // namespace
