/*
 * Runs the order creator's main window. The constructor builds the menus and their actions from
 * commandTable(), then the toolbar from toolTable(), whose buttons forward to those actions, then
 * the product table, filter box, editing panels and cell tip. open() must follow construction: it
 * makes the order window, applies the saved settings, opens the price-change scope and loads the
 * table. A false return from open() means the window is deleted without being shown, which is what
 * OpenOrderCreator does. A CreatorSession created as a child holds the order, product model and
 * command state, and its signals drive menu enabling and the status bar. closeEvent offers to save
 * the order, lets the price changes refuse, and then either ends the program or brings the
 * launcher back.
 */
#include "creator/ui/frmOrderCreator.h"

#include "appearance/StartupPreferences.h"
#include "appearance/ui/frmOrderPrefs.h"
#include "company/ui/frmCompany.h"
#include "creator/ProductTable.h"
#include "creator/ui/CellTip.h"
#include "creator/ui/CreatorIcons.h"
#include "creator/ui/SidePanel.h"
#include "creator/ui/SliderPanels.h"
#include "data/BusyPointer.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "find/ui/FilterBox.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "history/ui/frmHistory.h"
#include "orderdetails/ui/frmOrderDetails.h"
#include "orderoutput/ui/frmOrderPrint.h"
#include "pricelist/ui/PriceListCommands.h"
#include "pricing/PriceBasis.h"
#include "pricing/ui/frmGetPassword.h"
#include "savedorders/ui/frmOrderBy.h"
#include "savedorders/ui/frmRetrieveOrder.h"
#include "savedorders/ui/frmSaveOrder.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kor {

using namespace kor::creator;

frmOrderCreator::frmOrderCreator(QWidget *launcher, std::function<void()> endProgram)
    : launcher_(launcher), endProgram_(std::move(endProgram)), session_(*new CreatorSession(this))
{
    parts_.window = this;
    setObjectName(QStringLiteral("frmOrderCreator"));
    setWindowTitle(QString::fromLatin1(kCreatorCaption));
    // An accepted close deletes the window, and with it the session and the other children.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(twipsToPixelsX(9500), twipsToPixelsY(4000));
    // buildToolBar looks up the actions that buildCommands creates, so the order matters; the
    // status bar is made once the body exists.
    buildCommands();
    buildToolBar();
    buildBody();
    parts_.status = new CreatorStatusBar(statusBar());
    connect(&session_, &CreatorSession::commandStateChanged, this, &frmOrderCreator::refreshCommands);
    // Sets every action's enabled state once now; after this, commandStateChanged repeats it.
    refreshCommands();
    // The status bar says how far the product table is read while its rows still come; a read
    // that fails part way is told once, and the table keeps the rows read.
    connect(&session_, &CreatorSession::loadProgress, this, [this](int rowsRead, int rowsExpected) {
        // Progress that arrives after loading has ended is dropped, so it cannot bring back a
        // progress display that was already cleared.
        if (session_.loading())
            parts_.status->showLoadProgress(rowsRead, rowsExpected);
    });
    connect(&session_, &CreatorSession::loadEnded, this, [this] { parts_.status->clearLoadProgress(); });
    connect(&session_, &CreatorSession::loadFailed, this, [this](const QString &reason) {
        MessageBox::critical(this, QString::fromLatin1(kCreatorCaption),
                             QStringLiteral("The price list could not be read to its end: the table shows the "
                                            "products read before the failure.\n%1")
                                 .arg(reason));
    });
    // The product table's quantities and the status bar follow the order.
    connect(&session_.order(), &Order::quantityChanged, this, [this](qint32 itemId, const QString &code, int quantity) {
        // Every quantity change of the order, whatever caused it, is passed to link_ with the
        // item's ID, its code and the new quantity.
        link_.followOrderQuantity(itemId, code, quantity);
    });
    // A total change and a basis change both redraw the status bar's total from the whole order.
    connect(&session_.order(), &Order::totalChanged, this, [this] { parts_.status->showOrderTotal(session_.order()); });
    connect(&session_.order(), &Order::basisChanged, this, [this] { parts_.status->showOrderTotal(session_.order()); });
    // Only the order number from savedStateChanged is used; its first argument is ignored.
    connect(&session_.order(), &Order::savedStateChanged, this,
            [this](qint32, const QString &number) { setPanel(StatusPanel::OrderNumber, orderNumberPanelText(number)); });
}

