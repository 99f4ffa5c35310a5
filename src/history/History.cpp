/*
 * Builds the ordered-products history as a grouped SQL statement over the saved orders of a date
 * range and loads it into a KorTableModel with fixed headings, alignments and width weights. It
 * then reads the model back out as cent totals, CSV lines and a printed table. loadHistory has to
 * run first: costSum, csvText and the layout all find the cost by CostColumn, and the printed
 * table uses the headings, alignments and width weights that loadHistory set. historyDocument and
 * writeHistoryDocument share one layout routine and differ only in whether the ReportPage keeps
 * the pages or passes each one to a sink.
 */
#include "history/History.h"

#include "data/Csv.h"
#include "data/Rounding.h"
#include "data/SpreadsheetText.h"
#include "table/KorTableModel.h"

#include <QLoggingCategory>

#include <cmath>
#include <iterator>

Q_LOGGING_CATEGORY(korHistory, "kor.history")

namespace kor::history {

namespace {

// One column's look. widthTwips goes to setWidthWeight and later becomes the "+<weight>" part of
// the printed table's format.
struct ColumnLayout {
    const char *heading;
    Qt::Alignment alignment;
    int widthTwips;
};

// Entry c is applied to model column c, so this order must match the SELECT order of historyQuery
// and the Column enum: code, quantity, cost.
const ColumnLayout kLayout[] = {
    {"Product Code", Qt::AlignLeft | Qt::AlignVCenter, 2500},
    {"Total Quantity", Qt::AlignHCenter | Qt::AlignVCenter, 1500},
    {"Total Cost (Nett)", Qt::AlignHCenter | Qt::AlignVCenter, 1800},
};

// The day part of the stored order-date text. The bounds are compared as text, so this zero-padded
// year-month-day order makes text order equal to date order.
constexpr const char *kStoredDayFormat = "yyyy-MM-dd";

QString rangeText(const Range &range, const QLocale &locale)
{
    return QStringLiteral("From ") + dateText(range.from, locale) + QStringLiteral(" To ") + dateText(range.to, locale);
}

// Right wins over centre when both bits are set, and anything else counts as left. For example,
// AlignHCenter | AlignVCenter gives '^'.
QChar alignMark(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QLatin1Char('>');
    if (a & Qt::AlignHCenter)
        return QLatin1Char('^');
    return QLatin1Char('<');
}

}  // namespace

Range defaultRange(const QDate &today) { return {today.addMonths(-1), today}; }

QString dateText(const QDate &date, const QLocale &locale) { return locale.toString(date, QStringLiteral("dd-MMM-yyyy")); }

QString caption(const Range &range, const QLocale &locale)
{
    return QStringLiteral("Ordered Products History - ") + rangeText(range, locale);
}

QString documentName(const Range &range, const QLocale &locale)
{
    return QStringLiteral("Ordered Products Histroy: ") + rangeText(range, locale);
}

QString productsLabelText(int count) { return QStringLiteral("Total number of products = %1").arg(count); }

QString costLabelText(int count, qint64 cents, const QLocale &locale)
{
    return QStringLiteral("Total cost of selected %1 product(s) = ").arg(count) + centsCurrencyText(cents, locale);
}

QString historyQuery()
{
    // Grouped by cost price as well: a code whose items have two cost prices gives two rows. The
    // cost is today's cost price, not the price the order was made at. The lines are summed per
    // item first, so each item is read once, in key order, whatever the number of lines; the
    // orders lead (CROSS JOIN keeps them the outer loop), so only the lines of the range are read.
    return QStringLiteral(
        "SELECT Item.ProductCode AS ProductCode, Sum(Lines.NoReq) AS NoRequired, "
        "Item.CostPrice * Sum(Lines.NoReq) AS total_price "
        "FROM (SELECT OrderRecord.ItemID AS ItemID, Sum(OrderRecord.NoReq) AS NoReq "
        "FROM [Order] CROSS JOIN OrderRecord ON [Order].OrderID = OrderRecord.OrderID "
        "WHERE [Order].OrderDate >= ?1 AND [Order].OrderDate < ?2 GROUP BY OrderRecord.ItemID) AS Lines "
        "INNER JOIN Item ON Item.ItemID = Lines.ItemID "
        "GROUP BY Item.ProductCode, Item.CostPrice "
        "ORDER BY Item.ProductCode, Item.CostPrice");
}

db::Params historyParams(const Range &range)
{
    const QString day = QString::fromLatin1(kStoredDayFormat);
    // The range is ?1 = the From day and ?2 = the day after To. For 1 to 31 March the bounds are
    // "…-03-01" and "…-04-01", so "…-03-31 23:59:59" still sorts below the upper bound. If To is
    // before From, the upper bound is at or below the lower one and no order passes.
    return {range.from.toString(day), range.to.addDays(1).toString(day)};
}

void loadHistory(KorTableModel &model, const Range &range, db::Connection &conn)
{
    db::Statement stmt(conn, historyQuery());
    stmt.bindAll(historyParams(range));
    // Redraw is off while rows and formats change, so the view repaints once. Its earlier state is
    // restored on both the success path and the error path.
    const bool drawing = model.redraw();
    model.setRedraw(false);
    try {
        model.bind(stmt, {QString::fromLatin1(kQuantityField), QString::fromLatin1(kCostField)});
    } catch (const db::DbError &e) {
        qCWarning(korHistory) << "history not read:" << e.code() << e.message();
        // On failure the table is emptied rather than left holding a partial or earlier result,
        // and then the error goes on to the caller.
        model.removeAllRows();
        model.setRedraw(drawing);
        throw;
    }
    // The loop is bounded by both the model's column count and kLayout, so a result with fewer
    // columns indexes past neither.
    for (int c = 0; c < model.columnCountAll() && c < int(std::size(kLayout)); ++c) {
        model.setHeading(c, QString::fromLatin1(kLayout[c].heading));
        model.setAlignment(c, kLayout[c].alignment);
        model.setWidthWeight(c, kLayout[c].widthTwips);
    }
    if (model.columnCountAll() > CostColumn)
        model.setFormat(CostColumn, CellFormat::Currency);
    model.setRedraw(drawing);
}

// Each row is rounded to whole cents before it is added. Two rows of 0.015 therefore count as 2 +
// 2 = 4 cents, matching the amounts shown. An empty list, or a model without a cost column, gives
// 0.
qint64 costSum(const KorTableModel &model, const QVector<int> &rows)
{
    qint64 sum = 0;
    if (model.columnCountAll() <= CostColumn)
        return sum;
    for (int row : rows)
        sum = addCents(sum, wholeCents(model.number(row, CostColumn)));
    return sum;
}

QVector<int> allRows(const KorTableModel &model)
{
    QVector<int> rows(model.count());
    for (int r = 0; r < rows.size(); ++r)
        rows[r] = r;
    return rows;
}

QString dollarText(double amount)
{
    // The cents the window shows for the amount, so the export and the window agree to the cent.
    const qint64 cents = wholeCents(amount);
    // The sign is taken off first so that the division and remainder work on a positive number.
    // For example, -2.5 gives -250 cents, then 250, then "-$" + "2" + "." + "50".
    const qint64 whole = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + QString::number(whole / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QByteArray csvText(const KorTableModel &model, const QVector<int> &rows, const QVector<int> &columns)
{
    QByteArray out;
    for (int row : rows) {
        QStringList cells;
        for (int col : columns)
            cells << (col == CostColumn   ? dollarText(model.number(row, col))
                      : col == CodeColumn ? spreadsheetSafeText(model.cellText(row, col))
                                          : model.cellText(row, col));
        out += csvLine(cells).toUtf8();
        out += "\r\n";
    }
    return out;
}

namespace {

// Lays the printed table out on `page`, from StartDoc to the end of its table; stops early when
// the page's sink stops taking pages.
void layHistoryDocument(ReportPage &page, const KorTableModel &model, const QVector<int> &rows,
                        const QVector<int> &columns, const Range &range, const QLocale &locale)
{
    page.setPaperA4();
    page.setTitle(documentName(range, locale));
    page.setMargins(QStringLiteral("1.5cm"), QStringLiteral("1.5cm"), QStringLiteral("1.5cm"), QStringLiteral("1.5cm"));
    page.StartDoc();
    page.setFont(QStringLiteral("Arial"), 11, true);
    page.paragraph(caption(range, locale));
    page.paragraph();
    page.setFont(QStringLiteral("Arial"), 10, false);
    QStringList format, heading;
    for (int col : columns) {
        // Each column adds its mark, "+" and its width weight, and the parts are joined with '|'.
        // The default order gives "<+2500|^+1500|^+1800".
        format << alignMark(model.alignment(col)) + QStringLiteral("+%1").arg(model.widthWeight(col));
        heading << model.heading(col);
    }
    const QString formatText = format.join(QLatin1Char('|'));
    page.startTable();
    // With no rows, one row with no cells is still added, so the table gets one call that carries
    // its headings.
    if (rows.isEmpty())
        page.addTableRow(formatText, heading, QStringList());
    for (int row : rows) {
        // This is checked before each row. Once the sink stops taking pages, the remaining rows
        // are skipped and endTable is not reached.
        if (page.stopped())
            return;
        QStringList cells;
        for (int col : columns)
            cells << model.cellText(row, col);
        page.addTableRow(formatText, heading, cells);
    }
    page.endTable();
}

}  // namespace

ReportDocument historyDocument(const KorTableModel &model, const QVector<int> &rows, const QVector<int> &columns,
                               const Range &range, const QLocale &locale)
{
    ReportPage page;
    layHistoryDocument(page, model, rows, columns, range, locale);
    return page.EndDoc();
}

bool writeHistoryDocument(ReportPageSink &sink, const KorTableModel &model, const QVector<int> &rows,
                          const QVector<int> &columns, const Range &range, const QLocale &locale)
{
    ReportPage page(&sink);
    layHistoryDocument(page, model, rows, columns, range, locale);
    page.EndDoc();
    // Pages are handed to the sink as they are made, so the result only reports whether the sink
    // stopped along the way.
    return !page.stopped();
}

}  // namespace kor::history
