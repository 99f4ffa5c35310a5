/*
 * Holds the order window's rules that need no window: the panel texts, when prices are hidden, the
 * column keys, headings and widths, and the window height. OrderLines mirrors an Order into a
 * KorTableModel. It builds the columns once, then follows the Order's signals and touches only the
 * rows affected. Money cells are drawn by an owner-text callback from the Order's cents, while the
 * stored decimal text serves only for sorting and copying. Sorting runs the other way: the table
 * sorts its rows, the Order is reordered to match, and the linesReordered handler then finds the
 * rows already in place.
 */
#include "orders/CurrentOrder.h"

#include "data/NumericValue.h"
#include "pricing/PriceBasis.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace kor {

QString orderNumberPanelText(const QString &number) { return QStringLiteral("Order no = ") + number; }

OrderTotalTexts orderTotalTexts(qint64 totalCents, bool pricesHidden, bool anyPoa, const QLocale &locale)
{
    if (pricesHidden)
        return {QStringLiteral("Order total = $????.??"), QStringLiteral("Total Price = $????.??")};
    if (anyPoa)
        return {QStringLiteral("Order total = POA"), QStringLiteral("Total Price = POA")};
    const QString amount = centsCurrencyText(totalCents, locale);
    return {QStringLiteral("Order total = ") + amount, QStringLiteral("Total Price = ") + amount};
}

bool orderPricesHidden(int basis, int tradePrices, int retailPrices)
{
    return !basisShown(basis, tradePrices, retailPrices);
}

const QStringList &orderLineKeys()
{
    static const QStringList keys = {
        QStringLiteral("IDNumber"),     QStringLiteral("ProductCode"),  QStringLiteral("ProductNumber"),
        QStringLiteral("ProductForm"),  QStringLiteral("Price"),        QStringLiteral("NoReqd"),
        QStringLiteral("TotalPrice"),   QStringLiteral("CostPrice"),    QStringLiteral("Retail1Price"),
        QStringLiteral("Retail2Price"), QStringLiteral("Retail3Price"), QStringLiteral("Retail4Price"),
        QStringLiteral("Retail5Price"), QStringLiteral("ItemID"),
    };
    return keys;
}

// The list basis maps to LinePrice (4); the other bases count up from LineCostPrice (7), so
// CostBasis gives 7, the next basis 8 (LineRetail1Price) and so on up to 12. The constructor
// checks this mapping against priceColumn() and aborts when they differ.
int orderLinePriceColumn(int basis) { return basis == ListBasis ? LinePrice : LineCostPrice + (basis - CostBasis); }

QString orderLineHeading(const QString &key)
{
    static const QHash<QString, QString> headings = {
        {QStringLiteral("IDNumber"), QStringLiteral("ID\nNumber\n")},
        {QStringLiteral("ProductCode"), QStringLiteral("Product\nCode\n")},
        {QStringLiteral("ProductNumber"), QStringLiteral("Packed\nNumber\n")},
        {QStringLiteral("ProductForm"), QStringLiteral("Packed\nForm\n")},
        {QStringLiteral("Price"), QStringLiteral("List\nPrice\n")},
        {QStringLiteral("NoReqd"), QStringLiteral("No\nReqd.\n")},
        {QStringLiteral("TotalPrice"), QStringLiteral("Total\nPrice ($)\n")},
        {QStringLiteral("CostPrice"), QStringLiteral("Nett\nPrice\n")},
        {QStringLiteral("Retail1Price"), QStringLiteral("Retail 1\nPrice\n")},
        {QStringLiteral("Retail2Price"), QStringLiteral("Retail 2\nPrice\n")},
        {QStringLiteral("Retail3Price"), QStringLiteral("Retail 3\nPrice\n")},
        {QStringLiteral("Retail4Price"), QStringLiteral("Retail 4\nPrice\n")},
        {QStringLiteral("Retail5Price"), QStringLiteral("Retail 5\nPrice\n")},
    };
    // A key without an entry, such as ItemID, gets an empty heading.
    return headings.value(key);
}

int orderWindowHeight(int lineCount, int headingRowHeight, int rowHeight, int workAreaHeight, int stripHeight,
                      int windowTop)
{
    // Example, all in twips: 3 lines, rows 240 and heading 480 give (3+2)*240+480 = 1680. With a
    // work area of 9000, a strip of 300 and the window top at 1000, the cap is 9000-300-400-1000 =
    // 7300, so 1680 stands, is above the floor of 500, and the height is 300+1680+400 = 2380. With
    // no lines, two heading rows are wanted.
    int wanted = lineCount == 0 ? 2 * headingRowHeight : (lineCount + 2) * rowHeight + headingRowHeight;
    const int cap = workAreaHeight - stripHeight - 400 - windowTop;
    wanted = std::min(wanted, cap);
    // The floor of 500 is applied after the cap, so a cap below 500 still yields a content height
    // of 500.
    return stripHeight + std::max(wanted, 500) + 400;
}

