/*
 * Shows a DeliveryAddressList in a table whose hidden last column holds each address's key. Every
 * table row is matched back to its list entry by that key, not by position. The panel is the
 * table's edit store, so writeEdit changes the list and the cell together. "&Add" appends a row
 * with a fresh key from the list and opens its address edit. When an address edit closes,
 * addressEditEnded runs on a later event-loop pass and takes the row away if the list removed it
 * as empty. fitRows resets heights and widths after every change to rows or text.
 */
#include "orderdetails/ui/DeliveryAddressPanel.h"

#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "table/ui/KorCellEditors.h"
#include "table/ui/KorTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kor {

namespace {

// The table's columns: the parts of an address in DeliveryAddressField's order, then the key.
enum AddressColumn { AddrColumn = 0, TelColumn, FaxColumn, PostCodeColumn, KeyColumn };

// This holds for the first four columns, which follow DeliveryAddressField's order. editable keeps
// the key column out of edits.
DeliveryAddressField fieldOf(int column) { return static_cast<DeliveryAddressField>(column); }

QPushButton *panelButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so a focused button does not become the dialog's default button for Enter.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

DeliveryAddressPanel::DeliveryAddressPanel(QWidget *parent) : QFrame(parent), model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("fraAddresses"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    table_ = new KorTableView(this);
    table_->setObjectName(QStringLiteral("vsFlexAddresses"));
    table_->setAccessibleName(QStringLiteral("Delivery addresses"));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Keys and headings run in AddressColumn order. The key column has no heading because it stays
    // hidden.
    const char *keys[] = {"DeliveryAddr", "Telephone", "Fax", "PostCode", "ID"};
    const char *headings[] = {"Address", "Telephone", "Fax", "Post Code", ""};
    for (int c = 0; c <= KeyColumn; ++c) {
        // The address's key is kept as a number beside the row.
        model_->addColumn(QString::fromLatin1(keys[c]), c == KeyColumn ? CellKind::Number : CellKind::Text);
        model_->setHeading(c, QString::fromLatin1(headings[c]));
        model_->setAlignment(c, Qt::AlignLeft | Qt::AlignTop);
    }
    model_->setColumnHidden(KeyColumn, true);
    table_->setTableModel(model_);
    table_->applyLook(plainTableLook(*window()), 0, 1);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Row heights follow the lines of each address; the view sets them back after a reload.
    connect(model_, &QAbstractItemModel::modelReset, this, &DeliveryAddressPanel::fitRows);

    // Only the address column gets the multi-line editor; the other parts are single-line texts.
    addressLines_ = new KorMultiLineDelegate(table_);
    table_->setItemDelegateForColumn(AddrColumn, addressLines_);
    model_->setEditStore(this);
    connect(table_, &KorTableView::editStarting, this, [this](int row, int col) {
        // The key is taken when the edit starts. addressEditEnded then finds the address by key,
        // not by a row number that removals may shift.
        if (col == AddrColumn)
            editedAddressKey_ = keyOf(row);
    });
    // An address edit that ends with no address takes its row away; after the view has finished
    // closing the editor.
    connect(addressLines_, &QAbstractItemDelegate::closeEditor, this, [this] {
        // The key is copied now, because another edit may change editedAddressKey_ before the
        // deferred call runs.
        const qint64 key = editedAddressKey_;
        // The zero-delay timer defers the check until control returns to the event loop. By then
        // the text committed by the editor has reached the list through writeEdit, before
        // removeIfEmpty looks at it.
        QTimer::singleShot(0, this, [this, key] { addressEditEnded(key); });
    });
    // keyPressed returns true for the keys it dealt with itself.
    table_->keyHandler = [this](QKeyEvent *e) { return keyPressed(e); };
    connect(table_, &KorTableView::mouseReleasedOnTable, this, [this](Qt::MouseButton b, int row, int) {
        // Only a left click on a row chooses its address. Other buttons, and a negative row, are
        // ignored.
        if (b == Qt::LeftButton && row >= 0)
            chooseAddress(row);
    });

    addButton_ = panelButton(QStringLiteral("&Add"), "cmdAddAddress", this);
    deleteButton_ = panelButton(QStringLiteral("De&lete"), "cmdDeleteAddress", this);
    connect(addButton_, &QPushButton::clicked, this, &DeliveryAddressPanel::addAddress);
    connect(deleteButton_, &QPushButton::clicked, this, &DeliveryAddressPanel::deleteAddress);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
}

// Every column except the hidden key can be edited, on any row.
bool DeliveryAddressPanel::editable(int row, int col) const { return row >= 0 && col != KeyColumn; }

EditWrite DeliveryAddressPanel::writeEdit(int row, int col, const QString &text)
{
    // The list is changed first, by the row's key. The cell is changed next, and the rows are
    // refitted because the address may now have a different number of lines.
    addresses_.set(keyOf(row), fieldOf(col), text);
    model_->setText(row, col, text);
    fitRows();
    return EditWrite::WrittenShown;
}

// The table is rebuilt from nothing: one row per address, in list order, with the list's key in
// the hidden column. An empty list leaves an empty table.
void DeliveryAddressPanel::setAddresses(DeliveryAddressList addresses)
{
    addresses_ = std::move(addresses);
    model_->removeAllRows();
    for (int i = 0; i < addresses_.count(); ++i) {
        const DeliveryAddress &a = addresses_.at(i);
        const int r = model_->appendRow();
        model_->setText(r, AddrColumn, a.DeliveryAddr);
        model_->setText(r, TelColumn, a.Telephone);
        model_->setText(r, FaxColumn, a.Fax);
        model_->setText(r, PostCodeColumn, a.PostCode);
        // keyOf reads this value back for every later lookup of the row.
        model_->setNumber(r, KeyColumn, double(addresses_.keyAt(i)));
    }
    fitRows();
}

void DeliveryAddressPanel::setTabOrderBetween(QWidget *before, QWidget *after)
{
    // Tab runs from `before` into the table, then through "&Add" and "De&lete", then to `after`.
    setTabOrder(before, table_);
    setTabOrder(table_, addButton_);
    setTabOrder(addButton_, deleteButton_);
    setTabOrder(deleteButton_, after);
}

void DeliveryAddressPanel::commitEdit() { commitOpenEdit(*table_); }

void DeliveryAddressPanel::enter()
{
    fitRows();
    table_->setFocus();
    // When no row is current, the first shown row becomes current in its address cell. The view
    // row is mapped to its source row first. An empty table gets no current cell.
    if (table_->currentSourceRow() < 0 && model_->count() > 0)
        table_->setCurrentCell(model_->sourceRowOf(0), AddrColumn);
}

// Each row gets its key on creation, in setAddresses or addAddress, so every row has one.
qint64 DeliveryAddressPanel::keyOf(int row) const { return qint64(model_->number(row, KeyColumn)); }

bool DeliveryAddressPanel::keyPressed(QKeyEvent *e)
{
    const int row = table_->currentSourceRow();
    // Enter or Return with no modifier chooses the current row. chooseAddress ignores a row of -1.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        chooseAddress(row);
        return true;
    }
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        deleteAddress();
        return true;
    }
    const QString text = e->text();
    // A printable character without Ctrl or Alt opens an edit in the current cell and passes the
    // key event to it. Any other key returns false.
    if (row >= 0 && !text.isEmpty() && text.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // With no current column, the edit opens in the address column.
        table_->startEdit(row, std::max(0, table_->currentSourceColumn()), e);
        return true;
    }
    return false;
}

