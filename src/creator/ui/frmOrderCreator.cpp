#include "creator/ui/frmOrderCreator.h"

#include "appearance/ui/frmOrderPrefs.h"
#include "appearance/StartupPreferences.h"
#include "company/ui/frmCompany.h"
#include "creator/ui/CellTip.h"
#include "creator/ui/CreatorIcons.h"
#include "creator/ProductTable.h"
#include "creator/ui/SidePanel.h"
#include "creator/ui/SliderPanels.h"
#include "data/BusyPointer.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "history/ui/frmHistory.h"
#include "savedorders/ui/frmOrderBy.h"
#include "savedorders/ui/frmRetrieveOrder.h"
#include "savedorders/ui/frmSaveOrder.h"
#include "orderoutput/ui/frmOrderPrint.h"
#include "orderdetails/ui/frmOrderDetails.h"
#include "pricelist/ui/PriceListCommands.h"
#include "pricing/ui/frmGetPassword.h"
#include "pricing/ui/frmPricesDisplayOptions.h"
#include "pricing/PriceBasis.h"
#include "pricing/PriceRules.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(korCreator, "kor.creator")

namespace kor {

using namespace kor::creator;

namespace {

const char *kCaption = "Product Sales Order Creator";
const QColor kPurple(110, 60, 150), kTeal(0, 120, 130);

int twipsFromPixelsX(int px) { return int(qint64(px) * 1440 / std::max(1, twipsToPixelsX(1440))); }

}  // namespace

// "Yes" to a save prompt: the save window, modally; the prompt's command goes on afterwards
// whatever happened there.
static void openSaveOrder(frmOrderCreator *creator) { ShowSaveOrder(*creator, creator); }

frmOrderCreator::frmOrderCreator(QWidget *launcher, std::function<void()> endProgram)
    : launcher_(launcher), endProgram_(std::move(endProgram)), model_(new KorTableModel(this)), products_(*model_, cnnMain)
{
    setObjectName(QStringLiteral("frmOrderCreator"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(twipsToPixelsX(9500), twipsToPixelsY(4000));
    model_->setLocale(QLocale());
    buildCommands();
    buildToolBar();
    buildBody();
    buildStatusBar();
    refreshCommands();
}

frmOrderCreator::~frmOrderCreator()
{
    // A creator that goes away without closing (a failed open) keeps nothing it did.
    scope_.reset();
    cnnMain.close();
    delete order_;
}

// ---- Commands ----------------------------------------------------------------------------------

std::function<void()> frmOrderCreator::handlerOf(Command command)
{
    auto showView = [this](ProductView view) {
        return [this, view] {
            if (currentView_ != view)
                ShowProducts(view);
            else
                action(Command(int(Command::ShowAllProducts) + int(view) - 1))->setChecked(true);
        };
    };
    // Entry by code or ID: the launcher steps aside and the two windows are arranged first.
    auto enterOrder = [this](int orderType) {
        return [this, orderType] {
            if (launcher_)
                launcher_->showMinimized();
            ArrangeWindows();
            ShowOrderBy(*this, orderType, this);
        };
    };
    switch (command) {
    case Command::PrintList:
        return [this] {
            commitPendingEdit();
            PrintPriceList(*model_, currentPriceBasis(), this);
        };
    case Command::ExportDiscounts:
        return [this] {
            commitPendingEdit();
            ExportDiscountsMarkups(*model_, this);
        };
    case Command::Close: return [this] { close(); };
    case Command::Exit: return [this] { exitToSystem(); };
    case Command::UndoPriceChanges: return [this] { UndoPriceChanges(); };
    case Command::SavePriceChanges: return [this] { SavePriceChanges(); };
    case Command::CopyPercentage: return [this] { editing_->copyPercentage(); };
    case Command::PastePercentage: return [this] { editing_->pastePercentage(); };
    case Command::ProductNamesList: return [this] { ShowProductNamesList(); };
    case Command::FavouritesList:
    case Command::ViewFavourites: return [this] { ShowFavouritesList(); };
    case Command::PricesDisplayOptions: return [this] { OpenPricesDisplayOptions(); };
    case Command::StartupPreferences: return [this] { OpenStartupPreferences(); };
    case Command::CompanyDetails: return [this] { ShowCompany(this); };
    case Command::ShowAllProducts: return showView(ProductView::AllProducts);
    case Command::ShowOrderedProducts: return showView(ProductView::OrderedProducts);
    case Command::ShowFavourites: return showView(ProductView::Favourites);
    case Command::SortByCategory: return [this] { SortTable(SortByCategory); };
    case Command::SortByName: return [this] { SortTable(SortByName); };
    case Command::SortByCode: return [this] { SortTable(SortByCode); };
    case Command::PricesUpdate: return [this] { PricesUpdate(); };
    case Command::UserDefinedProducts: return [this] { AddEditUserDefinedProducts(); };
    case Command::AlternativeNames: return [this] { AlternativeNames(); };
    case Command::RestrictTable: return [this] { ShowProducts(ProductView::Restricted); };
    case Command::StockControl: return [this] { StockControl(); };
    case Command::AutoOrder: return [this] { AutoOrder(); };
    case Command::FindById: return [this] { FindProduct(FindType::IdNumber); };
    case Command::FindByCode: return [this] { FindProduct(FindType::ProductCode); };
    case Command::FindByName: return [this] { FindProduct(FindType::ProductName); };
    case Command::NewOrder: return [this] { CreateNewOrder(); };
    case Command::ViewCurrentOrder:
        return [this] {
            order_->show();
            order_->raise();
            order_->activateWindow();
        };
    case Command::EnterByCode: return enterOrder(EntryByCode);
    case Command::EnterById: return enterOrder(EntryById);
    case Command::SaveOrder: return [this] { ShowSaveOrder(*this, this); };
    case Command::SaveOrderAs: return [this] { ShowSaveOrderAs(*this, this); };
    case Command::RetrieveOrder: return [this] { ShowRetrieveOrder(*this, this); };
    case Command::History:
        return [this] {
            if (CheckPricesUpdatePassword(this))
                ShowHistory(this);
        };
    case Command::AddToFavourites: return [this] { AddToFavourites(); };
    case Command::DeleteFromFavourites: return [this] { DeleteFromFavourites(); };
    case Command::ClearFavourites: return [this] { ClearFavouritesList(); };
    case Command::ArrangeWindows: return [this] { ArrangeWindows(); };
    case Command::Help: return [this] { OpenFile(this, QStringLiteral("CreatorHelp.pdf"), dataFolder(), QString()); };
    default: return [] {};  // a window of a later version
    }
}

void frmOrderCreator::buildCommands()
{
    QMap<QString, QMenu *> menus;
    for (const CommandSpec &spec : commandTable()) {
        const QString title = QString::fromLatin1(spec.menu);
        QMenu *menu = menus.value(title);
        if (!menu) {
            menu = menuBar()->addMenu(title);
            menu->setToolTipsVisible(true);
            menus.insert(title, menu);
            if (title == QLatin1String("F&avourites")) {
                // The Price Basis menu comes after Favourites.
                QMenu *basis = menuBar()->addMenu(QStringLiteral("&Price Basis"));
                basisGroup_ = new QActionGroup(this);
                for (int b = ListBasis; b <= Retail5Basis; ++b) {
                    QAction *a = basis->addAction(defaultBasisMenuCaption(b));
                    a->setObjectName(QStringLiteral("actionBasis%1").arg(b));
                    a->setCheckable(true);
                    basisGroup_->addAction(a);
                    connect(a, &QAction::triggered, this, [this, b] { ChoosePriceBasis(b); });
                    basisActions_[size_t(b)] = a;
                }
            }
        } else if (spec.separatorBefore) {
            menu->addSeparator();
        }
        QAction *a = menu->addAction(QString::fromLatin1(spec.caption));
        a->setObjectName(QString::fromLatin1(spec.objectName));
        if (*spec.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        a->setCheckable(spec.checkable);
        if (spec.rule == EnableRule::Later) {
            a->setToolTip(laterTip(QString::fromLatin1(spec.laterWindow)));
            a->setStatusTip(a->toolTip());
        }
        connect(a, &QAction::triggered, this, handlerOf(spec.id));
        actions_.insert(spec.id, a);
    }
    action(Command::ShowAllProducts)->setChecked(true);
    action(Command::SortByName)->setChecked(true);

    // Esc anywhere in the window (an open cell editor takes it first).
    auto *esc = new QAction(this);
    esc->setObjectName(QStringLiteral("actionEscape"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    connect(esc, &QAction::triggered, this, [this] {
        HidePanels();
        const int row = table_->currentSourceRow();
        if (row >= 0 && columns().noReqd >= 0)
            table_->setCurrentCell(row, columns().noReqd);
    });
    addAction(esc);
}

void frmOrderCreator::refreshCommands()
{
    for (const CommandSpec &spec : commandTable())
        action(spec.id)->setEnabled(commandEnabled(spec.rule, commandState_));
}

void frmOrderCreator::priceChangesMade()
{
    commandState_.priceChangesPending = true;
    refreshCommands();
}

void frmOrderCreator::percentageCopied()
{
    commandState_.percentCopied = true;
    refreshCommands();
}

void frmOrderCreator::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("Tools"));
    toolBar_->setObjectName(QStringLiteral("tbrCreator"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(22, 22));
    int last = 0;
    for (const ToolSpec &spec : toolTable()) {
        if (last && int(spec.id) > last + 1)
            toolBar_->addSeparator();
        last = int(spec.id);
        const QString tip = QString::fromUtf8(spec.tip);
        QAction *t = toolBar_->addAction(glyphIcon(QString::fromUtf8(spec.glyph), spec.colour), tip);
        t->setObjectName(QString::fromLatin1(spec.objectName));
        t->setToolTip(tip);
        tools_.insert(spec.id, t);
        connect(t, &QAction::hovered, this, [this, t] { setPanel(StatusPanel::Tip, t->toolTip()); });
        if (!spec.command)
            continue;
        // The button runs its menu command and follows its enabled state and tip.
        QAction *menuItem = action(*spec.command);
        connect(t, &QAction::triggered, menuItem, &QAction::trigger);
        const bool later = commandSpec(*spec.command).rule == EnableRule::Later;
        auto sync = [t, menuItem, tip, later] {
            t->setEnabled(menuItem->isEnabled());
            t->setToolTip(later ? tip + QStringLiteral(" (") + menuItem->toolTip() + QStringLiteral(")") : tip);
        };
        sync();
        connect(menuItem, &QAction::changed, t, sync);
    }
    // Print/Email order: shows the order window and runs its print / save / e-mail command.
    connect(tool(Tool::PrintOrder), &QAction::triggered, this, [this] {
        order_->show();
        order_->raise();
        order_->PrintSaveEmailOrder();
    });
}

// ---- Body --------------------------------------------------------------------------------------

void frmOrderCreator::buildBody()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    strip_ = new QWidget(central);
    strip_->setObjectName(QStringLiteral("fraView"));
    auto *stripLayout = new QHBoxLayout(strip_);
    stripLayout->setContentsMargins(8, 3, 8, 3);
    stripLayout->setSpacing(18);
    const char *captions[4] = {"All Products", "Current Order", "Favourites", "Restrict Table"};
    for (int v = 0; v < 4; ++v) {
        auto *o = new QRadioButton(QString::fromLatin1(captions[v]), strip_);
        o->setObjectName(QStringLiteral("optView%1").arg(v + 1));
        o->setAccessibleName(QString::fromLatin1(captions[v]));
        stripLayout->addWidget(o);
        viewOptions_[size_t(v)] = o;
        const auto view = ProductView(v + 1);
        connect(o, &QRadioButton::clicked, this, [this, view] {
            // "Restrict Table" opens the restrict window on every use.
            if (currentView_ != view || view == ProductView::Restricted)
                ShowProducts(view);
        });
    }
    viewOptions_[0]->setChecked(true);
    stripLayout->addStretch(1);
    layout->addWidget(strip_);
    layout->addSpacing(twipsToPixelsY(100));

    table_ = new KorTableView(central);
    table_->setObjectName(QStringLiteral("vsFlexGrd"));
    table_->setAccessibleName(QStringLiteral("Products"));
    table_->setTableModel(model_);
    layout->addWidget(table_, 1);
    buildFilterBox(stripLayout);
    setCentralWidget(central);

    editing_ = new ProductTableEditing(*this, *model_, *table_, products_, lock_, cnnMain, central);
    connect(editing_->quantityPanel(), &QuantitySliderPanel::closeRequested, this, &frmOrderCreator::HidePanels);
    connect(editing_->percentPanel(), &PercentSliderPanel::closeRequested, this, &frmOrderCreator::HidePanels);
    table_->beforeEdit = [this](int row, int c) { return editing_->canEdit(row, c); };
    table_->editKeyFilter = [this](int c, QChar ch) { return editCharAccepted(editing_->editKind(c), ch); };
    table_->editTextAccepted = [this](int c, const QString &t) { return editTextAccepted(editing_->editKind(c), t); };
    table_->validateEdit = [this](int row, int c, const QString &t) { return editing_->validateEdit(row, c, t); };
    table_->afterEdit = [this](int row, int c, const QString &t) { editing_->afterEdit(row, c, t); };
    table_->keyHandler = [this](QKeyEvent *e) { return tableKey(e); };
    connect(table_, &KorTableView::mouseOverCell, this, &frmOrderCreator::onMouseOverCell);
    connect(table_, &KorTableView::mouseReleasedOnTable, this, &frmOrderCreator::onTableRelease);
    connect(table_, &KorTableView::currentCellChanged, this, &frmOrderCreator::onCurrentCellChanged);
    connect(table_, &KorTableView::tableClicked, this, &frmOrderCreator::HidePanels);
    connect(table_, &KorTableView::scrolled, this, [this] {
        cellTip_->hide();
        setPanel(StatusPanel::Tip, QString());
    });
    connect(table_, &KorTableView::headingClicked, this, [this](int c) {
        if (c < 0)
            return;
        if (c == columns().category)
            SortTable(SortByCategory);
        else if (c == columns().productName)
            SortTable(SortByName);
        else if (c == columns().productCode)
            SortTable(SortByCode);
    });

    // Floating cell tip.
    cellTip_ = new CellTip(*table_, *model_, products_);
    connect(cellTip_, &CellTip::pressed, this, &frmOrderCreator::HidePanels);
    connect(cellTip_, &CellTip::contextMenuRequested, this, [this](int row, const QPoint &globalPos) {
        onTableRelease(Qt::RightButton, row, columns().productCode, globalPos);
    });

    buildSidePanels();
}

void frmOrderCreator::buildSidePanels()
{
    QWidget *central = centralWidget();
    productNamesPanel_ = new SidePanel(QStringLiteral("pnlProductNames"), QStringLiteral("Product &Name"),
                                    QStringLiteral("lstProductNames"), QStringLiteral("Product names"),
                                    QStringLiteral("Close the product names list"), central);
    QToolButton *namesUpdate =
        productNamesPanel_->addTool(QStringLiteral("cmdNamesPricesUpdate"), QStringLiteral("$"), kPurple, QStringLiteral("Prices update"));
    QToolButton *picture = productNamesPanel_->addTool(QStringLiteral("cmdProductPicture"), QStringLiteral("▣"), kTeal,
                                                    QStringLiteral("Product picture"));
    connect(picture, &QToolButton::clicked, this, &frmOrderCreator::ShowProductPicture);

    favouritesPanel_ = new SidePanel(QStringLiteral("pnlFavourites"), QStringLiteral("Favourites"),
                                  QStringLiteral("lstFavourites"), QStringLiteral("Favourites"),
                                  QStringLiteral("Close the favourites list"), central);
    QToolButton *favouritesUpdate = favouritesPanel_->addTool(QStringLiteral("cmdFavouritesPricesUpdate"),
                                                           QStringLiteral("$"), kPurple, QStringLiteral("Prices update"));
    auto *del = new QAction(favouritesList());
    del->setShortcut(QKeySequence(Qt::Key_Delete));
    del->setShortcutContext(Qt::WidgetShortcut);
    connect(del, &QAction::triggered, this, &frmOrderCreator::DeleteFromFavourites);
    favouritesList()->addAction(del);

    // Each panel's prices update button and a pick in its list (double click or Enter) open the
    // prices update dialog for that name.
    for (auto [panel, button] : {std::pair{productNamesPanel_, namesUpdate}, std::pair{favouritesPanel_, favouritesUpdate}}) {
        connect(panel, &SidePanel::closeRequested, this, &frmOrderCreator::HidePanels);
        connect(panel, &SidePanel::activated, this, &frmOrderCreator::PricesUpdateFor);
        connect(button, &QToolButton::clicked, this, [this, panel = panel] {
            const SidePanel::Entry e = panel->current();
            if (!e.name.isEmpty())
                PricesUpdateFor(e.productId, e.name);
        });
    }
}

QListWidget *frmOrderCreator::productNamesList() const { return productNamesPanel_->list(); }

QListWidget *frmOrderCreator::favouritesList() const { return favouritesPanel_->list(); }

void frmOrderCreator::buildStatusBar() { status_ = new CreatorStatusBar(statusBar()); }

// ---- Opening ----------------------------------------------------------------------------------

bool frmOrderCreator::open()
{
    SettingsRecord &s = settings();
    // 1. The order window with the table colours and fonts; "P&rint Window..." previews its lines
    //    and "Print / Save / Email Order..." opens the order details window (CreatorOrderOutputs).
    order_ = new frmOrder(this, &outputs_);
    connect(order_, &frmOrder::totalsChanged, this, &frmOrderCreator::updateOrderTotalPanel);
    order_->applyTableStyle();
    table_->setMinimumRowHeight(minimumRowHeightTwips(s));
    table_->applyTableStyle(tableStyleFromSettings(s));
    cellTip_->applyLook();
    connect(table_, &KorTableView::tableStyleChanged, this, &frmOrderCreator::tableStyleChanged);

    // 2. Basis and the start-up rule for hidden prices.
    setCurrentPriceBasis(s.PricesBasis);
    applyStartupPriceDisplay(s);

    // 3. Sort.
    currentSort_ = (s.SortBy >= 0 && s.SortBy <= 2) ? s.SortBy : SortByName;
    sOrderBYStr = sortClause(currentSort_);

    // 4. The creator's connection and change scope; every opening starts with an empty order.
    if (!OpenConnection(cnnMain, nullptr)) {
        MessageBox::critical(this, QString::fromLatin1(kOpenErrorCaption),
                             QStringLiteral("The price list database could not be opened."));
        return false;
    }
    try {
        scope_ = std::make_unique<ChangeScope>(cnnMain);
        scope_->begin();
        ItemStore(cnnMain).clearQuantities();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QString::fromLatin1(kOpenErrorCaption), openErrorText(e));
        scope_.reset();
        cnnMain.close();
        return false;
    }

    // 5. Basis names, the table, the sort checks.
    ChangePriceBasisMenu();
    try {
        LoadTable();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The price list could not be read.\n%1").arg(openErrorText(e)));
        return false;
    }
    applySortChecks(currentSort_);

    // 6. Product names list, status bar, favourites view. Both are shown as they read; a list
    // that cannot be read stays empty.
    try {
        const db::ResultSet names =
            OpenRecordset(QStringLiteral("SELECT ProductName, ProductID FROM Product ORDER BY ProductName"));
        QVector<SidePanel::Entry> entries;
        for (int r = 0; r < names.rowCount(); ++r)
            entries.push_back({names.at(r, 0).toString(), names.at(r, 1).toLongLong()});
        productNamesPanel_->setEntries(entries);
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "product names unreadable:" << e.message();
    }
    QString asAt = QStringLiteral("????");
    try {
        const db::ResultSet st = OpenRecordset(QStringLiteral("SELECT PricesUpdatedOn FROM Settings"));
        if (!st.isEmpty()) {
            const QString v = st.at(0, 0).toString();
            const QDateTime dt = QDateTime::fromString(v.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            asAt = dt.isValid() ? QLocale().toString(dt.date(), QStringLiteral("d-MMM-yyyy")) : v;
        }
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "price date unreadable:" << e.message();
    }
    rereadFavourites();
    setPanel(StatusPanel::PricesAsAt, QStringLiteral("Prices as at: ") + asAt);
    setPanel(StatusPanel::OrderNumber, orderNumberPanelText(currentOrder().orderNumber));
    if (s.ListBoxVisible == 1)
        ShowProducts(ProductView::Favourites);
    opened_ = true;
    return true;
}

// ---- Loading, basis and layout -------------------------------------------------------------------

void frmOrderCreator::LoadTable()
{
    currentOrder().lCurrentOrderID = 0;
    currentOrder().bOrderChanged = false;
    const qint64 keepItem = products_.itemIdOfRow(table_->currentSourceRow());
    model_->setRedraw(false);
    try {
        products_.load(sOrderBYStr);
    } catch (const db::DbError &) {
        model_->setRedraw(true);  // the empty table is drawn; the caller tells the user why
        throw;
    }
    products_.layoutColumns(currentPriceBasis(), lock_.locked(), settings());
    // Row 1 current (or the row of the item that was current), then the basis columns.
    const int current = keepItem >= 0 ? products_.rowOfItem(keepItem, 0) : 0;
    model_->setRedraw(true);
    if (model_->count() > 0)
        table_->setCurrentCell(current, columns().noReqd);
    layoutBasis(currentPriceBasis(), true);
    products_.colourStockWarnings(settings().ShowStockWarnings);
    model_->setRedraw(true);
    reapplyFilter();
    refitTable();
    // The ID commands follow IDVisible.
    commandState_.idNumbersShown = settings().IDVisible == 0;
    refreshCommands();
}

void frmOrderCreator::reloadTable()
{
    reloading_ = true;
    try {
        LoadTable();
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "reload failed:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The price list could not be read again.\n%1").arg(openErrorText(e)));
    }
    if (currentView_ == ProductView::OrderedProducts || currentView_ == ProductView::Favourites)
        ShowProducts(currentView_);
    reloading_ = false;
}

void frmOrderCreator::layoutBasis(int basis, bool force)
{
    const int current = currentPriceBasis();
    if (!force && basis == current && model_->columnPosition(columns().price[size_t(basis)]) == 7)
        return;
    const SettingsRecord &s = settings();
    const int keepRow = table_->currentSourceRow();
    int keepCol = table_->currentSourceColumn();
    setCurrentPriceBasis(basis);
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        basisActions_[size_t(b)]->setChecked(b == basis);

    // The password is asked when the user picks a basis, when the creator opens and when another
    // basis is laid out; a reload keeps the lock the user already earned (or not).
    const BasisLock::Reason reason = reloading_                                   ? BasisLock::Reason::Reloaded
                                     : (!force || !opened_ || basis != current) ? BasisLock::Reason::Chosen
                                                                                 : BasisLock::Reason::Refreshed;
    const bool given = BasisLock::asksPassword(basis, reason, s) && CheckPricesUpdatePassword(this);
    lock_.apply(basis, reason, s, given);
    applyLock();

    // The order window follows the basis.
    if (order_)
        order_->setBasis(basis);
    if (keepRow >= 0) {
        if (keepCol < 0 || model_->isColumnHidden(keepCol))
            keepCol = columns().noReqd;
        table_->setCurrentCell(keepRow, keepCol);
    }
    refitTable();
}

void frmOrderCreator::applyLock()
{
    const int basis = currentPriceBasis();
    products_.layoutColumns(basis, lock_.locked(), settings());
    products_.colourBasisColumns(basis, lock_.locked());
}

void frmOrderCreator::applyColumnSettings()
{
    const SettingsRecord &s = settings();
    const int keepRow = table_->currentSourceRow();
    int keepCol = table_->currentSourceColumn();
    applyLock();
    products_.colourStockWarnings(s.ShowStockWarnings);
    if (keepRow >= 0 && !model_->isRowHidden(keepRow)) {
        if (keepCol < 0 || model_->isColumnHidden(keepCol))
            keepCol = columns().noReqd;
        table_->setCurrentCell(keepRow, keepCol);
    }
    commandState_.idNumbersShown = s.IDVisible == 0;
    refreshCommands();
    refitTable();
}

void frmOrderCreator::tableStyleChanged()
{
    if (model_->columnCountAll() == 0)
        return;  // nothing loaded yet: the load paints the columns
    products_.colourReadOnlyColumns();
    products_.colourBasisColumns(currentPriceBasis(), lock_.locked());
}

void frmOrderCreator::OpenStartupPreferences()
{
    const bool saved = ShowStartupPreferences(table_, order_ ? order_->lineTable() : nullptr, this);
    // Only "&Close" gives the cell tip the table's font and selection colours.
    if (saved)
        cellTip_->applyLook();
    applyColumnSettings();
}

void frmOrderCreator::refitTable()
{
    const int widthTwips = twipsFromPixelsX(table_->width()) - 350;
    table_->fitColumns(std::max(1000, widthTwips));
}

void frmOrderCreator::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isMinimized())
        return;
    refitTable();
    productNamesPanel_->placeOver(table_->geometry());
    favouritesPanel_->placeOver(table_->geometry(), 0.5);
    editing_->placeCellButtons();
}

