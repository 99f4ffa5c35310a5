/*
 * Builds the query of each stock view, describes the thirteen table columns, and drives the model
 * through a load, the edits and the write. load binds a view's rows into the model with three
 * fields kept as numbers, format appends four columns and records each column's index by key in
 * cols_, and the Ordered Products view then copies each item's ordered quantity in. edited marks a
 * row changed and recomputes its new quantity, and writeChangedRows later reads only the rows so
 * marked. Every method works through the indices in cols_, which stay -1 until a load finds the
 * column.
 */
#include "stock/StockTable.h"

#include "data/NumericValue.h"
#include "data/Rounding.h"
#include "data/Settings.h"
#include "data/Sqlite.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace kor::stock {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Named: a join in brackets would otherwise name some columns after their table as well.
const QString kFields = QStringLiteral(
    "Category.Category AS Category, Product.ProductName AS ProductName, Item.[Article&Size] AS [Article&Size], "
    "Item.ProductCode AS ProductCode, Item.PackedNumber AS PackedNumber, Item.PackedForm AS PackedForm, "
    "Item.StockOnHand AS StockOnHand, Item.MinimumStock AS MinimumStock, Item.ItemID AS ItemID ");

// Stock figures as the table keeps them: numbers, so the warnings pass reads them at once.
const QStringList kNumberFields = {QStringLiteral("StockOnHand"), QStringLiteral("MinimumStock"),
                                   QStringLiteral("ItemID")};

// 'g' with 15 significant digits writes a sum such as 12 + 3.5 as "15.5" and a whole sum as "15",
// with no trailing zeros.
QString plainNumber(double v) { return QString::number(v, 'g', 15); }

}  // namespace

QString viewQuery(StockView view)
{
    // None and RestrictTable fall to the default and give an empty statement, so only views 0 to 2
    // can be loaded.
    switch (view) {
    case StockView::AllProducts:
        return QStringLiteral("SELECT ") + kFields +
               QStringLiteral("FROM Category INNER JOIN (Product INNER JOIN Item ON Product.ProductID = Item.ProductID) "
                              "ON Category.CategoryID = Product.CategoryID");
    case StockView::Favourites:
        // DISTINCT keeps an item to one row even when the join with Favourites matches its product
        // more than once.
        return QStringLiteral("SELECT DISTINCT ") + kFields +
               QStringLiteral("FROM ((Category INNER JOIN Product ON Category.CategoryID = Product.CategoryID) "
                              "INNER JOIN Favourites ON Product.ProductID = Favourites.ProductID) "
                              "INNER JOIN Item ON Product.ProductID = Item.ProductID");
    case StockView::OrderedProducts:
        // Joining OrderRecord gives an item one row for each of its records in the order, which is
        // why fillOrdered fills every row of an item.
        return QStringLiteral("SELECT ") + kFields +
               QStringLiteral("FROM Category INNER JOIN (Product INNER JOIN (Item INNER JOIN OrderRecord ON "
                              "Item.ItemID = OrderRecord.ItemID) ON Product.ProductID = Item.ProductID) ON "
                              "Category.CategoryID = Product.CategoryID WHERE OrderRecord.OrderID = ?1");
    default:
        return QString();
    }
}

const std::vector<StockColumnSpec> &stockColumns()
{
    // The order must match the targets array in format and the header's order; a weight of 0 hides
    // the column (ItemID and Changed).
    static const std::vector<StockColumnSpec> columns = {
        {"Category", "Category", kLeft, 140, false},
        {"ProductName", "Product\r\nName", kLeft, 140, false},
        {"Article&Size", "Article\r\nand Size", kLeft, 150, false},
        {"ProductCode", "Product\r\nCode", kCentre, 90, false},
        {"PackedNumber", "Packed\r\nNumber", kCentre, 75, false},
        {"PackedForm", "Packed\r\nForm", kRight, 70, false},
        {"StockOnHand", "Stock\r\nOn Hand", kCentre, 65, true},
        {"MinimumStock", "Minimum\r\nStock", kCentre, 75, true},
        {"ItemID", "", kLeft, 0, false},
        {"Ordered", "Ordered", kCentre, 65, false},
        {"Delivered", "Delivered", kCentre, 70, true},
        {"NewQuantity", "New\r\nQuantity", kCentre, 60, false},
        {"Changed", "", kLeft, 0, false},
    };
    return columns;
}

