/*
 * Reads one Item row into a StoredItem and writes prices, quantities and ID numbers back, all on
 * the connection given at construction. A typed price or percentage goes through applyEdit, which
 * opens a transaction, re-reads the item, applies the pricing rule and checks the changed prices
 * against the limits. A refused edit returns the untouched item. Otherwise applyEdit writes the
 * prices and, for a repeated item, copies them to the items sharing its product code, then
 * commits. The several-item quantity write also runs in one transaction.
 */
#include "creator/ItemStore.h"

namespace kor {

std::optional<StoredItem> ItemStore::read(qint64 itemId)
{
    const db::ResultSet rs = conn_.query(
        QStringLiteral("SELECT ItemID, ProductCode, Price, CostPrice, Retail1Price, Retail2Price, Retail3Price, "
                       "Retail4Price, Retail5Price, CostPercent, Retail1Percent, Retail2Percent, Retail3Percent, "
                       "Retail4Percent, Retail5Percent, ShowPrice, Repeated, NoReqd, IDNumber FROM Item WHERE ItemID = ?1"),
        {itemId});
    if (rs.isEmpty())
        return std::nullopt;
    StoredItem item;
    item.itemId = rs.at(0, 0).toLongLong();
    item.productCode = rs.at(0, 1).toString();
    // Column 2 + b reads Price for the list basis through Retail5Price. Percentages start at
    // column 9 (CostPercent) for the cost basis, hence 8 + b; the list basis has no percentage
    // column.
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        item.prices.price[size_t(b)] = rs.at(0, 2 + b).toDouble();
    for (int b = CostBasis; b <= Retail5Basis; ++b)
        item.prices.percent[size_t(b)] = rs.at(0, 8 + b).toDouble();
    item.prices.showPrice = rs.at(0, 15).toLongLong() != 0;
    item.prices.repeated = rs.at(0, 16).toLongLong() != 0;
    item.noReqd = int(rs.at(0, 17).toLongLong());
    item.idNumber = rs.at(0, 18).toString();
    return item;
}

std::optional<PriceEdit> ItemStore::applyTypedPrice(qint64 itemId, int basis, double value)
{
    return applyEdit(itemId, basis, value, false);
}

std::optional<PriceEdit> ItemStore::applyTypedPercent(qint64 itemId, int basis, double value)
{
    return applyEdit(itemId, basis, value, true);
}

std::optional<PriceEdit> ItemStore::applyEdit(qint64 itemId, int basis, double value, bool percent)
{
    // Every step up to commit() runs in this transaction. The missing-item and refused paths
    // return without committing, so nothing they touched is kept.
    db::Transaction tx(conn_);
    std::optional<StoredItem> item = read(itemId);
    if (!item)
        return std::nullopt;
    PriceEdit edit;
    // The stored prices are kept so a refused edit can be put back and so the limit check can tell
    // which prices the edit changed.
    const ItemPrices before = item->prices;
    if (percent)
        kor::applyTypedPercent(item->prices, basis, value);
    else
        kor::applyTypedPrice(item->prices, basis, value);
    // A typed percentage has no price of its own to judge: the prices that follow it are.
    if (!editedPricesWithinLimits(before, item->prices, percent ? -1 : basis)) {
        // The restored item goes back with refused set, so the caller shows the prices the file
        // still holds.
        item->prices = before;
        edit.refused = true;
        edit.item = *item;
        return edit;
    }
    writePrices(itemId, item->prices);
    // Copying needs both the item's repeated flag and the rule's verdict for this basis and kind
    // of edit. The values written to the sharing items are returned so the caller can show them.
    if (item->prices.repeated && copiesToRepeatedItems(item->prices, basis, percent)) {
        edit.copiedToRepeated = true;
        edit.repeatedValues = repeatedItemValues(item->prices);
        const SqlStatement st = repeatedItemsStatement(edit.repeatedValues, itemId, item->productCode);
        conn_.exec(st.sql, st.params);
    }
    // The copy to repeated items is committed together with the item's own write, so one cannot
    // land without the other.
    tx.commit();
    edit.item = *item;
    return edit;
}

void ItemStore::writePrices(qint64 itemId, const ItemPrices &p)
{
    // Only indices 1 to 6 (cost and retail 1..5) are written. The list price, ShowPrice and
    // Repeated are left as stored.
    conn_.exec(QStringLiteral("UPDATE Item SET CostPrice = ?1, Retail1Price = ?2, Retail2Price = ?3, Retail3Price = ?4, "
                              "Retail4Price = ?5, Retail5Price = ?6, CostPercent = ?7, Retail1Percent = ?8, "
                              "Retail2Percent = ?9, Retail3Percent = ?10, Retail4Percent = ?11, Retail5Percent = ?12 "
                              "WHERE ItemID = ?13"),
               {p.price[1], p.price[2], p.price[3], p.price[4], p.price[5], p.price[6], p.percent[1], p.percent[2],
                p.percent[3], p.percent[4], p.percent[5], p.percent[6], itemId});
}

void ItemStore::writeQuantity(qint64 itemId, int quantity)
{
    conn_.exec(QStringLiteral("UPDATE Item SET NoReqd = ?1 WHERE ItemID = ?2"), {quantity, itemId});
}

void ItemStore::writeQuantity(const QVector<qint64> &itemIds, int quantity, const QString &sharedCode)
{
    db::Transaction tx(conn_);
    for (qint64 itemId : itemIds)
        writeQuantity(itemId, quantity);
    // The shared-code pass skips rows that already hold the quantity. IS NOT also matches a NULL
    // NoReqd, so those rows are updated too.
    if (!sharedCode.isEmpty())
        conn_.exec(QStringLiteral("UPDATE Item SET NoReqd = ?1 WHERE ProductCode = ?2 AND NoReqd IS NOT ?1"),
                   {quantity, sharedCode});
    tx.commit();
}

// The WHERE clause limits the update to rows that are not already 0.
void ItemStore::clearQuantities() { conn_.exec(QStringLiteral("UPDATE Item SET NoReqd = 0 WHERE NoReqd <> 0")); }

void ItemStore::writeIdNumber(qint64 itemId, const QString &idNumber)
{
    conn_.exec(QStringLiteral("UPDATE Item SET IDNumber = ?1 WHERE ItemID = ?2"), {idNumber, itemId});
}

}  // namespace kor
