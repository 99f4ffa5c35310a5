#pragma once
// The product table's data, apart from its window: reading the product query into the table
// model, the columns resolved once after each load, the index from item to row, the sort of the
// loaded rows in memory, the column layout of a basis, the colours of the basis columns and the
// stock warnings, and the reading and writing of an item's prices on a row. No widgets.
#include "creator/ItemStore.h"
#include "data/Settings.h"
#include "data/Sqlite.h"
#include "pricing/PriceRules.h"
#include "table/KorTableModel.h"

#include <QHash>
#include <array>

namespace kor::creator {

// Source columns of the product table, resolved once after a load (-1: not in the query).
struct ProductColumns {
    int itemId = -1, productId = -1, noReqd = -1, productCode = -1, productName = -1, category = -1;
    int showPrice = -1, idNumber = -1, repeated = -1, sortOrder = -1, stockOnHand = -1, minimumStock = -1;
    int stockDiff = -1, packedNumber = -1, packedForm = -1;
    std::array<int, kPriceBasisCount> price{};
    std::array<int, kPriceBasisCount> percent{};  // [ListBasis] is -1
};

class ProductTableController {
public:
    ProductTableController(KorTableModel &model, db::Connection &conn) : model_(model), conn_(conn) {}

    // Reads the product query with `orderBy` into the model. db::DbError passes to the caller.
    void load(const QString &orderBy);
    // Puts the loaded rows in the order of a sort clause without reading them again. False when
    // another connection or program wrote to the file since the load: then the table must be
    // read again.
    bool sortLoadedRows(int sortBy);

    const ProductColumns &columns() const { return cols_; }
    // The row of an item; `fallback` when it is not loaded.
    int rowOfItem(qint64 itemId, int fallback = -1) const { return rowOfItem_.value(itemId, fallback); }
    qint64 itemIdOfRow(int row) const;

    bool isPriceColumn(int c, int basis) const { return c >= 0 && c == cols_.price[size_t(basis)]; }
    bool isPercentColumn(int c, int basis) const
    {
        return c >= 0 && basis != ListBasis && c == cols_.percent[size_t(basis)];
    }

    // Column order and hidden columns for a basis: the basis percentage shows while unlocked.
    void layoutColumns(int basis, bool locked, const SettingsRecord &s);
    // The read-only columns in the table-background colour of the table's look.
    void colourReadOnlyColumns();
    // The basis columns in the editable look while unlocked, the others in the table's colour.
    void colourBasisColumns(int basis, bool locked);
    // Red rows where the stock on hand is below a minimum (when the warnings are on).
    void colourStockWarnings(bool show);
    // The price headings carry the basis names of the settings record.
    void applyBasisHeadings(const SettingsRecord &s);

    ItemPrices pricesOfRow(int row) const;
    void putPricesOfRow(int row, const ItemPrices &p);
    // The row shows an item as the file holds it.
    void putStoredItem(int row, const StoredItem &stored);

private:
    void resolveColumns();
    void formatColumns();
    void reindexRows();
    qint64 dataVersion();

    KorTableModel &model_;
    db::Connection &conn_;
    ProductColumns cols_;
    QHash<qint64, int> rowOfItem_;
    qint64 loadedVersion_ = -1;
};

}  // namespace kor::creator
