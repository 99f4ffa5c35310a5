#pragma once
// The sales order creator ("Product Sales Order Creator"): the product table of the price list
// with its price bases, views and sorts, the commands of its menus and tool bar, and the order
// window below it. Its state lives in its session (CreatorSession, no widgets): its own connection
// with a change scope open for as long as it is open, the product table's model and data, the
// basis, the view and what the commands enable themselves from; the window follows the session's
// signals.
//
// The window builds and wires. Its rules live in classes it owns: the price basis of this
// creator and the columns' layout (CreatorBasis), the load, views and sorts (ProductViews), the
// order procedures the order windows call (CreatorOrderLink, handed to them), the favourites
// commands and side lists (CreatorFavourites), the save, undo and close of its change scope
// (CreatorPriceChanges) and the commands that open other modules' windows
// (CreatorWindowCommands); below them the command table (CreatorCommands), the basis lock
// (BasisLock), the table's data (ProductTableController), the writes to Item (ItemStore) and
// typing into the table (ProductTableEditing).
#include "creator/CreatorCommands.h"
#include "creator/CreatorSession.h"
#include "creator/Favourites.h"
#include "creator/ProductTableController.h"
#include "creator/ui/CreatorBasis.h"
#include "creator/ui/CreatorFavourites.h"
#include "creator/ui/CreatorOrderLink.h"
#include "creator/ui/CreatorOrderOutputs.h"
#include "creator/ui/CreatorParts.h"
#include "creator/ui/CreatorPriceChanges.h"
#include "creator/ui/CreatorStatusBar.h"
#include "creator/ui/CreatorWindowCommands.h"
#include "creator/ui/ProductTableEditing.h"
#include "creator/ui/ProductViews.h"
#include "data/ChangeScope.h"
#include "find/FindRestrict.h"
#include "orderdetails/OrderDetailsOutputs.h"
#include "orders/ui/frmOrder.h"
#include "orders/ui/OrderCreatorLink.h"
#include "table/KorTableModel.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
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

class frmOrderCreator : public QMainWindow, public EditingHost {
    Q_OBJECT
public:
    // `launcher` is restored when the creator closes (may be null). `endProgram` is how "E&xit ...
    // to system" ends the program once the creator has closed: a creator opened from the launcher
    // closes the launcher; one opened without a launcher runs `endProgram`, or quits the
    // application when it is empty.
    explicit frmOrderCreator(QWidget *launcher = nullptr, std::function<void()> endProgram = {});
    ~frmOrderCreator() override;

    // Opens the session and loads the table; false when the database could not be opened or read
    // (the user was told). Every opening starts with an empty order, unless `bringBackOrder`: the
    // quantities the file holds are an order kept after a creator died, and come back as one.
    bool open(bool bringBackOrder = false);

    // ---- The parts of the creator ---------------------------------------------------------
    // Its state: connection, change scope, product model, basis, view, pending price changes.
    CreatorSession &session() { return session_; }
    // What the order windows get from this creator (its order window gets it too).
    CreatorOrderLink &orderLink() { return link_; }
    CreatorBasis &basis() { return basis_; }
    ProductViews &views() { return views_; }
    CreatorWindowCommands &windowCommands() { return commands_; }
    CreatorFavourites &favourites() { return favourites_; }
    CreatorPriceChanges &priceChanges() { return priceChanges_; }

