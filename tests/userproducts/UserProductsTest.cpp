// User-defined items without windows: the item window's arithmetic while the user types, the
// checks on OK, the list's query and columns, and the statements on a small price list.
#include "data/ChangeScope.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "DbFixture.h"
#include "table/KorTableModel.h"
#include "userproducts/UserProducts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace kor;
using namespace kor::userproducts;

namespace {

// ---------------------------------------------------------------- typing

struct TypingCase {
    // Also used by PrintTo and as the instance's name suffix, so it must be a valid test name.
    const char *name;
    // Each pair goes through ItemBoxes::typed in turn, so later entries see what earlier ones
    // wrote.
    std::vector<std::pair<int, QString>> typed;  // box, text, in order
    // Only these boxes are checked; a box left out may hold anything.
    std::map<int, QString> shown;                // what boxes read afterwards
};

// Box numbers of the first, third and fifth retail price and mark-up, looked up once for the case
// table.
const int R1 = retailPriceBox(1), M1 = retailMarkupBox(1), R3 = retailPriceBox(3), M3 = retailMarkupBox(3);
const int R5 = retailPriceBox(5);

// Cost is the list price less the discount, and retail is the cost plus the mark-up. Discount 30
// on 20.00 gives a cost of 14.00, and at the default mark-up of 0 retail 1 is 14.00 too. A cost of
// 10 with mark-ups 50 and 12.5 gives 15.00 and 11.25, while retail 5 stays at the cost and the
// typed list price and discount are left alone. Retail 11.00 on a cost of 7.50 gives
// 11/7.5*100-100 = 46.67, and a 40 % mark-up gives 7.50*1.4 = 10.50.
const TypingCase kTypingCases[] = {
    {"ListPriceGivesTheCostToFiveCents", {{DiscountBox, "30"}, {ListPriceBox, "20.00"}},
     {{CostPriceBox, "14.00"}, {DiscountBox, "30"}, {R1, "14.00"}}},
    // 20.10 less 30 % is 14.07, which goes to 14.05.
    {"ListPriceRoundsTheCostDownToFiveCents", {{DiscountBox, "30"}, {ListPriceBox, "20.10"}}, {{CostPriceBox, "14.05"}}},
    {"DiscountGivesTheCostToTheCent", {{ListPriceBox, "20.10"}, {DiscountBox, "30"}}, {{CostPriceBox, "14.07"}}},
    {"RetailPricesFollowTheCostAndTheDiscountStays",
     {{M1, "50"}, {M3, "12.5"}, {ListPriceBox, "20"}, {DiscountBox, "30"}, {CostPriceBox, "10"}},
     {{ListPriceBox, "20"}, {DiscountBox, "30"}, {CostPriceBox, "10"}, {R1, "15.00"}, {R3, "11.25"}, {R5, "10.00"}}},
    {"RetailPriceGivesItsMarkUp", {{CostPriceBox, "7.50"}, {R1, "11.00"}},
     {{M1, "46.67"}, {CostPriceBox, "7.50"}, {R3, "7.50"}}},
    {"MarkUpGivesItsRetailPrice", {{CostPriceBox, "7.50"}, {M1, "40"}}, {{R1, "10.50"}, {R3, "7.50"}}},
    {"WithoutACostARetailPriceLeavesTheMarkUp", {{M1, "25"}, {R1, "12.00"}}, {{M1, "25"}, {R1, "12.00"}}},
    {"WithoutACostAMarkUpGivesNothing", {{R1, "12.00"}, {M1, "50"}}, {{R1, "0.00"}}},
    {"TypedNumbersAreReadLeniently", {{DiscountBox, "10%"}, {ListPriceBox, " 20 dollars"}}, {{CostPriceBox, "18.00"}}},
    {"EmptyListPriceCountsAsZero", {{DiscountBox, "30"}, {ListPriceBox, ""}}, {{CostPriceBox, "0.00"}}},
};

// Makes gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const TypingCase &c, std::ostream *os) { *os << c.name; }

class TypingCases : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingCases, KeepPricesAndPercentagesConsistent)
{
    // Every case starts from a new item's boxes: discount and mark-ups "0", list price empty.
    ItemBoxes boxes = ItemBoxes::forNewItem();
    for (const auto &[box, text] : GetParam().typed)
        boxes.typed(box, text);
    for (const auto &[box, text] : GetParam().shown)
        EXPECT_EQ(boxes.text(box), text) << "box " << box;
}

