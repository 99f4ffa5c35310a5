// The two rounding rules of the prices, each against values worked by hand. The database's Round
// rounds the decimal value of the number it is given; RoundTo1Cent rounds a single's 7-digit text.
// They are different rules on purpose and may differ in the last cent of prices of $1000 and above.
#include "pricing/PriceRules.h"
#include "PricingFixture.h"

#include <cmath>

using namespace kor;

namespace {

struct RuleRoundCase {
    double value;
    int places;
    double expected;
    const char *why;
};

// Round(value, places) in SQL, as the merge and the prices update run it.
class DatabaseRound : public ::testing::TestWithParam<RuleRoundCase> {};

TEST_P(DatabaseRound, RoundsTheDecimalValueHalvesToEven)
{
    kortest::PricingDatabase database;
    const RuleRoundCase &c = GetParam();
    const double got =
        database.connection().scalar(QStringLiteral("SELECT Round(?, ?)"), {c.value, c.places}).toDouble();
    EXPECT_DOUBLE_EQ(got, c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, DatabaseRound,
    ::testing::Values(
        // 1072.95 | 475: the rest is below half a cent.
        RuleRoundCase{1072.95475, 2, 1072.95, "640.57 with a 67.5 % mark-up"},
        // 1389.96 | 525: above half a cent.
        RuleRoundCase{1389.96525, 2, 1389.97, "rest 525 rounds up"},
        // 1139.91 | 45: below half a cent.
        RuleRoundCase{1139.9145, 2, 1139.91, "rest 45 rounds down"},
        // Exact halves go to the even neighbour, whichever side of the half the binary value lies.
        RuleRoundCase{0.125, 2, 0.12, "half, 2 is even"}, RuleRoundCase{0.375, 2, 0.38, "half, 7 is odd"},
        RuleRoundCase{-0.375, 2, -0.38, "negative values round symmetrically"},
        RuleRoundCase{2.675, 2, 2.68, "half, 7 is odd (the binary value lies just below 2.675)"},
        RuleRoundCase{9.345, 2, 9.34, "half, 4 is even (the binary value lies just above 9.345)"},
        RuleRoundCase{123456.785, 2, 123456.78, "half, 8 is even"},
        RuleRoundCase{114548.7695, 2, 114548.77, "rest 95 rounds up"}, RuleRoundCase{2.5, 0, 2.0, "whole number, half"},
        RuleRoundCase{3.5, 0, 4.0, "whole number, half"}, RuleRoundCase{1.13, 2, 1.13, "nothing to round"}));

TEST(DatabaseRoundStatements, TheMergeAndThePricesUpdateRoundTheirProductsOnce)
{
    kortest::PricingDatabase database;
    db::Connection &c = database.connection();
    c.exec(QStringLiteral("INSERT INTO Item (ItemID, ProductID, Price, CostPrice, CostPercent, Retail1Percent) "
                          "VALUES (1, 7, 1000, 640.57, 35.943, 67.5), (2, 8, 1000, 829.83, 17.017, 0)"));
    // The merge's mark-up statement: 640.57 x 167.5 / 100 = 1072.95475.
    c.exec(QStringLiteral("UPDATE Item SET Retail1Price = %1 WHERE ItemID = 1").arg(sqlRetailFromStoredMarkup(1)));
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT Retail1Price FROM Item WHERE ItemID = 1")).toDouble(), 1072.95);
    // The prices update's factor statement: 829.83 x 1.675 = 1389.96525, 1389.97.
    c.exec(QStringLiteral("UPDATE Item SET Retail2Price = %1 WHERE ProductID = ?").arg(sqlRetailFromFactor()),
           {retailFactor(67.5), 8});
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT Retail2Price FROM Item WHERE ItemID = 2")).toDouble(), 1389.97);
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT Round(NULL, 2)")).isNull());
}

struct SingleCase {
    float value;
    double expected;
    const char *why;
};

class RoundTo1CentRule : public ::testing::TestWithParam<SingleCase> {};

TEST_P(RoundTo1CentRule, RoundsTheSinglesSevenDigitText)
{
    const SingleCase &c = GetParam();
    EXPECT_DOUBLE_EQ(moneyValue(RoundTo1Cent(c.value)), c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, RoundTo1CentRule,
    ::testing::Values(
        // A single holds 1072.95475 as 1072.9547119…, whose 7-digit text 1072.955 is a half: 5 is odd.
        SingleCase{1072.95475f, 1072.96, "1072.955, half, up to the even 6"},
        // 1389.9652099… reads 1389.965: a half, and 6 is already even.
        SingleCase{1389.96525f, 1389.96, "1389.965, half, stays at the even 6"},
        // 1139.9145507… reads 1139.915: a half, 1 is odd.
        SingleCase{1139.9145f, 1139.92, "1139.915, half, up to the even 2"},
        SingleCase{0.125f, 0.12, "half, 2 is even"}, SingleCase{0.375f, 0.38, "half, 7 is odd"},
        SingleCase{-0.375f, -0.38, "negative values round symmetrically"}, SingleCase{1.13f, 1.13, "exact cents"},
        // 1.15 as a single is 1.1499999…; its text 1.15 has nothing to round.
        SingleCase{1.15f, 1.15, "representation noise removed"}));

}  // namespace