void frmOrderCreator::ChangePriceBasisMenu()
{
    const SettingsRecord &s = settings();
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        basisActions_[size_t(b)]->setText(basisMenuCaption(b, s));
        basisActions_[size_t(b)]->setChecked(b == currentPriceBasis());
    }
    if (order_)
        order_->applyBasisNames();
    // After a name change the price headings of both tables show the names until the next load.
    if (opened_) {
        products_.applyBasisHeadings(s);
        if (order_) {
            KorTableModel *lines = order_->lineModel();
            for (int b = ListBasis; b <= Retail5Basis; ++b)
                lines->setHeading(orderLinePriceColumn(b), basisPriceHeading(b, s));
        }
    }
}

void frmOrderCreator::ChoosePriceBasis(int basis)
{
    if (!isValidBasis(basis))
        return;
    BusyPointer busy;
    layoutBasis(basis, false);
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        basisActions_[size_t(b)]->setChecked(b == currentPriceBasis());
    if (order_)
        order_->applyBasisNames();
}

void frmOrderCreator::OpenPricesDisplayOptions()
{
    kor::OpenPricesDisplayOptions(this, [this] {
        // A "display and allow change" choice unlocks without another prompt.
        const SettingsRecord &s = settings();
        const int basis = currentPriceBasis();
        lock_.optionsApplied(basis, s);
        applyLock();
        order_->setPricesHidden(orderPricesHidden(basis, s.TradePrices, s.RetailPrices));
        order_->lines().UpdateOrderTotal();
        refitTable();
    });
}

