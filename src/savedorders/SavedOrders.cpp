/*
 * Storage of saved orders in the [Order] table, with their lines in OrderRecord. Every call takes
 * an optional connection, and null means the shared one. writeSavedOrder works inside a SaveUnit:
 * it updates or inserts the order row, deletes the old lines, inserts each new line through one
 * prepared statement, and commits. A thrown db::DbError leaves the unit to roll back. Reading back
 * joins lines to Item for current prices and merges lines that share a product code. Lines whose
 * item is gone are listed separately.
 */
#include "savedorders/SavedOrders.h"

#include "data/Clock.h"
#include "data/Database.h"
#include "data/NumericValue.h"
#include "pricing/PriceBasis.h"

#include <cmath>

#include <QHash>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(korSavedOrders, "kor.savedorders")

namespace kor {

namespace {

// The format is fixed-width with a four-digit year, so the text sorts in time order; the ORDER BY
// OrderDate of listSavedOrders relies on this.
constexpr const char *kDateFormat = "yyyy-MM-dd HH:mm:ss";

db::Connection &connectionOr(db::Connection *conn) { return conn ? *conn : sharedConnection(); }

// NULL reads as false; any nonzero number reads as true.
bool yes(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }

QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A unit of work on a connection: BEGIN IMMEDIATE when the connection is idle, a savepoint when
// a caller already holds a transaction on it. Rolled back unless committed.
class SaveUnit {
public:
    // nested_ is fixed here and decides how commit and the destructor end the unit. BEGIN
    // IMMEDIATE takes the write lock at once, not at the first write.
    explicit SaveUnit(db::Connection &conn) : conn_(conn), nested_(conn.inTransaction())
    {
        conn_.exec(nested_ ? QStringLiteral("SAVEPOINT korSaveOrder") : QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~SaveUnit()
    {
        // After a commit there is nothing to undo.
        if (done_)
            return;
        // ROLLBACK TO undoes the savepoint's changes but leaves it open, so RELEASE follows while
        // the caller's transaction goes on. A top-level ROLLBACK runs only while a transaction is
        // still open. Errors are logged, not thrown, because the destructor may run while an
        // earlier error unwinds.
        try {
            if (nested_) {
                conn_.exec(QStringLiteral("ROLLBACK TO korSaveOrder"));
                conn_.exec(QStringLiteral("RELEASE korSaveOrder"));
            } else if (conn_.inTransaction()) {
                conn_.exec(QStringLiteral("ROLLBACK"));
            }
        } catch (const db::DbError &e) {
            // The engine already rolled the transaction back.
            qCDebug(korSavedOrders) << "rollback after a failed save:" << e.message();
        }
    }
    // done_ is set only after the statement succeeds, so a failing COMMIT or RELEASE still leaves
    // the rollback to the destructor.
    void commit()
    {
        conn_.exec(nested_ ? QStringLiteral("RELEASE korSaveOrder") : QStringLiteral("COMMIT"));
        done_ = true;
    }

private:
    db::Connection &conn_;
    bool nested_;
    bool done_ = false;
};

}  // namespace

QString orderDateText(const QDateTime &when) { return when.toString(QString::fromLatin1(kDateFormat)); }

QString orderDateNow() { return orderDateText(Clock::now()); }

QString orderDateDisplay(const QString &stored, const QLocale &locale)
{
    // left(19) keeps the date and seconds and drops anything stored after them. A short format
    // such as "d/M/yy" becomes "d/M/yyyy".
    const QDateTime dt = QDateTime::fromString(stored.left(19), QString::fromLatin1(kDateFormat));
    if (!dt.isValid())
        return stored;
    // The local short date, always with the full year.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(dt.date(), format) + QLatin1Char(' ') +
           dt.time().toString(QStringLiteral("HH:mm:ss"));
}

static SavedOrder orderOfRow(const db::ResultSet &rs, int r)
{
    SavedOrder o;
    // Columns are found by name; OrderID is cut to 32 bits.
    o.OrderID = qint32(rs.at(r, QStringLiteral("OrderID")).toLongLong());
    o.OrderNo = text(rs.at(r, QStringLiteral("OrderNo")));
    o.OrderDate = text(rs.at(r, QStringLiteral("OrderDate")));
    o.LastModified = text(rs.at(r, QStringLiteral("LastModified")));
    o.Printed = yes(rs.at(r, QStringLiteral("Printed")));
    o.Emailed = yes(rs.at(r, QStringLiteral("Emailed")));
    o.ToPDF = yes(rs.at(r, QStringLiteral("ToPDF")));
    o.Comments = text(rs.at(r, QStringLiteral("Comments")));
    return o;
}

std::optional<SavedOrder> loadSavedOrder(qint32 orderId, db::Connection *conn)
{
    // Keys of 0 or below return none without a query.
    if (orderId <= 0)
        return std::nullopt;
    const db::ResultSet rs = OpenRecordset(QStringLiteral("SELECT OrderID, OrderNo, OrderDate, LastModified, Printed, "
                                                          "Emailed, ToPDF, Comments FROM [Order] WHERE OrderID = ?1"),
                                           {orderId}, conn);
    if (rs.isEmpty())
        return std::nullopt;
    return orderOfRow(rs, 0);
}

QVector<SavedOrder> listSavedOrders(db::Connection *conn)
{
    const db::ResultSet rs = OpenRecordset(QStringLiteral("SELECT OrderID, OrderNo, OrderDate, LastModified, Printed, "
                                                          "Emailed, ToPDF, Comments FROM [Order] "
                                                          "ORDER BY OrderDate DESC, OrderID DESC"),
                                           {}, conn);
    QVector<SavedOrder> orders;
    orders.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        orders.push_back(orderOfRow(rs, r));
    return orders;
}

QVector<SavedOrderLine> linesOfOrder(const Order &order)
{
    QVector<SavedOrderLine> out;
    out.reserve(order.lineCount());
    for (const OrderLine &l : order.lines())
        out.push_back({l.itemId, l.quantity});
    return out;
}

// now is taken once, so a new order's OrderDate (when none is given) equals its LastModified. An
// update that matches no row, as for an order deleted meanwhile, falls through to an insert, whose
// key comes from lastInsertRowId. Any exec that throws leaves the unit uncommitted, so its
// destructor undoes every step.
qint32 writeSavedOrder(const SaveOrderRequest &request, db::Connection *conn)
{
    db::Connection &c = connectionOr(conn);
    const QString now = orderDateNow();
    SaveUnit unit(c);
    qint64 id = request.orderId;
    bool updated = false;
    if (id > 0) {
        updated = c.exec(QStringLiteral("UPDATE [Order] SET OrderNo = ?1, Comments = ?2, LastModified = ?3 "
                                        "WHERE OrderID = ?4"),
                         {request.orderNo, request.comments, now, id}) > 0;
    }
    if (!updated) {
        c.exec(QStringLiteral("INSERT INTO [Order] (OrderNo, OrderDate, LastModified, Printed, Emailed, ToPDF, Comments) "
                              "VALUES (?1, ?2, ?3, 0, 0, 0, ?4)"),
               {request.orderNo, request.orderDate.isEmpty() ? now : request.orderDate, now, request.comments});
        id = c.lastInsertRowId();
    }
    // The lines are replaced, not merged: every stored line of the key is removed before the
    // request's lines go in, in request order.
    c.exec(QStringLiteral("DELETE FROM OrderRecord WHERE OrderID = ?1"), {id});
    {
        // One prepared statement serves every line. reset clears the previous run before new
        // values are bound, and the block closes the statement before the commit.
        db::Statement ins(c, QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (?1, ?2, ?3)"));
        for (const SavedOrderLine &line : request.lines) {
            ins.reset();
            ins.bindAll({id, line.ItemID, line.NoReq});
            ins.exec();
        }
    }
    unit.commit();
    return qint32(id);
}

qint32 saveOrder(Order &order, const OrderSaveDetails &details, db::Connection *conn)
{
    if (details.orderNo.trimmed().isEmpty())
        return 0;
    // The order is marked saved only after the write returns, so a throw skips markSaved.
    const qint32 id = writeSavedOrder({details, linesOfOrder(order)}, conn);
    order.markSaved(id, details.orderNo);
    return id;
}

// 'g' with 15 significant digits writes whole numbers of up to 15 digits without a fraction or
// exponent: 12.0 gives "12".
QString retrievedIdNumber(const QString &stored) { return QString::number(numericValue(stored), 'g', 15); }

QVector<OrderRecord> savedOrderRecords(qint32 orderId, db::Connection *conn)
{
    // The INNER JOIN drops lines whose item is gone, and rowid keeps insert order. Columns are
    // read by index: 4 to 10 are the seven prices for PriceCents[0..6], 11 is the quantity and 12
    // the item.
    const db::ResultSet rs = OpenRecordset(
        QStringLiteral("SELECT Item.IDNumber, Item.ProductCode, Item.PackedNumber, Item.PackedForm, Item.Price, "
                       "Item.CostPrice, Item.Retail1Price, Item.Retail2Price, Item.Retail3Price, Item.Retail4Price, "
                       "Item.Retail5Price, OrderRecord.NoReq, Item.ItemID "
                       "FROM Item INNER JOIN OrderRecord ON Item.ItemID = OrderRecord.ItemID "
                       "WHERE OrderRecord.OrderID = ?1 ORDER BY OrderRecord.rowid"),
        {orderId}, conn);
    QVector<OrderRecord> out;
    out.reserve(rs.rowCount());
    QHash<QString, qsizetype> recordOfCode;
    for (int r = 0; r < rs.rowCount(); ++r) {
        OrderRecord rec;
        rec.IDNumber = retrievedIdNumber(text(rs.at(r, 0)));
        rec.ProductCode = text(rs.at(r, 1));
        rec.PackedNumber = text(rs.at(r, 2));
        rec.PackedForm = text(rs.at(r, 3));
        for (int b = 0; b < 7; ++b)
            rec.PriceCents[size_t(b)] = wholeCents(rs.at(r, 4 + b).toDouble());
        // The quantity is rounded to the nearest whole number and held between -32768 and
        // kMaxQuantity before it is narrowed to qint16.
        const double q = std::nearbyint(rs.at(r, 11).toDouble());
        rec.NoReq = qint16(std::clamp(q, -32768.0, double(kMaxQuantity)));
        rec.ItemID = qint32(rs.at(r, 12).toLongLong());
        rec.Row = -1;
        // Example: lines A 3, B 1, A 4 give A 7 then B 1. A keeps the first line's item and
        // prices. recordOfCode maps each code to its index in out.
        if (const auto first = recordOfCode.constFind(rec.ProductCode); first != recordOfCode.cend()) {
            OrderRecord &shared = out[*first];
            shared.NoReq = qint16(std::clamp(int(shared.NoReq) + int(rec.NoReq), -32768, kMaxQuantity));
            continue;
        }
        recordOfCode.insert(rec.ProductCode, out.size());
        out.push_back(rec);
    }
    return out;
}

QVector<qint64> savedOrderMissingItems(qint32 orderId, db::Connection *conn)
{
    // The LEFT JOIN with Item.ItemID IS NULL keeps just the lines that have no Item row.
    const db::ResultSet rs = OpenRecordset(
        QStringLiteral("SELECT OrderRecord.ItemID FROM OrderRecord LEFT JOIN Item ON Item.ItemID = OrderRecord.ItemID "
                       "WHERE OrderRecord.OrderID = ?1 AND Item.ItemID IS NULL ORDER BY OrderRecord.rowid"),
        {orderId}, conn);
    QVector<qint64> out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.at(r, 0).toLongLong();
    return out;
}

QString missingItemsText(const QString &orderNo, const QVector<qint64> &itemIds)
{
    QStringList names;
    for (qint64 id : itemIds)
        names << QStringLiteral("item number %1").arg(id);
    // %n is not an arg placeholder, so it survives arg and is replaced by the count afterwards.
    // Order "X" with items 5 and 9 gives "2 line(s) of the order "X" ... item number 5, item
    // number 9".
    return QStringLiteral("%n line(s) of the order \"%1\" are for products that are no longer in the price list "
                          "and were left out:\n%2")
        .arg(orderNo, names.join(QStringLiteral(", ")))
        .replace(QStringLiteral("%n"), QString::number(itemIds.size()));
}

void deleteSavedOrder(qint32 orderId, db::Connection *conn)
{
    connectionOr(conn).exec(QStringLiteral("DELETE FROM [Order] WHERE OrderID = ?1"), {orderId});
}

bool setSavedOrderFlag(qint32 orderId, OrderFlag flag, db::Connection *conn)
{
    QString sql;
    // Each flag has one fixed statement. A flag is only ever set here, never cleared.
    switch (flag) {
    case OrderFlag::Printed:
        sql = QStringLiteral("UPDATE [Order] SET Printed = 1 WHERE OrderID = ?1");
        break;
    case OrderFlag::Emailed:
        sql = QStringLiteral("UPDATE [Order] SET Emailed = 1 WHERE OrderID = ?1");
        break;
    case OrderFlag::ToPDF:
        sql = QStringLiteral("UPDATE [Order] SET ToPDF = 1 WHERE OrderID = ?1");
        break;
    }
    return ExecuteSQL(sql, {orderId}, conn);
}

}  // namespace kor
