/*
 * Lists the saved orders in a sortable table and lets the user retrieve one into the current order
 * or delete one; in pick mode it only returns the chosen id. The constructor builds the model from
 * kColumns, then the view, the buttons and the key, double-click and heading-click handlers, and
 * loadList fills the rows from the database and selects the first one. Each action works on the
 * one selected source row, which orderIdOfRow turns into an OrderID through the hidden ListOrderID
 * column. RetrieveOrder empties the current order through the creator link before loadOrder hands
 * it the saved lines, and DeleteOrder removes the database row first and the list row after it.
 */
#include "savedorders/ui/frmRetrieveOrder.h"

#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "orders/Order.h"
#include "savedorders/SavedOrders.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace kor {

namespace {

// One list column: its model key, its heading (lines split at '\n'), its minimum width and whether
// its cells are centred.
struct ListColumn {
    const char *key;
    const char *heading;
    int width;  // twips; 0: sized to the content
    bool centred;
};

// The list's columns, made in this order from kColumns below.
enum ListColumnIndex : int {
    ListOrderID,  // the saved order's id, kept as a number beside the row
    ListOrderNo,
    ListOrderDate,
    ListLastModified,
    ListPrinted,
    ListEmailed,
    ListToPDF,
    ListComments,
    ListColumnCount
};

// Entries follow ListColumnIndex, because the constructor's loop uses the array index as the
// column; the static_assert checks only the count.
const ListColumn kColumns[] = {
    {"OrderID", "", 0, false},
    {"OrderNo", "Order\nNumber\n", 1000, false},
    {"OrderDate", "Created\nDate\n", 2000, true},
    {"LastModified", "Last\nModified on\n", 2000, true},
    {"Printed", "Printed\n", 700, true},
    {"Emailed", "Emailed\n", 700, true},
    {"ToPDF", "Saved\nas PDF\n", 700, true},
    {"Comments", "Comments\n", 0, false},
};

static_assert(std::size(kColumns) == ListColumnCount);

QString yesNo(bool v) { return v ? QStringLiteral("Yes") : QStringLiteral("No"); }

}  // namespace