// ---- Views and sorts --------------------------------------------------------------------------------

void frmOrderCreator::ShowProducts(ProductView view)
{
    if (int(view) < 1 || int(view) > 4)
        return;
    BusyPointer busy;
    setEnabled(false);
    for (int v = 1; v <= 4; ++v) {
        action(Command(int(Command::ShowAllProducts) + v - 1))->setChecked(v == int(view));
        viewOptions_[size_t(v - 1)]->setChecked(v == int(view));
    }
    currentView_ = view;
    const int keepRow = table_->currentSourceRow();
    switch (view) {
    case ProductView::AllProducts:
        model_->setAllRowsHidden(false);
        break;
    case ProductView::OrderedProducts: {
        const int cQty = columns().noReqd;
        model_->setVisibleRows([this, cQty](int r) { return model_->number(r, cQty) != 0; });
        break;
    }
    case ProductView::Favourites: {
        QSet<int> rows;
        for (qint64 itemId : favLists_.itemIds()) {
            const int r = products_.rowOfItem(itemId);
            if (r >= 0)
                rows.insert(r);
        }
        model_->setVisibleRows([&rows](int r) { return rows.contains(r); });
        break;
    }
    case ProductView::Restricted:
        break;
    }
    setEnabled(true);
    // The restrict window hides rows itself.
    if (view == ProductView::Restricted)
        RestrictTable();
    table_->setFocus();
    const int row = keepRow >= 0 && model_->viewRowOf(keepRow) >= 0 ? keepRow : model_->sourceRowOf(0);
    if (row >= 0) {
        int c = table_->currentSourceColumn();
        if (c < 0 || model_->isColumnHidden(c))
            c = columns().noReqd;
        table_->setCurrentCell(row, c);
        table_->scrollRowToTop(row);
    }
}