// Names each instance after its case, for example
// ItemBoxes/TypingCases.KeepPricesAndPercentagesConsistent/ListPriceGivesTheCostToFiveCents.
INSTANTIATE_TEST_SUITE_P(ItemBoxes, TypingCases, ::testing::ValuesIn(kTypingCases),
                         [](const ::testing::TestParamInfo<TypingCase> &info) { return std::string(info.param.name); });

// typed returns the boxes it rewrote, in the order it wrote them, and never the box typed into, so
// that box keeps the user's text.
TEST(ItemBoxesTyping, OnlyTheChainOfTheTypedBoxIsWrittenAndNeverTheTypedBoxItself)
{
    ItemBoxes boxes = ItemBoxes::forNewItem();
    // A list price rewrites the cost and then five further boxes, in this order.
    const QVector<int> afterList = boxes.typed(ListPriceBox, "20");
    EXPECT_EQ(std::vector<int>(afterList.begin(), afterList.end()),
              (std::vector<int>{CostPriceBox, 8, 10, 12, 14, 16}));
    EXPECT_EQ(boxes.text(ListPriceBox), "20");
    // A retail price rewrites only its own mark-up, not the cost or the list price.
    const QVector<int> afterRetail = boxes.typed(R1, "30");
    EXPECT_EQ(std::vector<int>(afterRetail.begin(), afterRetail.end()), std::vector<int>{M1});
    // The text boxes from ArticleBox to IdNumberBox take part in no arithmetic, so typing into
    // them rewrites nothing.
    for (int b = ArticleBox; b <= IdNumberBox; ++b)
        EXPECT_TRUE(boxes.typed(b, "x").isEmpty()) << b;
}

TEST(ItemBoxesTyping, AMarkUpDerivedFromAPriceKeepsItsPrecision)
{
    ItemBoxes boxes = ItemBoxes::forNewItem();
    boxes.typed(CostPriceBox, "7.50");
    boxes.typed(R1, "11.00");
    EXPECT_EQ(boxes.text(M1), "46.67");
    // The item holds the full quotient 46.666..., not the 46.67 shown; item takes the item id and
    // the product id.
    EXPECT_DOUBLE_EQ(boxes.item(0, 1).retailPercent[0], 11.0 * 100 / 7.5 - 100);
    EXPECT_DOUBLE_EQ(boxes.item(0, 1).retailPrice[0], 11.0);
}

// forItem formats a stored item: prices with two decimals, a whole discount without decimals, and
// a mark-up with up to 15 significant digits.
TEST(ItemBoxesSetup, ANewItemAndAStoredItem)
{
    const ItemBoxes fresh = ItemBoxes::forNewItem();
    // "<new>" stays in the code box until a code is typed, and the checks count it as no code.
    EXPECT_EQ(fresh.text(CodeBox), "<new>");
    EXPECT_EQ(fresh.text(ArticleBox), "");
    EXPECT_EQ(fresh.text(ListPriceBox), "");
    EXPECT_EQ(fresh.text(DiscountBox), "0");
    EXPECT_EQ(fresh.text(retailMarkupBox(5)), "0");

    UserItem item;
    item.itemId = 12;
    item.productId = 3;
    item.articleAndSize = "3\" nail";
    item.productCode = "O'B-1";
    item.packedNumber = "100";
    item.packedForm = "Box";
    item.price = 20.1;
    item.costPrice = 14.05;
    item.costPercent = 30;
    item.retailPrice = {21.08, 1, 2, 3, 4};
    item.retailPercent = {50.03558718861210, 0, 0, 0, 0};
    const ItemBoxes boxes = ItemBoxes::forItem(item);
    EXPECT_EQ(boxes.text(ArticleBox), "3\" nail");
    // The stored 20.1 shows as "20.10" although no box was typed.
    EXPECT_EQ(boxes.text(ListPriceBox), "20.10");
    EXPECT_EQ(boxes.text(R1), "21.08");
    EXPECT_EQ(boxes.text(DiscountBox), "30");
    // The mark-up keeps its stored digits instead of two decimals, so reading it back loses
    // nothing.
    EXPECT_EQ(boxes.text(M1), "50.0355871886121");
    // Untouched boxes give back exactly what was stored.
    const UserItem back = boxes.item(12, 3);
    EXPECT_EQ(back.articleAndSize, item.articleAndSize);
    EXPECT_EQ(back.productCode, item.productCode);
    EXPECT_EQ(back.retailPercent[0], item.retailPercent[0]);
    EXPECT_EQ(back.costPrice, item.costPrice);
}

