#pragma once
// The ordered-products history apart from its window: what the saved orders of a date range asked
// for, per product code and cost price, costed at the item's cost price today; the window's texts,
// the export lines and file, and the printed table.
//
// Order dates are stored as text ("YYYY-MM-DD HH:MM:SS"), so a range is two bound texts: the From
// day from its start (>= "YYYY-MM-DD") up to the start of the day after To (< "YYYY-MM-DD"), which
// takes in the whole To day and nothing of the next.
#include "data/Sqlite.h"
#include "report/ReportPage.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kor {

class KorTableModel;

namespace history {

// The table's columns, by their field names and places as loaded.
constexpr const char *kCodeField = "ProductCode";
constexpr const char *kQuantityField = "NoRequired";
constexpr const char *kCostField = "total_price";
enum Column { CodeColumn = 0, QuantityColumn = 1, CostColumn = 2 };

struct Range {
    QDate from;
    QDate to;
};

// The range the window opens with: today minus one calendar month (a day the month does not have
// becomes its last day: 31 March gives the last day of February) to today.
Range defaultRange(const QDate &today);

// A date as the caption and the document name write it: "dd-MMM-yyyy" (03-Mar-2026).
QString dateText(const QDate &date, const QLocale &locale = QLocale());
// "Ordered Products History - From <from> To <to>".
QString caption(const Range &range, const QLocale &locale = QLocale());
// The printed document's name, in the program's own spelling:
// "Ordered Products Histroy: From <from> To <to>".
QString documentName(const Range &range, const QLocale &locale = QLocale());
// "Total number of products = <count>".
QString productsLabelText(int count);
// "Total cost of selected <count> product(s) = <amount in the locale's currency format>".
QString costLabelText(int count, qint64 cents, const QLocale &locale = QLocale());

// The statement and its two bound dates.
QString historyQuery();
db::Params historyParams(const Range &range);

// Runs the history of `range` on `conn` into `model`: its three columns with their headings,
// alignments, width weights (twips) and formats, one row per product code and cost price, ordered
// by code and cost price. A To date before From gives no rows. Errors pass to the caller.
void loadHistory(KorTableModel &model, const Range &range, db::Connection &conn);

// The sum of the cost column over `rows` (source rows) in whole cents: each row counts with the
// cents the table shows for it, so the total is the sum of the rows as they read.
qint64 costSum(const KorTableModel &model, const QVector<int> &rows);
// Every row of the model, shown or not.
QVector<int> allRows(const KorTableModel &model);

// A cost as the export writes it: "$", at least one digit, two decimals, no thousands separator
// (40 gives "$40.00", -2.5 gives "-$2.50"), rounded to the cent as the window shows it (0.015 gives
// "$0.02").
QString dollarText(double amount);

// The export's lines: one per row of `rows` (source rows, in that order), its cells in the order of
// `columns` (source columns) joined by "," (a cell holding a comma, a quote or a line break quoted
// by csvField), the cost column as dollarText, each line ending in CR LF (written with
// writeWholeFile).
QByteArray csvText(const KorTableModel &model, const QVector<int> &rows, const QVector<int> &columns);

// The printed table: the caption as its heading line, then the rows and columns given (source
// indices, in that order) with the table's headings and alignments; named documentName.
ReportDocument historyDocument(const KorTableModel &model, const QVector<int> &rows, const QVector<int> &columns,
                               const Range &range, const QLocale &locale = QLocale());
// The same printed table with each page handed to `sink` as soon as it is made, so a table of any
// length holds one page in memory. False when the sink stopped taking pages.
bool writeHistoryDocument(ReportPageSink &sink, const KorTableModel &model, const QVector<int> &rows,
                          const QVector<int> &columns, const Range &range, const QLocale &locale = QLocale());

}  // namespace history
}  // namespace kor
