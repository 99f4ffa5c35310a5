#pragma once
// The retrieve window ("Retrieve or Delete Saved Order"): the saved orders, newest first, with
// their flags. An order is retrieved as the current order (button, double click or Enter) or
// deleted; in pick mode the window only returns the picked order's key.
#include "orders/ui/OrderCreatorLink.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kor {

class KorTableModel;
class KorTableView;

class frmRetrieveOrder : public QDialog {
    Q_OBJECT
public:
    frmRetrieveOrder(OrderCreatorLink &creator, bool pickMode, QWidget *parent = nullptr);

    bool pickMode() const { return pickMode_; }
    // The picked order in pick mode; -1 when none was picked.
    qint32 pickedOrderID() const { return picked_; }
    // Whether an order was loaded as the current order.
    bool retrieved() const { return retrieved_; }

    KorTableView *orderList() const { return vsFlexOrders; }
    KorTableModel *orderModel() const { return model_; }
    QPushButton *retrieveButton() const { return cmdRetrieve; }
    QPushButton *deleteButton() const { return cmdDelete; }
    QPushButton *closeButton() const { return cmdClose; }
    // The OrderID of a list row.
    qint32 orderIdOfRow(int row) const;
    // Makes the list row of an order current and selected; false when it is not listed.
    bool selectOrder(qint32 orderId);

public slots:
    void RetrieveOrder();
    void DeleteOrder();

private:
    void loadList();
    void updateButtons();
    // The OrderID of the one selected order; 0 when none or several are selected.
    qint32 selectedOrderId() const;
    int selectedRow() const;
    void loadOrder(qint32 orderId, const QString &orderNo);

    OrderCreatorLink &creator_;
    bool pickMode_;
    qint32 picked_ = -1;
    bool retrieved_ = false;
    KorTableModel *model_ = nullptr;
    KorTableView *vsFlexOrders = nullptr;
    QPushButton *cmdRetrieve = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClose = nullptr;
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
    int sortColumn_ = -1;
};

// "&Retrieve Saved Order...": the retrieve window, modal.
void ShowRetrieveOrder(OrderCreatorLink &creator, QWidget *parent = nullptr);
// The retrieve window in pick mode: the picked OrderID, or -1 when none was picked.
qint32 RetrieveOrderID(OrderCreatorLink &creator, QWidget *parent = nullptr);

constexpr const char *kRetrieveErrorText = "Error retrieving the order!.";

}  // namespace kor
