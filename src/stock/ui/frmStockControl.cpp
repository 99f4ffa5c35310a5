/*
 * A modal window over the stock table that keeps its edits within one level of the creator's
 * change scope. prepare opens that level and loads the first view, and the table sends every edit
 * through the window as its edit store (editable, acceptsEdit, writeEdit). Those edits are written
 * on Update, or after a question before a view change, a retrieved order or a close. dirty_ marks
 * edits not yet written, guard_ makes the button and box handlers return while code sets those
 * controls, and level_ holds the depth of the window's level. renewLevel commits that level and
 * opens a fresh one after a write or a retrieved order; endLevel rolls back what is pending when
 * the window goes.
 */
#include "stock/ui/frmStockControl.h"

#include "appearance/StartupPreferences.h"
#include "data/BusyPointer.h"
#include "data/ChangeScope.h"
#include "data/Database.h"
#include "data/NumericValue.h"
#include "data/Settings.h"
#include "find/ui/FilterBox.h"
#include "find/ui/frmFind.h"
#include "find/ui/frmRestrictTable.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "savedorders/ui/frmRetrieveOrder.h"
#include "table/TableStyle.h"
#include "table/ui/KorTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(korStock, "kor.stock")

namespace kor::stock {

namespace {

const char *kCaption = "Stock Control";
// The window's least size, in twips, turned to pixels in the constructor.
constexpr int kMinWidthTwips = 10000, kMinHeightTwips = 4000;
// The table's edge is 60 twips from the window's left edge and 120 twips above the buttons; the
// buttons sit 10 twips above the bottom.
constexpr int kTableLeftTwips = 60, kTableBelowTwips = 120, kButtonsAboveTwips = 10;
// What the column widths leave of the table's width.
constexpr int kWidthMarginTwips = 300;
// The height of the header row, tall enough for the two-line headings.
constexpr int kHeaderRowTwips = 500;

// twipsToPixelsX(1440) is the pixels in an inch, so at 96 pixels an inch 960 pixels give 14400
// twips; max(1, ...) keeps a zero from dividing.
int twipsFromPixelsX(int px) { return int(qint64(px) * 1440 / std::max(1, twipsToPixelsX(1440))); }

}  // namespace

QString saveChangesText()
{
    return QStringLiteral("Do You want to update your changes?\n"
                          "\tYes    - Save changes.\n"
                          "\tNo     - Do not save changes.\n"
                          "\tCancel - Do not save or move to the other option.");
}

frmStockControl::frmStockControl(ChangeScope &scope, OrderCreatorLink &creator, QWidget *parent)
    : QDialog(parent), scope_(scope), creator_(creator), model_(new KorTableModel(this)),
      stock_(*model_, scope.connection())
{
    setObjectName(QStringLiteral("frmStockControl"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setMinimumSize(twipsToPixelsX(kMinWidthTwips), twipsToPixelsY(kMinHeightTwips));
    model_->setLocale(QLocale());
    buildWindow();
}

// After a close through reject, endLevel has already set level_ to -1, so this call returns at
// once.
frmStockControl::~frmStockControl()
{
    // A window that goes away without closing keeps nothing of its level.
    endLevel();
}

void frmStockControl::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixelsX(kTableLeftTwips), 6, twipsToPixelsX(kTableLeftTwips),
                               twipsToPixelsY(kButtonsAboveTwips));
    auto *top = new QHBoxLayout;
    const char *captions[4] = {"&All Products", "Or&dered Products", "Fa&vourites", "Restrict Ta&ble"};
    // The index of each option button is the int value of its StockView, which ChooseView and
    // selectViewButton rely on.
    for (int v = 0; v < 4; ++v) {
        auto *o = new QRadioButton(QString::fromLatin1(captions[v]), this);
        o->setObjectName(QStringLiteral("optView%1").arg(v));
        top->addWidget(o);
        optView[size_t(v)] = o;
        connect(o, &QRadioButton::clicked, this, [this, v] { ChooseView(StockView(v)); });
    }
    optView[0]->setChecked(true);
    // Ordered Products stays disabled until RetrieveOrder has an order to show.
    optView[size_t(StockView::OrderedProducts)]->setEnabled(false);
    top->addSpacing(20);
    chkMinStock = new QCheckBox(QStringLiteral("Show Min &Stock "), this);
    chkMinStock->setObjectName(QStringLiteral("chkMinStock"));
    chkWarnings = new QCheckBox(QStringLiteral("Show &Warnings"), this);
    chkWarnings->setObjectName(QStringLiteral("chkWarnings"));
    // The handlers flip their own state rather than reading the box, and set the box back under
    // guard_.
    connect(chkMinStock, &QCheckBox::clicked, this, &frmStockControl::ToggleMinimum);
    connect(chkWarnings, &QCheckBox::clicked, this, &frmStockControl::ToggleWarnings);
    top->addWidget(chkMinStock);
    top->addWidget(chkWarnings);
    top->addStretch(1);
    layout->addLayout(top);

    vsFlexStock = new KorTableView(this);
    vsFlexStock->setObjectName(QStringLiteral("vsFlexStock"));
    vsFlexStock->setAccessibleName(QStringLiteral("Stock"));
    vsFlexStock->setTableModel(model_);
    const SettingsRecord &s = settings();
    vsFlexStock->setMinimumRowHeight(minimumRowHeightTwips(s));
    vsFlexStock->applyTableStyle(tableStyleFromSettings(s));
    vsFlexStock->setHeaderHeightTwips(kHeaderRowTwips);
    // Characters that stockKeyAccepted refuses are dropped from the editor with a beep.
    vsFlexStock->editKeyFilter = [](int, QChar ch) {
        if (stockKeyAccepted(ch))
            return true;
        QApplication::beep();
        return false;
    };
    // The window answers the model's edit questions through editable, acceptsEdit and writeEdit.
    model_->setEditStore(this);
    vsFlexStock->keyHandler = [this](QKeyEvent *e) { return tableKey(e); };

    filter_ = new FilterBox(*vsFlexStock, this);
    top->addWidget(filter_);
    layout->addWidget(vsFlexStock, 1);
    layout->addSpacing(twipsToPixelsY(kTableBelowTwips));

    auto button = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // None of the buttons becomes the dialog's default when it takes focus.
        b->setAutoDefault(false);
        return b;
    };
    cmdRetrieve = button("cmdRetrieve", QStringLiteral("&Retrieve Order"), QStringLiteral("retrieve  past order details"));
    cmdFind = button("cmdFind", QStringLiteral("&Find"), QStringLiteral("Find a product"));
    cmdUpdate = button("cmdUpdate", QStringLiteral("&Update"), QStringLiteral("Update and SAVE all changes since last update"));
    cmdClose = button("cmdClose", QStringLiteral("&Close"),
                      QStringLiteral("Close and DO NOT save any changes since last update"));
    connect(cmdRetrieve, &QPushButton::clicked, this, &frmStockControl::RetrieveOrder);
    connect(cmdFind, &QPushButton::clicked, this, &frmStockControl::Find);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmStockControl::Update);
    // Close goes through reject, the same path as Escape and the title bar's close.
    connect(cmdClose, &QPushButton::clicked, this, &frmStockControl::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdRetrieve);
    buttons->addWidget(cmdFind);
    buttons->addStretch(1);
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
}

