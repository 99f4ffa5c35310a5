/*
 * Holds the auto order list's arithmetic and its two outside forms. Period quantities come from
 * periodQuantity over the period table, and mergeRepeatedCodes folds rows of one code into one row
 * and recomputes that row's totals. The list is stored as the lines of one saved order, found by
 * autoOrderId, each line holding a row's three-month quantity; loadAutoOrder splits that quantity
 * back into months with monthSplit. An import runs parseAutoOrderCsv (decode, split into lines and
 * fields, check each quantity, merge), then matchImportedCodes against autoOrderItems, then
 * importReport for what was left out; an export writes autoOrderCsv.
 */
#include "autoorder/AutoOrder.h"

#include "data/Csv.h"
#include "data/ItemLimits.h"
#include "data/NumericValue.h"
#include "data/SpreadsheetText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace kor {

// Built once on the first call and returned by reference, so the period box and the import share
// one table; each stored value divided by 1000 is how many such periods fit in three months (13000
// for 13 weeks).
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
    // A zero or negative stored value gives 0 instead of dividing by it.
    if (periods <= 0.0f)
        return 0;
    constexpr qint64 kLimit = qint64(1) << 53;
    // Adding 0.99 before flooring rounds up any fraction of 0.01 or more: 100 over One Month (3.0)
    // is 33.33, plus 0.99 gives 34.32, so 34; 99 gives exactly 33.99, so 33.
    return wholeNumberWithin(std::floor(threeMonths / double(periods) + 0.99), -kLimit, kLimit);
}

// A NaN fails both comparisons and so never fits.
bool autoOrderQuantityFits(double value) { return value >= 0 && value <= kMaxAutoOrderQuantity; }

QString autoOrderQuantityRefusedText(const QString &text)
{
    const double value = numericValue(text);
    // Called only for values that do not fit, so a value that is not below 0 is taken to be too
    // large; the message quotes the typed text trimmed.
    const QString reason = value < 0 ? QStringLiteral("a quantity cannot be below 0")
                                     : QStringLiteral("it is larger than the largest quantity, %1")
                                           .arg(quantityText(kMaxAutoOrderQuantity));
    return QStringLiteral("\"%1\" cannot be kept: %2.\nA quantity is a number from 0 to %3; the cell has not been "
                          "changed.")
        .arg(text.trimmed(), reason, quantityText(kMaxAutoOrderQuantity));
}

std::array<qint64, 3> monthSplit(qint64 threeMonths)
{
    // Flooring rather than truncating keeps the three parts adding up to the total for a negative
    // total as well: -10 gives -4, -4 and -2.
    const qint64 third = qint64(std::floor(double(threeMonths) / 3.0));
    return {third, third, threeMonths - 2 * third};
}

double threeMonthsOf(const AutoOrderRow &row) { return row.months[0] + row.months[1] + row.months[2]; }

MergedCodes mergeRepeatedCodes(QVector<AutoOrderRow> &rows, int periodStoredValue)
{
    MergedCodes result;
    // Keys are upper-case codes, so "ab" and "AB" meet; each key maps to the index in `merged` of
    // the first row with that code.
    QHash<QString, int> firstOfCode;
    QHash<qint64, int> firstOfItem;  // rows without a code
    QVector<AutoOrderRow> merged;
    merged.reserve(rows.size());
    QVector<bool> grew;
    QVector<bool> capped;
    for (const AutoOrderRow &row : rows) {
        const QString code = row.productCode.toUpper();
        // A row with neither a code nor an item keeps first at -1, so it is never merged with
        // anything.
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
            capped.append(false);
            continue;
        }
        AutoOrderRow &into = merged[first];
        for (size_t m = 0; m < 3; ++m) {
            // No cell and no order line holds more; the sum is held there and said.
            into.months[m] += row.months[m];
            if (into.months[m] > kMaxAutoOrderQuantity) {
                into.months[m] = kMaxAutoOrderQuantity;
                capped[first] = true;
            }
        }
        // A first row without an item takes the item of a later row with its code.
        if (into.itemId == 0)
            into.itemId = row.itemId;
        grew[first] = true;
    }
    // Only merged rows get new totals; every other row keeps the three-month and period quantities
    // it came with.
    for (int i = 0; i < merged.size(); ++i) {
        if (!grew[i])
            continue;
        // The report names a code by the first row's spelling, or by its item when that row has no
        // code.
        const QString name =
            merged[i].productCode.isEmpty() ? QStringLiteral("ItemID %1").arg(merged[i].itemId) : merged[i].productCode;
        result.repeated << name;
        if (capped[i])
            result.capped << name;
        merged[i].threeMonths = threeMonthsOf(merged[i]);
        merged[i].periodQty = double(periodQuantity(merged[i].threeMonths, periodStoredValue));
    }
    // The caller's vector is replaced, so indices into the old rows no longer hold.
    rows = merged;
    return result;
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
    // When several orders carry the number, the lowest OrderID wins.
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
    // The inner join drops lines whose item no longer exists; rowid order returns the lines in the
    // order saveAutoOrder inserted them.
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
        // The stored three-month quantity is split into months here; the period quantity stays 0
        // for the caller to fill.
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
    // Everything from finding or creating the order to the last insert runs in one transaction; a
    // throw before commit leaves the stored list as it was.
    db::Transaction tx(conn);
    qint64 orderId = autoOrderId(conn);
    if (orderId == 0) {
        conn.exec(QStringLiteral("INSERT INTO [Order] (OrderNo, OrderDate, LastModified, Printed, Emailed, ToPDF) "
                                 "VALUES (?1, ?2, ?3, 0, 0, 0)"),
                  {QString::fromLatin1(kAutoOrderNo), today, today});
        orderId = conn.lastInsertRowId();
    }
    // Every old line goes first, so the stored lines are exactly the rows passed, in their order.
    conn.exec(QStringLiteral("DELETE FROM OrderRecord WHERE OrderID = ?1"), {orderId});
    db::Statement insert(conn, QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (?1, ?2, ?3)"));
    for (const AutoOrderRow &row : rows) {
        if (row.itemId == 0)
            continue;  // a code not yet matched to an item has nothing to be stored against
        // The one prepared statement is reset before each row's values are bound and run.
        insert.reset();
        // The three-month quantity is stored rounded to a whole number: 2.5 becomes 3.
        insert.bindAll({orderId, row.itemId, qint64(std::llround(row.threeMonths))});
        insert.exec();
    }
    tx.commit();
}

