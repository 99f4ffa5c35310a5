// The table component's model on its own.
#include "KorTableModel.h"

#include <gtest/gtest.h>

using namespace kor;

namespace {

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
