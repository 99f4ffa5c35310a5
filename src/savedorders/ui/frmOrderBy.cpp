/*
 * A modal window where the user types product codes or ID numbers, with quantities, into a
 * three-column table; the entry type hides one of the first two columns. The model hands each edit
 * to writeEdit, which queues processEdit until the editor has closed, so the end hint shows
 * whether Enter finished the edit. processEdit finds the product in the creator's table and fills
 * the row's ID and code. It then acts on decideEntry: it orders through setQuantity and
 * AddRowToTheOrder, asks before removal, or restores what editStarting remembered. productRow_ is
 * the product row last looked up.
 */
#include "savedorders/ui/frmOrderBy.h"

#include "data/Database.h"
#include "data/NumericValue.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "gui/Gui.h"
#include "orders/CurrentOrder.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kor {

// The entry table: remembers how the last edit ended, so that Enter can move the cursor on.
class EntryTableView : public KorTableView {
public:
    using KorTableView::KorTableView;
    // Set by closeEditor and cleared in editStarting. Qt's standard delegates end an edit with
    // SubmitModelCache when Enter or Return is pressed.
    QAbstractItemDelegate::EndEditHint lastHint = QAbstractItemDelegate::NoHint;

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        lastHint = hint;
        KorTableView::closeEditor(editor, hint);
    }
};