bool frmStockControl::prepare()
{
    const SettingsRecord &s = settings();
    showMinimum_ = s.ShowMinStock;
    showWarnings_ = s.ShowStockWarnings;
    columnFlags_ = stockColumnFlags(s, showMinimum_);
    currentView_ = StockView::None;
    dirty_ = false;
    // A level that cannot be opened ends prepare with false, and ShowStockControl then does not
    // show the window.
    try {
        scope_.begin();
        // levelOpen compares this depth with the scope's, so a level opened or closed by others is
        // not mistaken for this one.
        level_ = scope_.depth();
    } catch (const db::DbError &e) {
        qCWarning(korStock) << "stock control level not opened:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption), openErrorText(e));
        return false;
    }
    // A setting of 1 starts the window in Favourites; any other value starts it in All Products.
    if (s.ListBoxVisible == 1) {
        currentView_ = StockView::Favourites;
        selectViewButton(StockView::Favourites);
    } else {
        currentView_ = StockView::AllProducts;
    }
    loadView(currentView_);
    // guard_ keeps the handlers from flipping the states just read from the settings.
    guard_ = true;
    chkMinStock->setChecked(showMinimum_);
    chkWarnings->setChecked(showWarnings_);
    guard_ = false;
    vsFlexStock->setFocus();
    return true;
}

