// What a run checks before it changes anything: malformed update databases are refused whole with
// the price list's file untouched, items at the limits are taken, a catalogue that would remove much
// of the price list is asked about, and prices beyond what the price list holds are never written.
#include "SyncFixture.h"

#include "catalogsync/CatalogCheck.h"
#include "data/Database.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

#include <limits>

using namespace synctest;
using kor::sync::CatalogSync;
using kor::sync::RunOutcome;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The bytes of the price list's file once everything the fixture wrote is in it.
QByteArray fileHash(Catalogue &c)
{
    c.list().scalar("PRAGMA wal_checkpoint(TRUNCATE)");
    QFile f(c.listPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// A price list with saved-order lines and favourites, and two good update rows (rows 1 and 2 of
// the update database): every malformed row below comes after them, from row 3 on.
void fillGood(Catalogue &c)
{
    const qint64 p = c.product(c.category("Nail Plates"), "Gang Nails");
    const qint64 a = c.item({.productId = p, .code = "GN1", .price = 1.0, .group = "GN", .costPercent = 10});
    const qint64 b = c.item({.productId = p, .code = "GN2", .price = 2.0, .group = "GN", .costPercent = 10});
    c.orderLine(1, a, 5);
    c.orderLine(1, b, 2);
    c.favourite(p, a);
    c.updateRow({.code = "GN1", .price = 1.1, .category = "Nail Plates", .productName = "Gang Nails", .group = "GN"});
    c.updateRow({.code = "NEW1", .price = 3.0, .category = "Bracing", .productName = "Strap Brace", .group = "GN"});
    c.updateProduct("Nail Plates", "Gang Nails");  // ProductID 1 of the update database
    c.updateProduct("Bracing", "Strap Brace");     // ProductID 2
}

// An update row written as given, so that missing and ill-typed values can be made.
struct RawRow {
    QVariant code;
    QVariant price = 5.0;
    QVariant productId = QVariant();
    QVariant productName = QStringLiteral("Strap Brace");
    QVariant category = QStringLiteral("Bracing");
    QVariant packedNumber = QStringLiteral("10");
};

void addRaw(Catalogue &c, const RawRow &r)
{
    c.update().exec("INSERT INTO Item (ProductCode, Price, ProductID, ProductName, Category, PackedNumber, "
                    "[Article&Size], PackedForm, SortOrder) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'Article', 'Box', 1)",
                    {r.code, r.price, r.productId, r.productName, r.category, r.packedNumber});
}

struct MalformedCase {
    const char *name;
    std::vector<RawRow> rows;
    // The message's line for the problem: what is wrong, how many, the first rows.
    const char *line;
};

std::ostream &operator<<(std::ostream &os, const MalformedCase &c) { return os << c.name; }

const MalformedCase kMalformed[] = {
    {"NullCodes",
     {{.code = QVariant()}, {.code = QVariant()}},
     "Items without a product code: 2 (row 3, row 4)"},
    {"EmptyAndBlankCodes",
     {{.code = ""}, {.code = "   "}},
     "Items without a product code: 2 (row 3, row 4)"},
    {"ManyNullCodesShowTheFirstFive",
     {{}, {}, {}, {}, {}, {}, {}},
     "Items without a product code: 7 (row 3, row 4, row 5, row 6, row 7, ...)"},
    {"NullPrice", {{.code = "TB150", .price = QVariant()}}, "Items without a price: 1 (TB150)"},
    {"NegativePrice",
     {{.code = "NEG1", .price = -5.0}},
     "Items whose price is not a number from 0 to 9999999.99: 1 (NEG1)"},
    {"InfinitePrices",
     {{.code = "INF1", .price = kInfinity}, {.code = "INF2", .price = -kInfinity}},
     "Items whose price is not a number from 0 to 9999999.99: 2 (INF1, INF2)"},
    {"PriceBeyondThePriceList",
     {{.code = "BIG1", .price = 10000000.0}},
     "Items whose price is not a number from 0 to 9999999.99: 1 (BIG1)"},
    {"TextPrices",
     {{.code = "TXT1", .price = "abc"}, {.code = "TXT2", .price = "12,50"}},
     "Items whose price is not a number from 0 to 9999999.99: 2 (TXT1, TXT2)"},
    {"OverLongName",
     {{.code = "LONG1", .productName = QString(101, QLatin1Char('n'))}},
     "Items with a product name longer than 100 characters: 1 (LONG1)"},
    {"OverLongCode",
     {{.code = QString(21, QLatin1Char('C'))}},
     "Items with a product code longer than 20 characters: 1 (row 3)"},
    {"PackedNumberBeyondAWholeNumber",
     {{.code = "PK1", .packedNumber = "99999999999"}},
     "Items whose packed number or sort order is not a whole number from -2147483648 to 2147483647: 1 (PK1)"},
};

class MalformedUpdate : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedUpdate, IsRefusedWholeBeforeThePriceListChanges)
{
    const MalformedCase &mc = GetParam();
    Catalogue c;
    fillGood(c);
    for (const RawRow &r : mc.rows)
        addRaw(c, r);
    const QString before = dump(c.listPath);
    const QByteArray bytesBefore = fileHash(c);

    RecordingUi ui;
    RunOutcome outcome;
    {
        CatalogSync sync(ui);
        sync.setUpdateDatabasePath(c.updatePath);
        sync.setPriceListPath(c.listPath);
        outcome = sync.RunUpdate();
    }  // its connections closed

    EXPECT_EQ(outcome, RunOutcome::UpdateDatabaseInvalid);
    ASSERT_EQ(ui.messages.size(), 1);
    const QString text = ui.lastMessage();
    EXPECT_EQ(ui.messages[0].kind, kor::sync::MessageKind::Warning);
    EXPECT_TRUE(text.contains("\"" + c.updatePath + "\"")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(mc.line))) << text.toStdString();
    EXPECT_TRUE(text.endsWith("The Price List database has not been changed.")) << text.toStdString();
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_EQ(fileHash(c), bytesBefore);
    EXPECT_EQ(dump(c.listPath), before);
}

