// Text cells of the exported lists that a spreadsheet would take for formulas: how each is
// written, that numbers stay numbers, and that the auto order list reads back what it wrote.
#include "autoorder/AutoOrder.h"
#include "data/SpreadsheetText.h"
#include "history/History.h"
#include "pricelist/PriceList.h"
#include "table/KorTableModel.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kor;

namespace {

struct CellCase {
    const char *cell;
    const char *written;
};

const CellCase kCells[] = {
    {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
    {"+SUM(A1:A9)", "'+SUM(A1:A9)"},
    {"@SUM(A1)", "'@SUM(A1)"},
    {"=HYPERLINK(\"http://example.com\",\"x\")", "'=HYPERLINK(\"http://example.com\",\"x\")"},
    {"-2+3", "'-2+3"},
    {"-", "'-"},
    {"\tJH4590", "'\tJH4590"},
    {"\rJH4590", "'\rJH4590"},
    // Apostrophes already before such a character: one more, so reading back takes one off.
    {"'=A1", "''=A1"},
    {"''+1x", "'''+1x"},
    // Left as they are: ordinary codes, a dash inside, numbers, an apostrophe before text.
    {"JH4590", "JH4590"},
    {"JH-SPEC", "JH-SPEC"},
    {"-12", "-12"},
    {"-2.50", "-2.50"},
    {"+5", "+5"},
    {"'plain", "'plain"},
    {"", ""},
};

TEST(ExportCells, FormulaLikeTextGetsOneApostropheAndReadsBackUnchanged)
{
    for (const CellCase &c : kCells) {
        const QString cell = QString::fromUtf8(c.cell);
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(spreadsheetSafeText(cell), QString::fromUtf8(c.written));
        EXPECT_EQ(textOfSpreadsheetCell(QString::fromUtf8(c.written)), cell);
    }
    // A cell the program did not write keeps an apostrophe that guards nothing.
    EXPECT_EQ(textOfSpreadsheetCell(QStringLiteral("'JH4590")), QStringLiteral("'JH4590"));
}

TEST(ExportCells, TheAutoOrderListWritesSafeCodesAndReadsBackTheOriginals)
{
    // Codes no longer than an item's (20 characters): longer ones are not read back.
    const QStringList codes = {QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("+SUM(A1:A9)"),
                               QStringLiteral("@SUM(A1)"), QStringLiteral("=HYPERLINK(\"h\",\"x\")"),
                               QStringLiteral("'=A1"), QStringLiteral("-12"), QStringLiteral("JH-SPEC")};
    QVector<AutoOrderRow> rows;
    for (const QString &code : codes) {
        AutoOrderRow r;
        r.productCode = code;
        r.months = {1, 2, 3};
        rows << r;
    }
    const QByteArray csv = autoOrderCsv(rows);
    EXPECT_EQ(csv,
              QByteArray("'=cmd|' /C calc'!A0,1,2,3\r\n"
                         "'+SUM(A1:A9),1,2,3\r\n"
                         "'@SUM(A1),1,2,3\r\n"
                         "\"'=HYPERLINK(\"\"h\"\",\"\"x\"\")\",1,2,3\r\n"
                         "''=A1,1,2,3\r\n"
                         "-12,1,2,3\r\n"
                         "JH-SPEC,1,2,3\r\n"));
    const AutoOrderImport back = parseAutoOrderCsv(csv);
    ASSERT_EQ(back.rows.size(), codes.size());
    EXPECT_EQ(back.unreadableLines, 0);
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(back.rows[i].productCode, codes[i]);
}

TEST(ExportCells, TheHistoryExportGuardsTheCodeAndLeavesTheNumbers)
{
    KorTableModel model;
    model.addColumn(QString::fromLatin1(history::kCodeField));
    model.addColumn(QString::fromLatin1(history::kQuantityField), CellKind::Number);
    model.addColumn(QString::fromLatin1(history::kCostField), CellKind::Number);
    const int row = model.appendRow();
    model.setText(row, history::CodeColumn, QStringLiteral("@SUM(A1)"));
    model.setNumber(row, history::QuantityColumn, -3);
    model.setNumber(row, history::CostColumn, -2.5);
    EXPECT_EQ(history::csvText(model, {row}, {0, 1, 2}), QByteArray("'@SUM(A1),-3,-$2.50\r\n"));
}

TEST(ExportCells, TheDiscountExportGuardsTextColumnsOnly)
{
    PriceListRow r;
    r.IDNumber = QStringLiteral("1001");
    r.ProductCode = QStringLiteral("=1+2");
    r.ProductName = QStringLiteral("+Nail Plate");
    r.percents[0] = -20;
    ExportChoices c;
    c.productId = true;
    c.productName = true;
    c.retail = {false, false, false, false, false};
    const auto columns = exportColumns(c, exportPrices(c, false), QLocale(QLocale::English, QLocale::Australia));
    const QStringList lines = exportLines({r}, columns, exportSeparator(QString()));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("      1001") + "     " + "'=1+2       " + "     " +
                            "'+Nail Plate                  " + "     " + "           -20%");
}

}  // namespace