frmOrderCreator::~frmOrderCreator()
{
    // The session goes with the window's children: a creator that goes away without closing (a
    // failed open) keeps nothing it did.
    delete parts_.order;
}

void frmOrderCreator::refreshCommands()
{
    // Each command's enabled state comes from its table rule applied to the session's current
    // command state. Toolbar buttons follow through the sync connection made in buildToolBar.
    for (const CommandSpec &spec : commandTable())
        action(spec.id)->setEnabled(commandEnabled(spec.rule, session_.commandState()));
}

// ---- Commands ----------------------------------------------------------------------------------

std::function<void()> frmOrderCreator::handlerOf(Command command)
{
    // Choosing the view that is already shown does not reload it; it only sets the menu item's
    // check again, since triggering a checkable action toggles it. The command is found as
    // ShowAllProducts plus the view's value minus one. That only works if the three Show commands
    // are consecutive and follow ProductView's order, with AllProducts equal to 1.
    auto showView = [this](ProductView view) {
        return [this, view] {
            if (views_.currentView() != view)
                views_.ShowProducts(view);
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
            ShowOrderBy(link_, orderType, this);
        };
    };
    switch (command) {
    // The price list and the export walk every row of the table.
    case Command::PrintList:
        return [this] {
            // The pending cell edit is committed and the rest of the table is read before
            // printing, so neither an open edit nor rows still loading are left out.
            parts_.commitPendingEdit();
            session_.finishLoading();
            PrintPriceList(session_.productModel(), session_.basis(), this);
        };
    case Command::ExportDiscounts:
        return [this] {
            parts_.commitPendingEdit();
            // Same order of steps as PrintList, for the export.
            session_.finishLoading();
            ExportDiscountsMarkups(session_.productModel(), this);
        };
    case Command::Close: return [this] { close(); };
    case Command::Exit: return [this] { exitToSystem(); };
    case Command::UndoPriceChanges: return [this] { priceChanges_.UndoPriceChanges(); };
    case Command::SavePriceChanges: return [this] { priceChanges_.SavePriceChanges(); };
    case Command::CopyPercentage: return [this] { parts_.editing->copyPercentage(); };
    case Command::PastePercentage: return [this] { parts_.editing->pastePercentage(); };
    case Command::ProductNamesList: return [this] { favourites_.ShowProductNamesList(); };
    case Command::FavouritesList:
    // FavouritesList and ViewFavourites share one handler.
    case Command::ViewFavourites: return [this] { favourites_.ShowFavouritesList(); };
    case Command::PricesDisplayOptions: return [this] { basis_.OpenPricesDisplayOptions(); };
    case Command::StartupPreferences: return [this] { OpenStartupPreferences(); };
    case Command::CompanyDetails: return [this] { ShowCompany(this); };
    case Command::ShowAllProducts: return showView(ProductView::AllProducts);
    case Command::ShowOrderedProducts: return showView(ProductView::OrderedProducts);
    case Command::ShowFavourites: return showView(ProductView::Favourites);
    case Command::SortByCategory: return [this] { views_.SortTable(SortByCategory); };
    case Command::SortByName: return [this] { views_.SortTable(SortByName); };
    case Command::SortByCode: return [this] { views_.SortTable(SortByCode); };
    case Command::PricesUpdate: return [this] { commands_.PricesUpdate(); };
    case Command::UserDefinedProducts: return [this] { commands_.AddEditUserDefinedProducts(); };
    case Command::AlternativeNames: return [this] { commands_.AlternativeNames(); };
    case Command::RestrictTable: return [this] { views_.ShowProducts(ProductView::Restricted); };
    case Command::StockControl: return [this] { commands_.StockControl(); };
    case Command::AutoOrder: return [this] { commands_.AutoOrder(); };
    case Command::FindById: return [this] { commands_.FindProduct(FindType::IdNumber); };
    case Command::FindByCode: return [this] { commands_.FindProduct(FindType::ProductCode); };
    case Command::FindByName: return [this] { commands_.FindProduct(FindType::ProductName); };
    case Command::NewOrder: return [this] { link_.CreateNewOrder(); };
    case Command::ViewCurrentOrder:
        return [this] {
            // parts_.order exists only after open(), which OpenOrderCreator runs before the window
            // is shown.
            parts_.order->show();
            parts_.order->raise();
            parts_.order->activateWindow();
        };
    case Command::EnterByCode: return enterOrder(EntryByCode);
    case Command::EnterById: return enterOrder(EntryById);
    // Nothing follows these saves: the window says what happened.
    case Command::SaveOrder: return [this] { (void)ShowSaveOrder(session_.order(), this); };
    case Command::SaveOrderAs: return [this] { (void)ShowSaveOrderAs(session_.order(), this); };
    case Command::RetrieveOrder: return [this] { ShowRetrieveOrder(link_, this); };
    case Command::History:
        return [this] {
            // The history window opens only if the prices-update password check passes; a failed
            // check does nothing more.
            if (CheckPricesUpdatePassword(this))
                ShowHistory(this);
        };
    case Command::AddToFavourites: return [this] { favourites_.AddToFavourites(); };
    case Command::DeleteFromFavourites: return [this] { favourites_.DeleteFromFavourites(); };
    case Command::ClearFavourites: return [this] { favourites_.ClearFavouritesList(); };
    case Command::ArrangeWindows: return [this] { ArrangeWindows(); };
    case Command::Help: return [this] { OpenFile(this, QStringLiteral("CreatorHelp.pdf"), dataFolder(), QString()); };
    default: return [] {};  // a window of a later version
    }
}