void DeliveryAddressPanel::fitRows()
{
    // The address column is 2000 twips wide; rows are as high as their lines, a row just added
    // four lines high.
    const int lineHeight = QFontMetrics(model_->look().tableFont).lineSpacing();
    // Example: with a line spacing of 15 and a normal row of 20, a three-line address gets max(20,
    // 3 * 15 + 6) = 51 pixels. The row "&Add" opened gets at least 4 * 20 = 80 while its address
    // is typed.
    const int normal = table_->rowHeightPixels();
    // Sections are sized by view row, so each view row is mapped to its source row to read its
    // address.
    for (int vr = 0; vr < model_->shownRowCount(); ++vr) {
        const int row = model_->sourceRowOf(vr);
        // Lines are counted as the "\n" separators in the box form of the address, plus one.
        const int lines = int(boxLines(model_->rawText(row, AddrColumn)).count(QLatin1Char('\n'))) + 1;
        int height = std::max(normal, lines * lineHeight + 6);
        if (newAddressKey_ != 0 && keyOf(row) == newAddressKey_)
            height = std::max(height, 4 * normal);
        table_->verticalHeader()->resizeSection(vr, height);
    }
    table_->horizontalHeader()->resizeSection(model_->viewColumnOf(AddrColumn), twipsToPixelsX(2000));
    // The other columns take the wider of their content and their heading, plus 12 pixels.
    for (int c : {TelColumn, FaxColumn, PostCodeColumn}) {
        const int vc = model_->viewColumnOf(c);
        // The cast reaches sizeHintForColumn through QAbstractItemView, where it is public. The
        // call still runs the table view's own version.
        const int content = static_cast<QAbstractItemView *>(table_)->sizeHintForColumn(vc);
        QHeaderView *header = table_->horizontalHeader();
        header->resizeSection(vc, std::max(content, header->sectionSizeHint(vc)) + 12);
    }
}

