#pragma once
// Saved orders apart from their windows: the [Order] rows and their OrderRecord lines on the
// shared connection. A save writes the order row, removes its old lines and inserts the new
// ones in one transaction, so a failure leaves the stored order exactly as it was. A new
// order's key is the one the database hands out for the inserted row.
#include "data/Sqlite.h"
#include "orders/Order.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace kor {

// One row of [Order].
struct SavedOrder {
    qint32 OrderID = 0;
    QString OrderNo;
    QString OrderDate;     // "YYYY-MM-DD HH:MM:SS"
    QString LastModified;  // "YYYY-MM-DD HH:MM:SS", empty until the first save
    bool Printed = false;
    bool Emailed = false;
    bool ToPDF = false;
    QString Comments;
};

// One line to be stored: the item and its quantity.
struct SavedOrderLine {
    qint32 ItemID = 0;
    qint64 NoReq = 0;
};

constexpr int kOrderNoMaxLength = 20;

// Dates as the order rows keep them.
QString orderDateText(const QDateTime &when);
// The program clock's time in that form.
QString orderDateNow();
// A stored date for people to read: the locale's short date and the time; the text itself when
// it is not a stored date.
QString orderDateDisplay(const QString &stored, const QLocale &locale = QLocale());

// The row of an order; none when there is no such order. Errors pass to the caller.
std::optional<SavedOrder> loadSavedOrder(qint32 orderId, db::Connection *conn = nullptr);

// Every saved order, newest first (orders created within the same second: the later one first).
QVector<SavedOrder> listSavedOrders(db::Connection *conn = nullptr);

// The lines of an order as they are to be stored: every line, in the order's order (as the order
// window shows them).
QVector<SavedOrderLine> linesOfOrder(const Order &order);

// What a save of an order names besides its lines.
struct OrderSaveDetails {
    QString orderNo;
    QString comments;
    qint32 orderId = 0;  // the saved order to overwrite; 0 (or an order no longer there) creates one
    QString orderDate;   // creation date of a new order; empty: now
};

struct SaveOrderRequest : OrderSaveDetails {
    QVector<SavedOrderLine> lines;
};

// Writes an order in one transaction: the [Order] row (created with OrderDate, or updated with
// the order number and comments), LastModified = now, and its lines replaced. Returns the
// order's key. Throws db::DbError when anything fails; nothing is then changed.
qint32 writeSavedOrder(const SaveOrderRequest &request, db::Connection *conn = nullptr);

// Saves `order`: its lines stored under the details (writeSavedOrder), then the order marked saved
// (its saved order's key and number, unchanged). Returns the key; 0 for a blank order number, when
// nothing is written (the caller tells the user). Throws db::DbError when the write failed: nothing
// was stored and the order stays as it was.
[[nodiscard]] qint32 saveOrder(Order &order, const OrderSaveDetails &details, db::Connection *conn = nullptr);

// The lines of a saved order as records for the order window, in the order the database
// returns them: the items' current prices, the saved quantity. Row is left at -1. The order
// window has one line per product code, so lines of items that share a code make one record:
// the first one's, with their quantities added up (to at most kMaxQuantity).
QVector<OrderRecord> savedOrderRecords(qint32 orderId, db::Connection *conn = nullptr);
// The items of a saved order's lines that are no longer in the price list (deleted since the
// order was saved), in line order. savedOrderRecords leaves them out.
QVector<qint64> savedOrderMissingItems(qint32 orderId, db::Connection *conn = nullptr);
// What the user is told when a retrieved order had such lines: the order number, the items.
QString missingItemsText(const QString &orderNo, const QVector<qint64> &itemIds);

// Deletes the [Order] row (its lines stay, as the program always did: keys are never reused,
// so they can never attach to another order). Throws db::DbError when it fails.
void deleteSavedOrder(qint32 orderId, db::Connection *conn = nullptr);

// Marks a saved order as printed, e-mailed or saved as PDF. False when the statement failed.
enum class OrderFlag { Printed, Emailed, ToPDF };
[[nodiscard]] bool setSavedOrderFlag(qint32 orderId, OrderFlag flag, db::Connection *conn = nullptr);

// The ID number of a retrieved line: the numeric value of the stored ID number written as a
// number ("0012a" gives "12"; a text without a number gives "0").
QString retrievedIdNumber(const QString &stored);

}  // namespace kor
