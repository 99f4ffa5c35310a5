/*
 * Converts between the raw settings record and the option indices of the start-up preferences
 * window. On the way in, each stored value is clamped into its group's range; on the way out, the
 * choices are written back field for field. From the same record it also derives the minimum row
 * height and the column visibility lists that table windows apply.
 */
#include "appearance/StartupPreferences.h"

#include "data/Settings.h"
#include "table/KorTableModel.h"

namespace kor {

namespace {

// Keeps value only when it indexes one of count options: optionIn(7, 7, 0) gives 0 and optionIn(2,
// 3, 1) gives 2.
int optionIn(int value, int count, int otherwise) { return value >= 0 && value < count ? value : otherwise; }

}  // namespace

StartupPreferences preferencesOf(const SettingsRecord &s)
{
    StartupPreferences p;
    // Only 0 maps to option 0; any other value, negative ones included, maps to option 1.
    p.idNumbers = s.IDVisible == 0 ? 0 : 1;
    p.startupView = s.ListBoxVisible == 1 ? 1 : 0;
    p.priceBasis = optionIn(s.PricesBasis, 7, 0);
    // The record holds a boolean while the window offers two options, so true selects option 0,
    // "Small".
    p.rowHeight = s.RowHeightSmall ? 0 : 1;
    p.sortBy = optionIn(s.SortBy, 3, 1);
    p.stock = {s.ShowStockOnHand, s.ShowMinStock, s.ShowStockDiff, s.ShowStockWarnings};
    p.productDetails = {s.ShowProductCategory,     s.ShowProductName,         s.ShowProductArticleAndSize,
                        s.ShowProductCode,         s.ShowProductPackedNumber, s.ShowProductPackedForm};
    return p;
}

void storePreferences(const StartupPreferences &p, SettingsRecord &s)
{
    s.IDVisible = p.idNumbers;
    s.ListBoxVisible = p.startupView;
    s.PricesBasis = p.priceBasis;
    // The inverse of the mapping in preferencesOf: option 0 stores true, option 1 stores false.
    s.RowHeightSmall = p.rowHeight == 0;
    s.SortBy = p.sortBy;
    s.ShowStockOnHand = p.stock[0];
    s.ShowMinStock = p.stock[1];
    s.ShowStockDiff = p.stock[2];
    s.ShowStockWarnings = p.stock[3];
    s.ShowProductCategory = p.productDetails[0];
    s.ShowProductName = p.productDetails[1];
    s.ShowProductArticleAndSize = p.productDetails[2];
    s.ShowProductCode = p.productDetails[3];
    s.ShowProductPackedNumber = p.productDetails[4];
    s.ShowProductPackedForm = p.productDetails[5];
}

int minimumRowHeightTwips(const SettingsRecord &s) { return s.RowHeightSmall ? 0 : 400; }

std::array<ColumnChoice, 6> productDetailColumns(const SettingsRecord &s)
{
    return {{{"Category", s.ShowProductCategory},
             {"ProductName", s.ShowProductName},
             {"Article&Size", s.ShowProductArticleAndSize},
             {"ProductCode", s.ShowProductCode},
             {"PackedNumber", s.ShowProductPackedNumber},
             {"PackedForm", s.ShowProductPackedForm}}};
}

std::array<ColumnChoice, 3> stockColumns(const SettingsRecord &s)
{
    return {{{"StockOnHand", s.ShowStockOnHand}, {"MinimumStock", s.ShowMinStock}, {"StockDiff", s.ShowStockDiff}}};
}

void applyProductDetailColumns(KorTableModel &model, const SettingsRecord &s)
{
    // Redraw is restored to its earlier state rather than forced on, so a caller that had already
    // suspended redraw keeps it suspended after the loop.
    const bool was = model.redraw();
    model.setRedraw(false);
    // A negative index from findColumn means the table has no column with that key, and the choice
    // is skipped.
    for (const ColumnChoice &c : productDetailColumns(s))
        if (const int col = model.findColumn(QString::fromLatin1(c.key)); col >= 0)
            model.setColumnHidden(col, !c.shown);
    model.setRedraw(was);
}

}  // namespace kor