// ---- The window's level of the creator's changes ------------------------------------------------

bool frmStockControl::levelOpen() const { return level_ > 0 && scope_.depth() == level_; }

void frmStockControl::renewLevel()
{
    try {
        // After a failed begin, level_ is -1, so no commit is tried, but begin is tried again
        // below.
        if (levelOpen())
            scope_.commit();
    } catch (const db::DbError &e) {
        // The level stays open with its changes pending: they are still undoable and the next
        // commit stores them.
        qCWarning(korStock) << "stock control level not committed:" << e.message();
        return;
    }
    try {
        scope_.begin();
        level_ = scope_.depth();
    } catch (const db::DbError &e) {
        qCWarning(korStock) << "stock control level not opened again:" << e.message();
        // With level_ at -1, levelOpen is false and endLevel leaves the scope alone.
        level_ = -1;
    }
}

void frmStockControl::endLevel()
{
    // A level never opened, or no longer at its depth, is not touched.
    if (!levelOpen()) {
        level_ = -1;
        return;
    }
    // level_ is cleared before trying, so the destructor does not try a second time after a failed
    // close.
    level_ = -1;
    try {
        if (scope_.hasChanges())
            scope_.rollback();
        else
            scope_.commit();  // nothing to undo: the level only goes
        return;
    } catch (const db::DbError &e) {
        qCWarning(korStock) << "stock control level not rolled back:" << e.message();
    }
    // What the level holds stays among the creator's changes, which its Undo takes back.
    try {
        // Committing merges the level into the one below when the rollback failed.
        scope_.commit();
    } catch (const db::DbError &e) {
        qCWarning(korStock) << "stock control level left open:" << e.message();
    }
}

// ---- Views ------------------------------------------------------------------------------------------

void frmStockControl::selectViewButton(StockView view)
{
    // guard_ makes ChooseView return at once if setting the button reaches it.
    guard_ = true;
    if (view != StockView::None)
        optView[size_t(int(view))]->setChecked(true);
    guard_ = false;
}

void frmStockControl::loadView(StockView view)
{
    BusyPointer busy;
    // Redrawing is off while the rows and columns are rebuilt, and turned on again on both paths.
    model_->setRedraw(false);
    try {
        stock_.load(view, retrievedOrder_);
    } catch (const db::DbError &e) {
        model_->setRedraw(true);
        qCWarning(korStock) << "stock view unreadable:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The stock could not be read.\n") + openErrorText(e));
        return;
    }
    // The load rebuilt every column, so visibility and warning colours are put back.
    columnFlags_.minimumStock = showMinimum_;
    stock_.applyColumnFlags(columnFlags_);
    if (showWarnings_)
        stock_.colourWarnings(true);
    model_->setRedraw(true);
    // The filter is applied again to the new rows before the columns are fitted.
    filter_->reapply();
    refitColumns();
    // sourceRowOf(0) is the first row shown, or negative when none is; the cursor goes to its
    // stock on hand cell.
    const int first = model_->sourceRowOf(0);
    if (first >= 0)
        vsFlexStock->setCurrentCell(first, stock_.columns().stockOnHand);
}

