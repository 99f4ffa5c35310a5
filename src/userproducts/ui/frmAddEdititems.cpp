/*
 * Lists every user-defined item in the sort given by the creator and adds, changes and deletes
 * them through frmEditItem and the item store, all inside one change level on the creator's scope.
 * The constructor builds the table and buttons and reads the list once; exec opens the level, OK
 * commits it and Cancel, Esc or destroying the window roll it back, with levelOpen_ recording
 * whether a level is still open. Each stored change rereads or trims the bound table model and
 * sets bPricesUpdated. Without exec no level is opened, so OK and Cancel only close the window.
 */
#include "userproducts/ui/frmAddEdititems.h"

#include "data/ChangeScope.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"
#include "userproducts/ui/frmEditItem.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kor {

using namespace userproducts;

namespace {

const char *kAddEditCaption = "Add/Edit User Defined Items";

// Converts a width in pixels back to twips by scaling with the pixels per inch that
// twipsToPixelsX(1440) yields; when that is 96, 480 px gives 480 * 1440 / 96 = 7200 twips. The
// qint64 keeps px * 1440 from overflowing, and std::max keeps the divisor at least 1.
int twipsFromPixelsX(int px) { return int(qint64(px) * 1440 / std::max(1, twipsToPixelsX(1440))); }

}  // namespace

frmAddEdititems::frmAddEdititems(db::Connection &cnnMain, ChangeScope &scope, const QString &sOrderBYStr,
                                 QWidget *parent)
    : QDialog(parent), cnn_(cnnMain), scope_(scope), sOrderBYStr_(sOrderBYStr), store_(cnnMain),
      model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmAddEdititems"));
    setWindowTitle(QString::fromLatin1(kAddEditCaption));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The window is never smaller than 6000 twips square, taken separately for each axis.
    setMinimumSize(twipsToPixelsX(6000), twipsToPixelsY(6000));
    model_->setLocale(QLocale());

    const SettingsRecord &s = settings();
    vsFlexGrdUDItems = new KorTableView(this);
    vsFlexGrdUDItems->setObjectName(QStringLiteral("vsFlexGrdUDItems"));
    vsFlexGrdUDItems->setAccessibleName(QStringLiteral("User Defined Items"));
    vsFlexGrdUDItems->setTableModel(model_);
    // A small row height in the settings passes 0 here; otherwise 400 is passed.
    vsFlexGrdUDItems->applyLook(tableLookFromSettings(s, palette()), s.RowHeightSmall ? 0 : 400, 2);
    // Lets eventFilter see the viewport's resizes so the columns are refitted to the new width.
    vsFlexGrdUDItems->viewport()->installEventFilter(this);

    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the list (it edits the current item), never to a button.
    for (QPushButton *b : {cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAddEdititems::AddItem);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAddEdititems::EditItem);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAddEdititems::DeleteItems);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddEdititems::OkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddEdititems::reject);

    // The table 50 twips from the top and the sides and 150 above the buttons, which sit
    // centred 50 twips above the bottom.
    auto *main = new QVBoxLayout(this);
    const int x = twipsToPixelsX(50), y = twipsToPixelsY(50);
    main->setContentsMargins(x, y, x, y);
    main->setSpacing(twipsToPixelsY(150));
    main->addWidget(vsFlexGrdUDItems, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    main->addLayout(buttons);

    // Returning true consumes the key; false leaves it to the table, so Ctrl and Alt combinations
    // always keep the table's own handling.
    vsFlexGrdUDItems->keyHandler = [this](QKeyEvent *e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            EditItem();
            return true;
        }
        if (e->key() == Qt::Key_Delete) {
            DeleteItems();
            return true;
        }
        return false;
    };
    // A double click outside any cell gives an invalid index and does nothing.
    connect(vsFlexGrdUDItems, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            EditItem();
    });

    // The list is read before exec, so a failed read is reported while the window is still being
    // built.
    loadList();
}

frmAddEdititems::~frmAddEdititems()
{
    // A window that goes away without closing keeps nothing it did.
    if (levelOpen_) {
        try {
            // Reached when the window is destroyed without OK or Cancel having closed the level; a
            // failure here can only be logged.
            scope_.rollback();
        } catch (const db::DbError &e) {
            qCWarning(korUserProducts) << "changes of the window not undone:" << e.message();
        }
    }
}

