#pragma once
// The current order: its lines (item, code, description, quantity, the seven prices in whole
// cents), the total in cents in the current price basis, and the saved order it is. The sales
// order creator owns one; the order window, the product table's quantity column, the saved
// orders and the outputs show it or read it, and say what changed only through it. No windows
// and no table model here.
//
// A line's prices are captured when it is first added; a later change of the product's prices
// does not reach it, a later quantity changes only its quantity and total. A list price of 0
// means price on application: every price of the line is then 0 and its total counts as 0.
#include "data/Rounding.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace kor {

// One product on its way to the order (from a product row, a saved order, the entry window).
struct OrderRecord {
    QString IDNumber;
    QString ProductCode;
    QString PackedNumber;
    QString PackedForm;
    // List, cost, retail 1..5 in whole cents (each stored price taken to the cent once, with
    // wholeCents); all 0 for price on application.
    std::array<qint64, 7> PriceCents{};
    qint16 NoReq = 0;  // 0 means "remove"
    qint32 ItemID = 0;
    // Row of the product in the product table it came from, -1 when none. Kept 32 bits wide: a
    // catalogue may hold more rows than a 16-bit number can address. The order does not keep it:
    // a row stops naming the product after a re-sort or reload.
    qint32 Row = -1;
};

// ---- Quantities ---------------------------------------------------------------------------

constexpr int kMaxQuantity = 32767;
// The quantity of a typed text: its numeric value rounded to the nearest whole number, halves
// to even (2.5 -> 2, 3.5 -> 4). No value when it does not fit a 16-bit quantity.
std::optional<qint16> quantityOfText(const QString &text);
// The same for a number (a product row's stored quantity).
std::optional<qint16> quantityOfNumber(double value);
// The message shown when a quantity is too large.
QString quantityTooLargeText();
constexpr const char *kQuantityCaption = "Quantity";

// ---- The order -------------------------------------------------------------------------------

// The seven price bases, in the order of a line's prices: list, cost, retail 1..5.
constexpr int kOrderPriceCount = 7;

struct OrderLine {
    qint32 itemId = 0;
    QString idNumber;
    QString productCode;  // identifies the line (exact, case-sensitive)
    QString packedNumber;
    QString packedForm;
    qint16 quantity = 0;
    std::array<qint64, kOrderPriceCount> priceCents{};  // by basis; all 0 when priced on application
    qint64 totalCents = 0;                              // in the order's basis; 0 when priced on application

    bool poa() const { return priceCents[0] == 0; }
    // The price in a basis (0 for a line priced on application or a basis out of range).
    qint64 priceIn(int basis) const;
};

class Order : public QObject {
    Q_OBJECT
public:
    explicit Order(QObject *parent = nullptr);

    const QVector<OrderLine> &lines() const { return lines_; }
    int lineCount() const { return int(lines_.size()); }
    const OrderLine &line(int index) const { return lines_.at(index); }
    // The line of a product code (exact, case-sensitive); -1 when the order has none.
    int findLine(const QString &productCode) const;

    // The price basis the line totals and the order total are in.
    int basis() const { return basis_; }
    // Sum of the line totals in whole cents.
    qint64 totalCents() const { return totalCents_; }
    // Whether any line is priced on application.
    bool anyPoa() const { return anyPoa_; }

    // The saved order it is (0: never saved), its number ("" for a new order), and whether it
    // changed since it was created, saved or retrieved.
    qint32 savedOrderId() const { return savedOrderId_; }
    QString orderNumber() const { return orderNumber_; }
    bool changed() const { return changed_; }

    // Adds, updates or removes the line of the record's product code: a code with a line takes
    // the record's quantity (its prices stay as first captured), or leaves the order with
    // quantity 0; a code without a line is added unless the quantity is 0. Whoever passes the
    // record has set the product's quantity already, so no quantityChanged follows.
    void addRecord(const OrderRecord &record);
    // The lines of a retrieved saved order, each as addRecord adds it; the product table hears
    // of every quantity through quantityChanged.
    void addRetrievedRecords(const QVector<OrderRecord> &records);
    // Removes the lines of these product codes (the order window's delete): each product's
    // quantity becomes 0 through quantityChanged.
    void removeLines(const QStringList &productCodes);
    // A new, empty order: no lines (each product's quantity becomes 0 through quantityChanged),
    // not saved, no number, unchanged.
    void clear();
    // Line totals and the order total in another basis.
    void setBasis(int basis);
    // The lines in a new order (the window sorted them): `order` names each line's old index,
    // in the new order, once each. Anything else is ignored.
    void reorder(const QVector<int> &order);

    // The order was stored as saved order `savedOrderId` under `orderNumber`: unchanged now.
    void markSaved(qint32 savedOrderId, const QString &orderNumber);
    // The order is no longer the saved order it was and counts as unchanged (the product table
    // was read again); its number stays on show.
    void forgetSaved();

signals:
    void lineAdded(int index);
    // `count` lines from `first` were removed (one for a single line, every line for a clear).
    void linesRemoved(int first, int count);
    // A line's quantity and total changed.
    void lineChanged(int index);
    void linesReordered();
    // Every line total was worked out again in the new basis.
    void basisChanged(int basis);
    // The total or whether a line is priced on application changed.
    void totalChanged(qint64 totalCents, bool anyPoa);
    void savedStateChanged(qint32 savedOrderId, const QString &orderNumber, bool changed);
    // The order itself changed a product's quantity (a line removed in the order window, a new
    // order, a retrieved order): the product table follows.
    void quantityChanged(qint32 itemId, const QString &productCode, int quantity);

private:
    // Adds, updates or removes as addRecord does; false when the record named no line and had no
    // quantity (nothing to do).
    bool applyRecord(const OrderRecord &record);
    void removeLine(int index);
    qint64 lineTotal(const OrderLine &line) const;
    void updateTotal();
    void setSavedState(qint32 savedOrderId, const QString &orderNumber, bool changed);

    QVector<OrderLine> lines_;
    int basis_ = 0;
    qint64 totalCents_ = 0;
    bool anyPoa_ = false;
    qint32 savedOrderId_ = 0;
    QString orderNumber_;
    bool changed_ = false;
};

}  // namespace kor