// ---------------------------------------------------------------- checks

struct CheckCase {
    const char *name;
    // Whether a category and a product are chosen in the lists; checkItem takes these apart from
    // the boxes.
    bool category, product;
    std::vector<std::pair<int, QString>> typed;  // over a complete item
    const char *message;                         // empty: accepted
    // Box or list number that should get the focus on refusal; unused when the item is accepted.
    int focus;
};

// Each case edits a complete item so that one check fails, or two where the order matters. With
// neither category nor article, only the category is reported. An article of spaces is missing
// before the empty code is. A negative list price is named before a negative cost. Negative
// discounts, negative mark-ups and an empty ID number are not refused.
const CheckCase kCheckCases[] = {
    {"Complete", true, true, {}, "", 0},
    {"NoCategory", false, false, {{ArticleBox, ""}}, "Select the category", kCategoryList},
    {"NoProduct", true, false, {}, "Select the product group", kProductList},
    {"NoArticle", true, true, {{ArticleBox, "  "}, {CodeBox, ""}}, "Enter the article and size.", ArticleBox},
    {"NoCode", true, true, {{CodeBox, ""}}, "Enter the product code.", CodeBox},
    {"NewCode", true, true, {{CodeBox, "<new>"}}, "Enter the product code.", CodeBox},
    {"NoPackedNumber", true, true, {{PackedNumberBox, ""}}, "Enter the packed number.", PackedNumberBox},
    {"PackedNumberNotWhole", true, true, {{PackedNumberBox, "a dozen"}}, "Enter the packed number.", PackedNumberBox},
    {"NoPackedForm", true, true, {{PackedFormBox, ""}}, "Enter the packed form.", PackedFormBox},
    {"NegativeList", true, true, {{ListPriceBox, "-1"}, {CostPriceBox, "-1"}}, "Price can not be negative.",
     ListPriceBox},
    {"NegativeCost", true, true, {{CostPriceBox, "-0.01"}}, "Cost price can not be negative.", CostPriceBox},
    {"NegativeRetail1", true, true, {{retailPriceBox(1), "-2"}}, "Retail 1 price can not be negative.",
     retailPriceBox(1)},
    {"NegativeRetail4", true, true, {{retailPriceBox(4), "-2"}}, "Retail 4 price can not be negative.",
     retailPriceBox(4)},
    {"NegativeRetail5", true, true, {{retailPriceBox(5), "-2"}}, "Retail 5 price can not be negative.",
     retailPriceBox(5)},
    {"NegativePercentagesAndNoIdNumber", true, true,
     {{IdNumberBox, ""}, {DiscountBox, "-5"}, {retailMarkupBox(2), "-10"}}, "", 0},
};

void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

class CheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCases, FirstFailureInTheWindowsOrder)
{
    const CheckCase &c = GetParam();
    ItemBoxes boxes = ItemBoxes::forNewItem();
    // A complete item the checks accept: the packed number " 25 " is still read as a whole number,
    // and 20 less 30 % gives a cost of 14.00.
    for (const auto &[box, text] : std::vector<std::pair<int, QString>>{{ArticleBox, "Bracket 90"},
                                                                       {CodeBox, "MY-1"},
                                                                       {PackedNumberBox, " 25 "},
                                                                       {PackedFormBox, "Box"},
                                                                       {IdNumberBox, "9001"},
                                                                       {DiscountBox, "30"},
                                                                       {ListPriceBox, "20"}})
        boxes.typed(box, text);
    for (const auto &[box, text] : c.typed)
        boxes.typed(box, text);
    // Empty when the item is accepted; otherwise the first refusal, with its message and the
    // number of the widget to focus.
    const auto refusal = checkItem(c.category, c.product, boxes);
    if (QString::fromLatin1(c.message).isEmpty()) {
        // gtest evaluates the streamed message only when the expectation fails, that is when
        // refusal holds a value, so the dereference is reached only then.
        EXPECT_FALSE(refusal) << refusal->message.toStdString();
        return;
    }
    // ASSERT, so the dereferences below never run on an empty result.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QString::fromLatin1(c.message));
    EXPECT_EQ(refusal->focus, c.focus);
}