int frmAddEdititems::exec()
{
    try {
        // When the level cannot be opened, levelOpen_ stays false and the window never shows.
        scope_.begin();
    } catch (const db::DbError &e) {
        qCWarning(korUserProducts) << "change level not opened:" << e.message();
        MessageBox::critical(parentWidget(), QString::fromLatin1(kAddEditCaption), writeFailureText(e));
        return QDialog::Rejected;
    }
    levelOpen_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    vsFlexGrdUDItems->setFocus();
    return QDialog::exec();
}

bool frmAddEdititems::loadList()
{
    // Redraw stays off while the model is unbound and rebound, and it is turned back on in both
    // the failure path and the success path.
    model_->setRedraw(false);
    model_->unbind();
    // Reset before the read, so a failed read leaves the columns unresolved; makeRowCurrent and
    // the delete question then skip the code column.
    cols_ = {};
    try {
        db::Statement st(cnn_, userItemsQuery(sOrderBYStr_));
        model_->bind(st, userItemNumberFields());
    } catch (const db::DbError &e) {
        model_->setRedraw(true);
        qCWarning(korUserProducts) << "list not read:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kAddEditCaption),
                             QStringLiteral("The user defined items could not be read.\n") + openErrorText(e));
        return false;
    }
    cols_ = userItemColumns(*model_);
    arrangeUserItemsList(*model_, settings());
    model_->setRedraw(true);
    refitTable();
    // Each successful read makes the first row current; callers that want another row set it
    // afterwards.
    makeRowCurrent(0);
    return true;
}

void frmAddEdititems::refitTable()
{
    // Fits the columns to the viewport's width in twips, never less than 1000.
    vsFlexGrdUDItems->fitColumns(std::max(1000, twipsFromPixelsX(vsFlexGrdUDItems->viewport()->width())));
}

bool frmAddEdititems::eventFilter(QObject *watched, QEvent *event)
{
    // The columns share the list's width whenever it changes.
    if (watched == vsFlexGrdUDItems->viewport() && event->type() == QEvent::Resize)
        refitTable();
    return QDialog::eventFilter(watched, event);
}

void frmAddEdititems::makeRowCurrent(int row)
{
    const int code = cols_.productCode;
    // Does nothing for rows out of range, on an empty list, or when the code column was not
    // resolved.
    if (row < 0 || row >= model_->count() || code < 0)
        return;
    vsFlexGrdUDItems->setCurrentCell(row, code);
    vsFlexGrdUDItems->scrollTo(vsFlexGrdUDItems->currentIndex());
}

bool frmAddEdititems::runItemWindow(bool adding)
{
    // The item window works on the same store, and so on the same connection and change level, as
    // this window.
    frmEditItem item(store_, this);
    item.cancelPressed = false;
    // Reads the current row: for an add this is the placeholder row that AddItem appended just
    // before.
    item.Setup(adding, userItemOfRow(*model_, cols_, vsFlexGrdUDItems->currentSourceRow()));
    emit itemWindowOpening(&item);
    item.exec();
    // frmEditItem sets cancelPressed to false only on a successful OK; Cancel and Esc set it back
    // to true.
    return !item.cancelPressed;
}

void frmAddEdititems::AddItem()
{
    const int remembered = vsFlexGrdUDItems->currentSourceRow();
    // A placeholder row carrying the new-item code, so the item window has a row to read; it is
    // removed again on Cancel.
    const int row = model_->appendRow();
    const int code = cols_.productCode;
    if (code >= 0)
        model_->setText(row, code, newItemCode());
    makeRowCurrent(row);
    if (!runItemWindow(true)) {
        model_->removeSourceRow(row);
    } else {
        bPricesUpdated = true;
        // The reread places the stored item by the sort, which may not match the placeholder's
        // position.
        loadList();
    }
    // The earlier current row is restored by index after the reread: if it was 3 and 10 rows are
    // listed, row 3 becomes current again. When nothing was current, the first row stays current.
    if (remembered >= 0 && remembered < model_->count())
        makeRowCurrent(remembered);
    vsFlexGrdUDItems->setFocus();
}

