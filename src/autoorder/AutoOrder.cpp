#include "autoorder/AutoOrder.h"

#include "data/ItemLimits.h"
#include "data/NumericValue.h"
#include "data/SpreadsheetText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace kor {

const std::array<AutoOrderPeriod, 7> &autoOrderPeriods()
{
    static const std::array<AutoOrderPeriod, 7> periods{{
        {"One Week", 13000},
        {"Fortnight", 6500},
        {"One Month", 3000},
        {"Two Months", 1500},
        {"Three Months", 1000},
        {"Six Months", 500},
        {"One Year", 250},
    }};
    return periods;
}

qint64 periodQuantity(double threeMonths, int storedValue)
{
    // The number of periods is held in single precision, as the list box's value always was.
    const float periods = float(storedValue) / 1000.0f;
    if (periods <= 0.0f)
        return 0;
    constexpr qint64 kLimit = qint64(1) << 53;
    return wholeNumberWithin(std::floor(threeMonths / double(periods) + 0.99), -kLimit, kLimit);
}

bool autoOrderQuantityFits(double value) { return value >= 0 && value <= kMaxAutoOrderQuantity; }

QString autoOrderQuantityRefusedText(const QString &text)
{
    const double value = numericValue(text);
    const QString reason = value < 0 ? QStringLiteral("a quantity cannot be below 0")
                                     : QStringLiteral("it is larger than the largest quantity, %1")
                                           .arg(quantityText(kMaxAutoOrderQuantity));
    return QStringLiteral("\"%1\" cannot be kept: %2.\nA quantity is a number from 0 to %3; the cell has not been "
                          "changed.")
        .arg(text.trimmed(), reason, quantityText(kMaxAutoOrderQuantity));
}

std::array<qint64, 3> monthSplit(qint64 threeMonths)
{
    const qint64 third = qint64(std::floor(double(threeMonths) / 3.0));
    return {third, third, threeMonths - 2 * third};
}

double threeMonthsOf(const AutoOrderRow &row) { return row.months[0] + row.months[1] + row.months[2]; }

QStringList mergeRepeatedCodes(QVector<AutoOrderRow> &rows, int periodStoredValue)
{
    QStringList repeated;
    QHash<QString, int> firstOfCode;
    QHash<qint64, int> firstOfItem;  // rows without a code
    QVector<AutoOrderRow> merged;
    merged.reserve(rows.size());
    QVector<bool> grew;
    for (const AutoOrderRow &row : rows) {
        const QString code = row.productCode.toUpper();
        int first = -1;
        if (!code.isEmpty())
            first = firstOfCode.value(code, -1);
        else if (row.itemId != 0)
            first = firstOfItem.value(row.itemId, -1);
        if (first < 0) {
            if (!code.isEmpty())
                firstOfCode.insert(code, int(merged.size()));
            else if (row.itemId != 0)
                firstOfItem.insert(row.itemId, int(merged.size()));
            merged.append(row);
            grew.append(false);
            continue;
        }
        AutoOrderRow &into = merged[first];
        for (size_t m = 0; m < 3; ++m)
            into.months[m] += row.months[m];
        if (into.itemId == 0)
            into.itemId = row.itemId;
        if (!grew[first])
            repeated << (into.productCode.isEmpty() ? QStringLiteral("ItemID %1").arg(into.itemId) : into.productCode);
        grew[first] = true;
    }
    for (int i = 0; i < merged.size(); ++i) {
        if (!grew[i])
            continue;
        merged[i].threeMonths = threeMonthsOf(merged[i]);
        merged[i].periodQty = double(periodQuantity(merged[i].threeMonths, periodStoredValue));
    }
    rows = merged;
    return repeated;
}

QString quantityText(double value)
{
    // Plain decimal form: no exponent, no thousands separators, no trailing zeros.
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// ---- Stored form ----------------------------------------------------------------------------------

namespace {

// The first order numbered "AutoOrder"; 0 when there is none. A second order saved under that
// number by hand is left alone, so the list is always read from and written to the same order.
qint64 autoOrderId(db::Connection &conn)
{
    const db::ResultSet rs = conn.query(
        QStringLiteral("SELECT OrderID FROM [Order] WHERE OrderNo = ?1 ORDER BY OrderID LIMIT 1"),
        {QString::fromLatin1(kAutoOrderNo)});
    return rs.rowCount() > 0 ? rs.at(0, 0).toLongLong() : 0;
}

}  // namespace

QVector<AutoOrderRow> loadAutoOrder(db::Connection &conn)
{
    QVector<AutoOrderRow> rows;
    const qint64 orderId = autoOrderId(conn);
    if (orderId == 0)
        return rows;
    const db::ResultSet rs = conn.query(
        QStringLiteral("SELECT Item.ProductCode, Item.ItemID, OrderRecord.NoReq FROM OrderRecord "
                       "INNER JOIN Item ON Item.ItemID = OrderRecord.ItemID "
                       "WHERE OrderRecord.OrderID = ?1 ORDER BY OrderRecord.rowid"),
        {orderId});
    rows.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r) {
        AutoOrderRow row;
        row.productCode = rs.at(r, 0).toString();
        row.itemId = rs.at(r, 1).toLongLong();
        const qint64 total = rs.at(r, 2).toLongLong();
        const auto split = monthSplit(total);
        for (int m = 0; m < 3; ++m)
            row.months[size_t(m)] = double(split[size_t(m)]);
        row.threeMonths = double(total);
        rows.append(row);
    }
    return rows;
}