INSTANTIATE_TEST_SUITE_P(Checks, CheckCases, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

// One selected item puts its code in quotes; two or more give the count, and the code passed in is
// not used.
TEST(UserItemTexts, DeleteQuestionNamesTheCodeOrTheCount)
{
    EXPECT_EQ(deleteQuestion(1, "3\" NAIL"), "Do you want to delete the selected product \"3\" NAIL\".");
    EXPECT_EQ(deleteQuestion(2, "X"), "Do you want to delete the selected 2 products.");
}

// ---------------------------------------------------------------- statements and list

class UserProductStoreTest : public ::testing::Test {
protected:
    // Each test gets a new database in its own temporary directory and makes it the shared one
    // that the store and conn() use.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        kortest::useNewSharedDatabase(dir.path());
    }
    // QTemporaryDir removes its directory when the fixture is destroyed, which is after TearDown,
    // so the file is closed before that.
    void TearDown() override { CloseDatabase(); }

    db::Connection &conn() { return sharedConnection(); }
    // A complete item: list 20 less 30 % gives the cost 14, retail 1 is 21, 50 % above it, and the
    // other retail prices equal the cost at 0 %.
    UserItem sample(const QString &code, qint64 productId = 1) const
    {
        UserItem item;
        item.productId = productId;
        item.articleAndSize = "Own item " + code;
        item.productCode = code;
        item.packedNumber = "10";
        item.packedForm = "Each";
        item.price = 20;
        item.costPrice = 14;
        item.costPercent = 30;
        item.retailPrice = {21, 14, 14, 14, 14};
        item.retailPercent = {50, 0, 0, 0, 0};
        return item;
    }
    // The list as the window reads it, arranged.
    void readList(KorTableModel &list, const QString &orderBy)
    {
        // The query takes the ORDER BY clause passed in; arranging then applies the settings'
        // column layout as the window does.
        db::Statement st(conn(), userItemsQuery(orderBy));
        list.bind(st, userItemNumberFields());
        arrangeUserItemsList(list, settings());
    }
    qint64 userItemCount()
    {
        // Catalogue items have UserDefined 0, so counting the other rows counts the user items.
        return conn().scalar("SELECT count(*) FROM Item WHERE UserDefined <> 0").toLongLong();
    }

    QTemporaryDir dir;
    // Uses the same shared connection that conn() returns, so the tests' reads see the store's
    // writes.
    UserProductStore store{sharedConnection()};
};

TEST_F(UserProductStoreTest, AnAddedItemIsStoredExactlyAsTypedAndReadsBackFromTheList)
{
    // Double quotes, single quotes and doubled single quotes must all come back unchanged, not be
    // read as SQL quoting.
    UserItem item = sample("3\" NAIL");
    item.articleAndSize = "3\" nail, O'Brien's ''best''";
    item.packedForm = "Box of 'ten'";
    item.idNumber = "";
    // A value that needs every digit of a double, to show that the stored mark-up is not rounded.
    item.retailPercent[0] = 46.666666666666671;
    const qint64 id = store.add(item);
    ASSERT_GT(id, 6);
    const db::ResultSet row = conn().query(
        "SELECT [Article&Size], ProductCode, PackedNumber, typeof(PackedNumber), PackedForm, IDNumber, NoReqd, "
        "Repeated, UserDefined, Retail1Percent FROM Item WHERE ItemID=?1",
        {id});
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.at(0, 0).toString(), "3\" nail, O'Brien's ''best''");
    EXPECT_EQ(row.at(0, 1).toString(), "3\" NAIL");
    EXPECT_EQ(row.at(0, 2).toLongLong(), 10);
    // PackedNumber arrives as the text "10" but is stored as an SQLite integer.
    EXPECT_EQ(row.at(0, 3).toString(), "integer");
    EXPECT_EQ(row.at(0, 4).toString(), "Box of 'ten'");
    EXPECT_EQ(row.at(0, 5).toString(), "");
    // A new user item gets NoReqd and Repeated 0 and a nonzero UserDefined.
    EXPECT_EQ(row.at(0, 6).toInt(), 0);
    EXPECT_EQ(row.at(0, 7).toInt(), 0);
    EXPECT_NE(row.at(0, 8).toInt(), 0);
    EXPECT_EQ(row.at(0, 9).toDouble(), 46.666666666666671);

    KorTableModel list;
    readList(list, "ORDER BY Product.ProductName, Item.SortOrder;");
    ASSERT_EQ(list.count(), 1);
    // userItemOfRow rebuilds an item from a list row, so the add and the read-back must agree
    // field by field.
    const UserItem back = userItemOfRow(list, 0);
    EXPECT_EQ(back.itemId, id);
    EXPECT_EQ(back.productId, 1);
    EXPECT_EQ(back.articleAndSize, item.articleAndSize);
    EXPECT_EQ(back.productCode, item.productCode);
    EXPECT_EQ(back.packedNumber, "10");
    EXPECT_EQ(back.retailPercent[0], item.retailPercent[0]);
    // The category is not stored on the item; it comes through product 1 from its category.
    EXPECT_EQ(list.rawText(0, list.colIndex("Category")), "Nail Plates");
}