void frmOrderCreator::buildCommands()
{
    // The map only looks a menu up by its title. The menu bar keeps the order in which titles
    // first appear in commandTable().
    QMap<QString, QMenu *> menus;
    for (const CommandSpec &spec : commandTable()) {
        const QString title = QString::fromLatin1(spec.menu);
        QMenu *menu = menus.value(title);
        if (!menu) {
            menu = menuBar()->addMenu(title);
            menu->setToolTipsVisible(true);
            menus.insert(title, menu);
            // The Price Basis menu comes after Favourites.
            if (title == QLatin1String("F&avourites"))
                basis_.buildMenu(menuBar()->addMenu(QStringLiteral("&Price Basis")));
        } else if (spec.separatorBefore) {
            // A separator is added only between items of a menu that already exists, so
            // separatorBefore on a menu's first item is ignored.
            menu->addSeparator();
        }
        QAction *a = menu->addAction(QString::fromLatin1(spec.caption));
        a->setObjectName(QString::fromLatin1(spec.objectName));
        // A shortcut string whose first character is zero means the command has no shortcut.
        if (*spec.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
            // WindowShortcut lets the key work from any widget in this window.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        a->setCheckable(spec.checkable);
        // Commands with the Later rule get a tooltip from laterTip naming spec.laterWindow, and
        // the status bar shows the same text. buildToolBar reuses this tip for the matching
        // buttons.
        if (spec.rule == EnableRule::Later) {
            a->setToolTip(laterTip(QString::fromLatin1(spec.laterWindow)));
            a->setStatusTip(a->toolTip());
        }
        // The handler closure is built once, here, and is kept by the connection.
        connect(a, &QAction::triggered, this, handlerOf(spec.id));
        parts_.actions.insert(spec.id, a);
    }
    // These are the start-up checks; open() later re-applies the sort checks for the current sort
    // through applySortChecks.
    action(Command::ShowAllProducts)->setChecked(true);
    action(Command::SortByName)->setChecked(true);

    // Esc anywhere in the window (an open cell editor takes it first).
    auto *esc = new QAction(this);
    esc->setObjectName(QStringLiteral("actionEscape"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    // Esc hides the panels, then moves the current cell back to the noReqd column of the same row.
    // It does this only when there is a current row and that column exists, since a negative index
    // means it does not.
    connect(esc, &QAction::triggered, this, [this] {
        favourites_.HidePanels();
        const int row = parts_.table->currentSourceRow();
        if (row >= 0 && columns().noReqd >= 0)
            parts_.table->setCurrentCell(row, columns().noReqd);
    });
    addAction(esc);
}

void frmOrderCreator::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("Tools"));
    toolBar_->setObjectName(QStringLiteral("tbrCreator"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(22, 22));
    int last = 0;
    for (const ToolSpec &spec : toolTable()) {
        // A gap in tool ids starts a new group: with ids 1, 2 and 4, a separator goes before 4.
        // last is 0 before the first button, so the bar never starts with a separator.
        if (last && int(spec.id) > last + 1)
            toolBar_->addSeparator();
        last = int(spec.id);
        const QString tip = QString::fromUtf8(spec.tip);
        QAction *t = toolBar_->addAction(glyphIcon(QString::fromUtf8(spec.glyph), spec.colour), tip);
        t->setObjectName(QString::fromLatin1(spec.objectName));
        t->setToolTip(tip);
        parts_.tools.insert(spec.id, t);
        // Hovering a button puts its current tooltip, including any added Later note, in the
        // status bar's tip panel.
        connect(t, &QAction::hovered, this, [this, t] { setPanel(StatusPanel::Tip, t->toolTip()); });
        // Buttons without a menu command stop here with only the hover tip.
        if (!spec.command)
            continue;
        // The button runs its menu command and follows its enabled state and tip.
        QAction *menuItem = action(*spec.command);
        connect(t, &QAction::triggered, menuItem, &QAction::trigger);
        const bool later = commandSpec(*spec.command).rule == EnableRule::Later;
        // sync copies the menu item's enabled state onto the button and, for Later commands,
        // appends the menu item's tooltip in parentheses to the button's tip. It runs now and
        // again whenever the menu item changes.
        auto sync = [t, menuItem, tip, later] {
            t->setEnabled(menuItem->isEnabled());
            t->setToolTip(later ? tip + QStringLiteral(" (") + menuItem->toolTip() + QStringLiteral(")") : tip);
        };
        sync();
        connect(menuItem, &QAction::changed, t, sync);
    }
    // Print/Email order: shows the order window and runs its print / save / e-mail command.
    connect(tool(Tool::PrintOrder), &QAction::triggered, this, [this] {
        parts_.order->show();
        parts_.order->raise();
        parts_.order->PrintSaveEmailOrder();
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
    views_.buildViewOptions(stripLayout, strip_);
    stripLayout->addStretch(1);
    layout->addWidget(strip_);
    // The gap under the view strip is 100 twips, converted to pixels.
    layout->addSpacing(twipsToPixelsY(100));

    auto *table = new KorTableView(central);
    parts_.table = table;
    table->setObjectName(QStringLiteral("vsFlexGrd"));
    table->setAccessibleName(QStringLiteral("Products"));
    table->setTableModel(&session_.productModel());
    // A stretch of 1 gives the table all spare height.
    layout->addWidget(table, 1);
    // Called only now, because FilterBox is given the table.
    buildFilterBox(stripLayout);
    setCentralWidget(central);

    auto *editing = new ProductTableEditing(*this, session_.productModel(), *table, session_.products(),
                                           session_.basisLock(), session_.connection(), central);
    parts_.editing = editing;
    // The hooks are installed once the editing object has the table. The close boxes of the panels
    // it owns lead to the same HidePanels as Esc.
    editing->installTableHooks();
    connect(editing->quantityPanel(), &QuantitySliderPanel::closeRequested, this, [this] { favourites_.HidePanels(); });
    connect(editing->percentPanel(), &PercentSliderPanel::closeRequested, this, [this] { favourites_.HidePanels(); });
    table->keyHandler = [this](QKeyEvent *e) { return tableKey(e); };
    connect(table, &KorTableView::mouseOverCell, this, &frmOrderCreator::onMouseOverCell);
    connect(table, &KorTableView::mouseReleasedOnTable, this, &frmOrderCreator::onTableRelease);
    connect(table, &KorTableView::currentCellChanged, this, &frmOrderCreator::onCurrentCellChanged);
    connect(table, &KorTableView::tableClicked, this, [this] { favourites_.HidePanels(); });
    connect(table, &KorTableView::scrolled, this, [this] {
        // Scrolling moves cells out from under the tip, so the tip and its status text are
        // cleared.
        cellTip_->hide();
        setPanel(StatusPanel::Tip, QString());
    });
    connect(table, &KorTableView::headingClicked, this, [this](int c) {
        // Clicks outside the headings (a negative index) and on columns other than category, name
        // and code do nothing.
        if (c < 0)
            return;
        if (c == columns().category)
            views_.SortTable(SortByCategory);
        else if (c == columns().productName)
            views_.SortTable(SortByName);
        else if (c == columns().productCode)
            views_.SortTable(SortByCode);
    });

    // Floating cell tip.
    cellTip_ = new CellTip(*table, session_.productModel(), session_.products());
    connect(cellTip_, &CellTip::pressed, this, [this] { favourites_.HidePanels(); });
    // A right-click on the tip is handled like one on the product code cell of that row.
    connect(cellTip_, &CellTip::contextMenuRequested, this, [this](int row, const QPoint &globalPos) {
        onTableRelease(Qt::RightButton, row, columns().productCode, globalPos);
    });

    favourites_.buildPanels(central);
}

void frmOrderCreator::buildFilterBox(QBoxLayout *strip)
{
    parts_.filterBox = new FilterBox(*parts_.table, strip_);
    strip->addWidget(parts_.filterBox);
    // Rows read after a text was typed come filtered by it.
    session_.products().setNewRowTest([box = parts_.filterBox] { return box->filter().testForNewRows(); });
    // Filtering changes which rows are visible, so the cell buttons are placed again.
    connect(parts_.filterBox, &FilterBox::filtered, this, [this] { parts_.editing->placeCellButtons(); });
}

QListWidget *frmOrderCreator::productNamesList() const { return productNamesPanel()->list(); }

QListWidget *frmOrderCreator::favouritesList() const { return favouritesPanel()->list(); }

// ---- Opening ----------------------------------------------------------------------------------

bool frmOrderCreator::open(bool bringBackOrder)
{
    SettingsRecord &s = settings();
    // 1. The order window with the table colours and fonts; "P&rint Window..." previews its lines
    //    and "Print / Save / Email Order..." opens the order details window (CreatorOrderOutputs).
    parts_.order = new frmOrder(session_.order(), &link_, &outputs_);
    parts_.order->applyTableStyle();
    // The minimum row height is set before the style from settings is applied.
    parts_.table->setMinimumRowHeight(minimumRowHeightTwips(s));
    parts_.table->applyTableStyle(tableStyleFromSettings(s));
    cellTip_->applyLook();
    // Style changes of the table are passed on to basis_.
    connect(parts_.table, &KorTableView::tableStyleChanged, this, [this] { basis_.tableStyleChanged(); });

    // 2. Basis and the start-up rule for hidden prices.
    session_.setBasis(s.PricesBasis);
    applyStartupPriceDisplay(s);

    // 3. Sort.
    views_.setStartSort(s.SortBy);

    // 4. The creator's connection and change scope; every opening starts with an empty order,
    //    except the first after the user kept the unsaved order of a creator that died.
    if (!priceChanges_.open(bringBackOrder))
        return false;

    // 5. Basis names, the table, the sort checks.
    basis_.ChangePriceBasisMenu();
    try {
        // A database error while loading is reported with openErrorText and makes open() fail;
        // nothing after this step runs.
        views_.LoadTable();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QString::fromLatin1(kCreatorCaption),
                             QStringLiteral("The price list could not be read.\n%1").arg(openErrorText(e)));
        return false;
    }
    views_.applySortChecks(views_.currentSort());

    // 6. Status bar, favourites view. Both are shown as they read; a list that cannot be read
    // stays empty.
    QString asAt = QStringLiteral("????");
    try {
        const db::ResultSet st = OpenRecordset(QStringLiteral("SELECT PricesUpdatedOn FROM Settings"));
        if (!st.isEmpty()) {
            const QString v = st.at(0, 0).toString();
            // Only the first 19 characters are parsed, as "yyyy-MM-dd HH:mm:ss". A valid value is
            // shown as a date in "d-MMM-yyyy" form using the locale's month names; anything else,
            // an empty value included, is shown as stored.
            const QDateTime dt = QDateTime::fromString(v.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            asAt = dt.isValid() ? QLocale().toString(dt.date(), QStringLiteral("d-MMM-yyyy")) : v;
        }
    } catch (const db::DbError &e) {
        // A failed read is only logged, and opening goes on.
        qCWarning(korCreator) << "price date unreadable:" << e.message();
    }
    favourites_.reread();
    setPanel(StatusPanel::PricesAsAt, QStringLiteral("Prices as at: ") + asAt);
    setPanel(StatusPanel::OrderNumber, orderNumberPanelText(session_.order().orderNumber()));
    parts_.status->showOrderTotal(session_.order());
    // A ListBoxVisible value of exactly 1 starts in the favourites view; any other value leaves
    // the view as loaded.
    if (s.ListBoxVisible == 1)
        views_.ShowProducts(ProductView::Favourites);
    if (bringBackOrder)
        bringBackKeptOrder();
    session_.setLoaded();
    return true;
}

void frmOrderCreator::bringBackKeptOrder()
{
    // orderFromQuantities returns the number of order lines it made; zero means there is nothing
    // to bring back and no message appears.
    const int lines = link_.orderFromQuantities();
    if (lines == 0)
        return;
    MessageBox::information(
        this, QStringLiteral("Order Brought Back"),
        QStringLiteral("The order that was being made when the program last ended without saving it is back: "
                       "%1, at the prices the price list holds.\n\nIt has not been saved yet.")
            .arg(lines == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(lines)));
}

void frmOrderCreator::OpenStartupPreferences()
{
    // Without an order window there is no line table to pass, so null is passed instead.
    const bool saved = ShowStartupPreferences(parts_.table, parts_.order ? parts_.order->lineTable() : nullptr, this);
    // Only "&Close" gives the cell tip the table's font and selection colours.
    if (saved)
        cellTip_->applyLook();
    // Column settings are applied whatever the dialog returned.
    basis_.applyColumnSettings();
}

void frmOrderCreator::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A minimized window has no usable size, so nothing is refitted until it is restored.
    if (isMinimized())
        return;
    // The table is refitted first, then the panels and cell buttons are placed again.
    parts_.refitTable();
    favourites_.placePanels();
    parts_.editing->placeCellButtons();
}

// ---- Keys, mouse and tip ------------------------------------------------------------------------------

bool frmOrderCreator::tableKey(QKeyEvent *e)
{
    // Delete without modifiers is always consumed. It removes from the order in the ordered view
    // and from favourites in the favourites view, and does nothing in any other view.
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        if (views_.currentView() == ProductView::OrderedProducts)
            link_.deleteFromOrder();
        else if (views_.currentView() == ProductView::Favourites)
            favourites_.DeleteFromFavourites();
        return true;
    }
    // Next, the editing object gets a chance to take the key.
    if (parts_.editing->handleKey(e))
        return true;
    const QString text = e->text();
    // A letter typed without Ctrl or Alt jumps by that letter. Shift is allowed, so capitals jump
    // too. Any other key returns false and is left to the table.
    if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.at(0).isLetter()) {
        views_.letterJump(text.at(0));
        return true;
    }
    return false;
}

void frmOrderCreator::onMouseOverCell(int row, int c)
{
    // A negative row or column means the mouse is off the cells, so the tip and its status text
    // are cleared.
    if (row < 0 || c < 0) {
        cellTip_->hide();
        setPanel(StatusPanel::Tip, QString());
        return;
    }
    // showFor shows the tip and returns the text for the status panel.
    setPanel(StatusPanel::Tip, cellTip_->showFor(row, c));
}

void frmOrderCreator::onTableRelease(Qt::MouseButton button, int row, int c, const QPoint &globalPos)
{
    // Any release hides the tip; only a right-button release on a row goes on to the menu.
    cellTip_->hide();
    if (button != Qt::RightButton || row < 0)
        return;
    QMenu menu(this);
    QAction *add = menu.addAction(QStringLiteral("&Add to favourites"), this, [this] { favourites_.AddToFavourites(); });
    // Add is enabled outside the favourites view and Delete only inside it; Copy is always
    // enabled.
    add->setEnabled(views_.currentView() != ProductView::Favourites);
    QAction *del = menu.addAction(QStringLiteral("&Delete from favourites"), this,
                                       [this] { favourites_.DeleteFromFavourites(); });
    del->setEnabled(views_.currentView() == ProductView::Favourites);
    menu.addAction(QStringLiteral("&Copy to clipboard"), this, [this] { views_.CopyToClipboard(); });
    // exec blocks until the menu closes, and the chosen action's slot runs before it returns.
    menu.exec(globalPos);
}

void frmOrderCreator::onCurrentCellChanged(int row, int c)
{
    // The session is told whether the new column is a percentage column before the editing object
    // reacts to the move.
    session_.setPercentColumnCurrent(parts_.editing->isPercentColumn(c));
    parts_.editing->currentCellChanged(row, c);
}

// ---- Windows -----------------------------------------------------------------------------------------

void frmOrderCreator::ArrangeWindows()
{
    frmOrder *order = parts_.order;
    // A saved work area with a positive width is used; otherwise the screen's work area is. Both
    // are in twips and converted per axis below.
    const WorkArea wa = settings().workArea.width > 0 ? settings().workArea : screenWorkArea();
    // Both windows are shown and taken out of the minimized or maximized state first, so the
    // geometry set below applies to normal windows.
    order->show();
    if (isMinimized() || isMaximized())
        showNormal();
    if (order->isMinimized() || order->isMaximized())
        order->showNormal();
    const int left = twipsToPixelsX(wa.left);
    const int top = twipsToPixelsY(wa.top);
    const int width = twipsToPixelsX(wa.width);
    const int height = twipsToPixelsY(wa.height);
    // The frame sizes are measured on this window and then used for both windows.
    const int frameH = frameGeometry().height() - geometry().height();
    const int frameW = frameGeometry().width() - geometry().width();
    // The creator takes the top 60 % of the work-area height and the order window the rest. With a
    // work area 1000 px high, the creator is 600 px minus its frame, and the order window starts
    // 600 px down and is 400 px minus the frame. Both take the full width, never less than each
    // window's minimum.
    const int creatorH = int(height * 0.6);
    move(left, top);
    resize(std::max(minimumWidth(), width - frameW), std::max(minimumHeight(), creatorH - frameH));
    order->move(left, top + creatorH);
    order->resize(std::max(order->minimumWidth(), width - frameW),
                  std::max(order->minimumHeight(), height - creatorH - frameH));
    // The order window's columns are refitted to its new size.
    order->refitColumns();
}

void frmOrderCreator::exitToSystem()
{
    // ending_ tells closeEvent to end the program instead of returning to the launcher; a refused
    // close clears it again.
    ending_ = true;
    if (!close())
        ending_ = false;
}

void frmOrderCreator::closeEvent(QCloseEvent *event)
{
    // Once a close has been accepted, any later close event passes straight through without asking
    // again.
    if (closing_) {
        event->accept();
        return;
    }
    frmOrder *order = parts_.order;
    // The save question is asked only when the order window exists and the order has changes.
    if (order && session_.order().changed()) {
        const auto answer = MessageBox::show(this, QMessageBox::Question, QStringLiteral("Save order?"),
                                             QStringLiteral("Do you want to save changes to the order?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // A save that did not happen is a Cancel: the creator stays open with the order.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !link_.saveOrder())) {
            event->ignore();
            ending_ = false;
            return;
        }
    }
    // The price changes can still refuse the close, which leaves the window open just as Cancel
    // does.
    if (!priceChanges_.keepOnClose()) {
        event->ignore();
        ending_ = false;
        return;
    }
    // closing_ is set before the order window closes, so any close event that comes back here is
    // accepted at once.
    closing_ = true;
    if (order) {
        order->bClosing = true;
        order->close();
    }
    event->accept();
    // ending_ is copied and reset before it is acted on.
    const bool end = ending_;
    ending_ = false;
    if (end) {
        // To end the program, the launcher is closed if there is one. Otherwise the endProgram_
        // callback runs, and only without either does the event loop exit with 0.
        if (launcher_)
            launcher_->close();
        else if (endProgram_)
            endProgram_();
        else
            QCoreApplication::exit(0);
    } else if (launcher_) {
        // When the program is not ending, the launcher, which order entry may have minimized, is
        // restored and brought to the front.
        launcher_->showNormal();
        launcher_->raise();
        launcher_->activateWindow();
    }
}

frmOrderCreator *OpenOrderCreator(QWidget *launcher, bool bringBackOrder, std::function<void()> endProgram)
{
    auto *creator = new frmOrderCreator(launcher, std::move(endProgram));
    // A failed open deletes the window without it being shown, and the destructor also deletes any
    // order window open() had made. nullptr tells the caller that nothing is open.
    if (!creator->open(bringBackOrder)) {
        delete creator;
        return nullptr;
    }
    creator->showMaximized();
    // doEvents lets pending events run between showing the window maximized and ArrangeWindows
    // measuring its frame.
    doEvents();
    creator->ArrangeWindows();
    return creator;
}

}  // namespace kor

#include "moc_frmOrderCreator.cpp"
