// The product table's rules, without windows.
#include "creator/ProductTable.h"
#include "pricing/PriceBasis.h"

#include <gtest/gtest.h>

using namespace kor;
using namespace kor::creator;

namespace {

// Each of the three sort settings maps to its own clause, and sortByOfClause maps every one back
// to its setting. productQuery puts the clause last, straight after its join on Item.ProductID.
TEST(SortClauses, MatchTheSortBySetting)
{
    EXPECT_EQ(sortClause(0), QStringLiteral("ORDER BY Category.Category, Product.ProductName, Item.SortOrder;"));
    EXPECT_EQ(sortClause(1), QStringLiteral("ORDER BY Product.ProductName, Item.SortOrder;"));
    EXPECT_EQ(sortClause(2), QStringLiteral("ORDER BY Item.ProductCode, Product.ProductName, Item.SortOrder;"));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(sortByOfClause(sortClause(s)), s);
    EXPECT_TRUE(productQuery(sortClause(1)).endsWith(QStringLiteral("Item.ProductID ORDER BY Product.ProductName, Item.SortOrder;")));
}

TEST(DisplayOrder, PutsTheBasisColumnsInTheEighthAndNinthPlaces)
{
    // Both stock flags are set so that StockOnHand and StockDiff have places to check, at 10 and
    // 11 after NoReqd at 9.
    ColumnVisibility v;
    v.stockDiff = true;
    v.stockOnHand = true;
    // Every basis from ListBasis to Retail5Basis is checked. Under ListBasis the eighth and ninth
    // places hold its price and CostPercent rather than percentColumn(b). The order always holds
    // as many names as productFields gives.
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        const QStringList order = displayOrder(b, v);
        EXPECT_EQ(order.indexOf(priceColumn(b)), 7) << b;
        EXPECT_EQ(order.indexOf(b == ListBasis ? QStringLiteral("CostPercent") : percentColumn(b)), 8) << b;
        EXPECT_EQ(order.indexOf(QStringLiteral("NoReqd")), 9) << b;
        EXPECT_EQ(order.indexOf(QStringLiteral("StockOnHand")), 10) << b;
        EXPECT_EQ(order.indexOf(QStringLiteral("StockDiff")), 11) << b;
        EXPECT_EQ(order.size(), productFields().size()) << b;
    }
}

TEST(ColumnShown, FollowsSettingsBasisAndLock)
{
    // Under default visibility and a second argument of 0, IDNumber and both cost columns are
    // hidden. Under 1, CostPercent shows until v.percent is cleared, and CostPrice stays hidden
    // once v.price is cleared. NoReqd shows and ItemID stays hidden whatever is set here.
    ColumnVisibility v;
    EXPECT_FALSE(columnShown(QStringLiteral("IDNumber"), 0, v));
    EXPECT_TRUE(columnShown(QStringLiteral("Price"), 0, v));
    EXPECT_FALSE(columnShown(QStringLiteral("CostPrice"), 0, v));
    EXPECT_FALSE(columnShown(QStringLiteral("CostPercent"), 0, v));
    EXPECT_TRUE(columnShown(QStringLiteral("CostPercent"), 1, v));
    v.percent = false;
    EXPECT_FALSE(columnShown(QStringLiteral("CostPercent"), 1, v));
    v.price = false;
    EXPECT_FALSE(columnShown(QStringLiteral("CostPrice"), 1, v));
    EXPECT_TRUE(columnShown(QStringLiteral("NoReqd"), 1, v));
    EXPECT_FALSE(columnShown(QStringLiteral("ItemID"), 1, v));
}

