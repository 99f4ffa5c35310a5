#pragma once
// The delivery addresses the order details window holds while it is open: the list as it was
// loaded and as it is now. Rows are known by their key: a stored address by its ID, a new one by
// a negative number of its own, so a row is still found after others came or went. Additions,
// edits and deletions are written together, in one transaction, when the window closes. No
// windows here.
#include "orderdetails/OrderDetails.h"

#include <QVector>

namespace kor {

namespace db {
class Connection;
}

// The parts of an address a row holds, in the order the list shows them.
enum class DeliveryAddressField { Address, Telephone, Fax, PostCode };

class DeliveryAddressList {
public:
    // The stored addresses become the list, as loaded and as it is now. Database errors pass to
    // the caller and leave the list as it was.
    void load(db::Connection *conn = nullptr);

    int count() const { return int(rows_.size()); }
    // The key and the address of a row (0 <= row < count()); a new address has ID 0.
    qint64 keyAt(int row) const { return rows_[row].key; }
    const DeliveryAddress &at(int row) const { return rows_[row].address; }
    // The row of that key; -1 when it has none (the row was taken out).
    int rowOf(qint64 key) const;

    // A new, empty address at the end; its key is negative and no other row has had it.
    qint64 add();
    // One part of the address of that key; a key no longer listed changes nothing.
    void set(qint64 key, DeliveryAddressField field, const QString &text);
    // Takes the address of that key out of the list.
    void remove(qint64 key);
    // An address left with no address text is not kept: its row goes. Returns whether it went.
    bool removeIfEmpty(qint64 key);

    // The addresses as listed now, new ones with ID 0.
    QVector<DeliveryAddress> listed() const;
    // Stores what changed since the list was loaded, in one transaction (writeDeliveryAddresses).
    // Returns the number of statements that changed something; database errors pass to the caller
    // and leave the stored addresses as they were. The list is written once, when it is put away:
    // a list to be changed further is loaded again.
    int write(db::Connection *conn = nullptr) const;

private:
    struct Row {
        qint64 key = 0;
        DeliveryAddress address;
    };
    QVector<DeliveryAddress> stored_;  // as loaded
    QVector<Row> rows_;                // as listed now
    qint64 lastNewKey_ = 0;
};

}  // namespace kor
