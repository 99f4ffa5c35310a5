// The catalogue merge on small price lists: what each phase does to categories, product names,
// items, saved-order lines, favourites, prices and offices.
#include "SyncFixture.h"

#include "data/Database.h"
#include "data/Upgrade.h"

#include <gtest/gtest.h>

using namespace synctest;
using kor::sync::CatalogSync;
using kor::sync::RunOutcome;

namespace {

// Builds a sync bound to `ui`, points it at the fixture's update database and price list, and runs
// it once; the sync object is a local, so it is destroyed on return, before any case's check reads
// the price list.
RunOutcome runOn(Catalogue &c, RecordingUi &ui)
{
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(c.updatePath);
    sync.setPriceListPath(c.listPath);
    return sync.RunUpdate();
}

// Reads the first value of a query on the price list as a 64-bit integer, for the `count(*)`
// queries of the checks; bound values go in `params`.
qint64 count(Catalogue &c, const QString &sql, const Params &params = {})
{
    return c.listValue(sql, params).toLongLong();
}

// The column name is spliced into the SQL text with `arg`, because a bound parameter cannot name a
// column; only the item id is bound. The value comes back as a double, and a value that is not
// numeric reads as 0.
double itemValue(Catalogue &c, const QString &column, qint64 itemId)
{
    return c.listValue(QStringLiteral("SELECT %1 FROM Item WHERE ItemID=?1").arg(column), {itemId}).toDouble();
}

// One merge scenario: `arrange` fills both databases before the run, `check` inspects the price
// list after a run that must end as Updated, and the same map carries the ids that `arrange` got
// back to `check`.
struct MergeCase {
    const char *name;
    // Fills both databases and remembers what the check needs.
    std::function<void(Catalogue &, QVariantMap &)> arrange;
    std::function<void(Catalogue &, const QVariantMap &)> check;
};

std::ostream &operator<<(std::ostream &os, const MergeCase &c) { return os << c.name; }

// Each entry becomes its own test, named after its first field, through the instantiation at the
// end of the file.
const MergeCase kCases[] = {
    {"CodePresentTwiceUpdatesEveryRow",
     [](Catalogue &c, QVariantMap &k) {
         const qint64 cat = c.category("Nail Plates");
         const qint64 p1 = c.product(cat, "Gang Nails");
         const qint64 p2 = c.product(cat, "Gang Nails Galvanised");
         k["p1"] = p1;
         k["p2"] = p2;
         // Two price-list rows share code NP1 under two product names, each with its own discount,
         // while the update holds NP1 once.
         k["a"] = c.item({.productId = p1, .code = "NP1", .price = 1.0, .group = "G1", .costPercent = 10});
         k["b"] = c.item({.productId = p2, .code = "NP1", .price = 1.0, .group = "G1", .costPercent = 20});
         c.updateRow({.code = "NP1", .price = 2.0, .category = "Nail Plates", .productName = "Gang Nails",
                      .group = "G2", .article = "Nail plate 50 x 100", .packedNumber = "100", .sortOrder = 3});
     },
     [](Catalogue &c, const QVariantMap &k) {
         // Both rows stay: a code present twice updates every row that carries it, rather than
         // adding or dropping one.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Item WHERE ProductCode='NP1'"), 2);
         for (const char *key : {"a", "b"}) {
             const qint64 id = k[key].toLongLong();
             EXPECT_DOUBLE_EQ(itemValue(c, "Price", id), 2.0);
             EXPECT_DOUBLE_EQ(itemValue(c, "PackedNumber", id), 100);
             EXPECT_DOUBLE_EQ(itemValue(c, "SortOrder", id), 3);
             // Each row moves to the product the update names, Gang Nails, which is `p1`.
             EXPECT_EQ(itemValue(c, "ProductID", id), k["p1"].toLongLong());
             EXPECT_EQ(c.listValue("SELECT [Article&Size] || '/' || ProductGroup FROM Item WHERE ItemID=?1", {id}),
                       "Nail plate 50 x 100/G2");
         }
         // Each row keeps its own discount; the prices follow the new list price.
         EXPECT_DOUBLE_EQ(itemValue(c, "CostPrice", k["a"].toLongLong()), 1.8);
         // Worked numbers: 2.0 less 20% is 1.6, as 2.0 less 10% gives the 1.8 above.
         EXPECT_DOUBLE_EQ(itemValue(c, "CostPrice", k["b"].toLongLong()), 1.6);
         // The second product name lost its only item to the first and goes.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Product WHERE ProductID=?1", {k["p2"]}), 0);
     }},

    {"ObsoleteItemsGoWithTheirOrderLinesAndFavouritesButUserItemsStay",
     [](Catalogue &c, QVariantMap &k) {
         const qint64 cat = c.category("Brackets");
         const qint64 p = c.product(cat, "Angle Brackets");
         k["p"] = p;
         k["keep"] = c.item({.productId = p, .code = "AB10"});
         k["gone"] = c.item({.productId = p, .code = "AB20"});
         // A second catalogue item whose code differs from AB20 only in case; the update lists
         // neither of them.
         k["gone2"] = c.item({.productId = p, .code = "ab20"});
         k["mine"] = c.item({.productId = p, .code = "MINE-1", .userDefined = true});
         // A customer's own item with the same code as an obsolete one, to show that the code
         // alone does not remove it.
         k["mineShared"] = c.item({.productId = p, .code = "AB20", .userDefined = true});
         // Every item gets one line in saved order 7 and one favourite, so each check below
         // expects exactly 0 or 1 of each.
         for (const char *key : {"keep", "gone", "gone2", "mine", "mineShared"}) {
             c.orderLine(7, k[key].toLongLong(), 3);
             c.favourite(p, k[key].toLongLong());
         }
         c.updateRow({.code = "AB10", .category = "Brackets", .productName = "Angle Brackets"});
     },
     [](Catalogue &c, const QVariantMap &k) {
         for (const char *key : {"gone", "gone2"}) {
             const QVariant id = k[key];
             // The key after `<<` names which item failed.
             EXPECT_EQ(count(c, "SELECT count(*) FROM Item WHERE ItemID=?1", {id}), 0) << key;
             EXPECT_EQ(count(c, "SELECT count(*) FROM OrderRecord WHERE ItemID=?1", {id}), 0) << key;
             EXPECT_EQ(count(c, "SELECT count(*) FROM Favourites WHERE ItemID=?1", {id}), 0) << key;
         }
         // The customer's own items are never obsolete, even when one shares an obsolete code.
         for (const char *key : {"keep", "mine", "mineShared"}) {
             const QVariant id = k[key];
             EXPECT_EQ(count(c, "SELECT count(*) FROM Item WHERE ItemID=?1", {id}), 1) << key;
             EXPECT_EQ(count(c, "SELECT count(*) FROM OrderRecord WHERE ItemID=?1", {id}), 1) << key;
             EXPECT_EQ(count(c, "SELECT count(*) FROM Favourites WHERE ItemID=?1", {id}), 1) << key;
         }
     }},

    {"NewItemTakesThePercentagesOfTheOldestItemOfItsGroup",
     [](Catalogue &c, QVariantMap &k) {
         const qint64 cat = c.category("Hangers");
         const qint64 p = c.product(cat, "Joist Hangers");
         k["p"] = p;
         // JH1 is inserted first, so it is the group's oldest item; JH2's different percentages
         // show that the newest one is not taken.
         c.item({.productId = p, .code = "JH1", .group = "JH", .costPercent = 10, .retailPercent = 40});
         c.item({.productId = p, .code = "JH2", .group = "JH", .costPercent = 25, .retailPercent = 60});
         c.updateRow({.code = "JH1", .category = "Hangers", .productName = "Joist Hangers", .group = "JH"});
         c.updateRow({.code = "JH2", .category = "Hangers", .productName = "Joist Hangers", .group = "JH"});
         // JH3's group is written in lower case and still finds JH, and its packed number is text
         // that the check expects to read back as 25.
         c.updateRow({.code = "JH3", .price = 20.0, .category = "Hangers", .productName = "Joist Hangers",
                      .group = "jh", .prontoCode = "P-JH3", .packedNumber = "25 per box", .sortOrder = 9});
     },
     [](Catalogue &c, const QVariantMap &k) {
         const qint64 id = c.listValue("SELECT ItemID FROM Item WHERE ProductCode='JH3'").toLongLong();
         ASSERT_GT(id, 0);
         EXPECT_DOUBLE_EQ(itemValue(c, "CostPercent", id), 10);
         // Worked numbers: the list price of 20 less JH1's 10% cost discount is 18.0.
         EXPECT_DOUBLE_EQ(itemValue(c, "CostPrice", id), 18.0);
         EXPECT_DOUBLE_EQ(itemValue(c, "Retail1Percent", id), 40);
         EXPECT_DOUBLE_EQ(itemValue(c, "Retail5Percent", id), 40);
         // The retail price builds on the cost price: 18.0 raised by 40% is 25.2.
         EXPECT_DOUBLE_EQ(itemValue(c, "Retail3Price", id), 25.2);
         EXPECT_DOUBLE_EQ(itemValue(c, "Price", id), 20.0);
         EXPECT_EQ(itemValue(c, "ProductID", id), k["p"].toLongLong());
         EXPECT_DOUBLE_EQ(itemValue(c, "PackedNumber", id), 25);
         EXPECT_DOUBLE_EQ(itemValue(c, "SortOrder", id), 9);
         // The four columns are joined into one string, so "001P-JH3" means Repeated 0,
         // UserDefined 0, ShowPrice 1, then the update's Pronto code.
         EXPECT_EQ(c.listValue("SELECT Repeated || UserDefined || ShowPrice || ProntoCode FROM Item WHERE ItemID=?1",
                               {id}),
                   "001P-JH3");
     }},

    {"NewItemOfAGroupWithoutItemsHasNoPercentages",
     [](Catalogue &c, QVariantMap &) {
         // Group ZZ has no items in the price list, and ZZ2 has no group at all.
         c.updateRow({.code = "ZZ1", .price = 12.34, .category = "Misc", .productName = "Sundries", .group = "ZZ"});
         c.updateRow({.code = "ZZ2", .price = 5.0, .category = "Misc", .productName = "Sundries"});
     },
     [](Catalogue &c, const QVariantMap &) {
         for (const char *code : {"ZZ1", "ZZ2"}) {
             const qint64 id = c.listValue("SELECT ItemID FROM Item WHERE ProductCode=?1", {code}).toLongLong();
             ASSERT_GT(id, 0) << code;
             const double price = itemValue(c, "Price", id);
             // With every percentage 0, the cost price and each of the five retail prices equal
             // the list price.
             for (const char *col : {"CostPrice", "Retail1Price", "Retail2Price", "Retail3Price", "Retail4Price",
                                     "Retail5Price"})
                 EXPECT_DOUBLE_EQ(itemValue(c, col, id), price) << code << " " << col;
             EXPECT_EQ(count(c, "SELECT count(*) FROM Item WHERE ItemID=?1 AND CostPercent=0 AND Retail1Percent=0 "
                                "AND Retail5Percent=0", {id}),
                       1);
         }
     }},

    {"CategoryOnlyInTheUpdateIsAddedOnce",
     [](Catalogue &c, QVariantMap &) {
         // The price list already holds Brackets; the update writes it as BRACKETS and adds
         // Bracing, which three rows name under two product names.
         c.category("Brackets");
         c.updateRow({.code = "BR1", .category = "Bracing", .productName = "Strap Brace"});
         c.updateRow({.code = "BR2", .category = "Bracing", .productName = "Strap Brace"});
         c.updateRow({.code = "BR3", .category = "Bracing", .productName = "Tension Brace"});
         c.updateRow({.code = "BR4", .category = "BRACKETS", .productName = "Strap Brace"});
         c.updateProduct("Bracing", "Strap Brace");
         c.updateProduct("Bracing", "Tension Brace");
     },
     [](Catalogue &c, const QVariantMap &) {
         // Bracing is created only once, although three update rows name it.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Category WHERE Category='Bracing'"), 1);
         // Names are matched ignoring case, as the engine compares text.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Category"), 2);
         // Two products under Bracing, Strap Brace and Tension Brace, hold the three items BR1 to
         // BR3.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Product p JOIN Category c ON c.CategoryID=p.CategoryID "
                            "WHERE c.Category='Bracing'"),
                   2);
         EXPECT_EQ(count(c, "SELECT count(*) FROM Item i JOIN Product p ON p.ProductID=i.ProductID JOIN Category c "
                            "ON c.CategoryID=p.CategoryID WHERE c.Category='Bracing'"),
                   3);
         // Strap Brace is a product under Bracing and also under Brackets, so one name gives two
         // product rows.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Product WHERE ProductName='Strap Brace'"), 2);
     }},

    {"EmptyCategoryOrNameGivesNewItemsNoProductAndLeavesExistingOnes",
     [](Catalogue &c, QVariantMap &k) {
         const qint64 cat = c.category("Screws");
         k["p"] = c.product(cat, "Batten Screws");
         k["old"] = c.item({.productId = k["p"].toLongLong(), .code = "SC1"});
         // SC1 is already in the price list, so it keeps its product and only takes the new price.
         c.updateRow({.code = "SC1", .price = 3.0});  // no category, no name
         c.updateRow({.code = "SC2", .productName = "Batten Screws"});
         c.updateRow({.code = "SC3", .category = "Screws"});
         // SC4 is written directly with empty strings, where the rows above leave the category or
         // name unset.
         c.update().exec("INSERT INTO Item (ProductCode, Price, Category, ProductName) VALUES ('SC4', 1, '', '')");
     },
     [](Catalogue &c, const QVariantMap &k) {
         EXPECT_EQ(itemValue(c, "ProductID", k["old"].toLongLong()), k["p"].toLongLong());
         EXPECT_DOUBLE_EQ(itemValue(c, "Price", k["old"].toLongLong()), 3.0);
         // ProductID 0 marks a new item that has no product to go under.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Item WHERE ProductCode IN ('SC2','SC3','SC4') AND ProductID=0"), 3);
         // No category or product is created from an empty or missing name.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Category WHERE Category=''"), 0);
         EXPECT_EQ(count(c, "SELECT count(*) FROM Product WHERE ProductName='' OR ProductName IS NULL"), 0);
     }},

    {"ProductNameLeftWithoutItemsIsRemoved",
     [](Catalogue &c, QVariantMap &k) {
         const qint64 cat = c.category("Connectors");
         k["old"] = c.product(cat, "Old Range");
         // A product that never had items is removed together with the one that lost its only
         // item.
         k["empty"] = c.product(cat, "Never Used");
         k["keep"] = c.product(cat, "Current Range");
         k["nocode"] = c.product(cat, "Uncoded");
         c.item({.productId = k["old"].toLongLong(), .code = "OLD1"});
         c.item({.productId = k["keep"].toLongLong(), .code = "CUR1"});
         // An item without a code is never matched, so never obsolete: its product stays.
         c.item({.productId = k["nocode"].toLongLong()});
         c.updateRow({.code = "CUR1", .category = "Connectors", .productName = "Current Range"});
     },
     [](Catalogue &c, const QVariantMap &k) {
         EXPECT_EQ(count(c, "SELECT count(*) FROM Product WHERE ProductID IN (?1, ?2)", {k["old"], k["empty"]}), 0);
         EXPECT_EQ(count(c, "SELECT count(*) FROM Product WHERE ProductID IN (?1, ?2)", {k["keep"], k["nocode"]}), 2);
         // The uncoded item itself survives, which is what keeps its product.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Item WHERE ProductCode IS NULL"), 1);
     }},

    {"UserDefinedItemsKeepPercentagesButPricesAreRecomputed",
     [](Catalogue &c, QVariantMap &k) {
         const qint64 cat = c.category("Own");
         const qint64 p = c.product(cat, "Own Products");
         k["mine"] = c.item({.productId = p, .code = "OWN-1", .price = 10.25, .costPercent = 50,
                             .retailPercent = 10, .userDefined = true});
         // The update does not list OWN-1, so only the recomputation of prices touches it.
         c.updateRow({.code = "X1", .category = "Other", .productName = "Other"});
     },
     [](Catalogue &c, const QVariantMap &k) {
         const qint64 id = k["mine"].toLongLong();
         EXPECT_DOUBLE_EQ(itemValue(c, "Price", id), 10.25);
         EXPECT_DOUBLE_EQ(itemValue(c, "CostPercent", id), 50);
         EXPECT_DOUBLE_EQ(itemValue(c, "CostPrice", id), 5.12);  // 5.125: the half goes to the even cent
         EXPECT_DOUBLE_EQ(itemValue(c, "Retail1Percent", id), 10);
         // The retail price builds on the rounded cost price: 5.12 raised by 10% is 5.632, which
         // rounds to 5.63.
         EXPECT_DOUBLE_EQ(itemValue(c, "Retail1Price", id), 5.63);  // 5.632
         EXPECT_DOUBLE_EQ(itemValue(c, "Retail5Price", id), 5.63);
     }},

    {"ProntoCodeIsOnlyReplacedByANonEmptyOne",
     [](Catalogue &c, QVariantMap &) {
         const qint64 p = c.product(c.category("Plates"), "Plates");
         c.item({.productId = p, .code = "PL1", .prontoCode = "OLD-PL1"});
         c.item({.productId = p, .code = "PL2", .prontoCode = "OLD-PL2"});
         // PL1's update row carries no Pronto code, so the old one must survive.
         c.updateRow({.code = "PL1", .category = "Plates", .productName = "Plates"});
         c.updateRow({.code = "PL2", .category = "Plates", .productName = "Plates", .prontoCode = "NEW-PL2"});
     },
     [](Catalogue &c, const QVariantMap &) {
         EXPECT_EQ(c.listValue("SELECT ProntoCode FROM Item WHERE ProductCode='PL1'"), "OLD-PL1");
         EXPECT_EQ(c.listValue("SELECT ProntoCode FROM Item WHERE ProductCode='PL2'"), "NEW-PL2");
     }},

    {"CodesMatchIgnoringCase",
     [](Catalogue &c, QVariantMap &k) {
         const qint64 p = c.product(c.category("Plates"), "Plates");
         k["id"] = c.item({.productId = p, .code = "ab-12", .price = 4.0});
         // The update's code differs only in case, so the existing row is updated in place.
         c.updateRow({.code = "AB-12", .price = 4.5, .category = "Plates", .productName = "Plates"});
     },
     [](Catalogue &c, const QVariantMap &k) {
         // One row means no new item was added for AB-12, and ab-12 was not removed as obsolete.
         EXPECT_EQ(count(c, "SELECT count(*) FROM Item"), 1);
         EXPECT_DOUBLE_EQ(itemValue(c, "Price", k["id"].toLongLong()), 4.5);
     }},

    {"MelbourneAndPerthTakeTheMelbourneOfficeDetails",
     [](Catalogue &c, QVariantMap &) { c.updateRow({.code = "X1", .category = "C", .productName = "P"}); },
     [](Catalogue &c, const QVariantMap &) {
         // The expected details come from the upgrade data's current contacts, taking the entry
         // whose office is Melbourne.
         kor::upgrade_values::OfficeContact melbourne;
         for (const auto &o : kor::upgrade_values::currentOfficeContacts())
             if (o.office == "Melbourne")
                 melbourne = o;
         // This guard stops the check from passing by comparing empty fields with empty fields.
         ASSERT_FALSE(melbourne.address.isEmpty());
         for (const char *office : {"Melbourne", "Perth"}) {
             const auto row = c.list().query("SELECT Address, Telephone, Fax, Email FROM KorvoOffice WHERE Office=?1",
                                             {office});
             ASSERT_EQ(row.rowCount(), 1);
             EXPECT_EQ(row.at(0, 0), melbourne.address) << office;
             EXPECT_EQ(row.at(0, 1), melbourne.telephone) << office;
             EXPECT_EQ(row.at(0, 2), melbourne.fax) << office;
             EXPECT_EQ(row.at(0, 3), melbourne.email) << office;
         }
         // Sydney's row is left as the fixture wrote it.
         EXPECT_EQ(c.listValue("SELECT Telephone FROM KorvoOffice WHERE Office='Sydney'"), "old phone");
     }},

    {"PriceDateIsRecordedSoItReadsBackAsTheUpdateDate",
     [](Catalogue &c, QVariantMap &) {
         c.updateRow({.code = "X1", .category = "C", .productName = "P"});
         c.setUpdateDate("2024-06-01");
     },
     [](Catalogue &c, const QVariantMap &) {
         // The stored date carries a time of midnight, so it reads back as the update's date.
         EXPECT_EQ(c.listValue("SELECT PricesUpdatedOn FROM Settings"), "2024-06-01 00:00:00");
     }},
};

class MergeCases : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeCases, MergesAsExpected)
{
    const MergeCase &mc = GetParam();
    Catalogue c;
    QVariantMap keys;
    mc.arrange(c, keys);
    RecordingUi ui;
    // The assert stops the case before its check when the run did not end as Updated, and prints
    // the run's last message.
    ASSERT_EQ(runOn(c, ui), RunOutcome::Updated) << ui.lastMessage().toStdString();
    EXPECT_EQ(ui.lastMessage(), "Price List database updated successfully!");
    mc.check(c, keys);
}

// Each case's name becomes its test name, so a failure names the scenario.
INSTANTIATE_TEST_SUITE_P(Catalogue, MergeCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MergeCase> &info) { return std::string(info.param.name); });

}  // namespace