INSTANTIATE_TEST_SUITE_P(Refused, MalformedUpdate, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.name); });

TEST(CatalogCheck, EveryProblemOfOneFileIsNamedInOneMessage)
{
    Catalogue c;
    fillGood(c);
    addRaw(c, {.code = QVariant(), .price = QVariant()});  // row 3: no code and no price
    addRaw(c, {.code = "NEG1", .price = -5.0});

    RecordingUi ui;
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(c.updatePath);
    sync.setPriceListPath(c.listPath);
    EXPECT_EQ(sync.RunUpdate(), RunOutcome::UpdateDatabaseInvalid);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastMessage(),
              "The update database \"" + c.updatePath +
                  "\" cannot be used: some of its items are incomplete or do not fit the price list.\n"
                  "\nItems without a product code: 1 (row 3)"
                  "\nItems without a price: 1 (row 3)"
                  "\nItems whose price is not a number from 0 to 9999999.99: 1 (NEG1)"
                  "\n\nThe Price List database has not been changed.");
}

TEST(CatalogCheck, ItemsAtTheLimitsAreMerged)
{
    Catalogue c;
    fillGood(c);
    const QString code20 = QString(20, QLatin1Char('C'));
    const QString name100 = QString(100, QLatin1Char('n'));
    addRaw(c, {.code = code20, .price = 9999999.99, .productName = name100});
    addRaw(c, {.code = "FREE1", .price = 0.0, .productId = 0});
    // A reference to the update's own product, its names in another case.
    addRaw(c, {.code = "REF1", .price = 2.5, .productId = 2, .productName = "STRAP BRACE", .category = "bracing"});

    RecordingUi ui;
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(c.updatePath);
    sync.setPriceListPath(c.listPath);
    ASSERT_EQ(sync.RunUpdate(), RunOutcome::Updated) << ui.lastMessage().toStdString();
    EXPECT_DOUBLE_EQ(c.listValue("SELECT Price FROM Item WHERE ProductCode=?1", {code20}).toDouble(), 9999999.99);
    EXPECT_DOUBLE_EQ(c.listValue("SELECT Retail5Price FROM Item WHERE ProductCode='FREE1'").toDouble(), 0.0);
    EXPECT_EQ(c.listValue("SELECT count(*) FROM Product WHERE ProductName=?1", {name100}).toInt(), 1);
}