frmRetrieveOrder::frmRetrieveOrder(OrderCreatorLink &creator, bool pickMode, QWidget *parent)
    : QDialog(parent), creator_(creator), pickMode_(pickMode), model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmRetrieveOrder"));
    setWindowTitle(QStringLiteral("Retrieve or Delete Saved Order"));
    setModal(true);

    for (int i = 0; i < ListColumnCount; ++i) {
        const ListColumn &c = kColumns[i];
        // The id column holds numbers, which number() reads back and findRow matches; every other
        // column holds text.
        const int col = model_->addColumn(QString::fromLatin1(c.key), i == ListOrderID ? CellKind::Number : CellKind::Text);
        model_->setHeading(col, QString::fromLatin1(c.heading));
        model_->setAlignment(col, c.centred ? (Qt::AlignHCenter | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
    }
    model_->setColumnHidden(ListOrderID, true);
    // Dates are kept as stored (so they sort) and shown in the local form.
    model_->setOwnerText([this](int row, int col, QString &text) {
        // Returning false leaves the cell's text to the model; for the two date columns only the
        // shown text is replaced, and rawText keeps the stored form.
        if (col != ListOrderDate && col != ListLastModified)
            return false;
        text = orderDateDisplay(model_->rawText(row, col));
        return true;
    });
    model_->setLocale(QLocale());

    auto *lblOrders = new QLabel(QStringLiteral("Saved Orders:"), this);
    vsFlexOrders = new KorTableView(this);
    vsFlexOrders->setObjectName(QStringLiteral("vsFlexOrders"));
    vsFlexOrders->setTableModel(model_);
    vsFlexOrders->setAccessibleName(QStringLiteral("Saved Orders"));
    lblOrders->setBuddy(vsFlexOrders);
    vsFlexOrders->horizontalHeader()->setSectionsMovable(true);
    vsFlexOrders->horizontalHeader()->setStretchLastSection(true);
    const SettingsRecord &s = settings();
    vsFlexOrders->applyLook(tableLookFromSettings(s, palette()), 0);

    auto *note1 = new QLabel(
        QStringLiteral("Use this form to retrieve one of the orders saved previously and as listed as above."), this);
    note1->setWordWrap(true);
    auto *note2 = new QLabel(QStringLiteral("To retrieve the order: Double click on order number in the list."), this);
    note2->setWordWrap(true);

    cmdRetrieve = new QPushButton(QStringLiteral("&Retrieve Order"), this);
    cmdRetrieve->setObjectName(QStringLiteral("cmdRetrieve"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete Order"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    // In pick mode the close button reads Cancel and Delete is hidden, but the Delete key in the
    // list still deletes.
    cmdClose = new QPushButton(pickMode_ ? QStringLiteral("&Cancel") : QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // No button is made the default; Enter in the list is handled by keyHandler below.
    for (QPushButton *b : {cmdRetrieve, cmdDelete, cmdClose})
        b->setAutoDefault(false);
    cmdDelete->setVisible(!pickMode_);
    connect(cmdRetrieve, &QPushButton::clicked, this, &frmRetrieveOrder::RetrieveOrder);
    connect(cmdDelete, &QPushButton::clicked, this, &frmRetrieveOrder::DeleteOrder);
    connect(cmdClose, &QPushButton::clicked, this, &frmRetrieveOrder::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblOrders, 0, 0, 1, 2);
    grid->addWidget(vsFlexOrders, 1, 0, 1, 2);
    auto *notes = new QVBoxLayout;
    notes->addWidget(note1);
    notes->addWidget(note2);
    grid->addLayout(notes, 2, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdRetrieve);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    // The starting size is 10500 by 5200 twips, turned into the screen's pixels.
    resize(twipsToPixelsX(10500), twipsToPixelsY(5200));

    // Enter retrieves, Delete deletes (also in pick mode); a double click retrieves.
    vsFlexOrders->keyHandler = [this](QKeyEvent *e) {
        // Keys with Ctrl or Alt held, and any key other than Enter and Delete, return false and
        // are not taken here.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            RetrieveOrder();
            return true;
        }
        if (e->key() == Qt::Key_Delete) {
            DeleteOrder();
            return true;
        }
        return false;
    };
    connect(vsFlexOrders, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click on an empty area gives an invalid index and does nothing.
        if (index.isValid())
            RetrieveOrder();
    });
    connect(vsFlexOrders, &KorTableView::headingClicked, this, [this](int col) {
        // A negative column, meaning no column's heading, is ignored.
        if (col < 0)
            return;
        // The selection is remembered by order id, not by row, because sorting moves rows; 0 means
        // there is nothing to select again.
        const qint32 keep = selectedOrderId();
        // The first click on a column sorts it ascending, and each further click on the same
        // column flips the order. For example Created gives ascending, then descending, then
        // ascending; clicking another column starts it ascending again.
        sortOrder_ = (sortColumn_ == col && sortOrder_ == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortColumn_ = col;
        model_->sortByColumn(col, sortOrder_);
        vsFlexOrders->horizontalHeader()->setSortIndicatorShown(true);
        // The indicator takes the view column, because the user can move the headings.
        vsFlexOrders->horizontalHeader()->setSortIndicator(model_->viewColumnOf(col), sortOrder_);
        if (keep > 0)
            selectOrder(keep);
        updateButtons();
    });

    // The list is filled before selectionChanged is connected, so filling does not call
    // updateButtons; it is called once afterwards.
    loadList();
    connect(vsFlexOrders->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmRetrieveOrder::updateButtons);
    updateButtons();
    vsFlexOrders->setFocus();
}

void frmRetrieveOrder::loadList()
{
    QVector<SavedOrder> orders;
    try {
        // When the read fails, the error is shown and orders stays empty, so the list below ends
        // up empty.
        orders = listSavedOrders();
    } catch (const db::DbError &e) {
        MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Retrieve or Delete Saved Order"),
                         QStringLiteral("The saved orders could not be read.\n") + openErrorText(e));
    }
    model_->setRedraw(false);
    model_->removeAllRows();
    // commentsPx starts at the width of the word Comments plus 16 px and grows to fit the widest
    // comment.
    const QFontMetrics fm(model_->look().tableFont);
    int commentsPx = fm.horizontalAdvance(QStringLiteral("Comments")) + 16;
    for (const SavedOrder &o : orders) {
        const int r = model_->appendRow();
        model_->setNumber(r, ListOrderID, o.OrderID);
        model_->setText(r, ListOrderNo, o.OrderNo);
        model_->setText(r, ListOrderDate, o.OrderDate);
        model_->setText(r, ListLastModified, o.LastModified);
        model_->setText(r, ListPrinted, yesNo(o.Printed));
        model_->setText(r, ListEmailed, yesNo(o.Emailed));
        model_->setText(r, ListToPDF, yesNo(o.ToPDF));
        // Line breaks become spaces, so each comment stays on one row.
        const QString comments = QString(o.Comments).replace(QLatin1Char('\n'), QLatin1Char(' '));
        model_->setText(r, ListComments, comments);
        commentsPx = std::max(commentsPx, fm.horizontalAdvance(comments) + 16);
    }
    model_->setRedraw(true);

    // Fixed widths, never narrower than the heading; the comments column as wide as its longest
    // text (and it takes whatever room is left).
    int total = 0;
    // Pixels per inch (1440 twips), at least 1, so the pixel-to-twip divisions below never divide
    // by zero.
    const int perInch = std::max(1, twipsToPixelsX(1440));
    const QFontMetrics hm(model_->look().headerFont);
    for (int col = 0; col < ListColumnCount; ++col) {
        const ListColumn &c = kColumns[col];
        int headingPx = 0;
        // Each heading line's width plus 12 px, keeping the widest; the trailing '\n' adds an
        // empty part that counts only 12. At 96 px per inch, a 70 px widest line gives 82 * 1440 /
        // 96 = 1230 twips, so Created Date keeps its 2000, while a 150 px line would give 2400 and
        // win.
        for (const QString &part : QString::fromLatin1(c.heading).split(QLatin1Char('\n')))
            headingPx = std::max(headingPx, hm.horizontalAdvance(part) + 12);
        const int headingTwips = int(qint64(headingPx) * 1440 / perInch);
        int w = std::max(c.width, headingTwips);
        // Comments ignores its 0 width in kColumns and takes its widest text instead, never less
        // than 1500 twips.
        if (QLatin1String(c.key) == QLatin1String("Comments"))
            w = std::max(1500, int(qint64(commentsPx) * 1440 / perInch));
        // Each column gets a weight of at least 1, hidden ones included, but only shown columns
        // add to total, the sum that fitColumns receives.
        model_->setWidthWeight(col, std::max(w, 1));
        if (!model_->isColumnHidden(col))
            total += std::max(w, 1);
    }
    vsFlexOrders->fitColumns(total);

    // The first row as shown (after any sort), mapped back to its source row.
    if (model_->count() > 0) {
        const int first = model_->sourceRowOf(0);
        vsFlexOrders->setCurrentCell(first, ListOrderNo);
    }
}

qint32 frmRetrieveOrder::orderIdOfRow(int row) const
{
    // Rows are source rows; any row out of range, including -1 from selectedRow, gives 0.
    if (row < 0 || row >= model_->count())
        return 0;
    return qint32(model_->number(row, ListOrderID));
}

bool frmRetrieveOrder::selectOrder(qint32 orderId)
{
    // findRow compares the stored number and gives -1 when no row holds this id.
    const int row = model_->findRow(ListOrderID, double(orderId));
    if (row < 0)
        return false;
    return vsFlexOrders->setCurrentCell(row, ListOrderNo);
}

int frmRetrieveOrder::selectedRow() const
{
    const QVector<int> rows = vsFlexOrders->selectedSourceRows();
    // No selection and several selected rows both give -1, so the actions need exactly one.
    return rows.size() == 1 ? rows.first() : -1;
}

qint32 frmRetrieveOrder::selectedOrderId() const { return orderIdOfRow(selectedRow()); }

void frmRetrieveOrder::updateButtons()
{
    // Both buttons need exactly one selected row, so an empty list disables them.
    const bool one = model_->count() > 0 && selectedRow() >= 0;
    cmdRetrieve->setEnabled(one);
    cmdDelete->setEnabled(one);
}

void frmRetrieveOrder::RetrieveOrder()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const qint32 id = orderIdOfRow(row);
    const QString orderNo = model_->rawText(row, ListOrderNo);
    // The current order is emptied first, with its save prompt.
    if (creator_.CreateNewOrder() == 2)
        return;
    // Pick mode also empties the current order above, but loads nothing; the caller reads the id
    // through pickedOrderID.
    if (pickMode_) {
        picked_ = id;
        accept();
        return;
    }
    // The window is accepted even when loadOrder fails; in that case retrieved_ stays false.
    loadOrder(id, orderNo);
    accept();
}

void frmRetrieveOrder::loadOrder(qint32 orderId, const QString &orderNo)
{
    KorTableModel *products = creator_.productModel();
    const LinkedProductColumns pc = products ? linkedProductColumns(*products) : LinkedProductColumns{};
    // The product table's quantity column, where the cursor goes after loading; with no product
    // model the default columns are used.
    const int cQty = pc.noReqd;
    QVector<qint64> missing;
    QVector<OrderRecord> records;
    try {
        // Both reads happen before the order is touched (see the catch below).
        missing = savedOrderMissingItems(orderId);
        records = savedOrderRecords(orderId);
    } catch (const db::DbError &e) {
        // Nothing is loaded: the order stays the new, unsaved one, so a save cannot overwrite the
        // saved order with part of its lines.
        MessageBox::show(this, QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                         QString::fromLatin1(kRetrieveErrorText) + QLatin1Char('\n') + QString::number(e.code()) +
                             QStringLiteral(": ") + e.message());
        return;
    }
    // The order takes the lines; the product table's quantities follow it.
    Order &order = creator_.order();
    // The lines come first, then markSaved ties the order to this saved id and number; DeleteOrder
    // compares against that id.
    order.addRetrievedRecords(records);
    order.markSaved(orderId, orderNo);
    retrieved_ = true;
    // The ordered-products view is rebuilt, so it lists the retrieved lines.
    if (creator_.currentView() == ProductView::OrderedProducts)
        creator_.ShowProducts(ProductView::OrderedProducts);
    // The cursor goes to the first shown product, in its quantity column, and that row is scrolled
    // to the top.
    if (products && products->shownRowCount() > 0 && creator_.productTable()) {
        const int first = products->sourceRowOf(0);
        creator_.productTable()->setCurrentCell(first, cQty);
        creator_.productTable()->scrollRowToTop(first);
    }
    // Lines whose products were deleted since the order was saved are named, never dropped
    // without a word.
    if (!missing.isEmpty())
        MessageBox::show(this, QMessageBox::Information, QStringLiteral("Retrieve Order"),
                         missingItemsText(orderNo, missing));
}

void frmRetrieveOrder::DeleteOrder()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const qint32 id = orderIdOfRow(row);
    // The order loaded as the current one is matched by its saved id and cannot be deleted.
    if (id == creator_.order().savedOrderId()) {
        MessageBox::show(this, QMessageBox::Warning, QStringLiteral("Can't delete"),
                         QStringLiteral("You can not delete this order as it is already loaded!"));
        return;
    }
    const QString orderNo = model_->rawText(row, ListOrderNo);
    // No is the default answer, so pressing Enter alone does not delete.
    const auto answer =
        MessageBox::show(this, QMessageBox::Question, QStringLiteral("Delete Order?"),
                         QStringLiteral("Are you sure you want to delete the order no. ") + orderNo,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    try {
        deleteSavedOrder(id);
    } catch (const db::DbError &e) {
        // A busy database gets its own message asking the user to try again; any other error uses
        // openErrorText.
        const QString why = e.isBusy() ? QStringLiteral("The price list database is busy: another program (such as the "
                                                         "product data update) is changing it. Please try again in a moment.")
                                       : openErrorText(e);
        MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Order not deleted"),
                         QStringLiteral("The order no. ") + orderNo + QStringLiteral(" could not be deleted.\n\n") + why);
        return;
    }
    // The view position is taken before removal, so the row that moves into that place is selected
    // next. With 5 rows shown, deleting the last one (view row 4) leaves 4 rows, and min(4, 3)
    // selects the new last row.
    const int viewRow = model_->viewRowOf(row);
    model_->removeSourceRow(row);
    if (model_->shownRowCount() > 0) {
        const int next = model_->sourceRowOf(std::min(viewRow, model_->shownRowCount() - 1));
        vsFlexOrders->setCurrentCell(next, ListOrderNo);
    }
    updateButtons();
}

void ShowRetrieveOrder(OrderCreatorLink &creator, QWidget *parent)
{
    // Not pick mode: a retrieve loads the order into the creator.
    frmRetrieveOrder dlg(creator, false, parent);
    dlg.exec();
}

qint32 RetrieveOrderID(OrderCreatorLink &creator, QWidget *parent)
{
    // Pick mode: pickedOrderID gives the chosen id, or -1 when the window closed without one.
    frmRetrieveOrder dlg(creator, true, parent);
    dlg.exec();
    return dlg.pickedOrderID();
}

}  // namespace kor

#include "moc_frmRetrieveOrder.cpp"
