/*
 * Runs the product price table window of the order creator. It keeps a table model bound to the
 * price list database and a companion order window (order_) that receives each ordered row.
 * Quantities and ID numbers are written to the file as soon as they are typed. Price and
 * percentage edits go through a change scope that Save Price Changes commits and Undo Price
 * Changes rolls back. The constructor only builds widgets; open() must run next to create the
 * order window, open the connection, begin the scope, clear stored quantities and load the table.
 * OpenOrderCreator does both, and closing commits the scope, closes the order window and either
 * returns to the launcher or ends the program.
 */
#include "frmOrderCreator.h"

#include "BusyPointer.h"
#include "CreatorIcons.h"
#include "Database.h"
#include "Dialogs.h"
#include "Gui.h"
#include "KorTableView.h"
#include "NumericValue.h"
#include "PriceBasis.h"
#include "PriceRules.h"
#include "ProductTable.h"
#include "Settings.h"
#include "ItemStore.h"
#include "Vizo.h"
#include "frmGetPassword.h"
#include "frmOrderBy.h"
#include "frmPricesDisplayOptions.h"
#include "SliderPanels.h"
#include "frmRetrieveOrder.h"
#include "frmSaveOrder.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QLoggingCategory>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Warnings about failed writes, reloads and scope levels go to this category, so Qt logging rules
// for "kor.creator" switch them on or off together.
Q_LOGGING_CATEGORY(korCreator, "kor.creator")

namespace kor {

using namespace kor::creator;

namespace {

// Namespace-level, so one hook serves every creator; empty means openSaveOrder falls back to the
// built-in save window.
std::function<void(frmOrderCreator *)> g_saveOrder;
// Used by an exit to system only when the creator has no launcher; empty falls back to ending the
// Qt event loop with code 0.
std::function<void()> g_exit;

// The same sentence serves as tooltip and status tip for every command whose window is
// unavailable; only the window name changes.
QString laterTip(const QString &window)
{
    return QStringLiteral("Not available in this version: the %1 is not installed.").arg(window);
}

// Inverse of twipsToPixelsX, found by asking how many pixels 1440 twips take: if that is 96, then
// 300 px gives 300 * 1440 / 96 = 4500 twips. std::max keeps the divisor at 1 or more, so a zero
// answer cannot divide by zero.
int twipsFromPixelsX(int px) { return int(qint64(px) * 1440 / std::max(1, twipsToPixelsX(1440))); }

// Glyph colours for the toolbar icons; each colour marks one family of commands (order, prices,
// saving, favourites and so on).
const QColor kBlue(39, 94, 160), kGreen(46, 125, 50), kOrange(200, 110, 20), kRed(170, 40, 40), kGrey(90, 96, 110),
    kPurple(110, 60, 150), kTeal(0, 120, 130);

}  // namespace

// Replaces the save window that a "Yes" to a save prompt opens; moving the function in leaves the
// argument empty.
void frmOrderCreator::setSaveOrderHook(std::function<void(frmOrderCreator *)> hook) { g_saveOrder = std::move(hook); }

// "Yes" to a save prompt: the save window, modally; the prompt's command goes on afterwards
// whatever happened there.
static void openSaveOrder(frmOrderCreator *creator)
{
    // A set hook takes precedence over the built-in ShowSaveOrder; either way the caller continues
    // afterwards.
    if (g_saveOrder)
        g_saveOrder(creator);
    else
        ShowSaveOrder(*creator, creator);
}
// Takes over from QCoreApplication::exit when an exit to system has no launcher window to close.
void frmOrderCreator::setExitHook(std::function<void()> hook) { g_exit = std::move(hook); }

// The model is parented to the window, so Qt deletes it with the window. buildMenus must run
// before buildToolBar, because the tools find their menu items by caption in actions_. No database
// work happens here; that is left to open().
frmOrderCreator::frmOrderCreator(QWidget *launcher) : launcher_(launcher), model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmOrderCreator"));
    setWindowTitle(QStringLiteral("Product Sales Order Creator"));
    // Closing destroys the window, so the destructor runs right after closeEvent has accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    // The minimum size is given in twips and converted, so it keeps the same physical size at any
    // screen resolution.
    setMinimumSize(twipsToPixelsX(9500), twipsToPixelsY(4000));
    model_->setLocale(QLocale());
    buildMenus();
    buildToolBar();
    buildBody();
    buildStatusBar();
}

frmOrderCreator::~frmOrderCreator()
{
    // A creator that goes away without closing (a failed open) keeps nothing it did.
    scope_.reset();
    // Closing the connection after the scope is discarded drops any uncommitted level the scope
    // still held.
    cnnMain.close();
    // order_ is null until open() creates it, so deleting it here is harmless when open() never
    // ran.
    delete order_;
}

// ---- Building the window --------------------------------------------------------------------

QAction *frmOrderCreator::addMenuItem(QMenu *menu, const QString &caption, const QString &shortcut,
                                      const std::function<void()> &slot)
{
    // The shortcut is limited to this window, so it does not fire while the order window or a
    // dialog has focus.
    QAction *a = menu->addAction(caption);
    if (!shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(shortcut));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // The slot is copied into the lambda, so the caller's temporary std::function may go out of
    // scope.
    connect(a, &QAction::triggered, this, [slot] { slot(); });
    // Captions, with their & marks, are the lookup keys used by buildToolBar, LoadTable,
    // setUndoSaveAvailable and others, so a renamed caption must be renamed at every lookup.
    actions_.insert(caption, a);
    return a;
}

QAction *frmOrderCreator::addLaterItem(QMenu *menu, const QString &caption, const QString &shortcut,
                                       const QString &window)
{
    // The empty slot does nothing; the item stays disabled, and the "korLater" property tells
    // addTool and LoadTable not to enable it or copy its state as usual.
    QAction *a = addMenuItem(menu, caption, shortcut, [] {});
    a->setEnabled(false);
    a->setToolTip(laterTip(window));
    a->setStatusTip(laterTip(window));
    a->setProperty("korLater", true);
    return a;
}

void frmOrderCreator::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Every menu shows its items' tooltips, so the reason a command is unavailable appears on
    // hover.
    auto menu = [bar](const QString &title) {
        QMenu *m = bar->addMenu(title);
        m->setToolTipsVisible(true);
        return m;
    };

    QMenu *file = menu(QStringLiteral("&File"));
    addLaterItem(file, QStringLiteral("&Print List..."), {}, QStringLiteral("price list printing window"));
    addLaterItem(file, QStringLiteral("Export &Discounts/Markups"), {}, QStringLiteral("discount/mark-up export window"));
    file->addSeparator();
    addMenuItem(file, QStringLiteral("&Close"), {}, [this] { close(); });
    addMenuItem(file, QStringLiteral("E&xit ... to system"), {}, [this] { exitToSystem(); });

    QMenu *edit = menu(QStringLiteral("&Edit"));
    addMenuItem(edit, QStringLiteral("&Undo Price Changes"), {}, [this] { UndoPriceChanges(); })->setEnabled(false);
    addMenuItem(edit, QStringLiteral("&Save Price Changes"), QStringLiteral("Ctrl+S"), [this] { SavePriceChanges(); })
        ->setEnabled(false);
    edit->addSeparator();
    addMenuItem(edit, QStringLiteral("&Copy"), QStringLiteral("Ctrl+Ins"), [this] { CopyPercentage(); })->setEnabled(false);
    addMenuItem(edit, QStringLiteral("&Paste"), QStringLiteral("Shift+Ins"), [this] { PastePercentage(); })->setEnabled(false);

    QMenu *view = menu(QStringLiteral("&View"));
    addMenuItem(view, QStringLiteral("&Product Names List"), QStringLiteral("Ctrl+P"), [this] { ShowProductNamesList(); });
    addMenuItem(view, QStringLiteral("&Favourites List"), {}, [this] { ShowFavouritesList(); });
    addMenuItem(view, QStringLiteral("Prices &Display Options..."), QStringLiteral("Ctrl+D"),
                [this] { OpenPricesDisplayOptions(); });
    addLaterItem(view, QStringLiteral("&Start-up Preferences..."), {}, QStringLiteral("start-up preferences window"));
    addLaterItem(view, QStringLiteral("Compan&y Details..."), {}, QStringLiteral("company details window"));
    addLaterItem(view, QStringLiteral("A&lternative Names..."), {}, QStringLiteral("alternative names window"));
    view->addSeparator();
    // Triggering a checkable action toggles it, so a second pick of the current view would uncheck
    // it; in that case the check is simply put back instead of filtering again.
    mnuView[0] = addMenuItem(view, QStringLiteral("Show &All Products"), QStringLiteral("Ctrl+X"), [this] {
        if (currentView_ != 1)
            ShowProducts(1);
        else
            mnuView[0]->setChecked(true);
    });
    mnuView[1] = addMenuItem(view, QStringLiteral("Show &Ordered Products"), QStringLiteral("Ctrl+Y"), [this] {
        if (currentView_ != 2)
            ShowProducts(2);
        else
            mnuView[1]->setChecked(true);
    });
    mnuView[2] = addMenuItem(view, QStringLiteral("Show Fa&vourites"), QStringLiteral("Ctrl+Z"), [this] {
        if (currentView_ != 3)
            ShowProducts(3);
        else
            mnuView[2]->setChecked(true);
    });
    // The restrict item is made checkable with the others, so ShowProducts can check it for view
    // 4, although it stays disabled.
    mnuView[3] = addLaterItem(view, QStringLiteral("&Restrict Table"), {}, QStringLiteral("restrict window"));
    for (QAction *a : mnuView)
        a->setCheckable(true);
    mnuView[0]->setChecked(true);
    view->addSeparator();
    // Index s is passed straight to SortTable, so this caption order is the order of the sort
    // codes that currentSort_ and applySortChecks use.
    const char *sortCaptions[3] = {"Sort by Product &Category", "Sort by Product &Name", "Sort by Product Co&de"};
    for (int s = 0; s < 3; ++s) {
        mnuSort[size_t(s)] = addMenuItem(view, QString::fromLatin1(sortCaptions[s]), {}, [this, s] { SortTable(s); });
        mnuSort[size_t(s)]->setCheckable(true);
    }
    // By name is only the starting check; open() sets the checks from the saved sort through
    // applySortChecks.
    mnuSort[1]->setChecked(true);
    view->addSeparator();
    addLaterItem(view, QStringLiteral("Add/Edit User Defined Products"), {}, QStringLiteral("user-defined products window"));
    addMenuItem(view, QStringLiteral("Prices &Update"), {}, [this] { PricesUpdate(); });
    addLaterItem(view, QStringLiteral("Stock Control"), QStringLiteral("F2"), QStringLiteral("stock control window"));

    QMenu *order = menu(QStringLiteral("&Order"));
    addMenuItem(order, QStringLiteral("&New Order"), {}, [this] { CreateNewOrder(); });
    // order_ exists only after open(), so this command relies on the creator having been opened.
    addMenuItem(order, QStringLiteral("&View Current Order..."), QStringLiteral("Ctrl+O"), [this] {
        order_->show();
        order_->raise();
        order_->activateWindow();
    });
    order->addSeparator();
    // Entry by code or ID: the launcher steps aside and the two windows are arranged first.
    auto enterOrder = [this](int orderType) {
        if (launcher_)
            launcher_->showMinimized();
        ArrangeWindows();
        ShowOrderBy(*this, orderType, this);
    };
    addMenuItem(order, QStringLiteral("&Enter by Product Code..."), QStringLiteral("Ctrl+E"),
                [enterOrder] { enterOrder(EntryByCode); });
    addMenuItem(order, QStringLiteral("Enter by &ID Number..."), QStringLiteral("Ctrl+I"),
                [enterOrder] { enterOrder(EntryById); });
    order->addSeparator();
    addMenuItem(order, QStringLiteral("&Save Current Order..."), QStringLiteral("Ctrl+Q"), [this] { ShowSaveOrder(*this, this); });
    addMenuItem(order, QStringLiteral("&Save Current Order As..."), {}, [this] { ShowSaveOrderAs(*this, this); });
    addMenuItem(order, QStringLiteral("&Retrieve Saved Order..."), QStringLiteral("Ctrl+R"),
                [this] { ShowRetrieveOrder(*this, this); });
    order->addSeparator();
    addLaterItem(order, QStringLiteral("&History"), {}, QStringLiteral("ordered-products history window"));
    addLaterItem(order, QStringLiteral("&Auto Order"), {}, QStringLiteral("auto order window"));

    QMenu *find = menu(QStringLiteral("&Find"));
    addLaterItem(find, QStringLiteral("by &ID Number..."), QStringLiteral("Ctrl+F"), QStringLiteral("find window"));
    addLaterItem(find, QStringLiteral("by Product &Code..."), QStringLiteral("Ctrl+C"), QStringLiteral("find window"));
    addLaterItem(find, QStringLiteral("by Product &Name..."), QStringLiteral("Ctrl+N"), QStringLiteral("find window"));

    QMenu *fav = menu(QStringLiteral("F&avourites"));
    addMenuItem(fav, QStringLiteral("&View List"), QStringLiteral("Ctrl+V"), [this] { ShowFavouritesList(); });
    addMenuItem(fav, QStringLiteral("&Add to List"), QStringLiteral("Ctrl+A"), [this] { AddToFavourites(); });
    addMenuItem(fav, QStringLiteral("&Delete Item"), QStringLiteral("Shift+Del"), [this] { DeleteFromFavourites(); });
    addMenuItem(fav, QStringLiteral("&Clear List"), QStringLiteral("Ctrl+L"), [this] { ClearFavouritesList(); });

    QMenu *basis = menu(QStringLiteral("&Price Basis"));
    // The action group keeps exactly one basis item checked; mnuBasis is indexed by the basis
    // value itself, from ListBasis to Retail5Basis.
    basisGroup_ = new QActionGroup(this);
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        // These captions are placeholders; ChangePriceBasisMenu replaces them with the names from
        // the settings when the creator opens.
        QAction *a = basis->addAction(defaultBasisMenuCaption(b));
        a->setCheckable(true);
        basisGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, b] { ChoosePriceBasis(b); });
        mnuBasis[size_t(b)] = a;
    }

    QMenu *window = menu(QStringLiteral("&Window"));
    addMenuItem(window, QStringLiteral("&Arrange Windows"), QStringLiteral("Ctrl+W"), [this] { ArrangeWindows(); });

    QMenu *help = menu(QStringLiteral("&Help"));
    addMenuItem(help, QStringLiteral("&On this form..."), QStringLiteral("F1"), [this] {
        // The help file is looked up in the program folder.
        Vizo::OpenFile(this, QStringLiteral("CreatorHelp.pdf"), programFolder(), QString());
    });

    // Esc anywhere in the window (an open cell editor takes it first).
    auto *esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    connect(esc, &QAction::triggered, this, [this] {
        // Esc closes every floating panel and moves the current cell back to the quantity column
        // of the same row, ready for the next quantity.
        HidePanels();
        const int row = table_->currentSourceRow();
        if (row >= 0 && cNoReqd >= 0)
            table_->setCurrentCell(row, cNoReqd);
    });
    addAction(esc);
}