void frmOrderCreator::applySortChecks(int sortBy)
{
    action(Command::SortByCategory)->setChecked(sortBy == SortByCategory);
    action(Command::SortByName)->setChecked(sortBy == SortByName);
    action(Command::SortByCode)->setChecked(sortBy == SortByCode);
    tool(Tool::SortByCode)->setEnabled(sortBy != SortByCode);
    tool(Tool::SortByName)->setEnabled(sortBy != SortByName);
    const int underlined = sortBy == SortByCategory ? columns().category
                           : sortBy == SortByCode   ? columns().productCode
                                                    : columns().productName;
    for (int c = 0; c < model_->columnCountAll(); ++c)
        model_->setHeadingUnderlined(c, c == underlined);
}

void frmOrderCreator::SortTable(int sortBy)
{
    if (sortBy == currentSort_ && sOrderBYStr == sortClause(sortBy)) {
        applySortChecks(sortBy);
        return;
    }
    BusyPointer busy;
    reloading_ = true;
    currentSort_ = sortBy;
    sOrderBYStr = sortClause(sortBy);
    const qint64 keepItem = products_.itemIdOfRow(table_->currentSourceRow());
    int keepCol = table_->currentSourceColumn();
    if (products_.sortLoadedRows(sortBy)) {
        // What a reload does besides reading: the order counts as new and unchanged.
        currentOrder().lCurrentOrderID = 0;
        currentOrder().bOrderChanged = false;
        const int row = keepItem >= 0 ? products_.rowOfItem(keepItem, 0) : 0;
        if (model_->count() > 0) {
            if (keepCol < 0 || model_->isColumnHidden(keepCol))
                keepCol = columns().noReqd;
            table_->setCurrentCell(model_->isRowHidden(row) ? model_->sourceRowOf(0) : row, keepCol);
        }
        refitTable();
    } else {
        try {
            LoadTable();
        } catch (const db::DbError &e) {
            MessageBox::critical(this, QString::fromLatin1(kCaption), openErrorText(e));
        }
    }
    applySortChecks(sortBy);
    if (currentView_ == ProductView::OrderedProducts || currentView_ == ProductView::Favourites)
        ShowProducts(currentView_);
    else if (currentView_ == ProductView::Restricted)
        ShowProducts(ProductView::AllProducts);
    reloading_ = false;
}