int orderColumnWidth(const QString &key, int innerWidth, bool pricesHidden)
{
    // Widths are fractions of the inner width less 300. For example, an inner width of 6300 gives
    // 6000, so ProductCode is 1200 with prices shown and 1800 with them hidden. Keys with no
    // fraction (IDNumber, ItemID) get 0, and a negative remainder clamps to 0.
    const double w = innerWidth - 300;
    double f = 0;
    if (key == QLatin1String("ProductCode"))
        f = pricesHidden ? 0.3 : 0.2;
    else if (key == QLatin1String("ProductNumber") || key == QLatin1String("ProductForm"))
        f = pricesHidden ? 0.25 : 0.15;
    else if (key == QLatin1String("NoReqd"))
        f = pricesHidden ? 0.2 : 0.1;
    else if (key == QLatin1String("TotalPrice"))
        f = 0.2;
    else if (key.endsWith(QLatin1String("Price")))
        f = 0.2;
    return int(std::lround(std::max(0.0, w * f)));
}

// ---- OrderLines ------------------------------------------------------------------------------

OrderLines::OrderLines(Order &order, KorTableModel &model) : order_(order), model_(model)
{
    model_.unbind();
    for (const QString &key : orderLineKeys()) {
        // ItemID is the only numeric column; every other column holds text.
        const bool id = key == QLatin1String("ItemID");
        const int c = model_.addColumn(key, id ? CellKind::Number : CellKind::Text);
        model_.setHeading(c, orderLineHeading(key));
        model_.setAlignment(c, key == QLatin1String("ProductCode") ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                                    : (Qt::AlignHCenter | Qt::AlignVCenter));
        if (key.endsWith(QLatin1String("Price")))
            model_.setFormat(c, CellFormat::Currency);
        // At the start IDNumber and ItemID are hidden for good, as are the cost and retail price
        // columns; the list price and total stay visible until placeBasisColumn and
        // setPricesHidden adjust them.
        const bool neverShown = key == QLatin1String("IDNumber") || id;
        const bool otherBasis = key.endsWith(QLatin1String("Price")) && key != QLatin1String("Price") &&
                                key != QLatin1String("TotalPrice");
        model_.setColumnHidden(c, neverShown || otherBasis);
    }
    // The columns are addressed by OrderLineColumn from here on.
    for (int c = 0; c < OrderLineColumnCount; ++c)
        if (model_.colIndex(orderLineKeys().at(c)) != c)
            qFatal("OrderLines: column \"%s\" out of place", qUtf8Printable(orderLineKeys().at(c)));
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        if (model_.colIndex(priceColumn(b)) != orderLinePriceColumn(b))
            qFatal("OrderLines: price column \"%s\" out of place", qUtf8Printable(priceColumn(b)));
    // A price or total cell shows its line's cents in the currency format; the decimal text it
    // keeps (for sorting and copying) is never read back.
    model_.setOwnerText([this](int row, int col, QString &text) {
        // The callback declines (returns false) for rows outside the order and for columns that
        // hold no money. A POA line shows "POA" in every money column.
        if (row < 0 || row >= order_.lineCount())
            return false;
        const OrderLine &l = order_.line(row);
        qint64 cents = 0;
        if (col == LineTotalPrice)
            cents = l.totalCents;
        else if (col == LinePrice)
            cents = l.priceIn(ListBasis);
        else if (col >= LineCostPrice && col <= LineRetail5Price)
            cents = l.priceIn(CostBasis + (col - LineCostPrice));
        else
            return false;
        text = l.poa() ? QStringLiteral("POA") : centsCurrencyText(cents, locale_);
        return true;
    });

    connect(&order_, &Order::lineAdded, this, [this](int index) {
        // A line added at the end of the rows gets one appended row; a line added anywhere else
        // means the whole table is rewritten.
        if (index != model_.count()) {
            refill();
            return;
        }
        model_.appendRow();
        writeLine(index);
    });
    connect(&order_, &Order::linesRemoved, this, [this](int first, int count) {
        // When every row goes, the table is cleared in one call. Otherwise rows are removed from
        // last to first, so the indices still to be removed stay valid.
        if (first == 0 && count == model_.count()) {
            model_.removeAllRows();
            return;
        }
        for (int i = first + count - 1; i >= first; --i)
            model_.removeSourceRow(i);
    });
    connect(&order_, &Order::lineChanged, this, [this](int index) {
        // A changed line only changes its quantity and total; its prices are left as written.
        model_.setText(index, LineNoReqd, QString::number(order_.line(index).quantity));
        writeTotal(index);
    });
    connect(&order_, &Order::linesReordered, this, [this] {
        // After the table's own sort its rows already stand in the new order (and keep the
        // selection); anything else is written again.
        bool inPlace = model_.count() == order_.lineCount();
        // The rows count as in place only when each row holds its line's product code and shows in
        // its own position in the view.
        for (int r = 0; inPlace && r < model_.count(); ++r)
            inPlace = model_.rawText(r, LineProductCode) == order_.line(r).productCode && model_.viewRowOf(r) == r;
        if (!inPlace)
            refill();
    });
    connect(&order_, &Order::basisChanged, this, [this] {
        placeBasisColumn();
        // Drawing is suspended while every total is rewritten, then restored to its earlier state
        // rather than forced on.
        const bool wasDrawing = model_.redraw();
        model_.setRedraw(false);
        for (int r = 0; r < model_.count(); ++r)
            writeTotal(r);
        model_.setRedraw(wasDrawing);
    });
    // The basis column is placed before the rows are filled, so the first fill already shows the
    // right price column.
    placeBasisColumn();
    refill();
}