void frmOrderCreator::addTool(int position, const QString &glyph, const QColor &colour, const QString &tip,
                              QAction *menuItem)
{
    // Tools are kept in tools_ by position number, and that number is what later code uses to
    // reach them (9 for print, 17 and 18 for the sort tools).
    QAction *t = toolBar_->addAction(glyphIcon(glyph, colour), tip);
    t->setToolTip(tip);
    t->setObjectName(QStringLiteral("tool%1").arg(position));
    tools_.insert(position, t);
    if (menuItem) {
        // A linked tool only forwards to its menu item, so the command runs in one place whichever
        // control is used.
        connect(t, &QAction::triggered, menuItem, &QAction::trigger);
        // The tool copies its menu item's enabled state; for an unavailable command the tooltip
        // adds the reason in brackets. The sync runs once now and again on every change of the
        // item, so later enabling (for example by setUndoSaveAvailable) reaches the tool too.
        auto sync = [t, menuItem, tip] {
            t->setEnabled(menuItem->isEnabled());
            t->setToolTip(menuItem->property("korLater").toBool() ? tip + QStringLiteral(" (") + menuItem->toolTip() +
                                                                        QStringLiteral(")")
                                                                  : tip);
        };
        sync();
        connect(menuItem, &QAction::changed, t, sync);
    }
    // Hovering a tool puts its tooltip in the first status panel. panels_ is built later by
    // buildStatusBar, but the lambda reads it only when the hover happens.
    connect(t, &QAction::hovered, this, [this, t] { panels_[0]->setText(t->toolTip()); });
}

void frmOrderCreator::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("Tools"));
    toolBar_->setObjectName(QStringLiteral("tbrCreator"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(22, 22));
    // An unknown caption gives a null action, and addTool then leaves the tool unlinked and
    // enabled.
    auto a = [this](const char *caption) { return actions_.value(QString::fromLatin1(caption)); };
    addTool(1, QStringLiteral("≡"), kBlue, QStringLiteral("View products list"), a("&Product Names List"));
    addTool(2, QStringLiteral("O"), kBlue, QStringLiteral("View current order"), a("&View Current Order..."));
    toolBar_->addSeparator();
    addTool(4, QStringLiteral("$?"), kPurple, QStringLiteral("View prices display options window"), a("Prices &Display Options..."));
    addTool(5, QStringLiteral("$"), kPurple, QStringLiteral("Prices update"), a("Prices &Update"));
    toolBar_->addSeparator();
    addTool(7, QStringLiteral("R"), kTeal, QStringLiteral("Retrieve saved order"), a("&Retrieve Saved Order..."));
    addTool(8, QStringLiteral("S"), kTeal, QStringLiteral("Save current order"), a("&Save Current Order..."));
    addTool(9, QStringLiteral("P"), kTeal, QStringLiteral("Print/Email order"), nullptr);
    toolBar_->addSeparator();
    addTool(11, QStringLiteral("✓"), kGreen, QStringLiteral("Save price changes"), a("&Save Price Changes"));
    addTool(12, QStringLiteral("↶"), kRed, QStringLiteral("Undo price changes"), a("&Undo Price Changes"));
    toolBar_->addSeparator();
    addTool(14, QStringLiteral("%"), kOrange, QStringLiteral("Copy discount/mark-up percentage"), a("&Copy"));
    addTool(15, QStringLiteral("%↓"), kOrange,
            QStringLiteral("Paste the discount/mark-up percentage to the selected table rows."), a("&Paste"));
    toolBar_->addSeparator();
    addTool(17, QStringLiteral("#"), kGrey, QStringLiteral("Sort the products table by product code"), nullptr);
    addTool(18, QStringLiteral("A"), kGrey, QStringLiteral("Sort the products table by product name"), nullptr);
    // The two sort tools have no menu item of their own; they call SortTable directly, and
    // applySortChecks disables the one for the sort already in force.
    connect(tools_[17], &QAction::triggered, this, [this] { SortTable(SortByCode); });
    connect(tools_[18], &QAction::triggered, this, [this] { SortTable(SortByName); });
    toolBar_->addSeparator();
    addTool(20, QStringLiteral("♥"), kRed, QStringLiteral("View favourites list"), a("&Favourites List"));
    addTool(21, QStringLiteral("♥+"), kRed, QStringLiteral("Add to favourites"), a("&Add to List"));
    addTool(22, QStringLiteral("♥-"), kRed, QStringLiteral("Delete from favourites list"), a("&Delete Item"));
    addTool(23, QStringLiteral("♥×"), kRed, QStringLiteral("Clear favourites list/table"), a("&Clear List"));
    toolBar_->addSeparator();
    addTool(25, QStringLiteral("ID"), kBlue, QStringLiteral("Order enter by ID"), a("Enter by &ID Number..."));
    addTool(26, QStringLiteral("C"), kBlue, QStringLiteral("Order enter by Code"), a("&Enter by Product Code..."));
    toolBar_->addSeparator();
    addTool(28, QStringLiteral("?I"), kGrey, QStringLiteral("Find product by ID number"), a("by &ID Number..."));
    addTool(29, QStringLiteral("?C"), kGrey, QStringLiteral("Find product by code"), a("by Product &Code..."));
    addTool(30, QStringLiteral("?N"), kGrey, QStringLiteral("Find product by name"), a("by Product &Name..."));
    toolBar_->addSeparator();
    addTool(32, QStringLiteral("▤"), kBlue, QStringLiteral("Arrange order creator and order windows in the screen"),
            a("&Arrange Windows"));
    // Print/Email order: shows the order window and runs its print / save / e-mail command.
    connect(tools_[9], &QAction::triggered, this, [this] {
        order_->show();
        order_->raise();
        order_->PrintSaveEmailOrder();
    });
}

