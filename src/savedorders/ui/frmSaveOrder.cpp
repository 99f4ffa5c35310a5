/*
 * Shows the Save Order window for the current order and writes the order to the saved orders
 * through saveOrder, or saves it without a window. Unless asked to save as new, the constructor
 * looks up the saved order the current order came from and fills in its number, comments and
 * dates; otherwise it prepares a new order dated now. SaveOrder sends the typed number and
 * comments together with orderId_ and orderDate_, and closes the window only when a nonzero id
 * comes back. Database errors are shown with saveFailedText, and the window stays open.
 */
#include "savedorders/ui/frmSaveOrder.h"

#include "data/Database.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "savedorders/SavedOrders.h"

#include <QLoggingCategory>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>


Q_LOGGING_CATEGORY(korSaveOrder, "kor.saveorder")

namespace kor {

// Busy errors get a message asking to try again; any other error gets openErrorText's text. Both
// messages say that nothing was changed.
QString saveFailedText(const db::DbError &error)
{
    if (error.isBusy())
        return QStringLiteral("The order could not be saved: the price list database is busy (another program, "
                              "such as the product data update, is changing it).\n\n"
                              "Nothing was changed. Please try again in a moment.");
    return QStringLiteral("The order could not be saved.\n%1\n\nNothing was changed.").arg(openErrorText(error));
}

namespace {

// The saved order an order is, when it can be read; none for an order never saved (or no longer
// there, or unreadable: the save then makes a new one).
std::optional<SavedOrder> savedRowOf(qint32 orderId)
{
    try {
        return loadSavedOrder(orderId);
    } catch (const db::DbError &e) {
        // The read error is only logged, under kor.saveorder; the user sees no message.
        qCWarning(korSaveOrder) << "saved order unreadable:" << e.message();
        return std::nullopt;
    }
}

void showNumberMissing(QWidget *parent)
{
    MessageBox::show(parent, QMessageBox::Warning, QStringLiteral("Order Number missing"),
                     QStringLiteral("You must enter an order number!"));
}

}  // namespace

frmSaveOrder::frmSaveOrder(Order &order, QWidget *parent, bool asNew) : QDialog(parent), order_(order)
{
    setObjectName(QStringLiteral("frmSaveOrder"));
    setWindowTitle(QStringLiteral("Save Order"));
    setModal(true);

    auto *note = new QLabel(
        QStringLiteral("Use this form to save the current order to the database... for retrieval at later date"), this);
    note->setWordWrap(true);

    txtOrderNo = new QLineEdit(this);
    txtOrderNo->setObjectName(QStringLiteral("txtOrderNo"));
    txtOrderNo->setMaxLength(kOrderNoMaxLength);
    txtComments = new QPlainTextEdit(this);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    txtComments->setTabChangesFocus(true);
    // The comments box is at least five text lines high.
    txtComments->setMinimumHeight(QFontMetrics(font()).height() * 5);
    txtCreated = new QLineEdit(this);
    txtCreated->setObjectName(QStringLiteral("txtCreated"));
    txtCreated->setReadOnly(true);
    txtModified = new QLineEdit(this);
    txtModified->setObjectName(QStringLiteral("txtModified"));
    txtModified->setReadOnly(true);
    // The two dates are shown, not typed: the tab order skips them.
    txtCreated->setFocusPolicy(Qt::ClickFocus);
    txtModified->setFocusPolicy(Qt::ClickFocus);

    auto label = [this](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(buddy);
        return l;
    };

    cmdSave = new QPushButton(QStringLiteral("&Save Order"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // Save is the default button, so Enter in the number field saves.
    cmdSave->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    // A save that did not happen keeps the window open; its message said why.
    connect(cmdSave, &QPushButton::clicked, this, [this] { (void)SaveOrder(); });
    connect(cmdClose, &QPushButton::clicked, this, &frmSaveOrder::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(note, 0, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("&Order No:"), txtOrderNo), 1, 0);
    grid->addWidget(txtOrderNo, 1, 1);
    grid->addWidget(label(QStringLiteral("Co&mments:"), txtComments), 2, 0, Qt::AlignTop);
    grid->addWidget(txtComments, 2, 1);
    grid->addWidget(label(QStringLiteral("Created on:"), txtCreated), 3, 0);
    grid->addWidget(txtCreated, 3, 1);
    grid->addWidget(label(QStringLiteral("Last modified on:"), txtModified), 4, 0);
    grid->addWidget(txtModified, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(twipsToPixelsX(6500));
    // The height comes from the layout's hint, with the comments box counted at its five-line
    // minimum instead of its own hint.
    resize(twipsToPixelsX(6500), sizeHint().height() - txtComments->sizeHint().height() + txtComments->minimumHeight());

    // The saved order the current order is, or a new one.
    const std::optional<SavedOrder> row = asNew ? std::nullopt : savedRowOf(order_.savedOrderId());
    if (row) {
        orderId_ = row->OrderID;
        // A stored number longer than the field's limit is cut to that limit.
        txtOrderNo->setText(row->OrderNo.left(kOrderNoMaxLength));
        txtComments->setPlainText(row->Comments);
        txtCreated->setText(orderDateDisplay(row->OrderDate));
        txtModified->setText(orderDateDisplay(row->LastModified));
        // Saving again is the usual thing to do with an order that has a number.
        setTabOrder(cmdSave, txtOrderNo);
        setTabOrder(txtOrderNo, txtComments);
        setTabOrder(txtComments, cmdClose);
        cmdSave->setFocus();
    } else {
        // New order: the created date is fixed now and shown, and Last modified stays blank.
        creates_ = true;
        orderDate_ = orderDateNow();
        txtCreated->setText(orderDateDisplay(orderDate_));
        setTabOrder(txtOrderNo, txtComments);
        setTabOrder(txtComments, cmdSave);
        setTabOrder(cmdSave, cmdClose);
        txtOrderNo->setFocus();
    }
}

bool frmSaveOrder::SaveOrder()
{
    const QString orderNo = txtOrderNo->text();
    // Only an empty or all-space number is refused; a valid number is saved as typed, spaces
    // included.
    if (orderNo.trimmed().isEmpty()) {
        showNumberMissing(this);
        txtOrderNo->setFocus();
        return false;
    }
    qint32 id = 0;
    try {
        id = saveOrder(order_, {orderNo, txtComments->toPlainText(), orderId_, orderDate_});
    } catch (const db::DbError &e) {
        MessageBox::show(this, QMessageBox::Critical, QString::fromLatin1(kSaveFailedCaption), saveFailedText(e));
        return false;
    }
    // The returned id is kept, so saving again from this window writes over the same row. If the
    // first save returns 12, the next one passes orderId_ 12.
    orderId_ = id;
    creates_ = false;
    // An id of 0 counts as not saved: accept is not called, the window stays open and false is
    // returned.
    saved_ = id != 0;
    if (saved_)
        accept();
    return saved_;
}

bool ShowSaveOrder(Order &order, QWidget *parent)
{
    frmSaveOrder dlg(order, parent);
    dlg.exec();
    return dlg.saved();
}

bool ShowSaveOrderAs(Order &order, QWidget *parent)
{
    frmSaveOrder dlg(order, parent, true);
    dlg.exec();
    return dlg.saved();
}

qint32 SaveOrderSilently(Order &order, const QString &orderNo, QWidget *parent)
{
    OrderSaveDetails details;
    // No field limits the length here, so the number is cut to kOrderNoMaxLength first; an empty
    // number gets the same message as in the window.
    details.orderNo = orderNo.left(kOrderNoMaxLength);
    if (details.orderNo.trimmed().isEmpty()) {
        showNumberMissing(parent);
        return 0;
    }
    // Over the saved order it is, with that order's comments; or a new one, created now.
    if (const std::optional<SavedOrder> row = savedRowOf(order.savedOrderId())) {
        details.orderId = row->OrderID;
        details.comments = row->Comments;
    } else {
        // Only a new order is given a date; for an existing order, details keeps its default
        // orderDate.
        details.orderDate = orderDateNow();
    }
    try {
        // Returns the saved order's id, or 0 after the error has been shown.
        return saveOrder(order, details);
    } catch (const db::DbError &e) {
        MessageBox::show(parent, QMessageBox::Critical, QString::fromLatin1(kSaveFailedCaption), saveFailedText(e));
        return 0;
    }
}

}  // namespace kor

#include "moc_frmSaveOrder.cpp"
