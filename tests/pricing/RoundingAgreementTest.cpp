// The database's Round and RoundTo1Cent must write the same cent amounts: the prices update and
// the catalogue merge compute prices in SQL while the product table computes them in the program,
// and the two must agree for every price and percentage a user can have.
#include "PriceRules.h"
#include "PricingFixture.h"

#include <QRandomGenerator>
#include <cmath>
#include <vector>

using namespace kor;

namespace {

struct Sample {
    double price;    // list price, or cost price for the mark-up samples
    double percent;  // discount or mark-up
};

// Prices in cents from 1 cent to $99,999.99, spread over every order of magnitude, together
// with whole, one-decimal and unrounded percentages (those the product table derives from a
// typed price), wherever the resulting prices stay below $100,000.
std::vector<Sample> samples()
{
    QRandomGenerator rng(20240601);
    std::vector<Sample> out;
    const double percents[] = {0, 5, 10, 12.5, 20, 25, 27.5, 30, 33, 40, 45, 50, 60, 75, 100, -5, -10, -12.5};
    auto randomPrice = [&rng] {
        const int digits = 1 + int(rng.bounded(7));  // 1..7 digits of cents
        qint64 cents = 1;
        for (int i = 1; i < digits; ++i)
            cents *= 10;
        return double(cents + qint64(rng.bounded(quint32(cents * 9)))) / 100.0;
    };
    while (out.size() < 40000) {
        const size_t i = out.size();
        const double price = randomPrice();
        double percent;
        switch (i % 4) {
        case 0:
            percent = percents[rng.bounded(quint32(std::size(percents)))];
            break;
        case 1:
            percent = double(int(rng.bounded(201)) - 50);
            break;
        case 2:
            percent = double(int(rng.bounded(2001)) - 500) / 10.0;
            break;
        default: {
            // A cost or retail price typed over another price: the unrounded percentage.
            const double other = randomPrice();
            percent = 100.0 - other * 100.0 / price;
            if (percent < -200 || percent > 100)
                percent = std::fmod(percent, 100.0);
        }
        }
        // A single holds cents only below $100,000: larger results cannot agree and are left out.
        if (std::fabs(price * (100 - percent) / 100) < 99999.99 && std::fabs(price * (100 + percent) / 100) < 99999.99)
            out.push_back({price, percent});
    }
    // Every cent from $0.01 to $20.00 at the usual discounts.
    for (int cents = 1; cents <= 2000; ++cents)
        for (double percent : {10.0, 15.0, 25.0, 35.0, 45.0})
            out.push_back({cents / 100.0, percent});
    return out;
}

class RoundingAgreement : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn().exec(QStringLiteral("DELETE FROM Item"));
        db::Transaction t(conn());
        db::Statement insert(conn(), QStringLiteral("INSERT INTO Item (ItemID, Price, CostPrice, CostPercent, "
                                                    "Retail1Percent) VALUES (?, ?, ?, ?, ?)"));
        for (size_t i = 0; i < data.size(); ++i) {
            insert.reset();
            insert.bindAll({qint64(i + 1), data[i].price, data[i].price, data[i].percent, data[i].percent});
            insert.exec();
        }
        t.commit();
    }

    db::Connection &conn() { return database.connection(); }

    // The column per item after `sql`, by ItemID.
    std::vector<double> column(const QString &name)
    {
        std::vector<double> values(data.size());
        const db::ResultSet rs = conn().query(QStringLiteral("SELECT ItemID, %1 FROM Item").arg(name));
        for (int r = 0; r < rs.rowCount(); ++r)
            values[size_t(rs.at(r, 0).toLongLong() - 1)] = rs.at(r, 1).toDouble();
        return values;
    }

    kortest::PricingDatabase database;
    std::vector<Sample> data = samples();
};

TEST_F(RoundingAgreement, MergeCostAndRetailStatementsMatchTheProductTable)
{
    conn().exec(QStringLiteral("UPDATE Item SET CostPrice=%1, Retail1Price=%2")
                    .arg(sqlCostFromStoredDiscount(), sqlRetailFromStoredMarkup(1)));
    // The merge's retail statement reads the cost price it has just written; recompute it from
    // the sample's own price so both sides start from the same cost.
    conn().exec(QStringLiteral("UPDATE Item SET Retail2Price=Round(((Price * (100 + Retail1Percent)) / 100),2)"));
    const auto cost = column(QStringLiteral("CostPrice"));
    const auto retail = column(QStringLiteral("Retail2Price"));
    int disagreements = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const double c = tableCostFromDiscount(data[i].price, data[i].percent);
        const double r = tableRetailFromCost(data[i].price, data[i].percent);
        if (cost[i] != c || retail[i] != r) {
            if (++disagreements <= 10)
                ADD_FAILURE() << "price " << data[i].price << " percent " << data[i].percent << ": database "
                              << cost[i] << " / " << retail[i] << ", program " << c << " / " << r;
        }
    }
    EXPECT_EQ(disagreements, 0) << "of " << data.size();
}