void frmOrderCreator::buildBody()
{
    // The central widget stacks the view strip, a small gap and the table; the floating panels are
    // children of the same widget and are placed over the table by geometry, not by the layout.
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
    // The radio buttons mirror the first four View items; view numbers are 1-based while optView
    // and mnuView are 0-based, hence v + 1. Clicking the view already shown does nothing.
    for (int v = 0; v < 4; ++v) {
        auto *o = new QRadioButton(QString::fromLatin1(captions[v]), strip_);
        o->setObjectName(QStringLiteral("optView%1").arg(v + 1));
        o->setAccessibleName(QString::fromLatin1(captions[v]));
        stripLayout->addWidget(o);
        optView[size_t(v)] = o;
        connect(o, &QRadioButton::clicked, this, [this, v] {
            if (currentView_ != v + 1)
                ShowProducts(v + 1);
        });
    }
    optView[0]->setChecked(true);
    // The restrict view cannot be chosen from the strip; it only carries the same
    // unavailable-window tip as its menu item.
    optView[3]->setEnabled(false);
    optView[3]->setToolTip(laterTip(QStringLiteral("restrict window")));
    stripLayout->addStretch(1);
    layout->addWidget(strip_);
    layout->addSpacing(twipsToPixelsY(100));

    table_ = new KorTableView(central);
    table_->setObjectName(QStringLiteral("vsFlexGrd"));
    table_->setAccessibleName(QStringLiteral("Products"));
    table_->setTableModel(model_);
    layout->addWidget(table_, 1);
    setCentralWidget(central);

    // The table calls these hooks during editing: beforeEdit decides whether a cell may open, the
    // key and text filters work by edit kind, validateEdit can refuse the text, and afterEdit
    // stores the accepted value.
    table_->beforeEdit = [this](int row, int c) { return canEdit(row, c); };
    table_->editKeyFilter = [this](int c, QChar ch) { return acceptEditChar(c, ch); };
    table_->editTextAccepted = [this](int c, const QString &t) { return editTextAccepted(editKind(c), t); };
    table_->validateEdit = [this](int row, int c, const QString &t) { return validateEdit(row, c, t); };
    table_->afterEdit = [this](int row, int c, const QString &t) { afterEdit(row, c, t); };
    table_->keyHandler = [this](QKeyEvent *e) { return tableKey(e); };
    connect(table_, &KorTableView::mouseOverCell, this, &frmOrderCreator::onMouseOverCell);
    connect(table_, &KorTableView::mouseReleasedOnTable, this, &frmOrderCreator::onTableRelease);
    connect(table_, &KorTableView::currentCellChanged, this, &frmOrderCreator::onCurrentCellChanged);
    connect(table_, &KorTableView::tableClicked, this, &frmOrderCreator::HidePanels);
    // A scroll moves the cells away from the tip, so the tip and the status text it produced are
    // cleared.
    connect(table_, &KorTableView::scrolled, this, [this] {
        lblCellTip->hide();
        panels_[0]->clear();
    });
    // Only the category, name and code headings sort; a click on any other heading, or one with no
    // column (c < 0), is ignored.
    connect(table_, &KorTableView::headingClicked, this, [this](int c) {
        if (c < 0)
            return;
        const QString key = model_->columnKey(c);
        if (key == QLatin1String("Category"))
            SortTable(SortByCategory);
        else if (key == QLatin1String("ProductName"))
            SortTable(SortByName);
        else if (key == QLatin1String("ProductCode"))
            SortTable(SortByCode);
    });

    // Floating cell tip.
    lblCellTip = new QLabel(table_->viewport());
    lblCellTip->setObjectName(QStringLiteral("lblCellTip"));
    // The tip sits over the cell it describes and, after open(), draws in the selection colours.
    lblCellTip->setAutoFillBackground(true);
    lblCellTip->setMargin(2);
    lblCellTip->setFrameShape(QFrame::Box);
    lblCellTip->hide();
    // Clicks land on the tip rather than on the table beneath it, so eventFilter turns them back
    // into table clicks on the tip's row.
    lblCellTip->installEventFilter(this);

    // Product Name panel.
    pnlProductNames = new QFrame(central);
    pnlProductNames->setObjectName(QStringLiteral("pnlProductNames"));
    pnlProductNames->setFrameShape(QFrame::StyledPanel);
    pnlProductNames->setAutoFillBackground(true);
    auto *pl = new QVBoxLayout(pnlProductNames);
    pl->setContentsMargins(4, 4, 4, 4);
    auto *head = new QHBoxLayout;
    auto *lblHead = new QLabel(QStringLiteral("Product &Name"), pnlProductNames);
    QFont bold = lblHead->font();
    bold.setBold(true);
    lblHead->setFont(bold);
    head->addWidget(lblHead, 1);
    auto *cmdPricesUpdate = new QToolButton(pnlProductNames);
    cmdPricesUpdate->setIcon(glyphIcon(QStringLiteral("$"), kPurple, 18));
    cmdPricesUpdate->setObjectName(QStringLiteral("cmdNamesPricesUpdate"));
    cmdPricesUpdate->setToolTip(QStringLiteral("Prices update"));
    cmdPricesUpdate->setAccessibleName(QStringLiteral("Prices update"));
    // open() stores each name's ProductID in the item's user data; the button acts only when a
    // name is selected.
    connect(cmdPricesUpdate, &QToolButton::clicked, this, [this] {
        if (QListWidgetItem *item = lstProductNames->currentItem())
            PricesUpdateFor(item->data(Qt::UserRole).toLongLong(), item->text());
    });
    cmdPricesUpdate->setAutoRaise(true);
    head->addWidget(cmdPricesUpdate);
    auto *cmdPicture = new QToolButton(pnlProductNames);
    cmdPicture->setObjectName(QStringLiteral("cmdProductPicture"));
    cmdPicture->setIcon(glyphIcon(QStringLiteral("▣"), kTeal, 18));
    cmdPicture->setToolTip(QStringLiteral("Product picture"));
    cmdPicture->setAccessibleName(QStringLiteral("Product picture"));
    cmdPicture->setAutoRaise(true);
    connect(cmdPicture, &QToolButton::clicked, this, &frmOrderCreator::ShowProductPicture);
    head->addWidget(cmdPicture);
    auto *cmdClose = new QToolButton(pnlProductNames);
    cmdClose->setText(QStringLiteral(" X"));
    cmdClose->setAccessibleName(QStringLiteral("Close the product names list"));
    cmdClose->setAutoRaise(true);
    connect(cmdClose, &QToolButton::clicked, this, &frmOrderCreator::HidePanels);
    head->addWidget(cmdClose);
    pl->addLayout(head);
    lstProductNames = new QListWidget(pnlProductNames);
    lstProductNames->setObjectName(QStringLiteral("lstProductNames"));
    lstProductNames->setAccessibleName(QStringLiteral("Product names"));
    lstProductNames->setUniformItemSizes(true);
    // The buddy makes the & in "Product &Name" move focus to the list.
    lblHead->setBuddy(lstProductNames);
    pl->addWidget(lstProductNames, 1);
    // A pick in the list (double click or Enter) opens the prices update dialog for that name.
    connect(lstProductNames, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item)
            PricesUpdateFor(item->data(Qt::UserRole).toLongLong(), item->text());
    });
    // The panel is hidden until ShowProductNamesList; buildEditingPanels then adds the slider
    // panels handled by the SliderPanels code.
    pnlProductNames->hide();
    buildEditingPanels();
}

void frmOrderCreator::buildStatusBar()
{
    // Six panels: the first stretches and carries hover texts, and the others are permanent,
    // holding the order number, the order total, the date of the prices, today's date and the
    // time.
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("sbStatus"));
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(sb);
        l->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        panels_[size_t(i)] = l;
        if (i == 0)
            sb->addWidget(l, 1);
        else
            sb->addPermanentWidget(l);
    }
    panels_[1]->setText(orderNumberPanelText(QString()));
    panels_[1]->setMinimumWidth(twipsToPixelsX(1800));
    panels_[2]->setMinimumWidth(twipsToPixelsX(2600));
    // The clock shows the time in short format, so a tick every 15 seconds keeps the minute at
    // most 15 seconds late.
    auto tick = [this] {
        panels_[4]->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        panels_[5]->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    };
    tick();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, tick);
    clock->start(15000);
    // The filter clears the first panel when the mouse enters the status bar (see eventFilter).
    sb->installEventFilter(this);
}

// Panel numbers are 1-based: panel 1 is panels_[0]. The number is not range-checked.
QString frmOrderCreator::statusPanelText(int panel) const { return panels_[size_t(panel - 1)]->text(); }

// ---- Opening ----------------------------------------------------------------------------------

bool frmOrderCreator::open()
{
    // Returns false with a message when the database, the change scope or the table cannot be
    // opened; OpenOrderCreator then deletes the window, and the destructor discards whatever scope
    // was begun.
    SettingsRecord &s = settings();
    // 1. The order window with the table colours and fonts.
    order_ = new frmOrder(this);
    connect(order_, &frmOrder::totalsChanged, this, &frmOrderCreator::updateOrderTotalPanel);
    order_->applyTableStyle();
    // The table look comes from the saved colours and fonts; the small-row setting passes 0 as the
    // row height instead of 400.
    table_->applyLook(tableLookFromSettings(s, palette()), s.RowHeightSmall ? 0 : 400);
    lblCellTip->setFont(table_->font());
    QPalette tipPal = lblCellTip->palette();
    // Giving the tip the selection colours makes the hovered cell look highlighted.
    tipPal.setColor(QPalette::Window, model_->look().selectedBack);
    tipPal.setColor(QPalette::WindowText, model_->look().selectedFore);
    lblCellTip->setPalette(tipPal);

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
        // Price edits made after this begin() belong to the scope until Save or Undo Price Changes
        // ends that level.
        scope_ = std::make_unique<ChangeScope>(cnnMain);
        scope_->begin();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QString::fromLatin1(kOpenErrorCaption), openErrorText(e));
        // The scope is dropped before the connection closes, so nothing it began outlives the
        // connection.
        scope_.reset();
        cnnMain.close();
        return false;
    }
    // Stored quantities belong to the order on screen, and every opening starts with an empty
    // order, so all of them are set to zero.
    ExecuteSQL(QStringLiteral("UPDATE Item SET NoReqd = 0 WHERE NoReqd <> 0"), {}, &cnnMain);

    // 5. Basis names, the table, the sort checks.
    ChangePriceBasisMenu();
    try {
        // LoadTable throws on a read error; after that the creator is not usable and open() gives
        // up.
        LoadTable();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QStringLiteral("Product Sales Order Creator"),
                             QStringLiteral("The price list could not be read.\n%1").arg(openErrorText(e)));
        return false;
    }
    applySortChecks(currentSort_);

    // 6. Product names list, status bar, favourites view.
    try {
        const db::ResultSet names =
            OpenRecordset(QStringLiteral("SELECT ProductName, ProductID FROM Product ORDER BY ProductName"));
        for (int r = 0; r < names.rowCount(); ++r) {
            auto *item = new QListWidgetItem(names.at(r, 0).toString(), lstProductNames);
            item->setData(Qt::UserRole, names.at(r, 1));
        }
        // Selecting the first name gives the picture and prices buttons an item to act on at once.
        if (lstProductNames->count() > 0)
            lstProductNames->setCurrentRow(0);
    } catch (const db::DbError &) {
    }
    QString asAt = QStringLiteral("????");
    try {
        const db::ResultSet st = OpenRecordset(QStringLiteral("SELECT PricesUpdatedOn FROM Settings"));
        if (!st.isEmpty()) {
            const QString v = st.at(0, 0).toString();
            const QDateTime dt = QDateTime::fromString(v.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            asAt = dt.isValid() ? QLocale().toString(dt.date(), QStringLiteral("d-MMM-yyyy")) : v;
        }
    } catch (const db::DbError &) {
    }
    rereadFavourites();
    panels_[3]->setText(QStringLiteral("Prices as at: ") + asAt);
    panels_[1]->setText(orderNumberPanelText(currentOrder().orderNumber));
    // A saved ListBoxVisible of 1 opens the creator on the favourites view.
    if (s.ListBoxVisible == 1)
        ShowProducts(3);
    // opened_ is set last because layoutBasis and ChangePriceBasisMenu behave differently before
    // the first load has finished.
    opened_ = true;
    return true;
}

