/*
 * Builds the SQL and column layout for the creator's product table: the select list, join and sort
 * clause of the product query, and each column's heading, alignment, format, width and read-only
 * flag. It also decides which columns a basis shows and in what order. Smaller helpers give the
 * stock difference text, first-letter jumps, clipboard text, and checks on typed characters and
 * text. productFields names the query's columns in select-list order, and displayOrder and
 * columnSpec look columns up by those names.
 */
#include "creator/ProductTable.h"

#include "data/NumericValue.h"
#include "pricing/PriceBasis.h"

#include <QHash>
#include <cmath>

namespace kor::creator {

namespace {

// The array index is the sortBy value. sortByOfClause maps a clause back by exact text, trailing
// semicolon included.
const char *const kSortClauses[3] = {
    "ORDER BY Category.Category, Product.ProductName, Item.SortOrder;",
    "ORDER BY Product.ProductName, Item.SortOrder;",
    "ORDER BY Item.ProductCode, Product.ProductName, Item.SortOrder;",
};

}  // namespace

QString sortClause(int sortBy)
{
    // Any sortBy outside 0..2 falls back to the name order instead of indexing past the array.
    if (sortBy < 0 || sortBy > 2)
        sortBy = SortByName;
    return QString::fromLatin1(kSortClauses[sortBy]);
}

int sortByOfClause(const QString &clause)
{
    // Returns -1 for any clause that is not character for character one of the three, for example
    // one that differs only in spacing.
    for (int i = 0; i < 3; ++i)
        if (clause == QLatin1String(kSortClauses[i]))
            return i;
    return -1;
}

namespace {

const QString &productSelectList()
{
    // The select order must match productFields one for one. StockDiff selects an empty string so
    // that the result has a column under that name.
    static const QString fields =
        QStringLiteral("SELECT Category.Category, Product.ProductName, Item.[Article&Size], Item.ProductCode, ") +
        QStringLiteral("Item.PackedNumber, Item.PackedForm, Item.Price, Item.IDNumber, Item.ItemID, Product.ProductID, ") +
        QStringLiteral("Item.CostPrice, Item.Retail1Price, Item.Retail2Price, Item.Retail3Price, Item.Retail4Price, "
                       "Item.Retail5Price, ") +
        QStringLiteral("Item.CostPercent, Item.Retail1Percent, Item.Retail2Percent, Item.Retail3Percent, "
                       "Item.Retail4Percent, Item.Retail5Percent, Item.NoReqd, Item.Repeated, Item.StockOnHand, "
                       "Item.MinimumStock, ('') As StockDiff, Item.ShowPrice");
    return fields;
}

const QString &productSource()
{
    // Inner joins leave out items whose product or category row is missing.
    static const QString from =
        QStringLiteral(" FROM (Category INNER JOIN Product ON Category.CategoryID = Product.CategoryID) INNER JOIN "
                       "Item ON Product.ProductID = Item.ProductID ");
    return from;
}

}  // namespace

// The order clause is appended as given, so the caller supplies its leading space and the ORDER BY
// keyword, as sortClause does.
QString productQuery(const QString &sOrderBYStr) { return productSelectList() + productSource() + sOrderBYStr; }

QString productLoadQuery(const QString &sOrderBYStr)
{
    // Item.SortOrder comes after ShowPrice, so the load query has one column more than
    // productFields lists.
    return productSelectList() + QStringLiteral(", Item.SortOrder") + productSource() + sOrderBYStr;
}

// The count uses the same joins as the product query, so it matches the number of rows that query
// returns.
QString productCountQuery() { return QStringLiteral("SELECT count(*)") + productSource(); }

const QStringList &productFields()
{
    static const QStringList fields = {
        QStringLiteral("Category"),       QStringLiteral("ProductName"),    QStringLiteral("Article&Size"),
        QStringLiteral("ProductCode"),    QStringLiteral("PackedNumber"),   QStringLiteral("PackedForm"),
        QStringLiteral("Price"),          QStringLiteral("IDNumber"),       QStringLiteral("ItemID"),
        QStringLiteral("ProductID"),      QStringLiteral("CostPrice"),      QStringLiteral("Retail1Price"),
        QStringLiteral("Retail2Price"),   QStringLiteral("Retail3Price"),   QStringLiteral("Retail4Price"),
        QStringLiteral("Retail5Price"),   QStringLiteral("CostPercent"),    QStringLiteral("Retail1Percent"),
        QStringLiteral("Retail2Percent"), QStringLiteral("Retail3Percent"), QStringLiteral("Retail4Percent"),
        QStringLiteral("Retail5Percent"), QStringLiteral("NoReqd"),         QStringLiteral("Repeated"),
        QStringLiteral("StockOnHand"),    QStringLiteral("MinimumStock"),   QStringLiteral("StockDiff"),
        QStringLiteral("ShowPrice"),
    };
    return fields;
}

const QStringList &productNumberFields()
{
    // These are the fields of productFields that hold numbers. The text columns and the computed
    // StockDiff are not among them.
    static const QStringList fields = {
        QStringLiteral("Price"),          QStringLiteral("ItemID"),         QStringLiteral("ProductID"),
        QStringLiteral("CostPrice"),      QStringLiteral("Retail1Price"),   QStringLiteral("Retail2Price"),
        QStringLiteral("Retail3Price"),   QStringLiteral("Retail4Price"),   QStringLiteral("Retail5Price"),
        QStringLiteral("CostPercent"),    QStringLiteral("Retail1Percent"), QStringLiteral("Retail2Percent"),
        QStringLiteral("Retail3Percent"), QStringLiteral("Retail4Percent"), QStringLiteral("Retail5Percent"),
        QStringLiteral("NoReqd"),         QStringLiteral("Repeated"),       QStringLiteral("StockOnHand"),
        QStringLiteral("MinimumStock"),   QStringLiteral("ShowPrice"),
    };
    return fields;
}

QString twoLineHeading(const QString &line1, const QString &line2)
{
    // ("ID", "Number") gives "ID\nNumber\n", a heading with a trailing line break.
    return line1 + QLatin1Char('\n') + line2 + QLatin1Char('\n');
}

ColumnSpec columnSpec(const QString &key)
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The table is built once, on the first call. The alignment locals captured by reference are
    // used only during that build.
    static const QHash<QString, ColumnSpec> specs = [&] {
        QHash<QString, ColumnSpec> h;
        // Arguments in order: key, the two heading lines, alignment, format, width, and read-only.
        auto add = [&](const char *k, const char *l1, const char *l2, Qt::Alignment a, ColumnFormat f, int w, bool ro) {
            h.insert(QString::fromLatin1(k),
                     {QString::fromLatin1(k), twoLineHeading(QString::fromLatin1(l1), QString::fromLatin1(l2)), a, f, w, ro});
        };
        add("IDNumber", "ID", "Number", centre, ColumnFormat::Text, 1000, false);
        add("Category", "Product", "Category", left, ColumnFormat::Text, 2000, true);
        add("ProductName", "Product", "Name", left, ColumnFormat::Text, 3000, true);
        add("Article&Size", "Article", "and Size", left, ColumnFormat::Text, 4000, true);
        add("ProductCode", "Product", "Code", centre, ColumnFormat::Text, 2000, true);
        add("PackedNumber", "Packed", "Number", centre, ColumnFormat::Text, 1500, true);
        add("PackedForm", "Packed", "Form", right, ColumnFormat::Text, 1500, true);
        add("NoReqd", "No.", "Reqd.", centre, ColumnFormat::WholeNumber, 1000, false);
        add("StockOnHand", "Stock", "On Hand", centre, ColumnFormat::BlankZero, 1000, true);
        add("MinimumStock", "Min", "Stock", centre, ColumnFormat::BlankZero, 1000, true);
        add("StockDiff", "Stock", "Diff.", centre, ColumnFormat::Computed, 1000, true);
        // Every heading ends with a line break.
        auto ended = [](QString t) { return t.endsWith(QLatin1Char('\n')) ? t : t + QLatin1Char('\n'); };
        // Each basis adds an editable price column and, where percentColumn is not empty, an
        // editable percentage column; the list basis adds no percentage column.
        for (int b = ListBasis; b <= Retail5Basis; ++b) {
            const QString p = priceColumn(b);
            h.insert(p, {p, ended(fixedPriceHeading(b)), right, ColumnFormat::Currency, 1000, false});
            const QString pc = percentColumn(b);
            if (!pc.isEmpty())
                h.insert(pc, {pc, ended(percentHeading(b)), centre, ColumnFormat::OneDecimal, 1000, false});
        }
        return h;
    }();
    auto it = specs.constFind(key);
    if (it != specs.cend())
        return *it;
    // An unknown key gets its own name, no heading, left alignment, text format, width 0 and
    // read-only.
    return {key, QString(), left, ColumnFormat::Text, 0, true};
}