// ---- Save and undo --------------------------------------------------------------------------------

// Saved or undone: the next changes start a new level, and the table shows what the file holds.
void frmOrderCreator::priceChangesEnded()
{
    try {
        scope_->begin();
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "new change level not opened:" << e.message();
    }
    reloadTable();
    commandState_.priceChangesPending = false;
    refreshCommands();
}

void frmOrderCreator::SavePriceChanges()
{
    if (!scope_)
        return;
    BusyPointer busy;
    // A save that fails keeps every change pending and undoable; the next save stores it.
    try {
        scope_->commit();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QStringLiteral("Save Price Changes"), writeFailureText(e));
        return;
    }
    priceChangesEnded();
}

void frmOrderCreator::UndoPriceChanges()
{
    if (!scope_)
        return;
    BusyPointer busy;
    if (table_->isEditing())
        table_->closePersistentEditor(table_->currentIndex());
    try {
        scope_->rollback();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QStringLiteral("Undo Price Changes"), writeFailureText(e));
        return;
    }
    priceChangesEnded();
}

// ---- The current order ---------------------------------------------------------------------------

void frmOrderCreator::AddToTheOrder() { AddRowToTheOrder(table_->currentSourceRow()); }

void frmOrderCreator::AddRowToTheOrder(int row)
{
    if (row < 0 || row >= model_->count())
        return;
    const ProductColumns &k = columns();
    OrderRecord rec;
    rec.IDNumber = model_->rawText(row, k.idNumber);
    rec.ProductCode = model_->rawText(row, k.productCode);
    rec.PackedNumber = model_->cellText(row, k.packedNumber);
    rec.PackedForm = model_->rawText(row, k.packedForm);
    const bool showPrice = model_->number(row, k.showPrice) != 0;
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        rec.Price[size_t(b)] = float(orderLinePrice(showPrice, model_->number(row, k.price[size_t(b)])));
    rec.NoReq = quantityOfText(model_->cellText(row, k.noReqd)).value_or(0);
    rec.ItemID = qint32(model_->number(row, k.itemId));
    rec.Row = row;
    order_->lines().AddRecToOrder(rec);
}