// ---- Loading the table ---------------------------------------------------------------------------

void frmOrderCreator::LoadTable()
{
    // A reload counts as a fresh start for the order: no order ID and no unsaved change.
    currentOrder().lCurrentOrderID = 0;
    currentOrder().bOrderChanged = false;
    // The current item is remembered by ItemID rather than by row, because the new sort clause may
    // put it on another row; -1 means there was none.
    const int keepRow = table_->currentSourceRow();
    const qint64 keepItem = keepRow >= 0 && cItemID >= 0 ? qint64(model_->number(keepRow, cItemID)) : -1;
    // Redraw stays off while the model is rebound, so the view is not repainted for every loaded
    // row.
    model_->setRedraw(false);
    model_->unbind();
    {
        // The braces end the statement's life as soon as the model has read it, before other
        // statements run on the connection.
        db::Statement stmt(cnnMain, productQuery(sOrderBYStr));
        model_->bind(stmt, productNumberFields());
    }
    // The file's change counter is recorded right after the read, so sortLoadedRows can tell
    // whether these rows still match the file.
    loadedVersion_ = dataVersion();
    // Column indexes depend on the query's columns, so they are looked up again after every
    // rebind; a missing key gives a negative index.
    cItemID = col(QStringLiteral("ItemID"));
    cNoReqd = col(QStringLiteral("NoReqd"));
    cProductCode = col(QStringLiteral("ProductCode"));
    cProductName = col(QStringLiteral("ProductName"));
    cShowPrice = col(QStringLiteral("ShowPrice"));
    cIDNumber = col(QStringLiteral("IDNumber"));
    for (int c = 0; c < model_->columnCountAll(); ++c) {
        const ColumnSpec spec = columnSpec(model_->columnKey(c));
        model_->setHeading(c, spec.heading);
        model_->setAlignment(c, spec.alignment);
        model_->setWidthWeight(c, spec.weight);
        switch (spec.format) {
        case ColumnFormat::Currency:
            model_->setFormat(c, CellFormat::Currency);
            break;
        case ColumnFormat::OneDecimal:
            model_->setFormat(c, CellFormat::OneDecimal);
            break;
        case ColumnFormat::WholeNumber:
            model_->setFormat(c, CellFormat::WholeNumber);
            break;
        case ColumnFormat::BlankZero:
            model_->setFormat(c, CellFormat::BlankZero);
            break;
        default:
            model_->setFormat(c, CellFormat::Plain);
        }
        // A read-only column that is shown (weight above 0) gets the table background, so it looks
        // different from the editable cells.
        if (spec.readOnly && spec.weight > 0)
            model_->setColumnColours(c, model_->look().tableBack, QColor());
    }
    // Price on application and the stock difference are drawn, not stored.
    const int cStockOnHand = col(QStringLiteral("StockOnHand"));
    const int cMinimumStock = col(QStringLiteral("MinimumStock"));
    const int cStockDiff = col(QStringLiteral("StockDiff"));
    // priceOrPercent marks each column: 1 for a basis price, 2 for a basis percentage, 0
    // otherwise. The list basis has a price column but no percentage column.
    QVector<char> priceOrPercent(model_->columnCountAll(), 0);
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        priceOrPercent[col(priceColumn(b))] = 1;
        if (b != ListBasis)
            priceOrPercent[col(percentColumn(b))] = 2;
    }
    // The owner-text hook replaces cell text at draw time: the stock difference is worked out from
    // on-hand and minimum stock, and every price and percentage of a row whose ShowPrice is 0
    // shows the price-on-application text. Returning false keeps the stored text. The lambda keeps
    // its own copies of the marks and indexes, valid until the next load replaces it.
    model_->setOwnerText([this, priceOrPercent, cStockOnHand, cMinimumStock, cStockDiff](int row, int c, QString &text) {
        if (c == cStockDiff) {
            text = stockDiffText(model_->number(row, cStockOnHand), model_->number(row, cMinimumStock));
            return true;
        }
        if (priceOrPercent[c] && model_->number(row, cShowPrice) == 0) {
            text = priceOrPercent[c] == 1 ? poaPriceText() : poaPercentText();
            return true;
        }
        return false;
    });
    // rowOfItem_ must be rebuilt before the SortOrder pass below, which finds rows through it.
    reindexRows();
    // Each row's place among the items of its product name, so that a later sort command can
    // order the loaded rows as its sort clause would.
    {
        const int cSortOrder = model_->addColumn(QStringLiteral("SortOrder"), CellKind::Number);
        db::Statement st(cnnMain, QStringLiteral("SELECT ItemID, SortOrder FROM Item"));
        while (st.step()) {
            auto it = rowOfItem_.constFind(st.integer(0));
            if (it != rowOfItem_.cend())
                model_->setNumber(*it, cSortOrder, st.isNull(1) ? 0.0 : st.real(1));
        }
        // Repeated item IDs cannot occur (ItemID is the key), so every row got its value.
    }
    // The layout decides which columns are hidden, which matters to the current cell chosen next.
    applyColumnLayout();
    // Row 1 current (or the row of the item that was current), then the basis columns.
    int current = keepItem >= 0 ? rowOfItem_.value(keepItem, 0) : 0;
    model_->setRedraw(true);
    if (model_->count() > 0) {
        table_->setCurrentCell(current, cNoReqd);
    }
    // Forced, so the basis columns, lock and colours are applied again to the fresh model;
    // layoutBasis checks bReloading to decide whether to ask for a password.
    layoutBasis(currentPriceBasis(), true);
    applyStockWarnings();
    model_->setRedraw(true);
    refitTable();
    // The ID commands follow IDVisible.
    const bool idShown = settings().IDVisible == 0;
    for (const char *caption : {"by &ID Number...", "Enter by &ID Number..."}) {
        QAction *a = actions_.value(QString::fromLatin1(caption));
        if (a && !a->property("korLater").toBool())
            a->setEnabled(idShown);
    }
}

qint64 frmOrderCreator::dataVersion()
{
    // Changes to the file made by other connections (the shared one, other programs) since the
    // last read; this connection's own writes go through the table and are already in it.
    try {
        // SQLite's data_version changes when another connection commits to the same file, and not
        // for this connection's own commits.
        return cnnMain.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    } catch (const db::DbError &) {
        // Any negative value makes sortLoadedRows fall back to a full reload, so a failed check
        // never keeps stale rows.
        return -2;
    }
}

// Re-sorts the rows already in memory and returns true, or returns false so that the caller
// reloads. A reload is needed when the SortOrder column is missing, when the version could not be
// read, or when the file changed since LoadTable.
bool frmOrderCreator::sortLoadedRows(int sortBy)
{
    const int cSortOrder = col(QStringLiteral("SortOrder"));
    if (cSortOrder < 0 || loadedVersion_ < 0 || dataVersion() != loadedVersion_)
        return false;
    const int n = model_->count();
    const int cCategory = col(QStringLiteral("Category"));
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // The keys of the sort clauses, compared as the database compares them (binary text order).
    struct Key {
        const QString *a;
        const QString *b;
        double sortOrder;
    };
    QVector<Key> keys(n);
    // A static empty string gives every row the same valid address for "no second key".
    static const QString none;
    // The keys point into the model's own column vectors; that is only safe because the rows are
    // reordered after the sort has finished.
    const QVector<QString> &names = model_->textColumn(cProductName);
    const QVector<QString> &firsts =
        model_->textColumn(sortBy == SortByCategory ? cCategory : sortBy == SortByCode ? cProductCode : cProductName);
    for (int i = 0; i < n; ++i)
        keys[i] = {&firsts[i], sortBy == SortByName ? &none : &names[i], model_->number(i, cSortOrder)};
    // The compare is case-sensitive by code point, like the database's binary text order, so
    // "Zinc" comes before "apple". The stable sort keeps rows with equal keys in their loaded
    // order.
    std::stable_sort(order.begin(), order.end(), [&keys](int x, int y) {
        const Key &p = keys[x];
        const Key &q = keys[y];
        int c = QString::compare(*p.a, *q.a, Qt::CaseSensitive);
        if (c != 0)
            return c < 0;
        c = QString::compare(*p.b, *q.b, Qt::CaseSensitive);
        if (c != 0)
            return c < 0;
        return p.sortOrder < q.sortOrder;
    });
    // What a reload does besides reading: the order counts as new and unchanged.
    currentOrder().lCurrentOrderID = 0;
    currentOrder().bOrderChanged = false;
    const int keepRow = table_->currentSourceRow();
    const qint64 keepItem = keepRow >= 0 ? qint64(model_->number(keepRow, cItemID)) : -1;
    int keepCol = table_->currentSourceColumn();
    model_->reorderRows(order);
    reindexRows();
    const int row = keepItem >= 0 ? rowOfItem_.value(keepItem, 0) : 0;
    if (n > 0) {
        // The current column is kept unless it is hidden, in which case the quantity column is
        // used.
        if (keepCol < 0 || model_->isColumnHidden(keepCol))
            keepCol = cNoReqd;
        // If the kept row is filtered out of the view, the first shown row becomes current.
        table_->setCurrentCell(model_->isRowHidden(row) ? model_->sourceRowOf(0) : row, keepCol);
    }
    refitTable();
    return true;
}

// Maps each ItemID to its source row; every rebind or reorder changes rows, so both LoadTable and
// sortLoadedRows rebuild it.
void frmOrderCreator::reindexRows()
{
    rowOfItem_.clear();
    rowOfItem_.reserve(model_->count());
    for (int r = model_->count() - 1; r >= 0; --r)
        rowOfItem_.insert(qint64(model_->number(r, cItemID)), r);
}

static ColumnVisibility columnVisibilityFromSettings(const SettingsRecord &s)
{
    ColumnVisibility v;
    // IDVisible is inverted: 0 means the ID column is shown.
    v.idNumber = s.IDVisible == 0;
    v.category = s.ShowProductCategory;
    v.productName = s.ShowProductName;
    v.articleAndSize = s.ShowProductArticleAndSize;
    v.productCode = s.ShowProductCode;
    v.packedNumber = s.ShowProductPackedNumber;
    v.packedForm = s.ShowProductPackedForm;
    v.stockOnHand = s.ShowStockOnHand;
    v.minimumStock = s.ShowMinStock;
    v.stockDiff = s.ShowStockDiff;
    return v;
}