void frmStockControl::ChooseView(StockView view)
{
    if (guard_)
        return;
    // An edit still open is committed first, so dirty_ counts it.
    vsFlexStock->finishEdit(true);
    if (dirty_ && !askSaveChanges()) {
        // Cancel or a failed write puts the option button back on the view still shown.
        selectViewButton(currentView_);
        return;
    }
    dirty_ = false;
    currentView_ = view;
    // Restrict Table does not reload: it opens the restrict window over the rows already shown.
    if (view == StockView::RestrictTable)
        ShowRestrictTable(*vsFlexStock, this);
    else
        loadView(view);
    if (showWarnings_)
        stock_.colourWarnings(true);
}

void frmStockControl::RetrieveOrder()
{
    vsFlexStock->finishEdit(true);
    if (dirty_ && !askSaveChanges())
        return;
    const qint32 orderId = RetrieveOrderID(creator_, this);
    // A negative ID means no order was picked, and the view stays as it was.
    if (orderId < 0)
        return;
    // Picking an order emptied the creator's current order on its connection: that belongs to
    // the creator's changes, not to this window's, so closing the window does not bring the old
    // quantities back beside an empty order window.
    renewLevel();
    retrievedOrder_ = orderId;
    // The ordered view lists every item of the order: a filter typed for another view would
    // leave some of them out.
    filter_->edit()->clear();
    optView[size_t(StockView::OrderedProducts)]->setEnabled(true);
    selectViewButton(StockView::OrderedProducts);
    currentView_ = StockView::OrderedProducts;
    loadView(StockView::OrderedProducts);
}

void frmStockControl::Find()
{
    // A product the filter box hides is shown by clearing the box; one the restrict window hides
    // is said to be there.
    ShowFind(*vsFlexStock, FindType::ProductCode, this, [this](int row) {
        // An empty text means the found row was already shown and nothing more is said.
        if (!model_->isRowFilteredOut(row))
            return QString();
        filter_->edit()->clear();
        return QStringLiteral("The table hid the found item, so the filter was cleared.");
    });
}

void frmStockControl::ToggleMinimum()
{
    if (guard_)
        return;
    showMinimum_ = !showMinimum_;
    columnFlags_.minimumStock = showMinimum_;
    stock_.applyColumnFlags(columnFlags_);
    guard_ = true;
    chkMinStock->setChecked(showMinimum_);
    guard_ = false;
    // Showing or hiding the minimum changes the widths the other columns share.
    refitColumns();
}

void frmStockControl::ToggleWarnings()
{
    if (guard_)
        return;
    showWarnings_ = !showWarnings_;
    // With the box turned off, the pass clears every mark.
    stock_.colourWarnings(showWarnings_);
    guard_ = true;
    chkWarnings->setChecked(showWarnings_);
    guard_ = false;
}

// ---- Editing -------------------------------------------------------------------------------------

bool frmStockControl::tableKey(QKeyEvent *e)
{
    // A digit or a full stop typed on a stock cell starts editing it with that character.
    const QString text = e->text();
    // Empty text, Ctrl or Alt chords and refused characters return false, so the view handles the
    // key itself.
    if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !stockKeyAccepted(text.at(0)))
        return false;
    const int row = vsFlexStock->currentSourceRow();
    const int c = vsFlexStock->currentSourceColumn();
    if (row < 0 || !stock_.isEditable(c))
        return false;
    // The key event goes with the edit, so the typed character becomes its first.
    return vsFlexStock->startEdit(row, c, e);
}

bool frmStockControl::editable(int, int col) const { return stock_.isEditable(col); }

bool frmStockControl::acceptsEdit(int, int, const QString &text)
{
    // A figure such as "12,5" gets a message here and the edit is refused.
    const std::optional<QString> refusal = typedNumberRefusal(text);
    if (refusal)
        MessageBox::warning(this, QString::fromLatin1(kTypedNumberCaption), *refusal);
    return !refusal;
}

EditWrite frmStockControl::writeEdit(int row, int col, const QString &text)
{
    stock_.edited(row, col, text);
    dirty_ = true;
    // An edit can move a stock figure across its minimum, so the warnings are coloured again.
    if (showWarnings_)
        stock_.colourWarnings(true);
    return EditWrite::WrittenShown;
}

// ---- Writing -------------------------------------------------------------------------------------