// Any orderType other than EntryById is taken as EntryByCode.
frmOrderBy::frmOrderBy(OrderCreatorLink &creator, int orderType, QWidget *parent)
    : QDialog(parent), creator_(creator), orderType_(orderType == EntryById ? EntryById : EntryByCode),
      model_(new KorTableModel(this))
{
    setObjectName(QStringLiteral("frmOrderBy"));
    setWindowTitle(orderEntryCaption(orderType_));
    setModal(true);

    cID = model_->addColumn(QStringLiteral("IDNumber"));
    cCode = model_->addColumn(QStringLiteral("ProductCode"));
    cQty = model_->addColumn(QStringLiteral("NoReqd"));
    model_->setHeading(cID, QStringLiteral("ID\nNumber\n"));
    model_->setHeading(cCode, QStringLiteral("Product\nCode\n"));
    model_->setHeading(cQty, QStringLiteral("No.\nReqd.\n"));
    for (int c : {cID, cCode, cQty})
        model_->setAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
    // ID entry hides the code column and code entry hides the ID column; both columns are still
    // filled.
    model_->setColumnHidden(orderType_ == EntryById ? cCode : cID, true);

    vsFlexEntry = new EntryTableView(this);
    vsFlexEntry->setObjectName(QStringLiteral("vsFlexEntry"));
    vsFlexEntry->setTableModel(model_);
    vsFlexEntry->setSelectionMode(QAbstractItemView::SingleSelection);
    vsFlexEntry->setSelectionBehavior(QAbstractItemView::SelectItems);
    vsFlexEntry->setTabKeyNavigation(false);
    vsFlexEntry->setAccessibleName(orderType_ == EntryById ? QStringLiteral("ID numbers and quantities")
                                                           : QStringLiteral("Product codes and quantities"));
    vsFlexEntry->applyLook(tableLookFromSettings(settings(), palette()), settings().RowHeightSmall ? 0 : 400);
    // With this window as the edit store, every edit reaches writeEdit.
    model_->setEditStore(this);
    connect(vsFlexEntry, &KorTableView::editStarting, this, [this](int row, int) { editStarting(row); });
    // Keys with Ctrl or Alt go to the default handling. Delete removes the current row's product
    // after asking. Other keys may start an edit.
    vsFlexEntry->keyHandler = [this](QKeyEvent *e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (e->key() == Qt::Key_Delete) {
            DeleteRow();
            return true;
        }
        return vsFlexEntry->startEditByKey(e);
    };

    auto *txtHelp = new QLabel(orderEntryInstructions(), this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setFrameShape(QFrame::StyledPanel);
    txtHelp->setMargin(6);
    txtHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtHelp->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtHelp->setFocusPolicy(Qt::NoFocus);

    cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter belongs to the table: no button takes it.
    for (QPushButton *b : {cmdDelete, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdDelete, &QPushButton::clicked, this, &frmOrderBy::DeleteRow);
    connect(cmdClose, &QPushButton::clicked, this, &frmOrderBy::accept);

    auto *side = new QVBoxLayout;
    side->addWidget(txtHelp);
    side->addStretch(1);
    side->addWidget(cmdDelete);
    side->addWidget(cmdClose);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(vsFlexEntry, 1);
    layout->addLayout(side);
    resize(twipsToPixelsX(7600), twipsToPixelsY(6000));

    fillRows();
}

KorTableView *frmOrderBy::entryTable() const { return vsFlexEntry; }

int frmOrderBy::lastRow() const { return model_->count() - 1; }

// Redraw stays off while the rows are rebuilt: one row per line of the creator's current order,
// then a blank typing row, where the cursor is placed.
void frmOrderBy::fillRows()
{
    model_->setRedraw(false);
    model_->removeAllRows();
    for (const OrderLine &l : creator_.order().lines()) {
        const int r = model_->appendRow();
        model_->setText(r, cID, l.idNumber);
        model_->setText(r, cCode, l.productCode);
        model_->setText(r, cQty, QString::number(l.quantity));
    }
    model_->appendRow();
    model_->setRedraw(true);
    vsFlexEntry->setCurrentCell(lastRow(), entryColumn());
    vsFlexEntry->setFocus();
}

void frmOrderBy::fitColumns()
{
    // Pixels per inch (1440 twips) turn the table width into twips. max(1, ...) avoids a division
    // by 0, and qint64 keeps the product from overflowing. Example: 96 per inch and 600 pixels
    // give 9000 twips, leaving 8550 for the columns, never under 600.
    const int perInch = std::max(1, twipsToPixelsX(1440));
    const int widthTwips = int(qint64(vsFlexEntry->width()) * 1440 / perInch);
    // The two shown columns share the table width less 450 twips.
    vsFlexEntry->fitColumns(std::max(600, widthTwips - 450));
}

void frmOrderBy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window is placed only on the first show. It is centred across the work area (the
    // settings' area when its width is above 0, else the screen's), never left of that area's left
    // edge, and 10 twips below its top.
    if (!placed_) {
        placed_ = true;
        const WorkArea wa = settings().workArea.width > 0 ? settings().workArea : screenWorkArea();
        const int left = twipsToPixelsX(wa.left) + (twipsToPixelsX(wa.width) - frameGeometry().width()) / 2;
        move(std::max(twipsToPixelsX(wa.left), left), twipsToPixelsY(wa.top) + twipsToPixelsY(10));
    }
    fitColumns();
}

void frmOrderBy::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

void frmOrderBy::keyPressEvent(QKeyEvent *event)
{
    // Esc ends the input; Enter never closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // F1 without modifiers opens the help PDF from the data folder; with modifiers the key goes to
    // the dialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        kor::OpenFile(this, QStringLiteral("CreatorHelp.pdf"), dataFolder(), QString());
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmOrderBy::editable(int row, int col) const
{
    // Example: in a row whose code is empty, the ID and code cells can be edited but the quantity
    // cannot.
    if (row < 0 || col < 0)
        return false;
    // A quantity needs a product first.
    return col != cQty || !model_->rawText(row, cCode).isEmpty();
}

void frmOrderBy::editStarting(int row)
{
    // This is what the row held before the edit; it is restored when the edit is refused or a
    // removal is declined. lastHint is cleared so that an earlier edit's hint is not taken for
    // this one.
    rememberedID_ = model_->rawText(row, cID);
    rememberedCode_ = model_->rawText(row, cCode);
    rememberedQty_ = model_->rawText(row, cQty);
    vsFlexEntry->lastHint = QAbstractItemDelegate::NoHint;
}

EditWrite frmOrderBy::writeEdit(int row, int col, const QString &)
{
    // The rest runs once the editor has closed, when it is known how the edit ended.
    QMetaObject::invokeMethod(
        this,
        [this, row, col] {
            // The row may have been removed before the queued call runs, so it is checked against
            // the row count.
            if (row < model_->count())
                processEdit(row, col, vsFlexEntry->lastHint == QAbstractItemDelegate::SubmitModelCache);
        },
        Qt::QueuedConnection);
    // Written keeps the typed text in the cell, where processEdit reads it.
    return EditWrite::Written;
}

void frmOrderBy::showProduct(int productRow)
{
    KorTableModel *products = creator_.productModel();
    KorTableView *table = creator_.productTable();
    // productRow_ is set even for a failed look-up (-1), so a later order or removal then leaves
    // the product table alone.
    productRow_ = productRow;
    if (!products || !table || productRow < 0)
        return;
    // A product ordered here is shown, whatever the view hid.
    if (products->isRowHidden(productRow))
        products->setRowHidden(productRow, false);
    // The product's quantity cell becomes current and is scrolled into view.
    table->setCurrentCell(productRow, linkedProductColumns(*products).noReqd);
    table->scrollTo(table->currentIndex());
}

void frmOrderBy::processEdit(int row, int col, bool byEnter)
{
    KorTableModel *products = creator_.productModel();
    if (!products)
        return;
    const LinkedProductColumns pc = linkedProductColumns(*products);
    const int pCode = pc.productCode;
    const int pID = pc.idNumber;

    // A quantity the program would misread ("1,5" would be 1) is refused before anything moves on,
    // and the cell keeps what it held.
    if (col == cQty) {
        if (const std::optional<QString> refusal = typedNumberRefusal(model_->rawText(row, cQty))) {
            MessageBox::show(this, QMessageBox::Warning, QString::fromLatin1(kTypedNumberCaption), *refusal);
            model_->setText(row, cQty, rememberedQty_);
            vsFlexEntry->setCurrentCell(row, cQty);
            return;
        }
    }

    // Enter moves on: from the quantity to the next row, from the code or ID to the quantity.
    if (byEnter) {
        if (col == cQty) {
            // On the last row the cursor stays where it is.
            if (row < lastRow())
                vsFlexEntry->setCurrentCell(row + 1, cQty);
        } else {
            vsFlexEntry->setCurrentCell(row, cQty);
        }
    }

    if (col == cQty) {
        // A quantity edit finds the product by the row's code; the row's ID is not used.
        showProduct(products->findRow(pCode, model_->rawText(row, cCode)));
    } else {
        const QString typed = model_->rawText(row, col).toUpper();
        // A blank code or ID is cleared and nothing else happens.
        if (typed.trimmed().isEmpty()) {
            model_->setText(row, col, QString());
            return;
        }
        // Example: typing "ab12" in the ID column searches the product table's ID column for
        // "AB12".
        int found = findProductByEntry(*products, col == cID ? pID : pCode, typed);
        if (found < 0) {
            // The creator may not have read every product yet.
            creator_.readAllProducts();
            found = findProductByEntry(*products, col == cID ? pID : pCode, typed);
        }
        if (found < 0) {
            MessageBox::show(this, QMessageBox::Information, QString::fromLatin1(kCodeNotFoundCaption),
                             QString::fromLatin1(kCodeNotFoundText));
            // The unknown entry is cleared and the cursor goes back to it; the row's other cells
            // keep their text.
            model_->setText(row, col, QString());
            vsFlexEntry->setCurrentCell(row, col);
            return;
        }
        showProduct(found);
        // Both cells take the product's own text, so the row carries the stored spelling of the
        // code and the ID.
        model_->setText(row, cID, products->rawText(found, pID));
        model_->setText(row, cCode, products->rawText(found, pCode));
    }

    // The decision reads the row as it now stands, after the look-up has filled its code.
    const EntryDecision d = decideEntry(model_->rawText(row, cCode), model_->rawText(row, cQty));
    switch (d.action) {
    case EntryAction::None:
        return;
    case EntryAction::TooLarge:
        MessageBox::show(this, QMessageBox::Warning, QString::fromLatin1(kQuantityCaption), quantityTooLargeText());
        model_->setText(row, cQty, rememberedQty_);
        vsFlexEntry->setCurrentCell(row, cQty);
        return;
    case EntryAction::AskRemoval:
        if (askRemoval(row)) {
            removeEntryRow(row);
            toTypingRow();
        } else if (col == cQty) {
            // When the removal is declined, only the edited cells get their earlier text back.
            model_->setText(row, cQty, rememberedQty_);
        } else {
            model_->setText(row, cID, rememberedID_);
            model_->setText(row, cCode, rememberedCode_);
        }
        return;
    case EntryAction::Order:
        // Without a product row nothing is written to the order, but the cursor still moves on.
        if (productRow_ >= 0) {
            showProduct(productRow_);
            creator_.setQuantity(productRow_, d.quantity);
            creator_.AddRowToTheOrder(productRow_);
        }
        toTypingRow();
        return;
    }
}

// The question names the row's code and ID. On Yes, the product's quantity is set to 0 and the row
// is passed to AddRowToTheOrder. The result is true on Yes even when no product row is known.
bool frmOrderBy::askRemoval(int row)
{
    const auto answer = MessageBox::show(this, QMessageBox::Question, QString::fromLatin1(kRemoveProductCaption),
                                         removeProductQuestion(model_->rawText(row, cCode), model_->rawText(row, cID)),
                                         QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    if (productRow_ >= 0) {
        showProduct(productRow_);
        creator_.setQuantity(productRow_, 0);
        creator_.AddRowToTheOrder(productRow_);
    }
    return true;
}

void frmOrderBy::removeEntryRow(int row)
{
    if (row >= 0 && row < model_->count())
        model_->removeSourceRow(row);
}

void frmOrderBy::toTypingRow()
{
    // A blank row is appended only when the last row already holds a code, so repeated calls reuse
    // one blank row.
    if (model_->count() == 0 || !model_->rawText(lastRow(), cCode).isEmpty())
        model_->appendRow();
    vsFlexEntry->setCurrentCell(lastRow(), entryColumn());
    vsFlexEntry->scrollTo(vsFlexEntry->currentIndex());
}

void frmOrderBy::DeleteRow()
{
    const int row = vsFlexEntry->currentSourceRow();
    // Delete is ignored while a cell is being edited, and for rows with no code or a quantity of
    // 0.
    if (row < 0 || vsFlexEntry->isEditing())
        return;
    const QString code = model_->rawText(row, cCode);
    if (code.isEmpty() || numericValue(model_->rawText(row, cQty)) == 0)
        return;
    KorTableModel *products = creator_.productModel();
    if (!products)
        return;
    // The product is shown before the question, which also sets productRow_ for askRemoval.
    showProduct(products->findRow(linkedProductColumns(*products).productCode, code));
    if (askRemoval(row)) {
        removeEntryRow(row);
        toTypingRow();
    }
    vsFlexEntry->setFocus();
}

void ShowOrderBy(OrderCreatorLink &creator, int orderType, QWidget *parent)
{
    frmOrderBy dlg(creator, orderType, parent);
    // Once the modal window closes, the creator is shown, raised and activated if it is a widget.
    dlg.exec();
    // Back to the creator.
    if (auto *w = dynamic_cast<QWidget *>(&creator)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

}  // namespace kor

#include "moc_frmOrderBy.cpp"
