#pragma once
// The save window ("Save Order"): the current order saved under an order number with comments.
// It edits the saved order the current order already is, or makes a new one; closing it without
// saving leaves the stored orders and the current order's link as they were.
#include "data/Sqlite.h"
#include "orders/ui/OrderCreatorLink.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kor {

class frmSaveOrder : public QDialog {
    Q_OBJECT
public:
    explicit frmSaveOrder(OrderCreatorLink &creator, QWidget *parent = nullptr);

    // Saves the order. With bSilence the window stays hidden and sOrderNo is used as the order
    // number (order output saves this way). True when the order was stored.
    [[nodiscard]] bool SaveOrder(bool bSilence = false, const QString &sOrderNo = QString());

    bool saved() const { return saved_; }
    // Whether saving creates a new saved order (the current order had none).
    bool createsOrder() const { return creates_; }

    QLineEdit *orderNoBox() const { return txtOrderNo; }
    QPlainTextEdit *commentsBox() const { return txtComments; }
    QLineEdit *createdBox() const { return txtCreated; }
    QLineEdit *modifiedBox() const { return txtModified; }
    QPushButton *saveButton() const { return cmdSave; }
    QPushButton *closeButton() const { return cmdClose; }

public slots:
    void reject() override;

private:
    OrderCreatorLink &creator_;
    QLineEdit *txtOrderNo = nullptr;
    QPlainTextEdit *txtComments = nullptr;
    QLineEdit *txtCreated = nullptr;
    QLineEdit *txtModified = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClose = nullptr;
    qint32 orderId_ = 0;      // the saved order edited; 0 for a new one
    qint32 previousId_ = 0;   // lCurrentOrderID when the window opened
    QString orderDate_;       // creation date of a new order: when the window opened
    bool creates_ = false;
    bool saved_ = false;
};

// "&Save Current Order...": the save window, modal. True when the order was saved; false when
// the window was closed without saving (after a refused number or a failed write too).
[[nodiscard]] bool ShowSaveOrder(OrderCreatorLink &creator, QWidget *parent = nullptr);
// "&Save Current Order As...": the save window for a new saved order; when nothing was saved the
// current order stays linked to the saved order it was.
[[nodiscard]] bool ShowSaveOrderAs(OrderCreatorLink &creator, QWidget *parent = nullptr);
// Saves the current order under `orderNo` without showing the window; returns the saved order's
// key, or 0 when it was not saved (the user was told why).
[[nodiscard]] qint32 SaveOrderSilently(OrderCreatorLink &creator, const QString &orderNo, QWidget *parent = nullptr);

// The message of a save that failed.
QString saveFailedText(const db::DbError &error);
constexpr const char *kSaveFailedCaption = "Order not saved";

}  // namespace kor
