#pragma once
// The save window ("Save Order"): gathers the order number and comments of the current order and
// saves it through the saved orders (saveOrder). It edits the saved order the current order
// already is, or makes a new one; closing it without saving leaves the stored orders and the
// current order's link as they were.
#include "data/Sqlite.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kor {

class Order;

class frmSaveOrder : public QDialog {
    Q_OBJECT
public:
    // `asNew`: the order is saved as a new saved order, whatever saved order it is now ("&Save
    // Current Order As...").
    explicit frmSaveOrder(Order &order, QWidget *parent = nullptr, bool asNew = false);

    // "&Save Order": saves the order under the number and comments shown. True when the order was
    // stored; otherwise the window stays open and a message said why.
    [[nodiscard]] bool SaveOrder();

    bool saved() const { return saved_; }
    // Whether saving creates a new saved order (the current order had none).
    bool createsOrder() const { return creates_; }

    QLineEdit *orderNoBox() const { return txtOrderNo; }
    QPlainTextEdit *commentsBox() const { return txtComments; }
    QLineEdit *createdBox() const { return txtCreated; }
    QLineEdit *modifiedBox() const { return txtModified; }
    QPushButton *saveButton() const { return cmdSave; }
    QPushButton *closeButton() const { return cmdClose; }

private:
    Order &order_;
    QLineEdit *txtOrderNo = nullptr;
    QPlainTextEdit *txtComments = nullptr;
    QLineEdit *txtCreated = nullptr;
    QLineEdit *txtModified = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClose = nullptr;
    qint32 orderId_ = 0;      // the saved order edited; 0 for a new one
    QString orderDate_;       // creation date of a new order: when the window opened
    bool creates_ = false;
    bool saved_ = false;
};

// "&Save Current Order...": the save window, modal. True when the order was saved; false when
// the window was closed without saving (after a refused number or a failed write too).
[[nodiscard]] bool ShowSaveOrder(Order &order, QWidget *parent = nullptr);
// "&Save Current Order As...": the save window for a new saved order; when nothing was saved the
// current order stays linked to the saved order it was.
[[nodiscard]] bool ShowSaveOrderAs(Order &order, QWidget *parent = nullptr);
// Saves the current order under `orderNo` (at most kOrderNoMaxLength characters kept) without a
// window, over the saved order it is (keeping its comments) or as a new one; returns the saved
// order's key, or 0 when it was not saved (the user was told why, in a message over `parent`).
[[nodiscard]] qint32 SaveOrderSilently(Order &order, const QString &orderNo, QWidget *parent = nullptr);

// The message of a save that failed.
QString saveFailedText(const db::DbError &error);
constexpr const char *kSaveFailedCaption = "Order not saved";

}  // namespace kor