bool frmStockControl::askSaveChanges()
{
    // Yes returns the write's result; Cancel and any other answer return false and change nothing.
    switch (MessageBox::show(this, QMessageBox::NoIcon, QString::fromLatin1(kSaveChangesCaption), saveChangesText(),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return writeChanges();
    case QMessageBox::No:
        // Never written: the rows no longer count as changed.
        stock_.forgetChanges();
        dirty_ = false;
        return true;
    default:
        return false;
    }
}

bool frmStockControl::writeChanges()
{
    StockTable::WriteOutcome outcome;
    {
        BusyPointer busy;
        try {
            // The busy pointer ends with this block, before any message is shown.
            outcome = stock_.writeChangedRows();
        } catch (const db::DbError &e) {
            qCWarning(korStock) << "stock not written:" << e.message();
            MessageBox::critical(this, QString::fromLatin1(kCaption), writeFailureText(e));
            // On a failed write the edits and dirty_ stay, so they can be written again.
            return false;
        }
    }
    if (outcome.refusedRow >= 0) {
        // The refused row's product code names it in the message.
        const QString code = model_->rawText(outcome.refusedRow, stock_.columns().productCode);
        MessageBox::critical(this, QString::fromLatin1(kCaption),
                             QStringLiteral("The stock figures of %1 are too large to be stored.\n\n"
                                            "Your changes were not saved.")
                                 .arg(code));
        return false;
    }
    stock_.forgetChanges();
    dirty_ = false;
    // Only a write of at least one row counts for ShowStockControl's result.
    if (outcome.rowsWritten > 0)
        stockWritten_ = true;
    // Committing the level keeps the rows just written from the rollback a later close would make.
    renewLevel();
    return true;
}

void frmStockControl::Update()
{
    // A busy file is waited for once in the whole Update, however many statements it runs.
    db::OneBusyWait oneWait(scope_.connection());
    vsFlexStock->finishEdit(true);
    // A failed write leaves the view as it is.
    if (dirty_ && !writeChanges())
        return;  // the edits stay on the screen; the user was told why
    dirty_ = false;
    renewLevel();
    // Views go by the checked button; Restrict Table or Ordered Products falls back to All
    // Products when no order was retrieved, and otherwise to Ordered Products.
    StockView view = StockView::OrderedProducts;
    if (optView[size_t(StockView::AllProducts)]->isChecked())
        view = StockView::AllProducts;
    else if (optView[size_t(StockView::Favourites)]->isChecked())
        view = StockView::Favourites;
    else if (retrievedOrder_ <= 0)
        view = StockView::AllProducts;  // a restricted table with no order to fall back on
    selectViewButton(view);
    currentView_ = view;
    loadView(view);
}

void frmStockControl::reject()
{
    // Once closing has begun, a further reject closes at once without asking again.
    if (closing_) {
        QDialog::reject();
        return;
    }
    db::OneBusyWait oneWait(scope_.connection());
    vsFlexStock->finishEdit(true);
    // Cancel or a failed write keeps the window open.
    if (dirty_ && !askSaveChanges())
        return;
    closing_ = true;
    endLevel();
    QDialog::reject();
}

// ---- Layout --------------------------------------------------------------------------------------

void frmStockControl::refitColumns()
{
    // The table's width in twips less the margin, never under 1000 twips, is shared among the
    // columns.
    vsFlexStock->fitColumns(std::max(1000, twipsFromPixelsX(vsFlexStock->width()) - kWidthMarginTwips));
}

void frmStockControl::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A minimised window is not refitted; the resize on restoring it refits.
    if (!isMinimized())
        refitColumns();
}

bool ShowStockControl(ChangeScope &scope, OrderCreatorLink &creator, QWidget *parent)
{
    frmStockControl dlg(scope, creator, parent);
    // A failed prepare has already shown why, and the window is never shown.
    if (!dlg.prepare())
        return false;
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
    // True only when some Update or save answer wrote at least one row, however the window was
    // closed.
    return dlg.stockWritten();
}

}  // namespace kor::stock

#include "moc_frmStockControl.cpp"