void frmOrderCreator::applyColumnLayout()
{
    const int basis = currentPriceBasis();
    const SettingsRecord &s = settings();
    ColumnVisibility v = columnVisibilityFromSettings(s);
    // Whether the basis price is shown depends on the trade and retail display options; the
    // percentage column needs an unlocked, non-list basis.
    v.price = basisShown(basis, s.TradePrices, s.RetailPrices);
    v.percent = !locked_ && basis != ListBasis;
    const QStringList order = displayOrder(basis, v);
    // The previous redraw state is restored rather than switched on, so a caller that turned
    // redraw off keeps it off.
    const bool was = model_->redraw();
    model_->setRedraw(false);
    QVector<int> cols;
    // Keys in the display order that the loaded query does not have are skipped.
    for (const QString &k : order) {
        const int c = col(k);
        if (c >= 0)
            cols.push_back(c);
    }
    model_->setColumnOrder(cols);
    for (int c = 0; c < model_->columnCountAll(); ++c)
        model_->setColumnHidden(c, !columnShown(model_->columnKey(c), basis, v));
    model_->setRedraw(was);
}

void frmOrderCreator::layoutBasis(int basis, bool force)
{
    const int current = currentPriceBasis();
    // Forced calls always lay out again. Otherwise nothing is done when the basis is unchanged and
    // its price column already sits at position 7.
    if (!force && basis == current && model_->columnPosition(col(priceColumn(basis))) == 7)
        return;
    const SettingsRecord &s = settings();
    const int keepRow = table_->currentSourceRow();
    int keepCol = table_->currentSourceColumn();
    setCurrentPriceBasis(basis);
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        mnuBasis[size_t(b)]->setChecked(b == basis);

    // The lock: the list basis and "display, don't allow change" are locked; "display and allow
    // change" asks for the password, except while the table is reloaded, when the lock the user
    // already earned (or not) is kept.
    const int option = governingDisplayOption(basis, s.TradePrices, s.RetailPrices);
    // Locked by default, which covers the list basis and every option other than "display and
    // allow change".
    bool locked = true;
    if (basis != ListBasis && option == DisplayAndAllowChange) {
        // During a reload (a sort, or after save or undo) no prompt appears and the earlier answer
        // stands. A prompt is shown for a basis chosen from the menu, at opening, or when the
        // basis changes; a forced relayout of the same basis after opening keeps the answer too. A
        // refused or cancelled prompt stores false, so the basis locks again.
        if (bReloading)
            locked = !passwordGiven_;
        else if (!force || !opened_ || basis != current) {
            passwordGiven_ = CheckPricesUpdatePassword(this);
            locked = !passwordGiven_;
        } else {
            locked = !passwordGiven_;
        }
    }
    applyLock(locked);

    // The order window follows the basis.
    if (order_) {
        // The order window uses the same basis, so its prices match the table's.
        order_->setBasis(basis);
    }
    // The cell is restored by source row and column, since the layout may have moved or hidden the
    // column.
    if (keepRow >= 0) {
        if (keepCol < 0 || model_->isColumnHidden(keepCol))
            keepCol = cNoReqd;
        table_->setCurrentCell(keepRow, keepCol);
    }
    refitTable();
}

void frmOrderCreator::applyLock(bool locked)
{
    // locked_ is stored before the layout, because applyColumnLayout shows the percentage column
    // only while unlocked.
    locked_ = locked;
    const int basis = currentPriceBasis();
    applyColumnLayout();
    const QColor tableBack = model_->look().tableBack;
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        const bool mine = b == basis;
        const int pc = col(priceColumn(b));
        // Only the current basis, and only while unlocked, keeps the default (editable) colours;
        // every other price and percentage column gets the table background.
        model_->setColumnColours(pc, mine && !locked ? QColor() : tableBack, QColor());
        if (b != ListBasis) {
            const int pct = col(percentColumn(b));
            model_->setColumnColours(pct, mine && !locked ? QColor() : tableBack, QColor());
        }
    }
}

void frmOrderCreator::applyStockColumns() { applyColumnLayout(); }

void frmOrderCreator::applyStockWarnings()
{
    // Nothing is done unless all three stock columns were loaded.
    const int cOnHand = col(QStringLiteral("StockOnHand"));
    const int cMin = col(QStringLiteral("MinimumStock"));
    const int cDiff = col(QStringLiteral("StockDiff"));
    if (cOnHand < 0 || cMin < 0 || cDiff < 0)
        return;
    // Colours are cleared first, so rows back above their minimum lose the red and turning the
    // warnings off leaves every row plain.
    model_->clearCellColours(cOnHand);
    model_->clearCellColours(cMin);
    model_->clearCellColours(cDiff);
    if (!settings().ShowStockWarnings)
        return;
    const QColor red(255, 0, 0);
    for (int r = 0; r < model_->count(); ++r) {
        const double minimum = model_->number(r, cMin);
        // A minimum of 0 or less means no warning. On hand 3 with minimum 5 gives -2, so the row
        // is red; on hand 5 with minimum 5 gives 0, which is not red.
        if (minimum <= 0)
            continue;
        if (model_->number(r, cOnHand) - minimum < 0) {
            for (int c : {cOnHand, cMin, cDiff})
                model_->setCellColours(r, c, red, Qt::white);
        }
    }
}

void frmOrderCreator::refitTable()
{
    // The width handed to fitColumns is in twips, 350 less than the table, and never below 1000.
    // At 96 pixels per 1440 twips, a 960 px table gives 14400 - 350 = 14050.
    const int widthTwips = twipsFromPixelsX(table_->width()) - 350;
    table_->fitColumns(std::max(1000, widthTwips));
}

void frmOrderCreator::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Geometry is not worked out while minimized; the next resize after restoring does it.
    if (isMinimized())
        return;
    refitTable();
    const QRect tr = table_->geometry();
    // Both panels cover the table 1000 twips in from its left edge and are 4000 twips wide; the
    // names panel is as tall as the table, the favourites panel half as tall.
    pnlProductNames->setGeometry(tr.left() + twipsToPixelsX(1000), tr.top(), twipsToPixelsX(4000), tr.height());
    if (pnlFavourites)
        pnlFavourites->setGeometry(tr.left() + twipsToPixelsX(1000), tr.top(), twipsToPixelsX(4000), tr.height() / 2);
    placeCellButtons();
}

// ---- Basis -------------------------------------------------------------------------------------

void frmOrderCreator::ChangePriceBasisMenu()
{
    // Menu captions come from the settings, so renamed bases show at once; the check follows the
    // basis now in force.
    const SettingsRecord &s = settings();
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        mnuBasis[size_t(b)]->setText(basisMenuCaption(b, s));
        mnuBasis[size_t(b)]->setChecked(b == currentPriceBasis());
    }
    if (order_)
        order_->applyBasisNames();
    // After a name change the price headings of both tables show the names until the next load.
    if (opened_)
        applyBasisHeadings();
}

void frmOrderCreator::ChoosePriceBasis(int basis)
{
    // Values outside the basis range are ignored.
    if (!isValidBasis(basis))
        return;
    BusyPointer busy;
    // Not forced, so choosing the current basis again does nothing when its layout is already in
    // place; choosing another basis may ask for the password.
    layoutBasis(basis, false);
    // The checks are set again from the basis actually in force, replacing whatever the action
    // group toggled.
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        mnuBasis[size_t(b)]->setChecked(b == currentPriceBasis());
    if (order_)
        order_->applyBasisNames();
}

void frmOrderCreator::OpenPricesDisplayOptions()
{
    // The creator's follow-up runs as a callback of the options window.
    kor::OpenPricesDisplayOptions(this, [this] {
        // A "display and allow change" choice unlocks without another prompt.
        const SettingsRecord &s = settings();
        const int basis = currentPriceBasis();
        const int option = governingDisplayOption(basis, s.TradePrices, s.RetailPrices);
        // Unlocking here also marks the password as given, so later reloads and relayouts of this
        // basis stay unlocked.
        if (option == DisplayAndAllowChange && basis != ListBasis)
            passwordGiven_ = true;
        applyLock(!(option == DisplayAndAllowChange && basis != ListBasis));
        // Hidden-price options also change the order window, whose totals are worked out again.
        order_->setPricesHidden(orderPricesHidden(basis, s.TradePrices, s.RetailPrices));
        order_->lines().UpdateOrderTotal();
        refitTable();
    });
}

// ---- Views and sorts --------------------------------------------------------------------------------

void frmOrderCreator::ShowProducts(int view)
{
    // Views are 1 all products, 2 ordered products, 3 favourites, 4 restricted; any other number
    // is ignored.
    if (view < 1 || view > 4)
        return;
    BusyPointer busy;
    // The window is disabled while rows are filtered, so no input reaches a half-filtered table.
    setEnabled(false);
    for (int v = 0; v < 4; ++v) {
        mnuView[size_t(v)]->setChecked(v + 1 == view);
        optView[size_t(v)]->setChecked(v + 1 == view);
    }
    currentView_ = view;
    const int keepRow = table_->currentSourceRow();
    switch (view) {
    case 1:
        model_->setAllRowsHidden(false);
        break;
    case 2:
        // Ordered products are the rows whose quantity is not 0.
        model_->setVisibleRows([this](int r) { return model_->number(r, cNoReqd) != 0; });
        break;
    case 3: {
        QSet<int> rows;
        // Favourite item IDs are turned into rows through rowOfItem_; favourites not in the table
        // are skipped.
        for (qint64 itemId : favLists_.itemIds()) {
            auto it = rowOfItem_.constFind(itemId);
            if (it != rowOfItem_.cend())
                rows.insert(*it);
        }
        model_->setVisibleRows([&rows](int r) { return rows.contains(r); });
        break;
    }
    case 4:
        // The restrict window hides rows itself.
        break;
    }
    setEnabled(true);
    table_->setFocus();
    // The current row stays if it is still shown; otherwise the first shown row is used, and an
    // empty view (a negative row) leaves the cell as it is.
    int row = keepRow >= 0 && model_->viewRowOf(keepRow) >= 0 ? keepRow : model_->sourceRowOf(0);
    if (row >= 0) {
        int c = table_->currentSourceColumn();
        if (c < 0 || model_->isColumnHidden(c))
            c = cNoReqd;
        table_->setCurrentCell(row, c);
        table_->scrollRowToTop(row);
    }
}