void saveAutoOrder(db::Connection &conn, const QVector<AutoOrderRow> &rows, const QString &today)
{
    db::Transaction tx(conn);
    qint64 orderId = autoOrderId(conn);
    if (orderId == 0) {
        conn.exec(QStringLiteral("INSERT INTO [Order] (OrderNo, OrderDate, LastModified, Printed, Emailed, ToPDF) "
                                 "VALUES (?1, ?2, ?3, 0, 0, 0)"),
                  {QString::fromLatin1(kAutoOrderNo), today, today});
        orderId = conn.lastInsertRowId();
    }
    conn.exec(QStringLiteral("DELETE FROM OrderRecord WHERE OrderID = ?1"), {orderId});
    db::Statement insert(conn, QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (?1, ?2, ?3)"));
    for (const AutoOrderRow &row : rows) {
        if (row.itemId == 0)
            continue;  // a code not yet matched to an item has nothing to be stored against
        insert.reset();
        insert.bindAll({orderId, row.itemId, qint64(std::llround(row.threeMonths))});
        insert.exec();
    }
    tx.commit();
}

// ---- Comma-separated form ---------------------------------------------------------------------------

namespace {

QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

// Splits a line at its commas; a field in double quotes keeps its commas, "" inside it is one
// quote. False when a quoted field is not closed.
bool splitCsvLine(const QString &line, QStringList &fields)
{
    fields.clear();
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return !quoted;
}

// A quantity field: empty counts as 0; otherwise it must start with a number.
bool readQuantity(const QString &field, double &value)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?(\\d|\\.\\d)"));
    const QString t = field.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    if (!leadingNumber.match(t).hasMatch())
        return false;
    value = numericValue(t);
    return std::isfinite(value);
}

QString decodeText(const QByteArray &data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

}  // namespace

QByteArray autoOrderCsv(const QVector<AutoOrderRow> &rows)
{
    QByteArray out;
    for (const AutoOrderRow &row : rows) {
        out += csvField(spreadsheetSafeText(row.productCode));
        for (double month : row.months)
            out += ',' + quantityText(month).toLatin1();
        out += "\r\n";
    }
    return out;
}

AutoOrderImport parseAutoOrderCsv(const QByteArray &data)
{
    AutoOrderImport result;
    // Text files hold no NUL bytes; UTF-16 files and binary files do.
    if (data.contains('\0')) {
        result.isText = false;
        return result;
    }
    const QString text = decodeText(data);
    QStringList fields;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (!splitCsvLine(line, fields)) {
            ++result.unreadableLines;
            continue;
        }
        if (fields.size() > 4)
            ++result.extraFieldLines;
        AutoOrderRow row;
        row.productCode = textOfSpreadsheetCell(fields.at(0).trimmed());
        if (row.productCode.size() > itemlimits::kProductCodeLength) {
            // No item has such a code: the line could never be matched.
            ++result.longCodeLines;
            continue;
        }
        bool readable = !row.productCode.isEmpty();
        for (int m = 0; readable && m < 3 && m + 1 < fields.size(); ++m)
            readable = readQuantity(fields.at(m + 1), row.months[size_t(m)]);
        if (!readable) {
            ++result.unreadableLines;
            continue;
        }
        if (!std::all_of(row.months.begin(), row.months.end(), autoOrderQuantityFits)) {
            ++result.outOfRangeLines;
            continue;
        }
        result.rows.append(row);
    }
    const int read = int(result.rows.size());
    mergeRepeatedCodes(result.rows, autoOrderPeriods()[kDefaultAutoOrderPeriod].storedValue);
    result.repeatedCodeLines = read - int(result.rows.size());
    return result;
}

QString importReport(const AutoOrderImport &import)
{
    QStringList parts;
    if (import.unreadableLines > 0)
        parts << QStringLiteral("%n line(s) of the file could not be read (no product code, or a quantity that is "
                                "not a number) and were left out.")
                     .replace(QStringLiteral("%n"), QString::number(import.unreadableLines));
    if (import.extraFieldLines > 0)
        parts << QStringLiteral("%n line(s) had more than four fields; only the product code and the three month "
                                "quantities were read.")
                     .replace(QStringLiteral("%n"), QString::number(import.extraFieldLines));
    if (import.longCodeLines > 0)
        parts << QStringLiteral("%n line(s) had a product code longer than %1 characters and were left out.")
                     .arg(itemlimits::kProductCodeLength)
                     .replace(QStringLiteral("%n"), QString::number(import.longCodeLines));
    if (import.outOfRangeLines > 0)
        parts << QStringLiteral("%n line(s) had a quantity below 0 or larger than %1 and were left out.")
                     .arg(quantityText(kMaxAutoOrderQuantity))
                     .replace(QStringLiteral("%n"), QString::number(import.outOfRangeLines));
    if (import.repeatedCodeLines > 0)
        parts << QStringLiteral("%n line(s) repeated a product code listed before; their month quantities were "
                                "added to that code's row.")
                     .replace(QStringLiteral("%n"), QString::number(import.repeatedCodeLines));
    return parts.join(QLatin1Char('\n'));
}

}  // namespace kor
