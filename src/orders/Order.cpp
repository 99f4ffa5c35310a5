/*
 * Holds the lines of the current order, its price basis, its running total with a POA flag, and
 * its saved state (order key, number, changed flag). Every record goes through applyRecord, which
 * adds, updates or removes a line by product code, so records never create a second line for a
 * code. Each public change then recomputes the total and marks the order changed. On a change, the
 * line signals come first, then totalChanged, then savedStateChanged, then quantityChanged.
 * totalChanged and savedStateChanged are emitted only when their values actually differ.
 */
#include "orders/Order.h"

#include "data/NumericValue.h"

#include <algorithm>
#include <cmath>

namespace kor {

std::optional<qint16> quantityOfText(const QString &text) { return quantityOfNumber(numericValue(text)); }

std::optional<qint16> quantityOfNumber(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // The default rounding mode rounds halves to the even neighbour.
    const double r = std::nearbyint(v);
    // Values above kMaxQuantity or below the qint16 minimum give no quantity.
    if (r > kMaxQuantity || r < -32768)
        return std::nullopt;
    return qint16(r);
}

QString quantityTooLargeText()
{
    return QStringLiteral("The quantity must be a whole number from 0 to %1.\nThe quantity has not been changed.")
        .arg(kMaxQuantity);
}

qint64 OrderLine::priceIn(int basis) const
{
    // A POA line and an out-of-range basis both price at 0.
    if (poa() || basis < 0 || basis >= kOrderPriceCount)
        return 0;
    return priceCents[size_t(basis)];
}

Order::Order(QObject *parent) : QObject(parent) {}

int Order::findLine(const QString &productCode) const
{
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].productCode == productCode)
            return i;
    return -1;
}

qint64 Order::lineTotal(const OrderLine &line) const { return timesCents(line.priceIn(basis_), line.quantity); }

void Order::updateTotal()
{
    qint64 total = 0;
    bool poa = false;
    for (const OrderLine &l : std::as_const(lines_)) {
        poa = poa || l.poa();
        total = addCents(total, l.totalCents);
    }
    // When neither the total nor the POA flag moved, no signal is sent.
    if (total == totalCents_ && poa == anyPoa_)
        return;
    totalCents_ = total;
    anyPoa_ = poa;
    emit totalChanged(totalCents_, anyPoa_);
}

void Order::setSavedState(qint32 savedOrderId, const QString &orderNumber, bool changed)
{
    if (savedOrderId == savedOrderId_ && orderNumber == orderNumber_ && changed == changed_)
        return;
    savedOrderId_ = savedOrderId;
    orderNumber_ = orderNumber;
    changed_ = changed;
    emit savedStateChanged(savedOrderId_, orderNumber_, changed_);
}

void Order::removeLine(int index)
{
    // The index must be valid; the callers here only pass indices found by findLine.
    lines_.removeAt(index);
    emit linesRemoved(index, 1);
}

bool Order::applyRecord(const OrderRecord &rec)
{
    // Returns true whenever the code already has a line, even when the quantity is unchanged;
    // false only for a quantity of 0 with no existing line.
    const int index = findLine(rec.ProductCode);
    if (index >= 0) {
        // A quantity of 0 removes the line; any other quantity replaces the old one and recomputes
        // the line's total.
        if (rec.NoReq != 0) {
            OrderLine &l = lines_[index];
            if (l.quantity != rec.NoReq) {
                l.quantity = rec.NoReq;
                l.totalCents = lineTotal(l);
                emit lineChanged(index);
            }
        } else {
            removeLine(index);
        }
        return true;
    }
    if (rec.NoReq == 0)
        return false;
    OrderLine l;
    l.itemId = rec.ItemID;
    l.idNumber = rec.IDNumber;
    l.productCode = rec.ProductCode;
    l.packedNumber = rec.PackedNumber;
    l.packedForm = rec.PackedForm;
    l.quantity = rec.NoReq;
    // Every price is on application when the list price is.
    if (rec.PriceCents[0] != 0)
        for (size_t b = 0; b < l.priceCents.size(); ++b)
            l.priceCents[b] = std::clamp(rec.PriceCents[b], -kMaxCents, kMaxCents);
    l.totalCents = lineTotal(l);
    lines_.push_back(l);
    // New lines always go at the end, so lineAdded carries the last index.
    emit lineAdded(int(lines_.size()) - 1);
    return true;
}

void Order::addRecord(const OrderRecord &record)
{
    if (!applyRecord(record))
        return;  // nothing to add, and nothing changed
    updateTotal();
    setSavedState(savedOrderId_, orderNumber_, true);
}

void Order::addRetrievedRecords(const QVector<OrderRecord> &records)
{
    // Each record that applies gets its own total update, saved-state change and quantityChanged;
    // records that do not apply are skipped without a signal.
    for (const OrderRecord &rec : records) {
        if (!applyRecord(rec))
            continue;
        updateTotal();
        setSavedState(savedOrderId_, orderNumber_, true);
        emit quantityChanged(rec.ItemID, rec.ProductCode, rec.NoReq);
    }
}

void Order::removeLines(const QStringList &productCodes)
{
    for (const QString &code : productCodes) {
        const int index = findLine(code);
        // Codes without a line are skipped.
        if (index < 0)
            continue;
        const qint32 itemId = lines_[index].itemId;
        removeLine(index);
        updateTotal();
        setSavedState(savedOrderId_, orderNumber_, true);
        emit quantityChanged(itemId, code, 0);
    }
}

void Order::clear()
{
    // lines_ is emptied before linesRemoved, so listeners already see the empty order. The saved
    // state is then reset to no key, no number and unchanged, and each removed line reports a
    // quantity of 0 last.
    const QVector<OrderLine> removed = std::exchange(lines_, {});
    if (!removed.isEmpty())
        emit linesRemoved(0, int(removed.size()));
    updateTotal();
    setSavedState(0, QString(), false);
    for (const OrderLine &l : removed)
        emit quantityChanged(l.itemId, l.productCode, 0);
}

void Order::setBasis(int basis)
{
    // An out-of-range basis is ignored. Totals are recomputed even for the same basis, but
    // basisChanged is sent only when the basis differs.
    if (basis < 0 || basis >= kOrderPriceCount)
        return;
    const bool same = basis == basis_;
    basis_ = basis;
    for (OrderLine &l : lines_)
        l.totalCents = lineTotal(l);
    if (!same)
        emit basisChanged(basis_);
    updateTotal();
}

void Order::reorder(const QVector<int> &order)
{
    if (order.size() != lines_.size())
        return;
    QVector<bool> seen(lines_.size(), false);
    for (int i : order) {
        if (i < 0 || i >= lines_.size() || seen[i])
            return;
        seen[i] = true;
    }
    QVector<OrderLine> sorted;
    sorted.reserve(lines_.size());
    for (int i : order)
        sorted.push_back(lines_[i]);
    lines_ = std::move(sorted);
    emit linesReordered();
}

// markSaved clears the changed flag; forgetSaved drops the key but keeps the number.
void Order::markSaved(qint32 savedOrderId, const QString &orderNumber) { setSavedState(savedOrderId, orderNumber, false); }

void Order::forgetSaved() { setSavedState(0, orderNumber_, false); }

}  // namespace kor