TEST_F(RoundingAgreement, PricesUpdateFactorStatementsMatchTheDialog)
{
    // One statement per sample, as the prices update runs them, with the factor bound.
    {
        db::Transaction t(conn());
        db::Statement cost(conn(), QStringLiteral("UPDATE Item SET CostPrice = %1 WHERE ItemID = ?")
                                       .arg(sqlCostFromFactor()));
        db::Statement retail(conn(), QStringLiteral("UPDATE Item SET Retail1Price = Round(([Price] * ?),2) "
                                                    "WHERE ItemID = ?"));
        for (size_t i = 0; i < data.size(); ++i) {
            cost.reset();
            cost.bindAll({costFactor(data[i].percent), qint64(i + 1)});
            cost.exec();
            retail.reset();
            retail.bindAll({retailFactor(data[i].percent), qint64(i + 1)});
            retail.exec();
        }
        t.commit();
    }
    const auto cost = column(QStringLiteral("CostPrice"));
    const auto retail = column(QStringLiteral("Retail1Price"));
    int disagreements = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const double c = dialogCostFromDiscount(data[i].price, data[i].percent);
        const double r = dialogRetailFromMarkup(data[i].price, data[i].percent);
        if (cost[i] != c || retail[i] != r) {
            if (++disagreements <= 10)
                ADD_FAILURE() << "price " << data[i].price << " percent " << data[i].percent << ": database "
                              << cost[i] << " / " << retail[i] << ", program " << c << " / " << r;
        }
    }
    EXPECT_EQ(disagreements, 0) << "of " << data.size();
}

TEST_F(RoundingAgreement, RetailStatementUsesTheCostItJustWrote)
{
    // The prices update's retail statement runs after its cost statement: a computed retail
    // price follows the new cost of each item.
    conn().exec(QStringLiteral("DELETE FROM Item"));
    conn().exec(QStringLiteral("INSERT INTO Item (ItemID, ProductID, Price) VALUES (1, 7, 20.10), (2, 7, 13.35)"));
    conn().exec(QStringLiteral("UPDATE Item SET CostPrice = %1 WHERE ProductID = ?").arg(sqlCostFromFactor()),
                {costFactor(30), 7});
    conn().exec(QStringLiteral("UPDATE Item SET Retail3Price = %1 WHERE ProductID = ?").arg(sqlRetailFromFactor()),
                {retailFactor(45), 7});
    const auto cost = column(QStringLiteral("CostPrice"));
    const auto retail = column(QStringLiteral("Retail3Price"));
    EXPECT_DOUBLE_EQ(cost[0], 14.07);   // 20.10 x 0.7 = 14.07
    EXPECT_DOUBLE_EQ(cost[1], 9.34);    // 13.35 x 0.7 = 9.345, half to even
    EXPECT_DOUBLE_EQ(retail[0], 20.40); // 14.07 x 1.45 = 20.4015
    EXPECT_DOUBLE_EQ(retail[1], 13.54); // 9.34 x 1.45 = 13.543
    EXPECT_EQ(retail[0], dialogRetailFromMarkup(cost[0], 45));
    EXPECT_EQ(retail[1], dialogRetailFromMarkup(cost[1], 45));
}

TEST(DatabaseRound, RoundsLikeTheProgramsPricesAndKeepsCentsOfLargeValues)
{
    kortest::PricingDatabase database;
    auto round = [&](double v, int places) {
        return database.connection().scalar(QStringLiteral("SELECT Round(?, ?)"), {v, places}).toDouble();
    };
    // Products whose eighth digit decides: the program reads the single's 7-digit text, and the
    // database does the same, so both write the same cent.
    EXPECT_EQ(round(991.23 * 1.15, 2), moneyValue(RoundTo1Cent(float(991.23 * 1.15))));  // 1139.9145
    EXPECT_DOUBLE_EQ(round(991.23 * 1.15, 2), 1139.92);
    EXPECT_DOUBLE_EQ(round(688.38 * 0.892, 2), 614.04);  // 614.03496
    EXPECT_DOUBLE_EQ(round(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(round(-0.375, 2), -0.38);
    EXPECT_DOUBLE_EQ(round(2.5, 0), 2.0);
    // Beyond what a single holds to the cent the database rounds the full value.
    EXPECT_DOUBLE_EQ(round(114548.7695, 2), 114548.77);
    EXPECT_DOUBLE_EQ(round(123456.785, 2), 123456.78);
    EXPECT_TRUE(database.connection().scalar(QStringLiteral("SELECT Round(NULL, 2)")).isNull());
}

}  // namespace
