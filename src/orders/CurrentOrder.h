#pragma once
// The current order as the order window shows it: the line table's columns, headings and widths,
// the texts of the totals, the window-height rule, and OrderLines, which keeps a table model in
// step with an Order. No windows here. The model's cells are made from the Order and never read
// back for money or quantity: a price or total cell shows its line's cents in the currency format.
#include "orders/Order.h"
#include "table/KorTableModel.h"

#include <QLocale>
#include <QObject>
#include <QString>

namespace kor {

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

// Line table keys in their initial order (positions 0..13).
const QStringList &orderLineKeys();
// The columns of the line table: OrderLines makes them in this order, one per key above, so a
// column's index is its place in orderLineKeys(). The item id is kept as a number.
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
    OrderLineColumnCount
};
// The line column holding the prices of a basis.
int orderLinePriceColumn(int basis);
QString orderLineHeading(const QString &key);

// Window height after a line was added or removed (all in twips).
int orderWindowHeight(int lineCount, int headingRowHeight, int rowHeight, int workAreaHeight, int stripHeight,
                      int windowTop);

// Column widths (twips) by key for the inner width, with prices shown or hidden.
int orderColumnWidth(const QString &key, int innerWidth, bool pricesHidden);

// Keeps a table model in step with an Order: one row per line, in the order's order (row i is
// line i), the current basis's price column in position 4 and the one that stood there moved to
// position 12, hidden; the price and total columns hidden while prices are hidden.
class OrderLines : public QObject {
public:
    // Sets up the columns of an empty line table in `model` and fills it from `order`. Both
    // outlive this.
    OrderLines(Order &order, KorTableModel &model);
    ~OrderLines() override;

    const Order &order() const { return order_; }
    KorTableModel &model() { return model_; }
    const KorTableModel &model() const { return model_; }
    int lineCount() const { return model_.count(); }

    void setPricesHidden(bool hidden);
    bool pricesHidden() const { return pricesHidden_; }
    // Sorts the lines by a column, as the table sorts its cells, and hands the new order to the
    // Order: what is saved and printed lists the lines as the window shows them.
    void sortByColumn(int col, Qt::SortOrder order);
    // The two total texts for the order as it stands.
    OrderTotalTexts totalTexts() const;
    void setLocale(const QLocale &l) { locale_ = l; }

    // The column of a key (tests name the columns; the program uses OrderLineColumn).
    int col(const QString &key) const { return model_.colIndex(key); }

private:
    void writeLine(int row);
    void writeTotal(int row);
    void placeBasisColumn();
    void refill();

    Order &order_;
    KorTableModel &model_;
    bool pricesHidden_ = false;
    QLocale locale_;
};

}  // namespace kor
