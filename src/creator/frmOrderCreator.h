#pragma once
// The sales order creator ("Product Sales Order Creator"): the product table of the price list
// with its price bases, views and sorts, the commands of its menus and tool bar, and the order
// window below it. It keeps its own connection, cnnMain, with a change scope open for as long
// as it is open: quantity, price, percentage and ID-number edits are written inside it, "Save
// Price Changes" keeps them, "Undo Price Changes" discards them, and closing keeps them.
#include "ChangeScope.h"
#include "ItemStore.h"
#include "Favourites.h"
#include "KorTableModel.h"
#include "OrderCreatorLink.h"
#include "PriceRules.h"
#include "frmOrder.h"

#include <QHash>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QListWidget;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace kor {

namespace creator {
enum class EditKind;
}

class KorTableView;
class QuantitySliderPanel;
class PercentSliderPanel;
class CellButton;

class frmOrderCreator : public QMainWindow, public OrderProductTable, public OrderCreatorLink {
    Q_OBJECT
public:
    // `launcher` is restored when the creator closes (may be null).
    explicit frmOrderCreator(QWidget *launcher = nullptr);
    ~frmOrderCreator() override;

    // Opens the connection and its change scope and loads the table; false when the database
    // could not be opened or read (the user was told).
    bool open();

    // ---- Public state -------------------------------------------------------------------
    db::Connection cnnMain;
    QString sOrderBYStr;
    bool bEnd = false;
    bool bPricesUpdated = false;

    KorTableModel *productModel() const { return model_; }
    KorTableView *productTable() const { return table_; }
    frmOrder *orderWindow() const { return order_; }
    ChangeScope *changeScope() const { return scope_.get(); }
    int currentView() const { return currentView_; }
    bool basisLocked() const { return locked_; }
    // Source column of a field.
    int col(const QString &key) const { return model_->colIndex(key); }
    // Status bar panels 1..6.
    QString statusPanelText(int panel) const;
    // Menu items and tool-bar buttons by caption / position.
    QAction *menuAction(const QString &caption) const { return actions_.value(caption); }
    QAction *toolButton(int position) const { return tools_.value(position); }
    QAction *basisAction(int basis) const { return mnuBasis[size_t(basis)]; }
    QRadioButton *viewOption(int view) const { return optView[size_t(view - 1)]; }
    QFrame *productNamesPanel() const { return pnlProductNames; }
    QListWidget *productNamesList() const { return lstProductNames; }
    QLabel *cellTip() const { return lblCellTip; }

    // What "Yes" to the save prompts opens instead of the save-order window (tests).
    static void setSaveOrderHook(std::function<void(frmOrderCreator *)> hook);
    // How "E&xit ... to system" ends the program when there is no launcher (tests).
    static void setExitHook(std::function<void()> hook);

    // ---- Procedures other windows call ----------------------------------------------------
    void AddToTheOrder();
    int CreateNewOrder();
    void ShowProducts(int view);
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
    void CopyPercentage();
    void PastePercentage();
    void ShowProductNamesList();
    void HidePanels();
    void ShowProductPicture();
    void OpenPricesDisplayOptions();

    // ---- Prices update, favourites, slider panels ----------------------------------------
    // The prices update dialog for the product of the current row / of a product.
    void PricesUpdate();
    void PricesUpdateFor(qint64 productId, const QString &productName);
    void AddToFavourites();
    void DeleteFromFavourites();
    void ClearFavouritesList();
    void ShowFavouritesList();
    // The slider panels of the current row (as its cell buttons open them).
    void OpenQuantityPanel();
    void OpenPercentPanel();
    void HideSliderPanels();
    QFrame *favouritesPanel() const { return pnlFavourites; }
    QListWidget *favouritesList() const { return lstFavourites; }
    const FavouritesLists &favouriteLists() const { return favLists_; }
    QuantitySliderPanel *quantityPanel() const { return pnlQuantity; }
    PercentSliderPanel *percentPanel() const { return pnlPercent; }
    CellButton *quantityCellButton() const { return cmdQuantityCell; }
    CellButton *percentCellButton() const { return cmdPercentCell; }

    // Sets a row's quantity in the database and then the table (no order update). False when
    // the write failed: the user was told and the row shows what the file holds.
    bool setQuantity(int row, int quantity) override;
    // The order-number panel and the current order number.
    void setOrderNumberPanel(const QString &number) override;