void frmOrderCreator::applySortChecks(int sortBy)
{
    for (int s = 0; s < 3; ++s)
        mnuSort[size_t(s)]->setChecked(s == sortBy);
    // The tool for the sort already in force is disabled, since choosing it again would do
    // nothing.
    tools_[17]->setEnabled(sortBy != SortByCode);
    tools_[18]->setEnabled(sortBy != SortByName);
    // The heading of the sorted column is underlined and every other one is not.
    const int underlined = sortBy == SortByCategory ? col(QStringLiteral("Category"))
                           : sortBy == SortByCode   ? cProductCode
                                                    : cProductName;
    for (int c = 0; c < model_->columnCountAll(); ++c)
        model_->setHeadingUnderlined(c, c == underlined);
}

void frmOrderCreator::SortTable(int sortBy)
{
    // A repeated choice of the sort in force is ignored, as long as the stored clause matches it.
    if (sortBy == currentSort_ && sOrderBYStr == sortClause(sortBy))
        return;
    BusyPointer busy;
    // bReloading stops layoutBasis from asking for the password during a reload.
    bReloading = true;
    currentSort_ = sortBy;
    sOrderBYStr = sortClause(sortBy);
    // The rows are sorted in memory when the file is unchanged; otherwise they are read again with
    // the new ORDER BY. A read error is reported and the sort checks still move to the new choice.
    if (!sortLoadedRows(sortBy)) {
        try {
            LoadTable();
        } catch (const db::DbError &e) {
            MessageBox::critical(this, QStringLiteral("Product Sales Order Creator"), openErrorText(e));
        }
    }
    applySortChecks(sortBy);
    // A reload brings back every row, so the ordered and favourites filters are applied again; a
    // restricted view returns to all products.
    if (currentView_ == 2 || currentView_ == 3)
        ShowProducts(currentView_);
    else if (currentView_ == 4)
        ShowProducts(1);
    bReloading = false;
}

// ---- Save and undo --------------------------------------------------------------------------------

void frmOrderCreator::setUndoSaveAvailable(bool on)
{
    // The toolbar tools follow these items through their changed signals.
    actions_.value(QStringLiteral("&Undo Price Changes"))->setEnabled(on);
    actions_.value(QStringLiteral("&Save Price Changes"))->setEnabled(on);
}

// After the price changes were saved or undone the table shows what the database holds.
void frmOrderCreator::reloadAfterPriceChanges()
{
    // No password prompt during the reload; the basis lock the user had stays.
    bReloading = true;
    try {
        LoadTable();
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "reload failed:" << e.message();
        MessageBox::critical(this, QStringLiteral("Product Sales Order Creator"),
                             QStringLiteral("The price list could not be read again.\n%1").arg(openErrorText(e)));
    }
    // Only the ordered and favourites views are filtered again after the reload.
    if (currentView_ == 2 || currentView_ == 3)
        ShowProducts(currentView_);
    bReloading = false;
    setUndoSaveAvailable(false);
}

void frmOrderCreator::SavePriceChanges()
{
    // Without a scope (an opening that failed) there is nothing to save.
    if (!scope_)
        return;
    BusyPointer busy;
    // A save that fails keeps every change pending and undoable; the next save stores it.
    try {
        // Commit ends the current level, so begin() opens a new one for the next edits.
        scope_->commit();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QStringLiteral("Save Price Changes"), writeFailureText(e));
        return;
    }
    try {
        scope_->begin();
    } catch (const db::DbError &e) {
        // Recording starts again with the next change that can be written.
        qCWarning(korCreator) << "new change level not opened:" << e.message();
    }
    reloadAfterPriceChanges();
}

void frmOrderCreator::UndoPriceChanges()
{
    if (!scope_)
        return;
    BusyPointer busy;
    // An open cell editor is closed first, before the rollback puts back what the file held.
    if (table_->isEditing())
        table_->closePersistentEditor(table_->currentIndex());
    try {
        // The rollback drops every price change since the last save; the reload then shows the
        // stored prices.
        scope_->rollback();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QStringLiteral("Undo Price Changes"), writeFailureText(e));
        return;
    }
    try {
        scope_->begin();
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "new change level not opened:" << e.message();
    }
    reloadAfterPriceChanges();
}

// ---- The current order ---------------------------------------------------------------------------

void frmOrderCreator::AddToTheOrder()
{
    // Copies the current row into an order line for the order window; without a current row
    // nothing is sent.
    const int row = table_->currentSourceRow();
    if (row < 0)
        return;
    OrderRecord rec;
    rec.IDNumber = model_->rawText(row, cIDNumber);
    rec.ProductCode = model_->rawText(row, cProductCode);
    rec.PackedNumber = model_->cellText(row, col(QStringLiteral("PackedNumber")));
    rec.PackedForm = model_->rawText(row, col(QStringLiteral("PackedForm")));
    const bool showPrice = model_->number(row, cShowPrice) != 0;
    // A row with hidden prices sends 0 for every basis, so the order window never gets a price the
    // table does not show.
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        rec.Price[size_t(b)] = showPrice ? float(model_->number(row, col(priceColumn(b)))) : 0.0f;
    // The quantity comes from the cell's displayed text; text that does not parse counts as 0.
    rec.NoReq = quantityOfText(model_->cellText(row, cNoReqd)).value_or(0);
    rec.ItemID = qint32(model_->number(row, cItemID));
    // The row is only a hint for later; resetQuantity checks it against the item ID.
    rec.Row = row;
    order_->lines().AddRecToOrder(rec);
}

