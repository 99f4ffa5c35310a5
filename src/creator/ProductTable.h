#pragma once
// What the product table of the sales order creator is made of, apart from its window: the
// query and its sort clauses, the columns with their headings, alignments, formats and width
// weights, the display order of a basis, the letter jump, the clipboard text and the stock
// difference. Qt Core only, so it is tested without windows.
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

namespace kor::creator {

// SortBy values of the settings record.
enum SortBy : int { SortByCategory = 0, SortByName = 1, SortByCode = 2 };

// "ORDER BY ..." of a SortBy value (values outside 0..2 count as the name sort).
QString sortClause(int sortBy);
// The SortBy value of a sort clause; -1 when it is none of the three.
int sortByOfClause(const QString &clause);
// The product query with a sort clause.
QString productQuery(const QString &sOrderBYStr);
// The product query as the creator reads it: its fields, then each item's SortOrder (by which a
// later sort command orders the rows read), with a sort clause.
QString productLoadQuery(const QString &sOrderBYStr);
// How many rows the product query gives.
QString productCountQuery();
// The query's fields in their order, as the table keys them.
const QStringList &productFields();
// Fields the table keeps as numbers.
const QStringList &productNumberFields();

enum class ColumnFormat { Text, Currency, OneDecimal, WholeNumber, BlankZero, Computed };

struct ColumnSpec {
    QString key;
    QString heading;  // two lines, each followed by a line break
    Qt::Alignment alignment;
    ColumnFormat format;
    int weight;
    bool readOnly;
};

// The column table of the product table for the given basis (its price and percentage column)
// and the other fields, by key; unknown keys get a hidden, plain column.
ColumnSpec columnSpec(const QString &key);
// "List"/"Nett"/"Retail 1".."Retail 5" over "Price", as a heading.
QString twoLineHeading(const QString &line1, const QString &line2);

// Keys of the columns in display order for a basis, hidden ones after the shown ones:
// IDNumber, Category, ProductName, Article&Size, ProductCode, PackedNumber, PackedForm, basis
// price, basis percentage, NoReqd, ItemID, the shown stock columns, then the rest.
struct ColumnVisibility {
    bool idNumber = false;
    bool category = true, productName = true, articleAndSize = true, productCode = true;
    bool packedNumber = true, packedForm = true;
    bool price = true;    // basis price column shown
    bool percent = true;  // basis percentage column shown
    bool stockOnHand = false, minimumStock = false, stockDiff = false;
};
QStringList displayOrder(int basis, const ColumnVisibility &v);
// Whether a key is shown under the given visibility and basis.
bool columnShown(const QString &key, int basis, const ColumnVisibility &v);

// The stock difference text: StockOnHand - MinimumStock as a whole number, blank when both are 0.
QString stockDiffText(double stockOnHand, double minimumStock);

// First row (from the top) among `rows` whose text starts with `letter`, case-insensitively; the
// texts are given in row order with hidden rows left out by the caller. -1 when none.
int letterJumpIndex(const QStringList &texts, QChar letter);

// Clipboard text of selected rows: the headings line, then one line per row; every cell followed
// by a tab, every line ended by CR LF; headings with line breaks replaced by blanks and trimmed.
QString clipboardText(const QStringList &headings, const QVector<QStringList> &rows);

// Characters a cell editor accepts while editing: quantity (digits only), price (digits and the
// decimal point), percentage (digits, the decimal point and the minus sign). A comma is let in
// too: dropped, "12,50" would become 1250; let in, the edit is refused with a message that says
// numbers are typed with a full stop (typedNumberRefusal).
enum class EditKind { Quantity, Price, Percent, Any };
bool editCharAccepted(EditKind kind, QChar ch);
// Whether an editor's whole text reads as a number of its kind: digits for a quantity, digits
// with at most one decimal point for a price, and for a percentage a leading minus sign besides;
// commas anywhere, for the refusal to name. At least one digit. Text pasted into a cell must leave it so, or the paste is refused.
bool editTextAccepted(EditKind kind, const QString &text);

}  // namespace kor::creator
