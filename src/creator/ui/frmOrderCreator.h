#pragma once
// The sales order creator ("Product Sales Order Creator"): the product table of the price list
// with its price bases, views and sorts, the commands of its menus and tool bar, and the order
// window below it. It keeps its own connection, cnnMain, with a change scope open for as long
// as it is open: quantity, price, percentage and ID-number edits are written inside it, "Save
// Price Changes" keeps them, "Undo Price Changes" discards them, and closing keeps them.
//
// The window builds and wires. Its rules live in classes a test reaches without it: the commands
// (CreatorCommands), the basis lock (BasisLock), the table's data (ProductTableController), the
// writes to Item (ItemStore) and typing into the table (ProductTableEditing).
#include "find/FindRestrict.h"
#include "creator/BasisLock.h"
#include "creator/CreatorCommands.h"
#include "creator/ui/CreatorOrderOutputs.h"
#include "creator/ui/CreatorStatusBar.h"
#include "creator/Favourites.h"
#include "creator/ProductTableController.h"
#include "creator/ui/ProductTableEditing.h"
#include "data/ChangeScope.h"
#include "orders/ui/frmOrder.h"
#include "orders/ui/OrderCreatorLink.h"
#include "orderdetails/OrderDetailsOutputs.h"
#include "table/KorTableModel.h"

#include <QMap>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QBoxLayout;
class QListWidget;
class QRadioButton;
class QToolBar;