bool columnShown(const QString &key, int basis, const ColumnVisibility &v)
{
    if (key == QLatin1String("IDNumber"))
        return v.idNumber;
    if (key == QLatin1String("Category"))
        return v.category;
    if (key == QLatin1String("ProductName"))
        return v.productName;
    if (key == QLatin1String("Article&Size"))
        return v.articleAndSize;
    if (key == QLatin1String("ProductCode"))
        return v.productCode;
    if (key == QLatin1String("PackedNumber"))
        return v.packedNumber;
    if (key == QLatin1String("PackedForm"))
        return v.packedForm;
    // The quantity column is always shown, whatever the visibility settings.
    if (key == QLatin1String("NoReqd"))
        return true;
    if (key == QLatin1String("StockOnHand"))
        return v.stockOnHand;
    if (key == QLatin1String("MinimumStock"))
        return v.minimumStock;
    if (key == QLatin1String("StockDiff"))
        return v.stockDiff;
    // Only the current basis's price and percentage columns can be shown. Every other basis's
    // columns, ItemID and ProductID fall through to false.
    if (key == priceColumn(basis))
        return v.price;
    // A percentage column is shown only when both the price and the percentage flags are set.
    if (basis != ListBasis && key == percentColumn(basis))
        return v.price && v.percent;
    return false;
}