// Returns 2 when the user cancels or the file cannot be written, and 1 when a new empty order is
// in place.
int frmOrderCreator::CreateNewOrder()
{
    if (currentOrder().bOrderChanged) {
        const auto answer = MessageBox::show(this, QMessageBox::Question, QStringLiteral("Save order?"),
                                             QStringLiteral("Do you want to save changes to the current order?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return 2;
        // After "Yes" the save window runs, and the new order starts whatever was done there.
        if (answer == QMessageBox::Yes)
            openSaveOrder(this);
    }
    // The quantities go in one statement before the order's lines, so a write that fails leaves
    // the order as it was.
    try {
        ItemStore(cnnMain).clearQuantities();
    } catch (const db::DbError &e) {
        // The failed write is reported and the row index -1 means no row is read back; the order
        // stays as it was.
        writeFailed(e, -1);
        return 2;
    }
    currentOrder().lCurrentOrderID = 0;
    currentOrder().bOrderChanged = false;
    currentOrder().orderNumber.clear();
    order_->lines().clear();
    order_->lines().UpdateOrderTotal();
    model_->setRedraw(false);
    // Only rows with a quantity are touched, and redraw is off meanwhile, so the table is painted
    // once.
    for (int r = 0; r < model_->count(); ++r)
        if (model_->number(r, cNoReqd) != 0)
            model_->setNumber(r, cNoReqd, 0);
    model_->setRedraw(true);
    // In the ordered view every row now has 0, so the view becomes empty.
    if (currentView_ == 2)
        ShowProducts(2);
    const int first = model_->sourceRowOf(0);
    if (first >= 0) {
        table_->setCurrentCell(first, cNoReqd);
        table_->scrollRowToTop(first);
    }
    panels_[1]->setText(orderNumberPanelText(QString()));
    return 1;
}

bool frmOrderCreator::setQuantity(int row, int quantity)
{
    // The file is written first and the table only after a write that succeeds; a failed write
    // shows the row as stored and returns false.
    if (row < 0 || row >= model_->count())
        return false;
    try {
        ItemStore(cnnMain).writeQuantity(qint64(model_->number(row, cItemID)), quantity);
    } catch (const db::DbError &e) {
        writeFailed(e, row);
        return false;
    }
    model_->setNumber(row, cNoReqd, quantity);
    return true;
}

// A change that did not reach the file: the user is told at once and the row shows what the
// file holds, so nothing on screen pretends to be stored.
void frmOrderCreator::writeFailed(const db::DbError &error, int row)
{
    qCWarning(korCreator) << "write to the price list failed:" << error.message();
    MessageBox::warning(this, QStringLiteral("Product Sales Order Creator"), writeFailureText(error));
    showStoredRow(row);
}

void frmOrderCreator::showStoredRow(int row)
{
    // Rows outside the model are ignored; an item that is no longer in the file leaves the row as
    // it is.
    if (row < 0 || row >= model_->count())
        return;
    try {
        const std::optional<StoredItem> stored = ItemStore(cnnMain).read(qint64(model_->number(row, cItemID)));
        if (!stored)
            return;
        putStoredItem(row, *stored);
    } catch (const db::DbError &e) {
        // The row keeps what was read at the load, which is what the file held then.
        qCWarning(korCreator) << "row could not be read again:" << e.message();
    }
}


void frmOrderCreator::resetQuantity(int row, qint32 itemId, const QString &productCode)
{
    // The row recorded in the line is only a hint: after a re-sort or reload it may hold another
    // product. The line's own item decides.
    int target = -1;
    // Example: a line recorded row 12, but after a re-sort row 12 holds another item, so the
    // item's row is found through rowOfItem_ instead; an item not in the table gives -1 and no row
    // is changed there.
    if (row >= 0 && row < model_->count() && qint32(model_->number(row, cItemID)) == itemId)
        target = row;
    else
        target = rowOfItem_.value(itemId, -1);
    if (target >= 0)
        setQuantity(target, 0);
    // Rows that share the product code share the line: their quantities go with it.
    if (!productCode.isEmpty()) {
        // findRow is called again from the next row each time until it returns a negative index;
        // rows already at 0 are not written again.
        for (int r = model_->findRow(cProductCode, productCode); r >= 0; r = model_->findRow(cProductCode, productCode, r + 1))
            if (model_->number(r, cNoReqd) != 0)
                setQuantity(r, 0);
    }
}

void frmOrderCreator::gotoProduct(const QString &productCode)
{
    // Goes to the first row with that code, and only if the current view shows it.
    const int row = model_->findRow(cProductCode, productCode);
    if (row < 0)
        return;
    if (model_->isRowHidden(row))
        return;
    table_->setCurrentCell(row, cNoReqd);
    table_->scrollRowToTop(row);
}

void frmOrderCreator::updateOrderTotalPanel(const QString &text) { panels_[2]->setText(text); }

void frmOrderCreator::setOrderNumberPanel(const QString &number)
{
    // The number is kept on the current order as well as shown in panel 2.
    currentOrder().orderNumber = number;
    panels_[1]->setText(orderNumberPanelText(number));
}

// ---- Editing ------------------------------------------------------------------------------------------

bool frmOrderCreator::isPriceColumn(int c) const { return c >= 0 && c == col(priceColumn(currentPriceBasis())); }

// Only the current basis's percentage column counts, and the list basis has none.
bool frmOrderCreator::isPercentColumn(int c) const
{
    return c >= 0 && currentPriceBasis() != ListBasis && c == col(percentColumn(currentPriceBasis()));
}

// Called by the table before a cell editor opens; returns false for any cell that must stay
// read-only.
bool frmOrderCreator::canEdit(int row, int c)
{
    if (row < 0 || c < 0)
        return false;
    const int basis = currentPriceBasis();
    const bool price = isPriceColumn(c);
    const bool percent = isPercentColumn(c);
    const bool showPrice = model_->number(row, cShowPrice) != 0;
    // Rows with hidden prices never allow price or percentage edits.
    if ((price || percent) && !showPrice)
        return false;
    // A zero price in the current basis blocks every column but the percentage, quantity included:
    // for such a row no quantity can be typed.
    if (model_->number(row, col(priceColumn(basis))) == 0 && !percent)
        return false;
    // Outside the cost basis a percentage needs a cost price to work from; a zero cost blocks it.
    if (percent && model_->number(row, col(QStringLiteral("CostPrice"))) == 0 && basis != CostBasis)
        return false;
    // Only the quantity, ID number and the current basis's price and percentage can be edited.
    if (!(c == cNoReqd || c == cIDNumber || price || percent))
        return false;
    if (price || percent) {
        const SettingsRecord &s = settings();
        // Prices need the basis unlocked and allowed by the display options and the password
        // answer; priceTyped_ then records whether a price or a percentage is being typed.
        if (locked_ || !basisEditable(basis, s.TradePrices, s.RetailPrices, passwordGiven_))
            return false;
        priceTyped_ = price;
    }
    return true;
}

EditKind frmOrderCreator::editKind(int c) const
{
    // Quantity, price and percentage cells each get their own character and text rules; any other
    // column uses the general ones.
    if (c == cNoReqd)
        return EditKind::Quantity;
    if (isPriceColumn(c))
        return EditKind::Price;
    if (isPercentColumn(c))
        return EditKind::Percent;
    return EditKind::Any;
}

bool frmOrderCreator::acceptEditChar(int c, QChar ch) const { return editCharAccepted(editKind(c), ch); }

bool frmOrderCreator::validateEdit(int row, int c, const QString &text)
{
    if (c == cNoReqd) {
        // A quantity that does not parse or is negative is refused with the same message as one
        // that is too large, and the editor stays open.
        const auto q = quantityOfText(text);
        if (!q || *q < 0) {
            MessageBox::warning(this, QString::fromLatin1(kQuantityCaption), quantityTooLargeText());
            return false;
        }
    }
    return true;
}

void frmOrderCreator::afterEdit(int row, int c, const QString &text)
{
    if (c == cNoReqd) {
        // The order line is updated only when the quantity reached the file. The cell buttons are
        // placed again once control returns to the event loop, after the table has closed the
        // editor.
        const bool stored = setQuantity(row, quantityOfText(text).value_or(0));
        table_->setCurrentCell(row, cNoReqd);
        if (stored)
            AddToTheOrder();
        QTimer::singleShot(0, this, [this] { placeCellButtons(); });
    } else if (c == cIDNumber) {
        try {
            // The ID number is written to the file first; the table shows it only after a write
            // that succeeds.
            ItemStore(cnnMain).writeIdNumber(qint64(model_->number(row, cItemID)), text);
        } catch (const db::DbError &e) {
            writeFailed(e, row);
            return;
        }
        model_->setText(row, c, text);
    } else if (isPriceColumn(c)) {
        priceEdited(row, numericValue(text));
    } else if (isPercentColumn(c)) {
        // Undo and save are offered for a typed percentage only on the cost basis.
        percentEdited(row, numericValue(text), currentPriceBasis() == CostBasis);
        QTimer::singleShot(0, this, [this] { placeCellButtons(); });
    }
}

// Reads every basis's price and percentage of a row (the list basis has no percentage), with its
// ShowPrice and Repeated flags, to be updated as one item.
static ItemPrices pricesOfRow(const KorTableModel &m, int row)
{
    ItemPrices p;
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        p.price[size_t(b)] = m.number(row, m.colIndex(priceColumn(b)));
        if (b != ListBasis)
            p.percent[size_t(b)] = m.number(row, m.colIndex(percentColumn(b)));
    }
    p.showPrice = m.number(row, m.colIndex(QStringLiteral("ShowPrice"))) != 0;
    p.repeated = m.number(row, m.colIndex(QStringLiteral("Repeated"))) != 0;
    return p;
}

// The list price is not written here; putStoredItem and storeTypedEdit set it separately.
static void putPricesOfRow(KorTableModel &m, int row, const ItemPrices &p)
{
    for (int b = CostBasis; b <= Retail5Basis; ++b) {
        m.setNumber(row, m.colIndex(priceColumn(b)), p.price[size_t(b)]);
        m.setNumber(row, m.colIndex(percentColumn(b)), p.percent[size_t(b)]);
    }
}

// Shows the prices, quantity and ID number that the file holds for the row's item.
void frmOrderCreator::putStoredItem(int row, const StoredItem &stored)
{
    model_->setNumber(row, col(priceColumn(ListBasis)), stored.prices.price[ListBasis]);
    putPricesOfRow(*model_, row, stored.prices);
    model_->setNumber(row, cNoReqd, stored.noReqd);
    model_->setText(row, cIDNumber, stored.idNumber);
}

void frmOrderCreator::priceEdited(int row, double value)
{
    // A typed price that is stored makes undo and save available.
    if (storeTypedEdit(row, value, false))
        setUndoSaveAvailable(true);
}

void frmOrderCreator::percentEdited(int row, double value, bool enableUndo)
{
    if (locked_)
        return;
    // A typed cost discount counts as a price change; a typed mark-up alone does not.
    if (storeTypedEdit(row, value, true) && currentPriceBasis() == CostBasis && enableUndo)
        setUndoSaveAvailable(true);
}

// The edit is worked from the item as the file holds it and written with the copies to the items
// sharing its code in one transaction; only then does the table show the result.
bool frmOrderCreator::storeTypedEdit(int row, double value, bool percent)
{
    const int basis = currentPriceBasis();
    const qint64 itemId = qint64(model_->number(row, cItemID));
    std::optional<PriceEdit> edit;
    try {
        ItemStore store(cnnMain);
        edit = percent ? store.applyTypedPercent(itemId, basis, value) : store.applyTypedPrice(itemId, basis, value);
    } catch (const db::DbError &e) {
        writeFailed(e, row);
        return false;
    }
    // No edit means the item was not found in the file, so the table and the file no longer match.
    if (!edit) {
        MessageBox::warning(this, QStringLiteral("Product Sales Order Creator"),
                            QStringLiteral("This item is no longer in the price list. The product data may have "
                                           "been updated: close the Sales Order Creator and open it again."));
        return false;
    }
    model_->setNumber(row, col(priceColumn(ListBasis)), edit->item.prices.price[ListBasis]);
    putPricesOfRow(*model_, row, edit->item.prices);
    // When the store copied values to items sharing the product code, the other rows with that
    // code get the same values, so the table matches the file without a reload.
    if (edit->copiedToRepeated) {
        const QString code = model_->rawText(row, cProductCode);
        for (int r = model_->findRow(cProductCode, code); r >= 0; r = model_->findRow(cProductCode, code, r + 1)) {
            if (r == row)
                continue;
            ItemPrices o = pricesOfRow(*model_, r);
            applyRepeatedItemValues(o, edit->repeatedValues);
            putPricesOfRow(*model_, r, o);
        }
    }
    return true;
}

void frmOrderCreator::CopyPercentage()
{
    const int row = table_->currentSourceRow();
    const int c = table_->currentSourceColumn();
    if (row < 0 || !isPercentColumn(c))
        return;
    // The raw text of the current percentage is kept; pasting parses it again for each row.
    copiedPercent_ = model_->rawText(row, c);
    actions_.value(QStringLiteral("&Paste"))->setEnabled(true);
}

void frmOrderCreator::PastePercentage()
{
    if (copiedPercent_.isEmpty())
        return;
    const int pc = col(percentColumn(currentPriceBasis()));
    // The list basis has no percentage column, and a missing column (negative index) is ignored.
    if (currentPriceBasis() == ListBasis || pc < 0)
        return;
    const QVector<int> rows = table_->selectedSourceRows();
    // Selected rows are visited from last to first; hidden rows and rows canEdit refuses are
    // skipped, and each row is stored by its own write.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const int r = rows[i];
        if (model_->isRowHidden(r) || !canEdit(r, pc))
            continue;
        percentEdited(r, numericValue(copiedPercent_), currentPriceBasis() == CostBasis);
    }
}