// The callback captures this, so it is cleared here before the object goes away.
OrderLines::~OrderLines() { model_.setOwnerText({}); }

void OrderLines::writeTotal(int row)
{
    const OrderLine &l = order_.line(row);
    // The stored total is plain decimal text; what shows in the cell comes from the owner-text
    // callback.
    model_.setText(row, LineTotalPrice, l.poa() ? QStringLiteral("POA") : centsDecimalText(l.totalCents));
}

void OrderLines::writeLine(int row)
{
    const OrderLine &l = order_.line(row);
    model_.setText(row, LineIDNumber, l.idNumber);
    model_.setText(row, LineProductCode, l.productCode);
    model_.setText(row, LineProductNumber, l.packedNumber);
    model_.setText(row, LineProductForm, l.packedForm);
    // Every basis's price is written whether its column is shown or not, so a basis change only
    // needs the totals rewritten.
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        model_.setText(row, orderLinePriceColumn(b), l.poa() ? QStringLiteral("POA") : centsDecimalText(l.priceIn(b)));
    model_.setNumber(row, LineItemID, l.itemId);
    model_.setText(row, LineNoReqd, QString::number(l.quantity));
    writeTotal(row);
}

void OrderLines::refill()
{
    const bool wasDrawing = model_.redraw();
    model_.setRedraw(false);
    model_.removeAllRows();
    for (int i = 0; i < order_.lineCount(); ++i) {
        model_.appendRow();
        writeLine(i);
    }
    model_.setRedraw(wasDrawing);
}

void OrderLines::placeBasisColumn()
{
    const int newCol = orderLinePriceColumn(order_.basis());
    const QVector<int> &columns = model_.columnOrder();
    // Display position 4 holds the shown price column. For example, going from list to cost moves
    // column 7 into position 4 and column 4 to position 12, where it is hidden.
    const int oldCol = columns.value(4, -1);
    if (newCol >= 0 && oldCol != newCol) {
        model_.moveColumn(newCol, 4);
        model_.moveColumn(oldCol, 12);
        model_.setColumnHidden(oldCol, true);
    }
    // The hidden state is applied again so that the newly placed price column follows it.
    setPricesHidden(pricesHidden_);
}

void OrderLines::setPricesHidden(bool hidden)
{
    pricesHidden_ = hidden;
    // Only the current basis's price column and the total change here; the other price columns
    // keep their hidden state.
    model_.setColumnHidden(orderLinePriceColumn(order_.basis()), hidden);
    model_.setColumnHidden(LineTotalPrice, hidden);
}

void OrderLines::sortByColumn(int col, Qt::SortOrder order)
{
    // The table moves its rows; each row's product code names its line (one line per code).
    model_.sortByColumn(col, order);
    QVector<int> sorted;
    sorted.reserve(model_.count());
    for (int v = 0; v < model_.shownRowCount(); ++v)
        sorted << order_.findLine(model_.rawText(model_.sourceRowOf(v), LineProductCode));
    order_.reorder(sorted);
}

OrderTotalTexts OrderLines::totalTexts() const
{
    // The texts come from the Order's total and POA flag, not from the table's cells.
    return orderTotalTexts(order_.totalCents(), pricesHidden_, order_.anyPoa(), locale_);
}

}  // namespace kor