// The demo catalogue shipped with the programs (one of its codes is listed twice, alike) passes the
// check it will meet.
TEST(CatalogCheck, TheShippedDemoCatalogueIsTaken)
{
    kortest::TempFolder dir;
    const QString path = dir.file("KorProducts.db");
    createDatabase(path, "products_schema.sql");
    QFile script(QStringLiteral(KOR_SOURCE_DIR "/db/demo_products.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    kor::db::Connection update;
    update.open(path, kor::databasePassword(), kor::db::OpenMode::ReadWrite);
    update.execScript(QString::fromUtf8(script.readAll()));

    EXPECT_TRUE(kor::sync::tableProblems(update).isEmpty());
    const kor::sync::CatalogReview review = kor::sync::reviewUpdateDatabase(update);
    EXPECT_GT(review.items, 500);
    EXPECT_TRUE(review.acceptable()) << kor::sync::refusalText(path, review).toStdString();
}

// ---------------------------------------------------------------- a large removal

// A price list of `catalogueItems` catalogue items (C01, C02, ...) and one item of the customer's
// own; the update lists all but the first `dropped` of them, and one new item.
void fillRemoval(Catalogue &c, int catalogueItems, int dropped)
{
    const qint64 p = c.product(c.category("Nail Plates"), "Gang Nails");
    c.updateRow({.code = "NEWITEM", .price = 3.0, .category = "Nail Plates", .productName = "Gang Nails"});
    for (int i = 1; i <= catalogueItems; ++i) {
        const QString code = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        const qint64 id = c.item({.productId = p, .code = code, .price = 1.0});
        c.orderLine(1, id, 1);
        if (i > dropped)
            c.updateRow({.code = code, .price = 2.0, .category = "Nail Plates", .productName = "Gang Nails"});
    }
    c.item({.productId = p, .code = "MINE", .userDefined = true});
}

TEST(LargeRemoval, AnsweredNoLeavesThePriceListAsItWas)
{
    Catalogue c;
    fillRemoval(c, 12, 10);  // 10 of 13 items would go
    const QString before = dump(c.listPath);
    const QByteArray bytesBefore = fileHash(c);

    RecordingUi ui;
    ui.answers = {false};
    {
        CatalogSync sync(ui);
        sync.setUpdateDatabasePath(c.updatePath);
        sync.setPriceListPath(c.listPath);
        EXPECT_EQ(sync.RunUpdate(), RunOutcome::Declined);
    }
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions[0].caption, "Many Items Removed");
    EXPECT_EQ(ui.questions[0].text,
              "The update database \"" + c.updatePath +
                  "\" no longer lists 10 of the 13 items of the Price List database (C01, C02, C03, C04, C05, ...).  "
                  "The update removes them, with their lines in saved orders and their favourites.\n"
                  "Do you still want to update?");
    EXPECT_EQ(ui.lastMessage(), "Price List database update cancelled.");
    EXPECT_EQ(fileHash(c), bytesBefore);
    EXPECT_EQ(dump(c.listPath), before);
}

TEST(LargeRemoval, AnsweredYesRemovesTheItems)
{
    Catalogue c;
    fillRemoval(c, 12, 10);
    RecordingUi ui;
    ui.answers = {true};
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(c.updatePath);
    sync.setPriceListPath(c.listPath);
    EXPECT_EQ(sync.RunUpdate(), RunOutcome::Updated) << ui.lastMessage().toStdString();
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.lastMessage(), "Price List database updated successfully!");
    EXPECT_EQ(c.listValue("SELECT group_concat(ProductCode, ',') FROM (SELECT ProductCode FROM Item ORDER BY ItemID)"),
              "C11,C12,MINE,NEWITEM");
    EXPECT_EQ(c.listValue("SELECT count(*) FROM OrderRecord").toInt(), 2);
}

struct RemovalCase {
    int catalogueItems;
    int dropped;
    bool asks;
};

std::ostream &operator<<(std::ostream &os, const RemovalCase &c)
{
    return os << c.dropped << " of " << c.catalogueItems + 1 << " items";
}

class RemovalSize : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemovalSize, AsksOnlyWhenMoreThanAQuarterGoes)
{
    const RemovalCase rc = GetParam();
    Catalogue c;
    fillRemoval(c, rc.catalogueItems, rc.dropped);
    RecordingUi ui;
    ui.answers = {true};
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(c.updatePath);
    sync.setPriceListPath(c.listPath);
    EXPECT_EQ(sync.RunUpdate(), RunOutcome::Updated) << ui.lastMessage().toStdString();
    EXPECT_EQ(ui.questions.size(), rc.asks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Quarter, RemovalSize,
                         ::testing::Values(RemovalCase{39, 10, false},   // 10 of 40: a quarter exactly
                                           RemovalCase{38, 10, true},    // 10 of 39
                                           RemovalCase{10, 9, false},    // 9 of 11: too few to ask about
                                           RemovalCase{10, 10, true}));  // every catalogue item

// ---------------------------------------------------------------- computed prices

TEST(ComputedPrices, BeyondWhatThePriceListHoldsStopTheRunUnchanged)
{
    Catalogue c;
    fillGood(c);
    // The customer's own percentages: a discount and a mark-up that give no usable price.
    c.list().exec("UPDATE Item SET CostPercent=?1 WHERE ProductCode='GN1'", {-1e9});
    c.list().exec("UPDATE Item SET Retail3Percent=?1 WHERE ProductCode='GN2'", {kInfinity});
    c.updateRow({.code = "GN2", .price = 2.0, .category = "Nail Plates", .productName = "Gang Nails", .group = "GN"});
    const QString before = dump(c.listPath);
    const QByteArray bytesBefore = fileHash(c);

    RecordingUi ui;
    {
        CatalogSync sync(ui);
        sync.setUpdateDatabasePath(c.updatePath);
        sync.setPriceListPath(c.listPath);
        EXPECT_EQ(sync.RunUpdate(), RunOutcome::Cancelled);
    }
    ASSERT_EQ(ui.messages.size(), 2);
    const QString text = ui.messages[0].text;
    // NEW1 is new in group GN and takes the discount of the group's oldest item, GN1.
    EXPECT_TRUE(text.contains("of 3 items of the price list give prices that are not numbers from -9999999.99 to "
                              "9999999.99 (GN1, GN2, NEW1)"))
        << text.toStdString();
    EXPECT_EQ(ui.messages[1].text, "Price List database update cancelled.  Changes are ignored.");
    EXPECT_EQ(fileHash(c), bytesBefore);
    EXPECT_EQ(dump(c.listPath), before);
}

}  // namespace