namespace kor {

class KorTableView;
class QuantitySliderPanel;
class PercentSliderPanel;
class CellButton;
class CellTip;
class FilterBox;
class SidePanel;

class frmOrderCreator : public QMainWindow,
                        public OrderProductTable,
                        public OrderCreatorLink,
                        public EditingHost {
    Q_OBJECT
public:
    // `launcher` is restored when the creator closes (may be null). `endProgram` is how "E&xit ...
    // to system" ends the program once the creator has closed: a creator opened from the launcher
    // closes the launcher; one opened without a launcher runs `endProgram`, or quits the
    // application when it is empty.
    explicit frmOrderCreator(QWidget *launcher = nullptr, std::function<void()> endProgram = {});
    ~frmOrderCreator() override;

    // Opens the connection and its change scope and loads the table; false when the database
    // could not be opened or read (the user was told).
    bool open();

    // ---- Public state (names the users' documentation uses) ------------------------------
    db::Connection cnnMain;
    QString sOrderBYStr;
    // Whether the last prices update or user-defined items window changed prices.
    bool bPricesUpdated = false;

    KorTableModel *productModel() const override { return model_; }
    KorTableView *productTable() const override { return table_; }
    frmOrder *orderWindow() const override { return order_; }
    // The order window's order (there is one from open() on).
    CurrentOrderState &currentOrder() override { return order_->lines().state(); }
    ChangeScope *changeScope() const { return scope_.get(); }
    ProductView currentView() const override { return currentView_; }
    bool basisLocked() const { return lock_.locked(); }
    const creator::ProductColumns &columns() const { return products_.columns(); }
    // Source column of a field.
    int col(const QString &key) const { return model_->colIndex(key); }
    QString statusPanelText(StatusPanel panel) const { return status_->text(panel); }
    QAction *action(creator::Command command) const { return actions_.value(command); }
    QAction *tool(creator::Tool tool) const { return tools_.value(tool); }
    QAction *basisAction(int basis) const { return basisActions_[size_t(basis)]; }
    QRadioButton *viewOption(ProductView view) const { return viewOptions_[size_t(int(view) - 1)]; }
    SidePanel *productNamesPanel() const { return productNamesPanel_; }
    QListWidget *productNamesList() const;
    CellTip *cellTip() const { return cellTip_; }
    SidePanel *favouritesPanel() const { return favouritesPanel_; }
    QListWidget *favouritesList() const;
    const FavouritesLists &favouriteLists() const { return favLists_; }
    QuantitySliderPanel *quantityPanel() const { return editing_->quantityPanel(); }
    PercentSliderPanel *percentPanel() const { return editing_->percentPanel(); }
    CellButton *quantityCellButton() const { return editing_->quantityCellButton(); }
    CellButton *percentCellButton() const { return editing_->percentCellButton(); }

    // ---- Procedures other windows call ----------------------------------------------------
    void AddToTheOrder() override;
    void AddRowToTheOrder(int row) override;
    int CreateNewOrder() override;
    void ShowProducts(ProductView view) override;
    void LoadTable();
    void ChangePriceBasisMenu();
    // The Price Basis command.
    void ChoosePriceBasis(int basis);
    // Sort commands: 0 category, 1 name, 2 code.
    void SortTable(int sortBy);
    void SavePriceChanges();
    void UndoPriceChanges();
    void ArrangeWindows();
    void CopyToClipboard();
    void ShowProductNamesList();
    void HidePanels();
    void ShowProductPicture();
    void OpenPricesDisplayOptions();
    // View "&Start-up Preferences...": the preferences window on the product and order tables,
    // then the columns, commands and cell tip follow the settings.
    void OpenStartupPreferences();

    // ---- Find, restrict, alternative names, stock control, the filter box --------------------
    void FindProduct(FindType type);
    // Shows a row the table hides (clears the filter box, shows all products); says what it did.
    QString revealRow(int row);
    // The restrict window on the product table (the restrict view).
    void RestrictTable();
    void AlternativeNames();
    // The stock control window; afterwards the table is read again with the same sort.
    void StockControl();
    // "&Auto Order": the standing re-order list; Create in it makes the current order.
    void AutoOrder();
    FilterBox *filterBox() const { return filterBox_; }

    // ---- Prices update and favourites -----------------------------------------------------
    // The prices update dialog for the product of the current row / of a product.
    void PricesUpdate();
    void PricesUpdateFor(qint64 productId, const QString &productName);
    // "Add/Edit User Defined Products": the user-defined items window, after the password check.
    void AddEditUserDefinedProducts();
    // What the order details window's "&Print Order", "&Save Order" and "&E-mail Order" run: the
    // outputs of this creator's order, handed to the window when the order window opens it. A
    // test may put its own in their place.
    OrderDetailsOutputs &orderDetailsOutputs() { return outputs_.detailsOutputs(); }
    // The order window's outputs (as the creator hands them to its order window).
    CreatorOrderOutputs &orderOutputs() { return outputs_; }
    void AddToFavourites();
    void DeleteFromFavourites();
    void ClearFavouritesList();
    void ShowFavouritesList();
    // The slider panels of the current row (as its cell buttons and F4 open them).
    void OpenQuantityPanel() { editing_->openQuantityPanel(); }
    void OpenPercentPanel() { editing_->openPercentPanel(); }

    // Sets a row's quantity in the database and then the table (no order update). False when
    // the write failed: the user was told and the row shows what the file holds.
    bool setQuantity(int row, int quantity) override { return editing_->setQuantity(row, quantity); }
    // The order-number panel and the current order number.
    void setOrderNumberPanel(const QString &number) override;

    // ---- OrderProductTable ------------------------------------------------------------------
    void resetQuantity(int row, qint32 itemId, const QString &productCode) override;
    void gotoProduct(const QString &productCode) override;
    void chooseBasis(int basis) override { ChoosePriceBasis(basis); }
    void exitToSystem() override;

    // ---- EditingHost -------------------------------------------------------------------------
    void addCurrentRowToOrder() override { AddToTheOrder(); }
    void priceChangesMade() override;
    void percentageCopied() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCommands();
    void buildToolBar();
    void buildBody();
    void buildSidePanels();
    void buildStatusBar();
    void buildFilterBox(QBoxLayout *strip);
    // The filter box's text on the rows read again.
    void reapplyFilter();
    std::function<void()> handlerOf(creator::Command command);
    void refreshCommands();

    void layoutBasis(int basis, bool force);
    void applyLock();
    // The ID number, product-detail and stock columns, the stock warnings and the ID commands as
    // the settings record says, at once.
    void applyColumnSettings();
    // The table's colours changed: the columns painted in the table background follow.
    void tableStyleChanged();
    void applySortChecks(int sortBy);
    void refitTable();
    // Reads the table again after a command changed prices; the user is told when it fails.
    void reloadTable();
    void priceChangesEnded();
    // A cell being edited is written before another window reads the items.
    void commitPendingEdit();
    void setPanel(StatusPanel panel, const QString &text) { status_->setText(panel, text); }
    void updateOrderTotalPanel(const QString &text);

    bool tableKey(QKeyEvent *event);
    void letterJump(QChar letter);
    void deleteFromOrder();
    void rereadFavourites();
    void onMouseOverCell(int row, int col);
    void onTableRelease(Qt::MouseButton button, int row, int col, const QPoint &globalPos);
    void onCurrentCellChanged(int row, int col);

    // Guarded: the launcher belongs to whoever opened the creator and may go first.
    QPointer<QWidget> launcher_;
    std::function<void()> endProgram_;
    std::unique_ptr<ChangeScope> scope_;
    KorTableModel *model_;
    creator::ProductTableController products_;
    BasisLock lock_;
    KorTableView *table_ = nullptr;
    ProductTableEditing *editing_ = nullptr;
    // The order window's outputs; declared before the order window, which it outlives.
    CreatorOrderOutputs outputs_{*this};
    frmOrder *order_ = nullptr;

    bool reloading_ = false;
    bool ending_ = false;  // "E&xit ... to system" is closing the creator
    bool opened_ = false;
    bool closing_ = false;
    ProductView currentView_ = ProductView::AllProducts;
    int currentSort_ = 1;
    creator::CommandState commandState_;

    QMap<creator::Command, QAction *> actions_;
    QMap<creator::Tool, QAction *> tools_;
    std::array<QAction *, 7> basisActions_{};
    QActionGroup *basisGroup_ = nullptr;
    std::array<QRadioButton *, 4> viewOptions_{};
    QToolBar *toolBar_ = nullptr;
    QWidget *strip_ = nullptr;
    SidePanel *productNamesPanel_ = nullptr;
    SidePanel *favouritesPanel_ = nullptr;
    FavouritesLists favLists_;
    CellTip *cellTip_ = nullptr;
    FilterBox *filterBox_ = nullptr;
    CreatorStatusBar *status_ = nullptr;
};

// Opens the creator from the launcher: loads it, shows it maximised and arranges the windows.
// Returns nullptr when it could not open. `endProgram` as for the constructor.
frmOrderCreator *OpenOrderCreator(QWidget *launcher, std::function<void()> endProgram = {});

}  // namespace kor
