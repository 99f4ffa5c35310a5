#include "orders/CurrentOrder.h"

#include "data/NumericValue.h"
#include "pricing/PriceBasis.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace kor {

std::optional<qint16> quantityOfText(const QString &text)
{
    const double v = numericValue(text);
    if (!std::isfinite(v))
        return std::nullopt;
    // The default rounding mode rounds halves to the even neighbour.
    const double r = std::nearbyint(v);
    if (r > kMaxQuantity || r < -32768)
        return std::nullopt;
    return qint16(r);
}

QString quantityTooLargeText()
{
    return QStringLiteral("The quantity must be a whole number from 0 to %1.\nThe quantity has not been changed.")
        .arg(kMaxQuantity);
}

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
        QStringLiteral("Retail5Price"), QStringLiteral("ItemID"),       QStringLiteral("Row"),
        QStringLiteral("PriceCents"),   QStringLiteral("CostPriceCents"), QStringLiteral("Retail1PriceCents"),
        QStringLiteral("Retail2PriceCents"), QStringLiteral("Retail3PriceCents"), QStringLiteral("Retail4PriceCents"),
        QStringLiteral("Retail5PriceCents"), QStringLiteral("TotalCents"),
    };
    return keys;
}

int orderLinePriceColumn(int basis) { return basis == ListBasis ? LinePrice : LineCostPrice + (basis - CostBasis); }

int orderLinePriceCentsColumn(int basis) { return LinePriceCents + (isValidBasis(basis) ? basis : int(ListBasis)); }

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
    return headings.value(key);
}

int orderWindowHeight(int lineCount, int headingRowHeight, int rowHeight, int workAreaHeight, int stripHeight,
                      int windowTop)
{
    int wanted = lineCount == 0 ? 2 * headingRowHeight : (lineCount + 2) * rowHeight + headingRowHeight;
    const int cap = workAreaHeight - stripHeight - 400 - windowTop;
    wanted = std::min(wanted, cap);
    return stripHeight + std::max(wanted, 500) + 400;
}