void DeliveryAddressPanel::chooseAddress(int row)
{
    // Rows are checked against the model's count; an out-of-range row does nothing.
    if (row < 0 || row >= model_->count())
        return;
    const int listed = addresses_.rowOf(keyOf(row));
    // An address with no text, such as a row just added, is not handed to "Deliver to:".
    if (listed >= 0 && !addresses_.at(listed).DeliveryAddr.isEmpty())
        emit addressChosen(addresses_.at(listed));
}

void DeliveryAddressPanel::addAddress()
{
    // Any open edit ends first, so its text is written before the new row exists.
    commitEdit();
    const int row = model_->appendRow();
    newAddressKey_ = addresses_.add();
    // The key is set before fitRows, so the new row already gets its four-line height.
    model_->setNumber(row, KeyColumn, double(newAddressKey_));
    fitRows();
    table_->setCurrentCell(row, AddrColumn);
    table_->scrollTo(model_->viewIndex(row, AddrColumn));
    table_->setFocus();
    table_->startEdit(row, AddrColumn);
}

void DeliveryAddressPanel::addressEditEnded(qint64 key)
{
    // When the edit of the row "&Add" opened ends, that row is no longer a new address being
    // typed.
    if (key == newAddressKey_)
        newAddressKey_ = 0;
    if (addresses_.removeIfEmpty(key)) {
        // The row is searched for by key, since rows may have moved since the edit began.
        const int row = model_->findRow(KeyColumn, double(key));
        if (row >= 0)
            model_->removeSourceRow(row);
    }
    fitRows();
}

void DeliveryAddressPanel::deleteAddress()
{
    // An open edit is committed first. If that edit left an empty address, the deferred
    // addressEditEnded may remove its row later.
    commitEdit();
    const int row = table_->currentSourceRow();
    if (row < 0)
        return;
    // The question defaults to No, so Enter alone does not delete.
    if (MessageBox::show(window(), QMessageBox::Question, QStringLiteral("Delete?"),
                         QStringLiteral("Delete the selected delivery address?"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
        return;
    // The row is found again by its key: ending the edit above may have taken an empty row out.
    const qint64 key = keyOf(row);
    // Deleting the row "&Add" opened also ends the new-address state that Esc and fitRows look at.
    if (key == newAddressKey_)
        newAddressKey_ = 0;
    addresses_.remove(key);
    const int now = model_->findRow(KeyColumn, double(key));
    if (now >= 0)
        model_->removeSourceRow(now);
    fitRows();
}

}  // namespace kor

#include "moc_DeliveryAddressPanel.cpp"
