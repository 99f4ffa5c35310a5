#pragma once
// The creator's writes to the Item table, on its own connection (inside its change scope).
//
// A typed price or percentage is worked from the item as the file holds it, not from the row on
// the screen: another program (the catalogue update, a discount upload) may have changed the item
// since the table was read. The read, the item's write and the copy to the items that share its
// product code run in one transaction, so the edit reaches the file whole or not at all. Every
// failure passes to the caller as db::DbError; nothing is written then.
#include "data/Sqlite.h"
#include "pricing/PriceRules.h"

#include <optional>

namespace kor {

// An item's prices as stored, with its list price and product code.
struct StoredItem {
    qint64 itemId = 0;
    QString productCode;
    ItemPrices prices;
    int noReqd = 0;
    QString idNumber;
};

// What a typed price or percentage did.
struct PriceEdit {
    StoredItem item;          // the item as stored afterwards
    // A price the edit would give (typed, or following a typed percentage) is outside
    // priceWithinLimits: nothing was written and `item` is the item as the file holds it.
    bool refused = false;
    bool copiedToRepeated = false;
    RepeatedItemValues repeatedValues;  // what the items sharing the code now hold
};

class ItemStore {
public:
    explicit ItemStore(db::Connection &conn) : conn_(conn) {}

    // None when the item is no longer in the file.
    std::optional<StoredItem> read(qint64 itemId);

    // A price typed into the basis price column, or a percentage typed into the basis percentage
    // column (`percent`). None when the item is gone (nothing written).
    std::optional<PriceEdit> applyTypedPrice(qint64 itemId, int basis, double value);
    std::optional<PriceEdit> applyTypedPercent(qint64 itemId, int basis, double value);

    void writeQuantity(qint64 itemId, int quantity);
    // The same quantity for several items in one transaction: all of them or none. With
    // `sharedCode`, every item of that product code takes it too (those whose rows a table still
    // being read has not shown yet).
    void writeQuantity(const QVector<qint64> &itemIds, int quantity, const QString &sharedCode = QString());
    // Every quantity back to 0 (a new order).
    void clearQuantities();
    void writeIdNumber(qint64 itemId, const QString &idNumber);

private:
    std::optional<PriceEdit> applyEdit(qint64 itemId, int basis, double value, bool percent);
    void writePrices(qint64 itemId, const ItemPrices &p);

    db::Connection &conn_;
};

}  // namespace kor