TEST_F(UserProductStoreTest, TheListHoldsOnlyUserItemsInTheCreatorsSort)
{
    // The items go under products 3, 2 and 1, so by product name they read B-2, C-3, A-1, and by
    // code A-1, B-2, C-3, both unlike the order of adding.
    store.add(sample("B-2", 3));  // Joist Hanger
    store.add(sample("A-1", 2));  // Stainless Nail Plate
    store.add(sample("C-3", 1));  // Korvo Nail Plate
    KorTableModel byName;
    readList(byName, "ORDER BY Product.ProductName, Item.SortOrder;");
    const int code = byName.colIndex("ProductCode");
    ASSERT_EQ(byName.count(), 3);
    EXPECT_EQ(byName.rawText(0, code), "B-2");
    EXPECT_EQ(byName.rawText(1, code), "C-3");
    EXPECT_EQ(byName.rawText(2, code), "A-1");
    KorTableModel byCode;
    readList(byCode, "ORDER BY Item.ProductCode, Product.ProductName, Item.SortOrder;");
    EXPECT_EQ(byCode.rawText(0, code), "A-1");
    EXPECT_EQ(byCode.rawText(2, code), "C-3");
}

TEST_F(UserProductStoreTest, EditingMovesTheItemToAnotherCategoryAndProduct)
{
    const qint64 id = store.add(sample("MOVE-1", 1));
    EXPECT_EQ(store.categoryOfProduct(1), 1);
    UserItem item = sample("MOVE-2", 3);
    item.itemId = id;
    item.price = 30;
    // update rewrites the item found by itemId, product included, so the list joins it to product
    // 3 and that product's category.
    store.update(item);
    KorTableModel list;
    readList(list, "ORDER BY Product.ProductName, Item.SortOrder;");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.rawText(0, list.colIndex("Category")), "Joist Hangers");
    EXPECT_EQ(list.rawText(0, list.colIndex("ProductName")), "Joist Hanger");
    EXPECT_EQ(list.rawText(0, list.colIndex("ProductCode")), "MOVE-2");
    EXPECT_EQ(list.number(0, list.colIndex("Price")), 30);
    // An unknown product gives an empty result, not a category id.
    EXPECT_FALSE(store.categoryOfProduct(99));
}

TEST_F(UserProductStoreTest, DeletingSeveralItemsIsAllOrNone)
{
    const qint64 a = store.add(sample("DEL-A"));
    const qint64 b = store.add(sample("DEL-B"));
    const qint64 keep = store.add(sample("KEEP"));
    // An item the file refuses to give up stops the whole delete.
    conn().exec(QStringLiteral("CREATE TEMP TRIGGER KeepItem BEFORE DELETE ON Item WHEN old.ItemID = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END")
                    .arg(keep));
    // The trigger refuses the kept item, and a is not removed either: the count stays 3. A TEMP
    // trigger lives only on the connection that made it, which is the one the store writes
    // through.
    EXPECT_THROW(store.remove({a, keep}), db::DbError);
    EXPECT_EQ(userItemCount(), 3);
    // The ids can come in any order.
    store.remove({b, a});
    EXPECT_EQ(userItemCount(), 1);
    EXPECT_EQ(conn().scalar("SELECT ItemID FROM Item WHERE UserDefined <> 0").toLongLong(), keep);
}

TEST_F(UserProductStoreTest, CategoriesAndProductNamesByName)
{
    // Categories come sorted by name, so Joist Hangers, id 2, is first.
    const QVector<Choice> categories = store.categories();
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0].name, "Joist Hangers");
    EXPECT_EQ(categories[0].id, 2);
    // products takes a category id and sorts that category's products by name; an unknown category
    // gives an empty list.
    const QVector<Choice> plates = store.products(1);
    ASSERT_EQ(plates.size(), 2);
    EXPECT_EQ(plates[0].name, "Korvo Nail Plate");
    EXPECT_EQ(plates[1].name, "Stainless Nail Plate");
    EXPECT_TRUE(store.products(42).isEmpty());
}