// Returns true when the key was handled here and false to let the table handle it.
bool frmOrderCreator::tableKey(QKeyEvent *e)
{
    const QString text = e->text();
    // Delete is always consumed: in the ordered view the selected rows are set to 0 after a
    // confirmation and their order lines updated, stopping at the first write that fails; in the
    // favourites view it removes the favourite; elsewhere it does nothing.
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        if (currentView_ == 2) {
            const QVector<int> rows = table_->selectedSourceRows();
            if (rows.isEmpty())
                return true;
            if (MessageBox::show(this, QMessageBox::Question, QStringLiteral("Delete from order"),
                                 QStringLiteral("Delete the selected items from the order?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
                return true;
            for (int r : rows) {
                if (model_->isRowHidden(r))
                    continue;
                if (!setQuantity(r, 0))
                    break;
                table_->setCurrentCell(r, cNoReqd);
                AddToTheOrder();
            }
            // Filtering again drops the rows whose quantity is now 0.
            ShowProducts(2);
        } else if (currentView_ == 3) {
            DeleteFromFavourites();
        }
        return true;
    }
    // F4 opens the slider panel of the current cell, as its cell button does.
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
        const int c = table_->currentSourceColumn();
        if (c == cNoReqd)
            OpenQuantityPanel();
        else if (isPercentColumn(c))
            OpenPercentPanel();
        return true;
    }
    // Keys with Ctrl or Alt, and keys with no text, go to the table and the menu shortcuts.
    if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar ch = text.at(0);
    const int row = table_->currentSourceRow();
    const int c = table_->currentSourceColumn();
    if (ch == QLatin1Char('+')) {
        stepQuantity(1);
        return true;
    }
    if (ch == QLatin1Char('-')) {
        // In a percentage column a minus sign opens the editor with the key, so a negative value
        // can be typed; elsewhere minus lowers the quantity.
        if (isPercentColumn(c)) {
            // A negative percentage may be typed.
            HideSliderPanels();
            if (row >= 0)
                table_->startEdit(row, c, e);
            return true;
        }
        stepQuantity(-1);
        return true;
    }
    if (ch.isDigit()) {
        if (row < 0)
            return true;
        // A digit starts an edit in a price or percentage cell; in any other column it starts
        // editing the quantity of the same row.
        if (isPriceColumn(c) || isPercentColumn(c)) {
            table_->startEdit(row, c, e);
            placeCellButtons();
            return true;
        }
        HideSliderPanels();
        table_->startEdit(row, cNoReqd, e);
        placeCellButtons();
        return true;
    }
    if (ch.isLetter()) {
        letterJump(ch);
        return true;
    }
    return false;
}

void frmOrderCreator::stepQuantity(int delta)
{
    const int row = table_->currentSourceRow();
    if (row < 0)
        return;
    // The stored quantity is rounded to a whole number before stepping.
    const int q = int(std::nearbyint(model_->number(row, cNoReqd)));
    // A quantity of 0 is not stepped below zero; one at kMaxQuantity is not stepped up, with a
    // warning.
    if (delta < 0 && q <= 0)
        return;
    if (q + delta > kMaxQuantity) {
        MessageBox::warning(this, QString::fromLatin1(kQuantityCaption), quantityTooLargeText());
        return;
    }
    if (setQuantity(row, q + delta))
        AddToTheOrder();
}

void frmOrderCreator::letterJump(QChar letter)
{
    // The jump searches the code column when sorted by code, and the name column otherwise.
    const int textCol = currentSort_ == SortByCode ? cProductCode : cProductName;
    const QChar want = letter.toUpper();
    // The first shown row whose text starts with the letter, in either case, becomes current; with
    // no match the cell stays where it is.
    for (int vr = 0; vr < model_->shownRowCount(); ++vr) {
        const int r = model_->sourceRowOf(vr);
        const QString t = model_->rawText(r, textCol);
        if (!t.isEmpty() && t.at(0).toUpper() == want) {
            table_->setCurrentCell(r, cNoReqd);
            table_->scrollRowToTop(r);
            return;
        }
    }
}

// ---- Mouse, tip, panels ---------------------------------------------------------------------------

void frmOrderCreator::onMouseOverCell(int row, int c)
{
    if (row < 0 || c < 0) {
        lblCellTip->hide();
        panels_[0]->clear();
        return;
    }
    const QString key = model_->columnKey(c);
    int tipCol = c;
    // The tip shows the hovered cell only for category, name, article and size, or code; over any
    // other column it shows the row's product code.
    if (!(key == QLatin1String("Category") || key == QLatin1String("ProductName") || key == QLatin1String("Article&Size") ||
          key == QLatin1String("ProductCode")))
        tipCol = cProductCode;
    // When that column is hidden there is no cell to cover, so the text goes to the status panel
    // only.
    if (model_->isColumnHidden(tipCol)) {
        lblCellTip->hide();
        panels_[0]->setText(model_->rawText(row, tipCol));
        return;
    }
    const QString text = model_->rawText(row, tipCol);
    const QRect cell = table_->cellRect(row, tipCol);
    lblCellTip->setText(text);
    lblCellTip->setAlignment((tipCol == cProductCode ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    // The row is kept on the tip, so eventFilter knows which row a click on it meant.
    lblCellTip->setProperty("korRow", row);
    // The tip is at least as wide as the cell and grows to fit the whole text, so a cut-off name
    // can be read in full.
    const int w = std::max(cell.width(), lblCellTip->sizeHint().width());
    lblCellTip->setGeometry(cell.left(), cell.top(), w, cell.height());
    lblCellTip->show();
    lblCellTip->raise();
    panels_[0]->setText(text);
}

void frmOrderCreator::onTableRelease(Qt::MouseButton button, int row, int c, const QPoint &globalPos)
{
    lblCellTip->hide();
    // Only a right button on a row opens the context menu; any release hides the tip.
    if (button != Qt::RightButton || row < 0)
        return;
    QMenu menu(this);
    QAction *add = menu.addAction(QStringLiteral("&Add to favourites"), this, &frmOrderCreator::AddToFavourites);
    // Adding is offered outside the favourites view, deleting only inside it.
    add->setEnabled(currentView_ != 3);
    QAction *del = menu.addAction(QStringLiteral("&Delete from favourites"), this, &frmOrderCreator::DeleteFromFavourites);
    del->setEnabled(currentView_ == 3);
    menu.addAction(QStringLiteral("&Copy to clipboard"), this, &frmOrderCreator::CopyToClipboard);
    menu.exec(globalPos);
}

void frmOrderCreator::onCurrentCellChanged(int row, int c)
{
    QAction *copy = actions_.value(QStringLiteral("&Copy"));
    // Copy is only available on the current basis's percentage column.
    if (copy)
        copy->setEnabled(isPercentColumn(c));
    // Moving to another cell hides both slider panels; the cell buttons follow the row.
    if (pnlQuantity && (pnlQuantity->isVisible() || pnlPercent->isVisible()) &&
        (row != sliderRow_ || c != sliderCol_))
        HideSliderPanels();
    placeCellButtons();
}

bool frmOrderCreator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblCellTip && event->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(event);
        const int row = lblCellTip->property("korRow").toInt();
        if (m->button() == Qt::LeftButton) {
            if (m->modifiers() & Qt::ShiftModifier) {
                const int from = table_->currentSourceRow();
                // Shift extends the selection in view order between the current row and the tip's
                // row; a row not in the view gives a negative index, so the range starts at 0.
                const int a = std::min(model_->viewRowOf(from), model_->viewRowOf(row));
                const int b = std::max(model_->viewRowOf(from), model_->viewRowOf(row));
                for (int vr = std::max(0, a); vr <= b; ++vr)
                    table_->selectSourceRow(model_->sourceRowOf(vr), QItemSelectionModel::Select);
            } else if (m->modifiers() & Qt::ControlModifier) {
                table_->selectSourceRow(row, QItemSelectionModel::Toggle);
            } else {
                // A plain click moves to the tip's row and keeps the current column, or uses the
                // quantity column when there is none.
                int c = table_->currentSourceColumn();
                table_->setCurrentCell(row, c >= 0 ? c : cNoReqd);
            }
        }
        lblCellTip->hide();
        HidePanels();
        // A right click on the tip opens the same context menu as a right click on the table.
        if (m->button() == Qt::RightButton)
            onTableRelease(Qt::RightButton, row, cProductCode, m->globalPosition().toPoint());
        return true;
    }
    // Entering the status bar clears the hover text left by a tool or a cell.
    if (watched == statusBar() && event->type() == QEvent::Enter)
        panels_[0]->clear();
    return QMainWindow::eventFilter(watched, event);
}

void frmOrderCreator::CopyToClipboard()
{
    // Copies the selected rows as text, with the headings of the shown columns in display order;
    // nothing is copied without a selection.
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
    // The clipboard is cleared before the text is set.
    cb->clear();
    cb->setText(clipboardText(headings, cells));
}

void frmOrderCreator::ShowProductNamesList()
{
    const QRect tr = table_->geometry();
    // The panel is placed over the table each time it opens, so it follows resizes made while it
    // was hidden.
    pnlProductNames->setGeometry(tr.left() + twipsToPixelsX(1000), tr.top(), twipsToPixelsX(4000), tr.height());
    pnlProductNames->show();
    pnlProductNames->raise();
    lstProductNames->setFocus();
}

void frmOrderCreator::HidePanels()
{
    pnlProductNames->hide();
    if (pnlFavourites)
        pnlFavourites->hide();
    HideSliderPanels();
}

void frmOrderCreator::ShowProductPicture()
{
    QListWidgetItem *item = lstProductNames->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    // The last shown row whose product name matches the selected name becomes current and scrolls
    // to the top; a name with no shown row leaves the table as it is.
    int last = -1;
    for (int vr = 0; vr < model_->shownRowCount(); ++vr) {
        const int r = model_->sourceRowOf(vr);
        if (model_->rawText(r, cProductName) == name)
            last = r;
    }
    if (last < 0)
        return;
    table_->setCurrentCell(last, cNoReqd);
    table_->scrollRowToTop(last);
}

// ---- Windows -----------------------------------------------------------------------------------------

void frmOrderCreator::ArrangeWindows()
{
    // The work area comes from the settings when it has a width, and from the screen otherwise;
    // both are in twips.
    const WorkArea wa = settings().workArea.width > 0 ? settings().workArea : screenWorkArea();
    order_->show();
    // Minimized or maximized windows are restored first, since their geometry cannot be set.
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
    // The creator takes the top 60% and the order window the rest. With a 600 px work area the
    // creator gets 360 px and the order window 240 px, each less the title frame measured on the
    // creator, but never less than its minimum size.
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
    // bEnd tells closeEvent to end the program instead of returning to the launcher; a refused
    // close clears it again.
    bEnd = true;
    if (!close())
        bEnd = false;
}

void frmOrderCreator::closeEvent(QCloseEvent *event)
{
    // closing_ lets a second close (for example one caused by the order window or the launcher)
    // through without prompts or writes.
    if (closing_) {
        event->accept();
        return;
    }
    if (currentOrder().bOrderChanged) {
        const auto answer = MessageBox::show(this, QMessageBox::Question, QStringLiteral("Save order?"),
                                             QStringLiteral("Do you want to save changes to the order?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel keeps the creator open and cancels any exit to system.
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            bEnd = false;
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
            // Every open change level is committed, so price changes are stored on close without a
            // question.
            while (scope_->depth() > 0)
                scope_->commit();
        } catch (const db::DbError &e) {
            // Closing now would throw the price changes away: the creator stays open with them
            // pending, and the next close (or Save Price Changes) stores them.
            qCWarning(korCreator) << "price changes not stored on close:" << e.message();
            MessageBox::critical(this, QStringLiteral("Product Sales Order Creator"),
                                 writeFailureText(e) + QStringLiteral("\n\nThe Sales Order Creator stays open with "
                                                                     "your price changes."));
            event->ignore();
            bEnd = false;
            return;
        }
        scope_.reset();
    }
    // From here on the close cannot fail; the order window's bClosing lets it close without its
    // own checks.
    closing_ = true;
    if (order_) {
        order_->bClosing = true;
        order_->close();
    }
    cnnMain.close();
    event->accept();
    // bEnd is read and cleared before the launcher or the program is closed, so a later close
    // starts clean.
    const bool end = bEnd;
    bEnd = false;
    // Ending closes the launcher if there is one, or else calls the exit hook, or else ends the
    // event loop; a plain close brings the launcher back to the front.
    if (end) {
        if (launcher_)
            launcher_->close();
        else if (g_exit)
            g_exit();
        else
            QCoreApplication::exit(0);
    } else if (launcher_) {
        launcher_->showNormal();
        launcher_->raise();
        launcher_->activateWindow();
    }
}

frmOrderCreator *OpenOrderCreator(QWidget *launcher)
{
    // open() must succeed before the window is shown; a creator that fails is deleted and null is
    // returned.
    auto *creator = new frmOrderCreator(launcher);
    if (!creator->open()) {
        delete creator;
        return nullptr;
    }
    creator->showMaximized();
    // Pending events are processed so that the maximized geometry is in place before
    // ArrangeWindows restores and places both windows.
    doEvents();
    creator->ArrangeWindows();
    return creator;
}

}  // namespace kor
