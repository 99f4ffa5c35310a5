#pragma once
// The current order apart from its window: the record that carries one product to the order,
// the order's state (kept with its lines), the line table's columns and arithmetic (add, update, remove a
// line; line totals; the order total and its texts), and the window-height rule. No windows
// here: the lines live in a KorTableModel that the order window shows.
//
// A line keeps its seven prices and its total in whole cents (hidden number columns); the texts
// its price and total cells show are made from those cents, and the order total is their sum.
#include "data/Rounding.h"
#include "table/KorTableModel.h"

#include <QLocale>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace kor {

// One product on its way to the order window.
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
    // Row of the product in the product table. Kept 32 bits wide: a catalogue may hold more
    // rows than a 16-bit number can address.
    qint32 Row = -1;
};

// The state of a current order beside its lines: each order window's lines hold their own, and
// the windows that save, retrieve or print the order reach it through whoever opened them.
struct CurrentOrderState {
    qint32 lCurrentOrderID = 0;  // saved order it is; 0 = never saved
    bool bOrderChanged = false;
    // Sum of the line totals in whole cents. Money is summed in cents, never in single
    // precision: above $262,144 a float steps by more than a cent. Nothing stored (the saved
    // orders, the order file) carries the total, so nothing depends on a float here.
    qint64 orderTotalCents = 0;
    QString orderNumber;         // shown as "Order no = " + number
};

// ---- Quantities ---------------------------------------------------------------------------

constexpr int kMaxQuantity = 32767;
// The quantity of a typed text: its numeric value rounded to the nearest whole number, halves
// to even (2.5 -> 2, 3.5 -> 4). No value when it does not fit a 16-bit quantity.
std::optional<qint16> quantityOfText(const QString &text);
// The message shown when a quantity is too large.
QString quantityTooLargeText();
constexpr const char *kQuantityCaption = "Quantity";

// ---- Texts ----------------------------------------------------------------------------------

// "Order no = " + number.
QString orderNumberPanelText(const QString &number);

struct OrderTotalTexts {
    QString creatorPanel;  // "Order total = ..."
    QString orderWindow;   // "Total Price = ..."
};
OrderTotalTexts orderTotalTexts(qint64 totalCents, bool pricesHidden, bool anyPoa, const QLocale &locale = QLocale());

// Prices are hidden in the order window when the governing display option of the basis is 0.
bool orderPricesHidden(int basis, int tradePrices, int retailPrices);

// ---- The line table -------------------------------------------------------------------------

// Line table keys in their initial order (positions 0..14, then the hidden columns of cents).
const QStringList &orderLineKeys();
// The columns of the line table: OrderLines makes them in this order, one per key above, so a
// column's index is its place in orderLineKeys(). Item ids, the product table rows and the cents
// are kept as numbers.
enum OrderLineColumn : int {
    LineIDNumber,
    LineProductCode,
    LineProductNumber,
    LineProductForm,
    LinePrice,  // the list price
    LineNoReqd,
    LineTotalPrice,
    LineCostPrice,
    LineRetail1Price,  // .. LineRetail5Price follow
    LineRetail5Price = LineRetail1Price + 4,
    LineItemID,
    LineRow,
    LinePriceCents,  // the seven prices in cents by basis: list, cost, retail 1..5
    LineTotalCents = LinePriceCents + 7,
    OrderLineColumnCount
};
// The line column holding the prices of a basis (their text), and the one holding their cents.
int orderLinePriceColumn(int basis);
int orderLinePriceCentsColumn(int basis);
QString orderLineHeading(const QString &key);

// Window height after a line was added or removed (all in twips).
int orderWindowHeight(int lineCount, int headingRowHeight, int rowHeight, int workAreaHeight, int stripHeight,
                      int windowTop);

// Column widths (twips) by key for the inner width, with prices shown or hidden.
int orderColumnWidth(const QString &key, int innerWidth, bool pricesHidden);

class OrderLines {
public:
    // Sets up the columns of an empty line table in `model`; the price and total cells show
    // their cents.
    explicit OrderLines(KorTableModel &model);
    ~OrderLines();
    OrderLines(const OrderLines &) = delete;
    OrderLines &operator=(const OrderLines &) = delete;

    KorTableModel &model() { return model_; }
    const KorTableModel &model() const { return model_; }
    // The order's saved id, changed mark, number and total.
    CurrentOrderState &state() { return state_; }
    const CurrentOrderState &state() const { return state_; }
    int lineCount() const { return model_.count(); }
    // Source row of the first line of a product code (exact, case-sensitive); -1.
    int findLine(const QString &productCode) const;

    // The current basis: its price column stands in position 4.
    int basis() const { return basis_; }
    // Moves the new basis column to position 4 and the one that stood there to position 12,
    // hidden; shows or hides prices. Does not recompute totals.
    void setBasis(int basis, bool pricesHidden);
    void setPricesHidden(bool hidden);
    bool pricesHidden() const { return pricesHidden_; }

    // Writes "0" into the product table row of a removed line: (row recorded in the line,
    // the line's item and product code).
    std::function<void(int row, qint32 itemId, const QString &productCode)> resetProductQuantity;
    // Runs after lines were added or removed (the window re-fits its height).
    std::function<void()> linesChanged;
    // Runs after the totals were recomputed.
    std::function<void(const OrderTotalTexts &)> totalsChanged;

    // Adds, updates or removes the line of the record's product code.
    void AddRecToOrder(const OrderRecord &rec);
    // Recomputes every line total, the order total and both total texts.
    void UpdateOrderTotal();
    // Removes every line.
    void clear();

    OrderTotalTexts totalTexts() const { return texts_; }
    bool anyPoa() const { return anyPoa_; }
    void setLocale(const QLocale &l) { locale_ = l; }

    // The column of a key (tests name the columns; the program uses OrderLineColumn).
    int col(const QString &key) const { return model_.colIndex(key); }
    // The item of a line.
    qint32 itemIdOfLine(int line) const { return qint32(model_.number(line, LineItemID)); }
    // Whether a line is priced on application (its list price is 0): every price reads "POA".
    bool linePoa(int line) const;
    // A line's price in the current basis and its total, in cents (0 for a POA line).
    qint64 linePriceCents(int line) const;
    qint64 lineTotalCents(int line) const;

private:
    // Works out a line's total from its price in the current basis and its quantity, and writes
    // it (cents and text); returns the cents.
    qint64 setLineTotal(int row);
    void removeLine(int row);

    KorTableModel &model_;
    CurrentOrderState state_;
    int basis_ = 0;
    bool pricesHidden_ = false;
    bool anyPoa_ = false;
    OrderTotalTexts texts_;
    QLocale locale_;
};

}  // namespace kor