StockColumnFlags stockColumnFlags(const SettingsRecord &s, bool showMinimum)
{
    StockColumnFlags f;
    // The six flags follow the order of the product[] array in applyColumnFlags, Category to
    // PackedForm.
    f.product = {s.ShowProductCategory, s.ShowProductName, s.ShowProductArticleAndSize,
                 s.ShowProductCode,     s.ShowProductPackedNumber, s.ShowProductPackedForm};
    f.minimumStock = showMinimum;
    return f;
}

std::optional<qint64> storedStockFigure(double value)
{
    // Rounding comes first, so 2.5 stores as 2 and 3.5 as 4; the bound is then checked on the
    // magnitude, so the accepted range is -2147483647 to 2147483647, and NaN or infinity is
    // refused too.
    const double whole = roundHalfEven(value, 0);
    if (!std::isfinite(whole) || std::fabs(whole) > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint64(whole);
}

bool stockKeyAccepted(QChar ch)
{
    // Only ASCII digits, the full stop and the comma pass; there is no minus sign, so a negative
    // figure cannot be typed.
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') || ch == QLatin1Char(',');
}

void StockTable::load(StockView view, qint32 orderId)
{
    // Unbinding before the query runs leaves the model empty if the statement throws, and the
    // indices are cleared because the columns are found again.
    model_.unbind();
    cols_ = StockColumns{};
    {
        // The statement lives only in this block, so it is finished once bind has read it.
        db::Statement stmt(conn_, viewQuery(view));
        if (view == StockView::OrderedProducts)
            stmt.bind(1, orderId);
        model_.bind(stmt, kNumberFields);
    }
    // format must come before fillOrdered: fillOrdered reads the itemId and ordered indices that
    // format records.
    format();
    if (view == StockView::OrderedProducts)
        fillOrdered(orderId);
}

void StockTable::format()
{
    model_.addColumn(QStringLiteral("Ordered"));
    model_.addColumn(QStringLiteral("Delivered"));
    model_.addColumn(QStringLiteral("NewQuantity"));
    // Only Changed is a number column; hasChangedRows and writeChangedRows read it with number().
    model_.addColumn(QStringLiteral("Changed"), CellKind::Number);
    // Each pointer receives the index of the column at the same position in stockColumns; a key
    // the model lacks leaves -1 and its formatting is skipped.
    int *targets[] = {&cols_.category,   &cols_.productName,  &cols_.articleAndSize, &cols_.productCode, &cols_.packedNumber,
                    &cols_.packedForm, &cols_.stockOnHand,  &cols_.minimumStock,   &cols_.itemId,      &cols_.ordered,
                    &cols_.delivered,  &cols_.newQuantity,  &cols_.changed};
    const auto &specs = stockColumns();
    const QColor tableBack = model_.look().tableBack;
    for (size_t i = 0; i < specs.size(); ++i) {
        const StockColumnSpec &spec = specs[i];
        const int c = model_.findColumn(QString::fromLatin1(spec.key));
        *targets[i] = c;
        if (c < 0)
            continue;
        model_.setHeading(c, QString::fromLatin1(spec.heading));
        model_.setAlignment(c, spec.alignment);
        model_.setWidthWeight(c, spec.weight);
        model_.setColumnHidden(c, spec.weight == 0);
        // Read-only columns in the table's background; the editable ones in the bands of the
        // text, the two stock figures with black text (the warnings pass colours them).
        if (!spec.editable)
            model_.setColumnColours(c, tableBack, QColor());
        else if (c == cols_.stockOnHand || c == cols_.minimumStock)
            model_.setColumnColours(c, QColor(), Qt::black);
    }
}

void StockTable::fillOrdered(qint32 orderId)
{
    // An item's ID can occupy several rows, so each ID maps to all of its rows.
    QHash<qint64, QVector<int>> rowsOfItem;
    for (int r = 0; r < model_.count(); ++r)
        rowsOfItem[qint64(model_.number(r, cols_.itemId))].push_back(r);
    db::Statement st(conn_, QStringLiteral("SELECT ItemID, NoReq FROM OrderRecord WHERE OrderID = ?1"));
    st.bind(1, orderId);
    while (st.step()) {
        // A NULL quantity shows as an empty cell rather than a number.
        const QString quantity = st.isNull(1) ? QString() : st.text(1);
        // An ItemID with no row in the table gives an empty list, so its record is passed over.
        for (int r : rowsOfItem.value(st.integer(0)))
            model_.setText(r, cols_.ordered, quantity);
    }
}

void StockTable::applyColumnFlags(const StockColumnFlags &flags)
{
    const int product[] = {cols_.category,    cols_.productName,  cols_.articleAndSize,
                           cols_.productCode, cols_.packedNumber, cols_.packedForm};
    // Columns the load did not find (-1) are skipped.
    for (size_t i = 0; i < flags.product.size(); ++i)
        if (product[i] >= 0)
            model_.setColumnHidden(product[i], !flags.product[i]);
    if (cols_.minimumStock >= 0)
        model_.setColumnHidden(cols_.minimumStock, !flags.minimumStock);
}

bool StockTable::isEditable(int col) const
{
    // The col >= 0 test keeps -1 from matching an index that is still -1 before a load.
    return col >= 0 && (col == cols_.stockOnHand || col == cols_.minimumStock || col == cols_.delivered);
}

void StockTable::edited(int row, int col, const QString &text)
{
    // Edits of other columns and of rows outside the model are ignored.
    if (!isEditable(col) || row < 0 || row >= model_.count())
        return;
    model_.setText(row, col, text);
    // The row is marked changed even if the text typed equals the old one.
    model_.setNumber(row, cols_.changed, 1);
    // An edit of the minimum leaves the new quantity alone; stock 12 and delivered 5 give "17".
    if (col == cols_.stockOnHand || col == cols_.delivered)
        model_.setText(row, cols_.newQuantity,
                       plainNumber(model_.number(row, cols_.stockOnHand) + model_.number(row, cols_.delivered)));
}

bool StockTable::hasChangedRows() const
{
    // Before a load has found Changed there is nothing to report.
    if (cols_.changed < 0)
        return false;
    for (int r = 0; r < model_.count(); ++r)
        if (model_.number(r, cols_.changed) != 0)
            return true;
    return false;
}

void StockTable::forgetChanges()
{
    if (cols_.changed < 0)
        return;
    // Only marked rows are rewritten, so unchanged cells are not touched.
    for (int r = 0; r < model_.count(); ++r)
        if (model_.number(r, cols_.changed) != 0)
            model_.setNumber(r, cols_.changed, 0);
}

bool StockTable::isWarning(int row) const
{
    // The test is strict: minimum 5 with stock 5 is no warning, minimum 6 with stock 5 is.
    return model_.number(row, cols_.minimumStock) > model_.number(row, cols_.stockOnHand);
}

void StockTable::colourWarnings(bool show)
{
    if (cols_.stockOnHand < 0 || cols_.minimumStock < 0)
        return;
    const QColor red(255, 0, 0);
    // With show false the test fails for every row, so both passes take every mark off.
    const auto warned = [this, show](int r) { return show && isWarning(r); };
    model_.markCells(cols_.stockOnHand, warned, red, Qt::white);
    model_.markCells(cols_.minimumStock, warned, red, Qt::white);
}

StockTable::WriteOutcome StockTable::writeChangedRows()
{
    struct Change {
        qint64 stock, minimum, itemId;
    };
    WriteOutcome outcome;
    QVector<Change> changes;
    // Every changed row is checked before anything is written, so one refused row stops the whole
    // write; stock 2147483000 plus 1000 delivered is refused.
    for (int r = 0; r < model_.count(); ++r) {
        if (model_.number(r, cols_.changed) == 0)
            continue;
        const std::optional<qint64> stock =
            storedStockFigure(model_.number(r, cols_.stockOnHand) + model_.number(r, cols_.delivered));
        const std::optional<qint64> minimum = storedStockFigure(model_.number(r, cols_.minimumStock));
        if (!stock || !minimum) {
            outcome.refusedRow = r;
            return outcome;
        }
        changes.push_back({*stock, *minimum, qint64(model_.number(r, cols_.itemId))});
    }
    // With no changed rows no transaction is opened and rowsWritten stays 0.
    if (changes.isEmpty())
        return outcome;
    // All updates run in one transaction committed only after the last; an exception from exec
    // leaves commit unreached.
    db::Transaction tx(conn_);
    db::Statement update(conn_, QStringLiteral("UPDATE Item SET StockOnHand = ?1, MinimumStock = ?2 WHERE ItemID = ?3"));
    for (const Change &c : std::as_const(changes)) {
        update.bind(1, c.stock).bind(2, c.minimum).bind(3, c.itemId).exec();
        // Reset lets the same statement be bound and run again for the next row.
        update.reset();
    }
    tx.commit();
    outcome.rowsWritten = int(changes.size());
    return outcome;
}

}  // namespace kor::stock