    // ---- OrderProductTable ------------------------------------------------------------------
    void resetQuantity(int row, qint32 itemId, const QString &productCode) override;
    void gotoProduct(const QString &productCode) override;
    void chooseBasis(int basis) override { ChoosePriceBasis(basis); }
    void exitToSystem() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void reloadAfterPriceChanges();
    void buildToolBar();
    void buildBody();
    void buildStatusBar();
    QAction *addMenuItem(QMenu *menu, const QString &caption, const QString &shortcut,
                         const std::function<void()> &slot);
    QAction *addLaterItem(QMenu *menu, const QString &caption, const QString &shortcut, const QString &window);
    void addTool(int position, const QString &glyph, const QColor &colour, const QString &tip, QAction *menuItem);

    void applyColumnLayout();
    void layoutBasis(int basis, bool force);
    void applyLock(bool locked);
    void applyStockColumns();
    void applyStockWarnings();
    void applySortChecks(int sortBy);
    void refitTable();
    void reindexRows();
    // Puts the loaded rows in the order of a sort clause without reading them again; false
    // when the database changed since the load (then the table is read again).
    bool sortLoadedRows(int sortBy);
    qint64 dataVersion();
    void setUndoSaveAvailable(bool on);
    void updateOrderTotalPanel(const QString &text);

    // Editing
    bool canEdit(int row, int col);
    creator::EditKind editKind(int col) const;
    bool acceptEditChar(int col, QChar ch) const;
    bool validateEdit(int row, int col, const QString &text);
    void afterEdit(int row, int col, const QString &text);
    bool tableKey(QKeyEvent *event);
    void stepQuantity(int delta);
    void priceEdited(int row, double value);
    void percentEdited(int row, double value, bool enableUndo);
    bool storeTypedEdit(int row, double value, bool percent);
    void writeFailed(const db::DbError &error, int row);
    void showStoredRow(int row);
    void putStoredItem(int row, const StoredItem &stored);
    bool isPriceColumn(int c) const;
    bool isPercentColumn(int c) const;

    void buildEditingPanels();
    void rereadFavourites();
    void placeCellButtons();
    void placeSliderPanel(QWidget *panel, int row, int col);
    void applyBasisHeadings();

    void onMouseOverCell(int row, int col);
    void onTableRelease(Qt::MouseButton button, int row, int col, const QPoint &globalPos);
    void onCurrentCellChanged(int row, int col);
    void letterJump(QChar letter);

    QWidget *launcher_;
    std::unique_ptr<ChangeScope> scope_;
    KorTableModel *model_;
    KorTableView *table_ = nullptr;
    frmOrder *order_ = nullptr;

    bool bReloading = false;
    bool locked_ = true;
    bool passwordGiven_ = false;
    bool priceTyped_ = false;
    bool opened_ = false;
    bool closing_ = false;
    int currentView_ = 1;
    int currentSort_ = 1;
    QString copiedPercent_;
    QHash<qint64, int> rowOfItem_;
    qint64 loadedVersion_ = -1;
    QStringList favourites_;

    // Cached source columns of the bound rows.
    int cItemID = -1, cNoReqd = -1, cProductCode = -1, cProductName = -1, cShowPrice = -1, cIDNumber = -1;

    QHash<QString, QAction *> actions_;
    QHash<int, QAction *> tools_;
    std::array<QAction *, 7> mnuBasis{};
    QActionGroup *basisGroup_ = nullptr;
    std::array<QAction *, 3> mnuSort{};
    std::array<QAction *, 4> mnuView{};
    std::array<QRadioButton *, 4> optView{};
    QToolBar *toolBar_ = nullptr;
    QWidget *strip_ = nullptr;
    QFrame *pnlProductNames = nullptr;
    QListWidget *lstProductNames = nullptr;
    QLabel *lblCellTip = nullptr;
    QFrame *pnlFavourites = nullptr;
    QListWidget *lstFavourites = nullptr;
    FavouritesLists favLists_;
    QuantitySliderPanel *pnlQuantity = nullptr;
    PercentSliderPanel *pnlPercent = nullptr;
    CellButton *cmdQuantityCell = nullptr;
    CellButton *cmdPercentCell = nullptr;
    int sliderRow_ = -1, sliderCol_ = -1;
    std::array<QLabel *, 6> panels_{};
};

// Opens the creator from the launcher: loads it, shows it maximised and arranges the windows.
// Returns nullptr when it could not open.
frmOrderCreator *OpenOrderCreator(QWidget *launcher);

}  // namespace kor