    KorTableModel *productModel() const { return &session_.productModel(); }
    KorTableView *productTable() const { return parts_.table; }
    // The window that shows the order (there is one from open() on).
    frmOrder *orderWindow() const { return parts_.order; }
    // The current order, which this creator's session owns.
    Order &order() { return session_.order(); }
    const creator::ProductColumns &columns() const { return session_.columns(); }
    // Source column of a field.
    int col(const QString &key) const { return session_.productModel().colIndex(key); }
    QString statusPanelText(StatusPanel panel) const { return parts_.status->text(panel); }
    QAction *action(creator::Command command) const { return parts_.action(command); }
    QAction *tool(creator::Tool tool) const { return parts_.tool(tool); }
    QAction *basisAction(int basis) const { return basis_.action(basis); }
    QRadioButton *viewOption(ProductView view) const { return views_.viewOption(view); }
    SidePanel *productNamesPanel() const { return favourites_.productNamesPanel(); }
    QListWidget *productNamesList() const;
    CellTip *cellTip() const { return cellTip_; }
    SidePanel *favouritesPanel() const { return favourites_.favouritesPanel(); }
    QListWidget *favouritesList() const;
    const FavouritesLists &favouriteLists() const { return favLists_; }
    // Typing into the product table: its cell buttons and slider panels.
    ProductTableEditing &editing() const { return *parts_.editing; }
    QuantitySliderPanel *quantityPanel() const { return parts_.editing->quantityPanel(); }
    PercentSliderPanel *percentPanel() const { return parts_.editing->percentPanel(); }
    CellButton *quantityCellButton() const { return parts_.editing->quantityCellButton(); }
    CellButton *percentCellButton() const { return parts_.editing->percentCellButton(); }
    FilterBox *filterBox() const { return parts_.filterBox; }

    // ---- The window's own commands ------------------------------------------------------------
    // Window "&Arrange Windows": the creator above, the order window below, over the work area.
    void ArrangeWindows();
    // View "&Start-up Preferences...": the preferences window on the product and order tables,
    // then the columns, commands and cell tip follow the settings.
    void OpenStartupPreferences();
    // What the order details window's "&Print Order", "&Save Order" and "&E-mail Order" run: the
    // outputs of this creator's order, handed to the window when the order window opens it. A
    // test may put its own in their place.
    OrderDetailsOutputs &orderDetailsOutputs() { return outputs_.detailsOutputs(); }
    // The order window's outputs (as the creator hands them to its order window).
    CreatorOrderOutputs &orderOutputs() { return outputs_; }
    // "E&xit ...  to system": closes the creator, then ends the program.
    void exitToSystem();

    // ---- EditingHost -------------------------------------------------------------------------
    void addRowToOrder(int row) override { link_.AddRowToTheOrder(row); }
    void priceChangesMade() override { session_.priceChangesMade(); }
    void percentageCopied() override { session_.setPercentCopied(); }
    int currentBasis() const override { return session_.basis(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCommands();
    void buildToolBar();
    void buildBody();
    void buildFilterBox(QBoxLayout *strip);
    // Every command enabled or not as the session's command state says.
    void refreshCommands();
    std::function<void()> handlerOf(creator::Command command);
    void setPanel(StatusPanel panel, const QString &text) { parts_.status->setText(panel, text); }
    bool tableKey(QKeyEvent *event);
    void onMouseOverCell(int row, int col);
    void onTableRelease(Qt::MouseButton button, int row, int col, const QPoint &globalPos);
    void onCurrentCellChanged(int row, int col);
    // The order the quantities kept at start-up make, back in the order window, and the user told.
    void bringBackKeptOrder();

    // Guarded: the launcher belongs to whoever opened the creator and may go first.
    QPointer<QWidget> launcher_;
    std::function<void()> endProgram_;
    // A child of the window, made first: the widgets built after it show its model.
    CreatorSession &session_;
    CreatorParts parts_;
    FavouritesLists favLists_;
    CreatorBasis basis_{session_, parts_};
    ProductViews views_{session_, parts_, basis_, favLists_};
    CreatorOrderLink link_{session_, parts_, views_, basis_, [this] { exitToSystem(); }};
    CreatorWindowCommands commands_{session_, parts_, views_, basis_, link_};
    CreatorFavourites favourites_{session_, parts_, views_, commands_, favLists_};
    CreatorPriceChanges priceChanges_{session_, parts_, views_};
    // The order window's outputs; declared before the order window goes (in the destructor).
    CreatorOrderOutputs outputs_{link_};

    bool ending_ = false;  // "E&xit ... to system" is closing the creator
    bool closing_ = false;
    QToolBar *toolBar_ = nullptr;
    QWidget *strip_ = nullptr;
    CellTip *cellTip_ = nullptr;
};

// Opens the creator from the launcher: loads it, shows it maximised and arranges the windows.
// Returns nullptr when it could not open. `bringBackOrder` as for open(), `endProgram` as for the
// constructor.
frmOrderCreator *OpenOrderCreator(QWidget *launcher, bool bringBackOrder = false, std::function<void()> endProgram = {});

}  // namespace kor
