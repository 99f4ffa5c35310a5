#pragma once
// The order details window ("Order Details"): the header of the current order (invoice and
// delivery addresses, instructions and date, order number, who ordered it, the sales office, print
// settings) and the outputs built from it: print, PDF with order file, e-mail. The inputs are
// remembered in OrderDetails by "Save Inputs" only; the list of delivery addresses is written when
// the window closes. Its outputs are handed over by whoever opens it.
#include "orderdetails/OrderDetails.h"
#include "orderdetails/OrderDetailsOutputs.h"
#include "orderdetails/ui/DeliveryAddressPanel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kor {

class BoundedLinesEdit;
class KorTableModel;
class KorTableView;

class frmOrderDetails : public QDialog {
    Q_OBJECT
public:
    // `outputs`: what "&Print Order", "&Save Order" and "&E-mail Order" run; an output left empty is
    // not available.
    // `orderNumber` is the current order's number, shown in the order number box.
    explicit frmOrderDetails(OrderDetailsOutputs outputs, const QString &orderNumber = {}, QWidget *parent = nullptr);

    // What the window holds now, saved or not: every output is built from it.
    OrderDetailsInputs inputs() const;
    // The company details were found incomplete before printing: the company details window is to
    // open once this window has closed.
    bool companyDetailsWanted() const { return companyDetailsWanted_; }

    // The delivery-address list and whether a new address is being typed.
    KorTableView *addressTable() const { return fraAddresses->table(); }
    KorTableModel *addressModel() const { return fraAddresses->model(); }
    bool addressListShown() const;
    bool newAddressOpen() const { return fraAddresses->newAddressOpen(); }

public slots:
    void SaveInputs();
    void SaveOrder();
    void EmailOrder();
    void PrintOrder();
    void EditCompany();
    void ToggleAddressList();
    void AddAddress();
    void DeleteAddress();
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildInputs();
    void buildAddressList();
    void load(const QString &orderNumber);
    void showInputs(const OrderDetailsInputs &in);
    void applyOutputRule();
    std::optional<QDate> deliverByDate() const;
    void showDeliveryAddress(const DeliveryAddress &address);
    void hideAddressList();
    void placeAddressList();
    void writeAddressChanges();
    const KorvoOfficeRecord *selectedOffice() const;

    // Inputs.
    BoundedLinesEdit *txtInvoiceTo = nullptr;
    BoundedLinesEdit *txtDeliverTo = nullptr;
    QLineEdit *txtDelTel = nullptr;
    QLineEdit *txtDelFax = nullptr;
    QLineEdit *txtDelPostCode = nullptr;
    QLineEdit *txtOrderNo = nullptr;
    QLineEdit *txtOrderedBy = nullptr;
    QLineEdit *txtCompany = nullptr;
    QLineEdit *txtTelephone = nullptr;
    BoundedLinesEdit *txtInstructions = nullptr;
    QCheckBox *chkDeliverBy = nullptr;
    QDateEdit *dtpDeliverBy = nullptr;
    QComboBox *cboOffice = nullptr;
    QLineEdit *txtMarginTop = nullptr;
    QLineEdit *txtMarginLeft = nullptr;
    QCheckBox *chkCompanyDetails = nullptr;
    QCheckBox *chkCompanyLogo = nullptr;
    QCheckBox *chkShowPrices = nullptr;
    QCheckBox *chkShowDiscounts = nullptr;
    // Commands.
    QPushButton *cmdSaveInputs = nullptr;
    QPushButton *cmdSaveOrder = nullptr;
    QPushButton *cmdEmailOrder = nullptr;
    QPushButton *cmdPrintOrder = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdEditCompany = nullptr;
    QPushButton *cmdAddressList = nullptr;
    // The delivery-address list.
    DeliveryAddressPanel *fraAddresses = nullptr;

    QVector<KorvoOfficeRecord> offices_;
    bool loading_ = true;
    bool closing_ = false;
    bool companyDetailsWanted_ = false;
    OrderDetailsOutputs outputs_;
};

// The order details window with `outputs` for the order numbered `orderNumber`, modal; afterwards
// the company details window when printing found the company details incomplete.
void ShowOrderDetails(const OrderDetailsOutputs &outputs, const QString &orderNumber, QWidget *parent = nullptr);

}  // namespace kor
