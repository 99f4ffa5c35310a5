#pragma once
// The stock table of the stock control window, apart from the window: the queries of its views,
// its columns, the warnings pass, what an edit changes, and the writing of the changed rows. It
// works on the order creator's connection. No windows.
//
// Stock on hand and minimum stock are whole numbers in the file. What is typed is read leniently
// (the numeric value of the text) and a fraction typed with the full stop is rounded, halves to
// the even neighbour, when it is stored.
#include "table/KorTableModel.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>
#include <vector>

namespace kor {

struct SettingsRecord;

namespace db {
class Connection;
}

namespace stock {

// The views, as the window's option buttons number them.
enum class StockView : int { None = -1, AllProducts = 0, OrderedProducts = 1, Favourites = 2, RestrictTable = 3 };

// The statement of a view that reads rows (0 to 2); the Ordered Products view binds the OrderID
// as ?1. Rows come in the order the engine gives them.
QString viewQuery(StockView view);

struct StockColumnSpec {
    const char *key;
    const char *heading;  // lines joined by CR LF; empty for the always hidden columns
    Qt::Alignment alignment;
    int weight;  // 0 for the always hidden columns
    bool editable;
};
// The thirteen columns in their order: the nine fields of the query, then Ordered, Delivered,
// NewQuantity and Changed.
const std::vector<StockColumnSpec> &stockColumns();

// Source columns after a load.
struct StockColumns {
    int category = -1, productName = -1, articleAndSize = -1, productCode = -1, packedNumber = -1, packedForm = -1;
    int stockOnHand = -1, minimumStock = -1, itemId = -1, ordered = -1, delivered = -1, newQuantity = -1, changed = -1;
};

// Which columns show: the six product columns by the settings' column flags, and the minimum.
struct StockColumnFlags {
    std::array<bool, 6> product{};  // Category .. PackedForm
    bool minimumStock = true;
};
StockColumnFlags stockColumnFlags(const SettingsRecord &s, bool showMinimum);

// The whole number a typed stock figure is stored as: halves go to the even neighbour. None when
// it is beyond what the file keeps for a stock figure (a 32-bit whole number).
std::optional<qint64> storedStockFigure(double value);

// The characters a stock cell takes while it is edited: digits and the full stop, and a comma, so
// that a figure typed with one is refused with a message (typedNumberRefusal) rather than read
// with the comma dropped ("12,5" as 125).
bool stockKeyAccepted(QChar ch);

class StockTable {
public:
    StockTable(KorTableModel &model, db::Connection &conn) : model_(model), conn_(conn) {}

    // Reads a view (0 to 2) into the model: its rows, formatted, every row shown, the four
    // appended columns empty; the Ordered Products view of `orderId` also fills Ordered. The
    // model's look must be set (its table background colours the read-only columns).
    // db::DbError passes to the caller; the model is then empty.
    void load(StockView view, qint32 orderId);
    const StockColumns &columns() const { return cols_; }
    void applyColumnFlags(const StockColumnFlags &flags);

    bool isEditable(int col) const;
    // A committed edit: the cell takes the text, the row counts as changed, and after stock on
    // hand or delivered the new quantity shows their sum.
    void edited(int row, int col, const QString &text);
    bool hasChangedRows() const;
    // The changed rows count as unchanged again (their figures stay on the screen).
    void forgetChanges();

    // The warnings pass: with `show`, the stock on hand and minimum cells of every row whose
    // minimum is above its stock turn red with white text; every other stock cell has the row's
    // band colour and black text.
    void colourWarnings(bool show);
    bool isWarning(int row) const;

    struct WriteOutcome {
        int rowsWritten = 0;
        int refusedRow = -1;  // a row whose figure cannot be stored: nothing was written
    };
    // Writes every changed row as one unit: stock on hand plus delivered as the new stock on
    // hand, and the minimum. A failure (db::DbError) passes to the caller with nothing written.
    WriteOutcome writeChangedRows();

private:
    void format();
    void fillOrdered(qint32 orderId);

    KorTableModel &model_;
    db::Connection &conn_;
    StockColumns cols_;
};

}  // namespace stock
}  // namespace kor