QStringList displayOrder(int basis, const ColumnVisibility &v)
{
    QStringList order = {QStringLiteral("IDNumber"),     QStringLiteral("Category"),   QStringLiteral("ProductName"),
                         QStringLiteral("Article&Size"), QStringLiteral("ProductCode"), QStringLiteral("PackedNumber"),
                         QStringLiteral("PackedForm")};
    order << priceColumn(basis);
    // The list basis has no percentage column: the cost discount (hidden) holds its place.
    order << (basis == ListBasis ? percentColumn(CostBasis) : percentColumn(basis));
    order << QStringLiteral("NoReqd") << QStringLiteral("ItemID");
    // Shown stock columns come right after NoReqd, in their own order.
    QStringList stock;
    if (v.stockOnHand)
        stock << QStringLiteral("StockOnHand");
    if (v.minimumStock)
        stock << QStringLiteral("MinimumStock");
    if (v.stockDiff)
        stock << QStringLiteral("StockDiff");
    // The shown stock columns are joined into one '|' entry right after NoReqd and split again
    // below. When none is shown, the empty entry is removed first; for example, on-hand and diff
    // shown gives "StockOnHand|StockDiff".
    order.insert(order.indexOf(QStringLiteral("NoReqd")) + 1, stock.join(QLatin1Char('|')));
    order.removeAll(QString());
    QStringList flat;
    for (const QString &k : order)
        flat << k.split(QLatin1Char('|'));
    // Fields not yet placed are appended in query order, so every query field appears in the
    // result.
    for (const QString &f : productFields())
        if (!flat.contains(f))
            flat << f;
    return flat;
}

QString stockDiffText(double stockOnHand, double minimumStock)
{
    // Figures far beyond any stock are held, never converted past a whole number's range.
    constexpr qint64 kLimit = qint64(1) << 50;
    // Each figure is rounded to a whole number and clamped to plus or minus 2^50 before
    // subtracting. For example, 12.6 and 5 give "8", while 0 and 0 give an empty cell.
    const qint64 s = wholeNumberWithin(std::nearbyint(stockOnHand), -kLimit, kLimit);
    const qint64 m = wholeNumberWithin(std::nearbyint(minimumStock), -kLimit, kLimit);
    if (s == 0 && m == 0)
        return QString();
    return QString::number(s - m);
}

int letterJumpIndex(const QStringList &texts, QChar letter)
{
    // The match ignores case and skips empty texts, giving the first row whose text starts with
    // the letter, or -1.
    const QChar want = letter.toUpper();
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty() && texts[i].at(0).toUpper() == want)
            return i;
    return -1;
}

QString clipboardText(const QStringList &headings, const QVector<QStringList> &rows)
{
    QString out;
    for (const QString &h : headings) {
        QString t = h;
        // Line breaks in a heading become spaces and the heading is trimmed. Every cell, the last
        // included, is followed by a tab, and every line ends in CRLF.
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        out += t.trimmed() + QLatin1Char('\t');
    }
    out += QStringLiteral("\r\n");
    for (const QStringList &r : rows) {
        for (const QString &cell : r)
            out += cell + QLatin1Char('\t');
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool editCharAccepted(EditKind kind, QChar ch)
{
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    switch (kind) {
    case EditKind::Any:
        return true;
    case EditKind::Quantity:
        // Quantities take digits and commas, prices add the decimal point, and percentages also
        // take the minus sign.
        return digit || ch == QLatin1Char(',');
    case EditKind::Price:
        return digit || ch == QLatin1Char('.') || ch == QLatin1Char(',');
    case EditKind::Percent:
        return digit || ch == QLatin1Char('.') || ch == QLatin1Char('-') || ch == QLatin1Char(',');
    }
    return false;
}

bool editTextAccepted(EditKind kind, const QString &text)
{
    if (kind == EditKind::Any)
        return true;
    // Commas may appear anywhere, a point only outside quantities and at most once, and a minus
    // only as a percentage's first character. For example, "1,234.5" passes as a price, "5-" fails
    // as a percentage, and "." fails for lack of a digit.
    int digits = 0;
    int points = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ++digits;
        else if (ch == QLatin1Char('.') && kind != EditKind::Quantity)
            ++points;
        else if (!(ch == QLatin1Char(',') || (ch == QLatin1Char('-') && kind == EditKind::Percent && i == 0)))
            return false;
    }
    return digits > 0 && points <= 1;
}

}  // namespace kor::creator
