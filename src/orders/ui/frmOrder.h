#pragma once
// The order window ("Order Created"): the lines of the current order with their totals, below
// the sales order creator. It shows the creator's Order and follows its signals; deleting lines
// here asks the Order. It is loaded with the creator, hidden rather than closed, and reaches the
// product table through the creator's OrderProductTable interface and its outputs through the
// creator's OrderWindowOutputs: the creator owns the window and the Order, so none of them can
// outlive it.
#include "orders/CurrentOrder.h"
#include "pricing/PriceBasis.h"

#include <QMainWindow>
#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace kor {

class KorTableView;

// What the order window needs from the product table of the creator.
class OrderProductTable {
public:
    virtual ~OrderProductTable() = default;
    // Makes the first product row with the code current, scrolled to the top.
    virtual void gotoProduct(const QString &productCode) = 0;
    // The Price Basis command of the creator.
    virtual void chooseBasis(int basis) = 0;
    // "E&xit ...  to system": ends the program through the creator's close.
    virtual void exitToSystem() = 0;
};

class frmOrder;

// The later windows the order window's File menu opens, supplied by its owner.
class OrderWindowOutputs {
public:
    virtual ~OrderWindowOutputs() = default;
    // "&Print / Save / Email Order...": the order details window of the order `window` shows.
    virtual void showOrderDetails(frmOrder &window) = 0;
    // "P&rint Window...": the print preview of the order `window` shows.
    virtual void showPrintWindow(frmOrder &window) = 0;
};

class frmOrder : public QMainWindow {
    Q_OBJECT
public:
    // Shows `order`, which outlives the window. `outputs` may be null: the two commands are then
    // unavailable.
    frmOrder(Order &order, OrderProductTable *products, OrderWindowOutputs *outputs, QWidget *parent = nullptr);

    Order &order() { return order_; }
    // The line table as the window shows it.
    const OrderLines &lines() const { return lines_; }
    KorTableModel *lineModel() const { return model_; }
    KorTableView *lineTable() const { return table_; }
    QLineEdit *totalBox() const { return txtTotal; }
    QLabel *basisLabel() const { return lblBasis; }
    QAction *basisAction(int basis) const { return mnuBasis[size_t(basis)]; }
    QAction *deleteAction() const { return mnuDelete; }
    QAction *printSaveEmailAction() const { return mnuPrintOrder; }

    // Set by the creator while it closes: the close box then really closes.
    bool bClosing = false;

    // The owner hands over other outputs (tests count the windows asked for); null makes the two
    // commands unavailable.
    void setOutputs(OrderWindowOutputs *outputs);

    // Basis captions, label and heading after a basis name change or a basis choice.
    void applyBasisNames();
    // The price and total columns and the total text as the display options say for the order's
    // basis (after the basis or the options changed).
    void applyPriceDisplay();
    // Shows or hides the price and total columns.
    void setPricesHidden(bool hidden);
    // Table colours and fonts from the settings.
    void applyTableStyle();
    // Window height after lines were added or removed.
    void refitHeight();
    void refitColumns();

public slots:
    void PrintSaveEmailOrder();
    void PrintWindow();
    void DeleteSelectedItems();
    void GotoSelectedProduct();
    void CloseToCreator();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void showTotal();
    void showLineMenu(int row, const QPoint &globalPos);
    QVector<int> selectedLines() const;
    int twipsFromPixelsY(int px) const;
    int twipsFromPixelsX(int px) const;

    void applyOutputsAvailable();

    Order &order_;
    OrderProductTable *products_;
    OrderWindowOutputs *outputs_;
    KorTableModel *model_;
    OrderLines lines_;  // the line table, following order_
    KorTableView *table_ = nullptr;
    QLabel *lblBasis = nullptr;
    QLineEdit *txtTotal = nullptr;
    QWidget *strip_ = nullptr;
    std::array<QAction *, 7> mnuBasis{};
    QAction *mnuPrintOrder = nullptr;
    QAction *mnuPrintWindow = nullptr;
    QAction *mnuDelete = nullptr;
    QAction *mnuGoto = nullptr;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int sortColumn_ = -1;
};

}  // namespace kor