TEST(ColumnSpecs, HeadingsAlignmentsAndWeights)
{
    // Headings break their words with newlines and end with one. The "&" of the field name reads
    // "and". The percent heading depends on the column: CostPercent reads Discount and
    // Retail2Percent reads Mark-up.
    EXPECT_EQ(columnSpec(QStringLiteral("Article&Size")).heading, QStringLiteral("Article\nand Size\n"));
    EXPECT_EQ(columnSpec(QStringLiteral("Article&Size")).weight, 4000);
    EXPECT_EQ(columnSpec(QStringLiteral("PackedForm")).alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(columnSpec(QStringLiteral("CostPercent")).heading, QStringLiteral("Discount\n%\n"));
    EXPECT_EQ(columnSpec(QStringLiteral("Retail2Percent")).heading, QStringLiteral("Mark-up\n%\n"));
    EXPECT_EQ(columnSpec(QStringLiteral("Retail2Price")).heading, QStringLiteral("Retail 2\nPrice\n"));
    EXPECT_TRUE(columnSpec(QStringLiteral("StockDiff")).readOnly);
    EXPECT_FALSE(columnSpec(QStringLiteral("NoReqd")).readOnly);
}

TEST(StockDiff, IsBlankWhenBothAreZero)
{
    // The text is the first number less the second, so 3 and 5 give "-2". A zero second number
    // still shows, as in "4". Only 0 and 0 give an empty text.
    EXPECT_EQ(stockDiffText(3, 5), QStringLiteral("-2"));
    EXPECT_EQ(stockDiffText(0, 0), QString());
    EXPECT_EQ(stockDiffText(4, 0), QStringLiteral("4"));
}

TEST(ClipboardText, TabsAfterEveryCellCrLfAfterEveryLine)
{
    // Newlines inside a heading become spaces and the trailing one goes, so "Product\nCode\n" is
    // copied as "Product Code".
    const QString t = clipboardText({QStringLiteral("Product\nCode\n"), QStringLiteral("No.\nReqd.\n")},
                                    {{QStringLiteral("JH4590"), QStringLiteral("3")}});
    // Even the last cell of a line is followed by a tab before the CRLF.
    EXPECT_EQ(t, QStringLiteral("Product Code\tNo. Reqd.\t\r\nJH4590\t3\t\r\n"));
}

// A single keystroke case: the editor's kind, the character typed and whether the editor lets it
// in.
struct CharCase {
    EditKind kind;
    char ch;
    bool accepted;
};

class EditChars : public ::testing::TestWithParam<CharCase> {};

TEST_P(EditChars, OnlyWhatTheCellCanHold)
{
    EXPECT_EQ(editCharAccepted(GetParam().kind, QLatin1Char(GetParam().ch)), GetParam().accepted) << GetParam().ch;
}

// A point is refused only for quantities here, and a minus is let in only for percents.
// EditKind::Any takes a letter.
INSTANTIATE_TEST_SUITE_P(Cases, EditChars,
                         ::testing::Values(CharCase{EditKind::Quantity, '5', true}, CharCase{EditKind::Quantity, '.', false},
                                           CharCase{EditKind::Quantity, '-', false}, CharCase{EditKind::Price, '.', true},
                                           CharCase{EditKind::Price, '-', false}, CharCase{EditKind::Percent, '-', true},
                                           CharCase{EditKind::Percent, 'a', false}, CharCase{EditKind::Any, 'a', true}));

// The whole text an editor would hold after a paste: it must read as a number of its kind.
struct TextCase {
    EditKind kind;
    const char *text;
    bool accepted;
};

class EditTexts : public ::testing::TestWithParam<TextCase> {};

// Whole texts are judged beyond single keys. A price may start or end with its point but not be a
// bare point or hold two. A percent's minus must come once and first. An empty quantity is
// refused.
TEST_P(EditTexts, ReadAsANumberOfTheirKind)
{
    EXPECT_EQ(editTextAccepted(GetParam().kind, QString::fromLatin1(GetParam().text)), GetParam().accepted)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTexts,
    ::testing::Values(TextCase{EditKind::Quantity, "1200", true}, TextCase{EditKind::Quantity, "", false},
                      TextCase{EditKind::Quantity, "12.5", false}, TextCase{EditKind::Price, "9.5", true},
                      TextCase{EditKind::Price, ".5", true}, TextCase{EditKind::Price, "9.", true},
                      TextCase{EditKind::Price, ".", false}, TextCase{EditKind::Price, "1.2.3", false},
                      TextCase{EditKind::Price, "-1", false}, TextCase{EditKind::Percent, "-12.5", true},
                      TextCase{EditKind::Percent, "-", false}, TextCase{EditKind::Percent, "--5", false},
                      TextCase{EditKind::Percent, "5-", false}, TextCase{EditKind::Any, "K-77a", true}));

}  // namespace