AutoOrderItems autoOrderItems(db::Connection &conn)
{
    // The product table's rows and its first order, so "the first item of a code" is the one the
    // table lists first.
    const db::ResultSet rs = conn.query(
        QStringLiteral("SELECT Item.ProductCode, Item.ItemID "
                       "FROM (Category INNER JOIN Product ON Category.CategoryID = Product.CategoryID) "
                       "INNER JOIN Item ON Product.ProductID = Item.ProductID "
                       "ORDER BY Category.Category, Product.ProductName, Item.SortOrder, Item.ItemID"));
    AutoOrderItems items;
    items.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r) {
        // Codes are keyed in upper case, items with an empty code are not keyed, and only the
        // first item of a code in the ORDER BY order is kept.
        const QString code = rs.at(r, 0).toString().toUpper();
        if (!code.isEmpty() && !items.contains(code))
            items.insert(code, rs.at(r, 1).toLongLong());
    }
    return items;
}

qint64 itemOfCode(const AutoOrderItems &items, const QString &code)
{
    // An empty code never matches, even when some item's code is empty.
    return code.isEmpty() ? 0 : items.value(code.toUpper(), 0);
}

// ---- Comma-separated form ---------------------------------------------------------------------------

namespace {

// Splits a line at its commas; a field in double quotes keeps its commas, "" inside it is one
// quote. False when a quoted field is not closed.
bool splitCsvLine(const QString &line, QStringList &fields)
{
    // Whitespace stays in the fields; a trailing comma gives an empty last field and an empty line
    // gives one empty field. A quote starts quoting wherever it stands, so ab"c,d" is the one
    // field abc,d.
    fields.clear();
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote gives one quote and skips the second; a single
                // quote ends quoting.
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

enum class QuantityRead { Kept, NotWholeNumber, OutOfRange };

// A quantity field: a plain whole number (ASCII digits, blanks around allowed), an empty field 0.
// Anything else ("12abc", "0x10", "2.5", "1e400", "5 6") is not taken for some other number.
QuantityRead readQuantity(const QString &field, double &value)
{
    // Only ASCII digits with an optional leading minus match, checked after trimming, so " 12 " is
    // read.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    const QString t = field.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return QuantityRead::Kept;
    }
    if (!wholeNumber.match(t).hasMatch())
        return QuantityRead::NotWholeNumber;
    // Leading zeros aside, more than five digits is past the bound whatever they are.
    QString digits = t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
    // Leading zeros are stripped down to one digit, so "000" is "0" and "007" is "7"; the bound
    // has five digits, so six or more remaining digits is always too large and is refused without
    // converting.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > 5)
        return QuantityRead::OutOfRange;
    value = digits.toDouble();
    // A minus is taken only on zero: "-0" is kept as 0, and "-5" is out of range.
    if (t.startsWith(QLatin1Char('-')) && value != 0)
        return QuantityRead::OutOfRange;
    return autoOrderQuantityFits(value) ? QuantityRead::Kept : QuantityRead::OutOfRange;
}

// The lines of a text, whichever of CR LF, LF or CR alone ends them.
QStringList textLines(const QString &text)
{
    // CR LF is tried first, so it ends one line and does not leave an empty line between the CR
    // and the LF.
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\n|\\r"));
    return text.split(lineEnd);
}

QString decodeText(const QByteArray &data)
{
    // If any byte is not valid UTF-8, the whole text is read as Latin-1 instead, which maps every
    // byte to a character; a leading byte-order mark is then dropped.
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
    // One line per row, in list order: the code, then the three months in quantityText form,
    // encoded as UTF-8 and ended by CR LF.
    for (const AutoOrderRow &row : rows) {
        QStringList fields{spreadsheetSafeText(row.productCode)};
        for (double month : row.months)
            fields << quantityText(month);
        out += csvLine(fields).toUtf8() + "\r\n";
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
    // Each line is checked on its own; a line that fails a check is counted under one reason and
    // left out, and the lines after it are still read.
    for (const QString &line : textLines(text)) {
        if (line.trimmed().isEmpty())
            continue;
        if (!splitCsvLine(line, fields)) {
            ++result.unreadableLines;
            continue;
        }
        // The extra fields are counted, but the line is still read.
        if (fields.size() > 4)
            ++result.extraFieldLines;
        AutoOrderRow row;
        row.productCode = textOfSpreadsheetCell(fields.at(0).trimmed());
        // The length check comes before the empty check, so a code that comes out blank counts as
        // unreadable.
        if (row.productCode.size() > itemlimits::kProductCodeLength) {
            // No item has such a code: the line could never be matched.
            ++result.longCodeLines;
            continue;
        }
        if (row.productCode.isEmpty()) {
            ++result.unreadableLines;
            continue;
        }
        QuantityRead read = QuantityRead::Kept;
        // Missing quantity fields leave their months at 0; reading stops at the first quantity
        // that is not kept.
        for (int m = 0; read == QuantityRead::Kept && m < 3 && m + 1 < fields.size(); ++m)
            read = readQuantity(fields.at(m + 1), row.months[size_t(m)]);
        if (read == QuantityRead::NotWholeNumber) {
            ++result.notWholeNumberLines;
            continue;
        }
        if (read == QuantityRead::OutOfRange) {
            ++result.outOfRangeLines;
            continue;
        }
        result.rows.append(row);
    }
    const int read = int(result.rows.size());
    // Lines are merged by code using the default period. The fall in row count is the number of
    // repeated lines: 5 lines with two repeats leave 3 rows, and repeatedCodeLines is 2.
    result.cappedCodes = mergeRepeatedCodes(result.rows, autoOrderPeriods()[kDefaultAutoOrderPeriod].storedValue).capped;
    result.repeatedCodeLines = read - int(result.rows.size());
    return result;
}

void matchImportedCodes(AutoOrderImport &import, const AutoOrderItems &items)
{
    QVector<AutoOrderRow> kept;
    kept.reserve(import.rows.size());
    for (AutoOrderRow &row : import.rows) {
        // The rows are already one per code, so each unknown code is listed once.
        row.itemId = itemOfCode(items, row.productCode);
        if (row.itemId == 0)
            import.unknownCodes << row.productCode;
        else
            kept.append(row);
    }
    import.rows = kept;
}

namespace {

// Codes named in a message: the first twenty, then how many more.
QString namesList(const QStringList &codes)
{
    // With 25 codes the first 20 are shown, then " and 5 more."; the text always ends with a full
    // stop.
    constexpr int kShown = 20;
    QString text = codes.mid(0, kShown).join(QStringLiteral(", "));
    if (codes.size() > kShown)
        text += QStringLiteral(" and %1 more").arg(codes.size() - kShown);
    return text + QLatin1Char('.');
}

}  // namespace

QString importReport(const AutoOrderImport &import)
{
    QStringList parts;
    // arg() does not treat %n as a place marker, so it survives any .arg() and is replaced by the
    // count afterwards. Parts come in a fixed order and are joined by line breaks; with no parts
    // the result is empty.
    if (import.unreadableLines > 0)
        parts << QStringLiteral("%n line(s) of the file could not be read (no product code, or a quote left open) "
                                "and were left out.")
                     .replace(QStringLiteral("%n"), QString::number(import.unreadableLines));
    if (import.notWholeNumberLines > 0)
        parts << QStringLiteral("%n line(s) had a quantity that is not a whole number (such as \"12\") and were left "
                                "out.")
                     .replace(QStringLiteral("%n"), QString::number(import.notWholeNumberLines));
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
    if (!import.cappedCodes.isEmpty())
        parts << QStringLiteral("These product codes added up to more than %1 in a month over their lines; that "
                                "month was set to %1: %2")
                     .arg(quantityText(kMaxAutoOrderQuantity), namesList(import.cappedCodes));
    if (!import.unknownCodes.isEmpty())
        parts << QStringLiteral("These product codes are not in the price list and were left out: %1")
                     .arg(namesList(import.unknownCodes));
    return parts.join(QLatin1Char('\n'));
}

}  // namespace kor