void frmAddEdititems::EditItem()
{
    const int row = vsFlexGrdUDItems->currentSourceRow();
    // With no current row, for example on an empty list, Edit and Enter add an item instead.
    if (row < 0 || row >= model_->count()) {
        AddItem();
        return;
    }
    if (!runItemWindow(false))
        return;
    loadList();
    // Reselects the same index, which after the reread may hold a different item if the sort moved
    // the edited one.
    makeRowCurrent(row);
    bPricesUpdated = true;
}

void frmAddEdititems::DeleteItems()
{
    QVector<int> rows = vsFlexGrdUDItems->selectedSourceRows();
    if (rows.isEmpty())
        return;
    // Ascending order gives rows.first() as the lowest row for the question and for the new
    // current row, and lets the reverse loops run from the highest row down.
    std::sort(rows.begin(), rows.end());
    // An item on the current order stays: its order line would outlive it, and a saved order
    // would come back without it.
    const QStringList ordered = orderedCodesOfRows(*model_, cols_, rows);
    if (!ordered.isEmpty()) {
        MessageBox::show(this, QMessageBox::Information, QString::fromLatin1(kDeleteCaption),
                         orderedItemsNotDeletedText(ordered));
        return;
    }
    const int code = cols_.productCode;
    // The question gets the number of rows and the code of the first one; that code is empty when
    // the code column is unresolved.
    const QString question = deleteQuestion(int(rows.size()), code >= 0 ? model_->rawText(rows.first(), code) : QString());
    if (MessageBox::show(this, QMessageBox::Question, QString::fromLatin1(kDeleteCaption), question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // From the last row to the first, all or none: a delete that fails leaves every item listed.
    QVector<qint64> itemIds;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        itemIds << userItemOfRow(*model_, cols_, *it).itemId;
    try {
        store_.remove(itemIds);
    } catch (const db::DbError &e) {
        qCWarning(korUserProducts) << "items not deleted:" << e.message();
        MessageBox::critical(this, QString::fromLatin1(kAddEditCaption), writeFailureText(e));
        return;
    }
    bPricesUpdated = true;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        model_->removeSourceRow(*it);
    // The row after the deleted block becomes current, or else the last one: deleting {4, 5} of 6
    // leaves 4 rows, so row 3 becomes current.
    const int first = rows.first();
    if (first < model_->count())
        makeRowCurrent(first);
    else if (model_->count() > 0)
        makeRowCurrent(model_->count() - 1);
}

void frmAddEdititems::OkClicked()
{
    if (levelOpen_) {
        db::OneBusyWait oneWait(scope_.connection());
        // Every add, edit and delete that reached the file counts when the journal cannot say.
        changesKept_ = bPricesUpdated;
        try {
            changesKept_ = scope_.hasChanges();
        } catch (const db::DbError &e) {
            qCWarning(korUserProducts) << "changes of the window not counted:" << e.message();
        }
        try {
            scope_.commit();
        } catch (const db::DbError &e) {
            qCWarning(korUserProducts) << "changes of the window not kept:" << e.message();
            MessageBox::critical(this, QString::fromLatin1(kAddEditCaption), writeFailureText(e));
            // The level stays open and the window stays up, so OK can be pressed again or Cancel
            // can undo the changes.
            return;
        }
        levelOpen_ = false;
    }
    accept();
}

void frmAddEdititems::reject()
{
    // Cancel, Esc and the close box all pass through this override.
    if (levelOpen_) {
        db::OneBusyWait oneWait(scope_.connection());
        try {
            scope_.rollback();
        } catch (const db::DbError &e) {
            // The window stays open with its changes: Cancel can be tried again, or OK keeps them.
            qCWarning(korUserProducts) << "changes of the window not undone:" << e.message();
            MessageBox::critical(this, QString::fromLatin1(kAddEditCaption),
                                 undoFailureText(e) +
                                     QStringLiteral(" They stay in this window: press Cancel again in a moment to undo "
                                                    "them, or OK to keep them."));
            return;
        }
        levelOpen_ = false;
    }
    QDialog::reject();
}

}  // namespace kor

#include "moc_frmAddEdititems.cpp"
