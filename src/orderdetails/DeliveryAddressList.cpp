/*
 * Keeps two copies of the delivery addresses: the list as loaded and the rows as edited. Each row
 * is found by a key that survives other rows coming and going. Stored rows use their database ID,
 * and new rows use keys counted down from -1. listed() turns new keys into ID 0, and write()
 * passes both lists to writeDeliveryAddresses, which works out the statements.
 */
#include "orderdetails/DeliveryAddressList.h"

namespace kor {

void DeliveryAddressList::load(db::Connection *conn)
{
    QVector<DeliveryAddress> stored = loadDeliveryAddresses(conn);
    QVector<Row> rows;
    rows.reserve(stored.size());
    for (const DeliveryAddress &a : stored)
        rows.push_back({a.ID, a});
    // Both members are assigned only after loading has returned, so a load that throws leaves the
    // old list in place.
    stored_ = std::move(stored);
    rows_ = std::move(rows);
}

int DeliveryAddressList::rowOf(qint64 key) const
{
    for (int r = 0; r < rows_.size(); ++r)
        if (rows_[r].key == key)
            return r;
    return -1;
}

qint64 DeliveryAddressList::add()
{
    // Pre-decrement, so the first new key is -1, then -2, and so on. A key is never handed out
    // again, even after its row is removed.
    const qint64 key = --lastNewKey_;
    rows_.push_back({key, DeliveryAddress{}});
    return key;
}

void DeliveryAddressList::set(qint64 key, DeliveryAddressField field, const QString &text)
{
    const int row = rowOf(key);
    if (row < 0)
        return;
    DeliveryAddress &a = rows_[row].address;
    switch (field) {
    case DeliveryAddressField::Address:
        a.DeliveryAddr = text;
        break;
    case DeliveryAddressField::Telephone:
        a.Telephone = text;
        break;
    case DeliveryAddressField::Fax:
        a.Fax = text;
        break;
    case DeliveryAddressField::PostCode:
        a.PostCode = text;
        break;
    }
}

void DeliveryAddressList::remove(qint64 key)
{
    const int row = rowOf(key);
    if (row >= 0)
        rows_.remove(row);
}

bool DeliveryAddressList::removeIfEmpty(qint64 key)
{
    const int row = rowOf(key);
    if (row < 0 || !rows_[row].address.DeliveryAddr.trimmed().isEmpty())
        return false;
    rows_.remove(row);
    return true;
}

QVector<DeliveryAddress> DeliveryAddressList::listed() const
{
    QVector<DeliveryAddress> list;
    list.reserve(rows_.size());
    for (const Row &r : rows_) {
        DeliveryAddress a = r.address;
        // A positive key is a stored ID. A negative key becomes 0, which writeDeliveryAddresses
        // treats as an insert.
        a.ID = r.key > 0 ? r.key : 0;
        list.push_back(a);
    }
    return list;
}

int DeliveryAddressList::write(db::Connection *conn) const { return writeDeliveryAddresses(stored_, listed(), conn); }

}  // namespace kor