int frmOrderCreator::CreateNewOrder()
{
    if (currentOrder().bOrderChanged) {
        const auto answer = MessageBox::show(this, QMessageBox::Question, QStringLiteral("Save order?"),
                                             QStringLiteral("Do you want to save changes to the current order?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return 2;
        if (answer == QMessageBox::Yes)
            openSaveOrder(this);
    }
    // The quantities go first, so a write that fails leaves the order as it was.
    if (!editing_->clearQuantities())
        return 2;
    currentOrder().lCurrentOrderID = 0;
    currentOrder().bOrderChanged = false;
    currentOrder().orderNumber.clear();
    order_->lines().clear();
    order_->lines().UpdateOrderTotal();
    if (currentView_ == ProductView::OrderedProducts)
        ShowProducts(ProductView::OrderedProducts);
    const int first = model_->sourceRowOf(0);
    if (first >= 0) {
        table_->setCurrentCell(first, columns().noReqd);
        table_->scrollRowToTop(first);
    }
    setPanel(StatusPanel::OrderNumber, orderNumberPanelText(QString()));
    return 1;
}

void frmOrderCreator::resetQuantity(int row, qint32 itemId, const QString &productCode)
{
    // The row recorded in the line is only a hint: after a re-sort or reload it may hold another
    // product. The line's own item decides.
    const int target = products_.itemIdOfRow(row) == itemId ? row : products_.rowOfItem(itemId);
    if (target >= 0)
        editing_->setQuantity(target, 0);
    // Rows that share the product code share the line: their quantities go with it.
    const int cCode = columns().productCode;
    if (!productCode.isEmpty()) {
        for (int r = model_->findRow(cCode, productCode); r >= 0; r = model_->findRow(cCode, productCode, r + 1))
            if (model_->number(r, columns().noReqd) != 0)
                editing_->setQuantity(r, 0);
    }
}

void frmOrderCreator::gotoProduct(const QString &productCode)
{
    const int row = model_->findRow(columns().productCode, productCode);
    if (row < 0 || model_->isRowHidden(row))
        return;
    table_->setCurrentCell(row, columns().noReqd);
    table_->scrollRowToTop(row);
}

void frmOrderCreator::updateOrderTotalPanel(const QString &text) { setPanel(StatusPanel::OrderTotal, text); }

void frmOrderCreator::setOrderNumberPanel(const QString &number)
{
    currentOrder().orderNumber = number;
    setPanel(StatusPanel::OrderNumber, orderNumberPanelText(number));
}

// ---- Keys, mouse and tip ------------------------------------------------------------------------------

bool frmOrderCreator::tableKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        if (currentView_ == ProductView::OrderedProducts)
            deleteFromOrder();
        else if (currentView_ == ProductView::Favourites)
            DeleteFromFavourites();
        return true;
    }
    if (editing_->handleKey(e))
        return true;
    const QString text = e->text();
    if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.at(0).isLetter()) {
        letterJump(text.at(0));
        return true;
    }
    return false;
}

