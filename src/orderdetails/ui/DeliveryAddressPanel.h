#pragma once
// The list of delivery addresses the order details window drops below "Deliver to:" ("fraAddresses"):
// a table of the addresses with "&Add" and "De&lete". A click or Enter on an address hands it to
// the window; Delete asks first; an address edit that ends with no address takes its row away.
// What it shows is a DeliveryAddressList, changed with every edit and written by the window when
// it closes.
#include "orderdetails/DeliveryAddressList.h"
#include "table/KorTableModel.h"

#include <QFrame>

class QPushButton;

namespace kor {

class KorMultiLineDelegate;
class KorTableView;

class DeliveryAddressPanel : public QFrame, private TableEditStore {
    Q_OBJECT
public:
    explicit DeliveryAddressPanel(QWidget *parent = nullptr);

    // Shows `addresses` (loaded by the window) and holds them from now on.
    void setAddresses(DeliveryAddressList addresses);
    // The addresses as they are now, with the edits made so far.
    const DeliveryAddressList &addresses() const { return addresses_; }

    KorTableView *table() const { return table_; }
    KorTableModel *model() const { return model_; }
    // Whether a new address is being typed ("&Add" opened its row and its edit has not ended).
    bool newAddressOpen() const { return newAddressKey_ != 0; }
    // Ends an edit that is open, as leaving the cell would: the text is kept.
    void commitEdit();
    // The list takes the focus, on the first address when none is current.
    void enter();
    // Places the table and the two buttons in the tab order between `before` and `after`.
    void setTabOrderBetween(QWidget *before, QWidget *after);

public slots:
    void addAddress();
    void deleteAddress();

signals:
    // An address was clicked or chosen with Enter: "Deliver to:" takes it.
    void addressChosen(const DeliveryAddress &address);

private:
    // The table's store: an edit changes the list and the table together.
    bool editable(int row, int col) const override;
    EditWrite writeEdit(int row, int col, const QString &text) override;
    void chooseAddress(int row);
    void addressEditEnded(qint64 key);
    void fitRows();
    qint64 keyOf(int row) const;
    bool keyPressed(QKeyEvent *event);

    KorTableView *table_ = nullptr;
    KorTableModel *model_ = nullptr;
    KorMultiLineDelegate *addressLines_ = nullptr;
    QPushButton *addButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    DeliveryAddressList addresses_;
    qint64 newAddressKey_ = 0;     // the row "Add" opened, while its address is typed
    qint64 editedAddressKey_ = 0;  // the key of the row whose address cell is being edited
};

}  // namespace kor