TEST_F(UserProductStoreTest, AnInnerChangeLevelUndoesItsAddsEditsAndDeletesAndTheOuterOneKeepsThem)
{
    // A second connection to the same file stands for the creator's session; the scope and the
    // window's store both write through it.
    db::Connection cnnMain;
    kortest::openDatabase(cnnMain, databasePath());
    const qint64 old = store.add(sample("OLD"));
    ChangeScope scope(cnnMain);
    scope.begin();  // the creator's level
    UserProductStore window(cnnMain);

    scope.begin();  // the window's level, cancelled
    for (const char *code : {"N1", "N2", "N3"})
        window.add(sample(code));
    UserItem changed = sample("OLD-CHANGED", 3);
    changed.itemId = old;
    window.update(changed);
    EXPECT_EQ(userItemCount(), 4);
    // Rolling back the inner level undoes the three adds and the edit, and the old item is back to
    // code OLD under product 1.
    scope.rollback();
    EXPECT_EQ(userItemCount(), 1);
    EXPECT_EQ(conn().scalar("SELECT ProductCode || '/' || ProductID FROM Item WHERE ItemID=?1", {old}), "OLD/1");

    scope.begin();  // the window's level again, kept; the creator's Save stores it
    window.add(sample("N4"));
    // Deletes the item added before the creator's level opened.
    window.remove({old});
    EXPECT_TRUE(scope.hasChanges());
    scope.commit();
    // Committing the window's level leaves the creator's level open at depth 1, and only the
    // second commit closes it.
    EXPECT_EQ(scope.depth(), 1);
    scope.commit();
    EXPECT_EQ(userItemCount(), 1);
    // Both commits keep the delete of OLD and the add of N4, so one user item, N4, remains.
    EXPECT_EQ(conn().scalar("SELECT ProductCode FROM Item WHERE UserDefined <> 0"), "N4");
}

TEST_F(UserProductStoreTest, TheListShowsTheColumnsInTheirOrderWithTheirHeadings)
{
    store.add(sample("COL-1"));
    KorTableModel list;
    // settings() is shared by all tests, so IDVisible is set here and put back to 0 at the end.
    settings().IDVisible = 0;
    readList(list, "ORDER BY Product.ProductName, Item.SortOrder;");
    QStringList shown;
    for (int c : list.shownColumns())
        shown << list.columnKey(c);
    // All twenty columns are shown: the ID number first, then the category and the product, then
    // the item's own fields.
    EXPECT_EQ(shown.join(','),
              "IDNumber,Category,ProductName,Article&Size,ProductCode,PackedNumber,PackedForm,Price,CostPrice,"
              "CostPercent,Retail1Price,Retail1Percent,Retail2Price,Retail2Percent,Retail3Price,Retail3Percent,"
              "Retail4Price,Retail4Percent,Retail5Price,Retail5Percent");
    // Headings break into lines and end in a newline; the cost price is headed Nett Price, the
    // discount Discount % and each retail percent Mark-up %.
    EXPECT_EQ(list.heading(list.colIndex("IDNumber")), "ID\nNumber\n");
    EXPECT_EQ(list.heading(list.colIndex("CostPrice")), "Nett\nPrice\n");
    EXPECT_EQ(list.heading(list.colIndex("Retail3Price")), "Retail 3\nPrice\n");
    EXPECT_EQ(list.heading(list.colIndex("CostPercent")), "Discount\n%\n");
    EXPECT_EQ(list.heading(list.colIndex("Retail5Percent")), "Mark-up\n%\n");
    // Percentages show one decimal, so the stored 30 and 50 read 30.0 and 50.0.
    EXPECT_EQ(list.cellText(0, list.colIndex("CostPercent")), "30.0");
    EXPECT_EQ(list.cellText(0, list.colIndex("Retail1Percent")), "50.0");

    // IDVisible 1 hides the ID column; arranging again applies it to the list already read.
    settings().IDVisible = 1;
    arrangeUserItemsList(list, settings());
    EXPECT_TRUE(list.isColumnHidden(list.colIndex("IDNumber")));
    settings().IDVisible = 0;
}

}  // namespace
