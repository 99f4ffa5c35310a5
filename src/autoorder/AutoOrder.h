#pragma once
// The auto order list apart from its window: a standing re-order list of product codes with
// what each one uses over three months, kept as the saved order numbered "AutoOrder". The month
// split is not stored: a list read back splits each three-month quantity into thirds, the third
// month taking the remainder.
//
// The quantity for an order period is the three-month quantity divided by the number of such
// periods in three months, rounded up to a whole number unless the fraction is below 0.01.
#include "data/Sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace kor {

constexpr const char *kAutoOrderNo = "AutoOrder";

// An entry of the period list: its name and the number of such periods in three months times
// 1000 (the value the list box carries).
struct AutoOrderPeriod {
    const char *name;
    int storedValue;
};

// "One Week" to "One Year", in list order.
const std::array<AutoOrderPeriod, 7> &autoOrderPeriods();
// The index of "One Month", selected whenever the window opens.
constexpr int kDefaultAutoOrderPeriod = 2;

// The quantity to order for a period (`storedValue` as in AutoOrderPeriod) from a three-month
// quantity. Held within ±2^53 whatever the quantity.
qint64 periodQuantity(double threeMonths, int storedValue);

// The largest quantity a month or period cell holds: an order line's quantity.
constexpr double kMaxAutoOrderQuantity = 32767;
// Whether a typed or imported quantity fits a cell: a number from 0 to kMaxAutoOrderQuantity.
bool autoOrderQuantityFits(double value);
// What is wrong with the typed `text`, whose value does not fit a cell.
QString autoOrderQuantityRefusedText(const QString &text);

// A three-month quantity split into months: thirds rounded down, the third month taking the rest
// (10 gives 3, 3, 4).
std::array<qint64, 3> monthSplit(qint64 threeMonths);

// One row of the list.
struct AutoOrderRow {
    QString productCode;
    std::array<double, 3> months{};
    double threeMonths = 0;
    double periodQty = 0;
    qint64 itemId = 0;  // 0 while the code is not yet matched to an item
};

// The three-month quantity from the months.
double threeMonthsOf(const AutoOrderRow &row);

// What mergeRepeatedCodes did, by product code in list order.
struct MergedCodes {
    QStringList repeated;  // codes listed more than once
    QStringList capped;    // of those, codes whose month sums passed kMaxAutoOrderQuantity
};
// Makes the rows of one product code one row (case does not count; rows without a code are one
// when they have the same item): the first keeps its place and item, its months are the sums of
// all of them, each held at kMaxAutoOrderQuantity (the most a cell and an order line hold), and
// its three-month and period quantities (for `periodStoredValue`) follow from those.
MergedCodes mergeRepeatedCodes(QVector<AutoOrderRow> &rows, int periodStoredValue);
// A cell number written back in plain decimal form ("12", "2.5", "0").
QString quantityText(double value);

// The stored list in the order the lines were written, months split. An empty list when there
// is no "AutoOrder" order. Errors pass to the caller (db::DbError).
QVector<AutoOrderRow> loadAutoOrder(db::Connection &conn);

// Stores the list in one transaction: the "AutoOrder" order is created (dated `today`, as order
// rows keep dates) when there is none, its lines are replaced by one per row that has an item,
// with the three-month quantity. Throws db::DbError when anything fails; the stored list is then
// as it was.
void saveAutoOrder(db::Connection &conn, const QVector<AutoOrderRow> &rows, const QString &today);

// The comma-separated form: code, month 1, month 2, month 3 per line, CRLF, no heading.
QByteArray autoOrderCsv(const QVector<AutoOrderRow> &rows);

// The items of the price list by product code, as the list matches them: the code in upper case
// (case does not count) to the first item of that code in the product table's own order. Only
// items the product table shows (with their product name and category) are there. Errors pass to
// the caller (db::DbError).
using AutoOrderItems = QHash<QString, qint64>;
AutoOrderItems autoOrderItems(db::Connection &conn);
// The item of `code`; 0 when no item has it.
qint64 itemOfCode(const AutoOrderItems &items, const QString &code);

// What reading a comma-separated list gave.
struct AutoOrderImport {
    bool isText = true;          // false: the file holds something other than text (nothing read)
    QVector<AutoOrderRow> rows;  // months filled; three-month and period quantities left to the caller
    int unreadableLines = 0;     // lines left out: no product code, or a quote left open
    int extraFieldLines = 0;     // lines with more than four fields (the extra fields are ignored)
    int longCodeLines = 0;       // lines left out: a product code longer than a product code can be
    int notWholeNumberLines = 0; // lines left out: a quantity that is not a plain whole number
    int outOfRangeLines = 0;     // lines left out: a quantity below 0 or above kMaxAutoOrderQuantity
    int repeatedCodeLines = 0;   // lines whose code an earlier line had: added to that line's row
    QStringList cappedCodes;     // codes whose added-up months passed kMaxAutoOrderQuantity: held there
    QStringList unknownCodes;    // codes no item of the price list has: left out (matchImportedCodes)
};

// The largest file taken as a list of product codes and quantities. A price list's worth of lines
// is a few hundred kilobytes; anything larger is refused before it is read.
constexpr qint64 kMaxAutoOrderFileBytes = 4 * 1024 * 1024;

// Reads the comma-separated form: UTF-8 (else Windows-1252), with or without a byte-order mark,
// lines ending in CR LF, LF or CR alone, quoted fields, blank lines skipped, a missing last line
// break accepted. A line without commas is a product code alone. A quantity is a plain whole
// number from 0 to kMaxAutoOrderQuantity, blanks around it allowed, an empty one 0; a line with
// any other quantity ("12abc", "0x10", "1,000", "2.5", "1e400", "-1") is left out and counted, and
// so is a line whose code is longer than an item's product code (itemlimits::kProductCodeLength).
// A code listed again is merged into its first row (mergeRepeatedCodes). The rows have no items
// yet: matchImportedCodes gives them theirs.
AutoOrderImport parseAutoOrderCsv(const QByteArray &data);
// Gives every imported row the item of its code; a row whose code no item has is left out and its
// code kept in `unknownCodes`.
void matchImportedCodes(AutoOrderImport &import, const AutoOrderItems &items);

// The message for the lines an import left out or cut short; empty when there was none.
QString importReport(const AutoOrderImport &import);

}  // namespace kor
