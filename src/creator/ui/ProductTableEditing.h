#pragma once
// Typing into the product table of the sales order creator: which cells accept an edit and which
// keys, what a typed quantity, price, percentage or ID number does (written to the file first,
// then shown), the quantity steps of "+" and "-", copying a percentage to other rows, and the
// quantity and percentage slider panels with the small cell buttons that open them.
//
// It reaches the window only through EditingHost; a typed edit reaches it through the product
// model, whose store it is.
#include "creator/BasisLock.h"
#include "creator/ProductTable.h"
#include "creator/ProductTableController.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace kor {

class CellButton;
class KorTableView;
class PercentSliderPanel;
class QuantitySliderPanel;

// What editing needs from the creator window.
class EditingHost {
public:
    virtual ~EditingHost() = default;
    // A product row's quantity goes to the order.
    virtual void addRowToOrder(int row) = 0;
    // A price or cost discount changed: Undo and Save Price Changes become available.
    virtual void priceChangesMade() = 0;
    // A percentage was copied: Paste becomes available.
    virtual void percentageCopied() = 0;
    // The creator's current price basis: the columns a typed price or percentage goes to.
    virtual int currentBasis() const = 0;
};

class ProductTableEditing : public QObject, private TableEditStore {
    Q_OBJECT
public:
    // `panelParent` holds the slider panels (the window's central widget).
    ProductTableEditing(EditingHost &host, KorTableModel &model, KorTableView &table,
                        creator::ProductTableController &products, BasisLock &lock, db::Connection &conn,
                        QWidget *panelParent);

    // Becomes the product model's store and sets the table's key filters.
    void installTableHooks();
    bool canEdit(int row, int col) const;
    creator::EditKind editKind(int col) const;
    // "+", "-", digits and F4; true when the key was used.
    bool handleKey(QKeyEvent *event);

    // Writes a row's quantity and then shows it (no order update). Rows that share the row's
    // product code share its order line, so they all get the quantity, in one write. False when
    // the write did not reach the file: the user was told and the rows show what the file holds.
    bool setQuantity(int row, int quantity);
    // The same for an item and its product code, whether or not the table shows its row yet: the
    // rows of a table still being read come with the quantity the file now holds.
    bool setItemQuantity(qint64 itemId, const QString &productCode, int quantity);
    // Every quantity back to 0, in the file and the table. False when the write failed.
    bool clearQuantities();
    void stepQuantity(int delta);

    bool isPriceColumn(int col) const;
    bool isPercentColumn(int col) const;

    void copyPercentage();
    void pastePercentage();
    bool hasCopiedPercentage() const { return !copiedPercent_.isEmpty(); }

    void openQuantityPanel();
    void openPercentPanel();
    void hideSliderPanels();
    void placeCellButtons();
    // The current cell moved: the slider panels of another cell close.
    void currentCellChanged(int row, int col);

    QuantitySliderPanel *quantityPanel() const { return pnlQuantity_; }
    PercentSliderPanel *percentPanel() const { return pnlPercent_; }
    CellButton *quantityCellButton() const { return cmdQuantityCell_; }
    CellButton *percentCellButton() const { return cmdPercentCell_; }

private:
    // The product model's store: which cells take an edit, the refusals of a typed number, and
    // what a committed edit writes (then shows in every row it changed).
    bool editable(int row, int col) const override { return canEdit(row, col); }
    bool acceptsEdit(int row, int col, const QString &text) override;
    EditWrite writeEdit(int row, int col, const QString &text) override;

    const creator::ProductColumns &cols() const { return products_.columns(); }
    // Writes the quantity of `itemId`, of the items of `rows` and of every item of `code`, then
    // shows it in the rows read.
    bool writeQuantity(QVector<int> rows, qint64 itemId, const QString &code, int quantity);
    // Runs a write through the item store, once more after ending the table's read of the file
    // when that read stood in the way (see ProductTableController). db::DbError passes.
    void storeWrite(const std::function<void()> &write);
    bool storeTypedEdit(int row, double value, bool percent);
    // False when nothing reached the file (the user was told).
    [[nodiscard]] bool priceEdited(int row, double value);
    [[nodiscard]] bool percentEdited(int row, double value, bool enableUndo);
    void writeFailed(const db::DbError &error, int row);
    void showStoredRow(int row);
    void placeSliderPanel(QWidget *panel, int row, int col);

    EditingHost &host_;
    KorTableModel &model_;
    KorTableView &table_;
    creator::ProductTableController &products_;
    BasisLock &lock_;
    db::Connection &conn_;
    QWidget *panelParent_;
    QString copiedPercent_;
    QuantitySliderPanel *pnlQuantity_ = nullptr;
    PercentSliderPanel *pnlPercent_ = nullptr;
    CellButton *cmdQuantityCell_ = nullptr;
    CellButton *cmdPercentCell_ = nullptr;
    int sliderRow_ = -1, sliderCol_ = -1;
};

}  // namespace kor