int orderColumnWidth(const QString &key, int innerWidth, bool pricesHidden)
{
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

OrderLines::OrderLines(KorTableModel &model) : model_(model)
{
    model_.unbind();
    for (const QString &key : orderLineKeys()) {
        const bool cents = key.endsWith(QLatin1String("Cents"));
        const bool id = key == QLatin1String("ItemID") || key == QLatin1String("Row");
        const int c = model_.addColumn(key, id || cents ? CellKind::Number : CellKind::Text);
        model_.setHeading(c, orderLineHeading(key));
        model_.setAlignment(c, key == QLatin1String("ProductCode") ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                                    : (Qt::AlignHCenter | Qt::AlignVCenter));
        if (key.endsWith(QLatin1String("Price")))
            model_.setFormat(c, CellFormat::Currency);
        const bool neverShown = key == QLatin1String("IDNumber") || key == QLatin1String("ItemID") ||
                                key == QLatin1String("Row") || cents;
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
    // A price or total cell shows its cents in the currency format; the decimal text it keeps is
    // never read back for it.
    model_.setOwnerText([this](int row, int col, QString &text) {
        int centsColumn = -1;
        if (col == LineTotalPrice)
            centsColumn = LineTotalCents;
        else if (col == LinePrice)
            centsColumn = orderLinePriceCentsColumn(ListBasis);
        else if (col >= LineCostPrice && col <= LineRetail5Price)
            centsColumn = orderLinePriceCentsColumn(CostBasis + (col - LineCostPrice));
        if (centsColumn < 0)
            return false;
        text = linePoa(row) ? QStringLiteral("POA") : centsCurrencyText(qint64(model_.number(row, centsColumn)), locale_);
        return true;
    });
}

OrderLines::~OrderLines() { model_.setOwnerText({}); }

int OrderLines::findLine(const QString &productCode) const { return model_.findRow(LineProductCode, productCode); }

void OrderLines::setBasis(int basis, bool pricesHidden)
{
    const int newCol = orderLinePriceColumn(basis);
    const QVector<int> &order = model_.columnOrder();
    const int oldCol = order.value(4, -1);
    if (newCol >= 0 && oldCol != newCol) {
        model_.moveColumn(newCol, 4);
        model_.moveColumn(oldCol, 12);
        model_.setColumnHidden(oldCol, true);
    }
    basis_ = basis;
    setPricesHidden(pricesHidden);
}

void OrderLines::setPricesHidden(bool hidden)
{
    pricesHidden_ = hidden;
    model_.setColumnHidden(orderLinePriceColumn(basis_), hidden);
    model_.setColumnHidden(LineTotalPrice, hidden);
}

bool OrderLines::linePoa(int line) const { return model_.number(line, LinePriceCents) == 0; }

qint64 OrderLines::linePriceCents(int line) const
{
    // Position 4 holds the price column of the current basis.
    return linePoa(line) ? 0 : qint64(model_.number(line, orderLinePriceCentsColumn(basis_)));
}

qint64 OrderLines::lineTotalCents(int line) const { return qint64(model_.number(line, LineTotalCents)); }

qint64 OrderLines::setLineTotal(int row)
{
    if (linePoa(row)) {
        model_.setText(row, LineTotalPrice, QStringLiteral("POA"));
        model_.setNumber(row, LineTotalCents, 0);
        return 0;
    }
    // The quantity is the whole number the line was given.
    const qint64 quantity = qint64(std::nearbyint(numericValue(model_.rawText(row, LineNoReqd))));
    const qint64 total = timesCents(linePriceCents(row), quantity);
    model_.setText(row, LineTotalPrice, centsDecimalText(total));
    model_.setNumber(row, LineTotalCents, double(total));
    return total;
}

void OrderLines::removeLine(int row)
{
    const QString code = model_.rawText(row, LineProductCode);
    const qint32 itemId = itemIdOfLine(row);
    const int tableRow = int(model_.number(row, LineRow));
    model_.removeSourceRow(row);
    if (resetProductQuantity)
        resetProductQuantity(tableRow, itemId, code);
}

void OrderLines::AddRecToOrder(const OrderRecord &rec)
{
    const bool wasDrawing = model_.redraw();
    model_.setRedraw(false);
    const int line = findLine(rec.ProductCode);
    if (line >= 0) {
        if (rec.NoReq != 0) {
            model_.setText(line, LineNoReqd, QString::number(rec.NoReq));
            setLineTotal(line);
        } else {
            removeLine(line);
            if (linesChanged)
                linesChanged();
        }
        state_.bOrderChanged = true;
        UpdateOrderTotal();
        model_.setRedraw(wasDrawing);
        return;
    }
    if (rec.NoReq == 0) {
        model_.setRedraw(wasDrawing);
        return;
    }
    const int r = model_.appendRow();
    model_.setText(r, LineIDNumber, rec.IDNumber);
    model_.setText(r, LineProductCode, rec.ProductCode);
    model_.setText(r, LineProductNumber, rec.PackedNumber);
    model_.setText(r, LineProductForm, rec.PackedForm);
    const bool poa = rec.PriceCents[0] == 0;
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        const qint64 cents = poa ? 0 : std::clamp(rec.PriceCents[size_t(b)], -kMaxCents, kMaxCents);
        model_.setNumber(r, orderLinePriceCentsColumn(b), double(cents));
        model_.setText(r, orderLinePriceColumn(b), poa ? QStringLiteral("POA") : centsDecimalText(cents));
    }
    model_.setNumber(r, LineItemID, rec.ItemID);
    model_.setNumber(r, LineRow, rec.Row);
    model_.setText(r, LineNoReqd, QString::number(rec.NoReq));
    setLineTotal(r);
    state_.bOrderChanged = true;
    UpdateOrderTotal();
    if (linesChanged)
        linesChanged();
    model_.setRedraw(wasDrawing);
}

void OrderLines::UpdateOrderTotal()
{
    qint64 total = 0;
    anyPoa_ = false;
    for (int r = 0; r < model_.count(); ++r) {
        anyPoa_ = anyPoa_ || linePoa(r);
        total = addCents(total, setLineTotal(r));
    }
    state_.orderTotalCents = total;
    texts_ = orderTotalTexts(total, pricesHidden_, anyPoa_, locale_);
    if (totalsChanged)
        totalsChanged(texts_);
}

void OrderLines::clear()
{
    model_.removeAllRows();
    if (linesChanged)
        linesChanged();
}

}  // namespace kor