void frmOrderCreator::deleteFromOrder()
{
    const QVector<int> rows = table_->selectedSourceRows();
    if (rows.isEmpty())
        return;
    if (MessageBox::show(this, QMessageBox::Question, QStringLiteral("Delete from order"),
                         QStringLiteral("Delete the selected items from the order?"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
        return;
    for (int r : rows) {
        if (model_->isRowHidden(r))
            continue;
        if (!editing_->setQuantity(r, 0))
            break;
        table_->setCurrentCell(r, columns().noReqd);
        AddToTheOrder();
    }
    ShowProducts(ProductView::OrderedProducts);
}

void frmOrderCreator::letterJump(QChar letter)
{
    const int textCol = currentSort_ == SortByCode ? columns().productCode : columns().productName;
    QStringList shownTexts;
    shownTexts.reserve(model_->shownRowCount());
    for (int vr = 0; vr < model_->shownRowCount(); ++vr)
        shownTexts << model_->rawText(model_->sourceRowOf(vr), textCol);
    const int vr = letterJumpIndex(shownTexts, letter);
    if (vr < 0)
        return;
    const int r = model_->sourceRowOf(vr);
    table_->setCurrentCell(r, columns().noReqd);
    table_->scrollRowToTop(r);
}

void frmOrderCreator::onMouseOverCell(int row, int c)
{
    if (row < 0 || c < 0) {
        cellTip_->hide();
        setPanel(StatusPanel::Tip, QString());
        return;
    }
    setPanel(StatusPanel::Tip, cellTip_->showFor(row, c));
}

void frmOrderCreator::onTableRelease(Qt::MouseButton button, int row, int c, const QPoint &globalPos)
{
    cellTip_->hide();
    if (button != Qt::RightButton || row < 0)
        return;
    QMenu menu(this);
    QAction *add = menu.addAction(QStringLiteral("&Add to favourites"), this, &frmOrderCreator::AddToFavourites);
    add->setEnabled(currentView_ != ProductView::Favourites);
    QAction *del = menu.addAction(QStringLiteral("&Delete from favourites"), this, &frmOrderCreator::DeleteFromFavourites);
    del->setEnabled(currentView_ == ProductView::Favourites);
    menu.addAction(QStringLiteral("&Copy to clipboard"), this, &frmOrderCreator::CopyToClipboard);
    menu.exec(globalPos);
}

void frmOrderCreator::onCurrentCellChanged(int row, int c)
{
    commandState_.percentColumnCurrent = editing_->isPercentColumn(c);
    refreshCommands();
    editing_->currentCellChanged(row, c);
}

void frmOrderCreator::CopyToClipboard()
{
    const QVector<int> rows = table_->selectedSourceRows();
    if (rows.isEmpty())
        return;
    QStringList headings;
    for (int c : model_->shownColumns())
        headings << model_->heading(c);
    QVector<QStringList> cells;
    for (int r : rows) {
        QStringList line;
        for (int c : model_->shownColumns())
            line << model_->cellText(r, c);
        cells << line;
    }
    QClipboard *cb = QApplication::clipboard();
    cb->clear();
    cb->setText(clipboardText(headings, cells));
}

// ---- Panels ------------------------------------------------------------------------------------------

void frmOrderCreator::ShowProductNamesList() { productNamesPanel_->showOver(table_->geometry()); }

void frmOrderCreator::HidePanels()
{
    productNamesPanel_->hide();
    favouritesPanel_->hide();
    editing_->hideSliderPanels();
}

void frmOrderCreator::ShowProductPicture()
{
    const QString name = productNamesPanel_->current().name;
    if (name.isEmpty())
        return;
    int last = -1;
    for (int vr = 0; vr < model_->shownRowCount(); ++vr) {
        const int r = model_->sourceRowOf(vr);
        if (model_->rawText(r, columns().productName) == name)
            last = r;
    }
    if (last < 0)
        return;
    table_->setCurrentCell(last, columns().noReqd);
    table_->scrollRowToTop(last);
}

// ---- Windows -----------------------------------------------------------------------------------------

void frmOrderCreator::ArrangeWindows()
{
    const WorkArea wa = settings().workArea.width > 0 ? settings().workArea : screenWorkArea();
    order_->show();
    if (isMinimized() || isMaximized())
        showNormal();
    if (order_->isMinimized() || order_->isMaximized())
        order_->showNormal();
    const int left = twipsToPixelsX(wa.left);
    const int top = twipsToPixelsY(wa.top);
    const int width = twipsToPixelsX(wa.width);
    const int height = twipsToPixelsY(wa.height);
    const int frameH = frameGeometry().height() - geometry().height();
    const int frameW = frameGeometry().width() - geometry().width();
    const int creatorH = int(height * 0.6);
    move(left, top);
    resize(std::max(minimumWidth(), width - frameW), std::max(minimumHeight(), creatorH - frameH));
    order_->move(left, top + creatorH);
    order_->resize(std::max(order_->minimumWidth(), width - frameW),
                   std::max(order_->minimumHeight(), height - creatorH - frameH));
    order_->refitColumns();
}

void frmOrderCreator::exitToSystem()
{
    ending_ = true;
    if (!close())
        ending_ = false;
}

void frmOrderCreator::closeEvent(QCloseEvent *event)
{
    if (closing_) {
        event->accept();
        return;
    }
    if (order_ && currentOrder().bOrderChanged) {
        const auto answer = MessageBox::show(this, QMessageBox::Question, QStringLiteral("Save order?"),
                                             QStringLiteral("Do you want to save changes to the order?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            ending_ = false;
            return;
        }
        if (answer == QMessageBox::Yes)
            openSaveOrder(this);
    }
    // Edits are stored on close without a question.
    if (table_->isEditing())
        table_->setCurrentIndex(table_->currentIndex());
    if (scope_) {
        try {
            while (scope_->depth() > 0)
                scope_->commit();
        } catch (const db::DbError &e) {
            // Closing now would throw the price changes away: the creator stays open with them
            // pending, and the next close (or Save Price Changes) stores them.
            qCWarning(korCreator) << "price changes not stored on close:" << e.message();
            MessageBox::critical(this, QString::fromLatin1(kCaption),
                                 writeFailureText(e) +
                                     QStringLiteral("\n\nThe Sales Order Creator stays open with your price changes."));
            event->ignore();
            ending_ = false;
            return;
        }
        scope_.reset();
    }
    closing_ = true;
    if (order_) {
        order_->bClosing = true;
        order_->close();
    }
    cnnMain.close();
    event->accept();
    const bool end = ending_;
    ending_ = false;
    if (end) {
        if (launcher_)
            launcher_->close();
        else if (endProgram_)
            endProgram_();
        else
            QCoreApplication::exit(0);
    } else if (launcher_) {
        launcher_->showNormal();
        launcher_->raise();
        launcher_->activateWindow();
    }
}

frmOrderCreator *OpenOrderCreator(QWidget *launcher, std::function<void()> endProgram)
{
    auto *creator = new frmOrderCreator(launcher, std::move(endProgram));
    if (!creator->open()) {
        delete creator;
        return nullptr;
    }
    creator->showMaximized();
    doEvents();
    creator->ArrangeWindows();
    return creator;
}

}  // namespace kor

#include "moc_frmOrderCreator.cpp"
