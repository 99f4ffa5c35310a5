// The product table's rules and the table component's model, without windows.
#include "KorTableModel.h"
#include "PriceBasis.h"
#include "ProductTable.h"

#include <gtest/gtest.h>

using namespace kor;
using namespace kor::creator;

namespace {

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
    ColumnVisibility v;
    v.stockDiff = true;
    v.stockOnHand = true;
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
    EXPECT_EQ(stockDiffText(3, 5), QStringLiteral("-2"));
    EXPECT_EQ(stockDiffText(0, 0), QString());
    EXPECT_EQ(stockDiffText(4, 0), QStringLiteral("4"));
}

TEST(ClipboardText, TabsAfterEveryCellCrLfAfterEveryLine)
{
    const QString t = clipboardText({QStringLiteral("Product\nCode\n"), QStringLiteral("No.\nReqd.\n")},
                                    {{QStringLiteral("JH4590"), QStringLiteral("3")}});
    EXPECT_EQ(t, QStringLiteral("Product Code\tNo. Reqd.\t\r\nJH4590\t3\t\r\n"));
}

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

TEST(KorTableModel, HiddenRowsColumnsAndReorder)
{
    KorTableModel m;
    const int code = m.addColumn(QStringLiteral("Code"));
    const int qty = m.addColumn(QStringLiteral("Qty"), CellKind::Number);
    m.setFormat(qty, CellFormat::WholeNumber);
    for (const char *c : {"B", "A", "C"}) {
        const int r = m.appendRow();
        m.setText(r, code, QString::fromLatin1(c));
        m.setNumber(r, qty, r + 0.5);
    }
    EXPECT_EQ(m.cellText(0, qty), QStringLiteral("0"));  // 0.5 -> 0
    EXPECT_EQ(m.cellText(1, qty), QStringLiteral("2"));  // 1.5 -> 2
    m.setRowHidden(1, true);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.sourceRowOf(1), 2);
    m.setCellColours(2, code, Qt::red, Qt::white);
    m.sortByColumn(code, Qt::AscendingOrder);
    EXPECT_EQ(m.rawText(0, code), QStringLiteral("A"));
    EXPECT_TRUE(m.isRowHidden(0));  // the hidden row moved with its data
    EXPECT_EQ(m.cellBackground(2, 0, code), QColor(Qt::red));
    m.setColumnHidden(code, true);
    EXPECT_EQ(m.columnCount(), 1);
    EXPECT_EQ(m.sourceColumnOf(0), qty);
    m.moveColumn(qty, 0);
    EXPECT_EQ(m.columnPosition(qty), 0);
    EXPECT_EQ(m.findRow(code, QStringLiteral("C")), 2);
}

TEST(KorTableModel, OwnerDrawnTextsAndFormats)
{
    KorTableModel m;
    m.setLocale(QLocale(QLocale::English, QLocale::Australia));
    const int price = m.addColumn(QStringLiteral("Price"), CellKind::Number);
    const int pct = m.addColumn(QStringLiteral("Pct"), CellKind::Number);
    const int stock = m.addColumn(QStringLiteral("Stock"), CellKind::Number);
    m.setFormat(price, CellFormat::Currency);
    m.setFormat(pct, CellFormat::OneDecimal);
    m.setFormat(stock, CellFormat::BlankZero);
    const int r = m.appendRow();
    m.setNumber(r, price, 1234.5);
    m.setNumber(r, pct, 46.666);
    EXPECT_EQ(m.cellText(r, price), QStringLiteral("$1,234.50"));
    EXPECT_EQ(m.cellText(r, pct), QStringLiteral("46.7"));
    EXPECT_EQ(m.cellText(r, stock), QString());
    m.setOwnerText([price](int, int c, QString &t) {
        if (c != price)
            return false;
        t = QStringLiteral("POA");
        return true;
    });
    EXPECT_EQ(m.cellText(r, price), QStringLiteral("POA"));
}

}  // namespace
