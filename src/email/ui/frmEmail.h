#pragma once
// "E-mail Order": the address, subject and message of the order e-mail, the receipt boxes, and
// the send with its progress panel (status line, progress bar, debug messages). What writes the
// attachments and what saves the order afterwards come from the order details window.
#include "email/EmailOrder.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kor {

struct OrderDetailsInputs;

// "&E-mail Order" of the order details window: checks the office, prepares the subject and the
// message from the company details and opens the e-mail window. Returns whether the order was
// sent.
bool EmailOrder(QWidget *parent, const OrderDetailsInputs &inputs, const EmailOrderSteps &steps);

class Email;

class frmEmail : public QDialog {
    Q_OBJECT
public:
    frmEmail(const PreparedOrderEmail &prepared, EmailOrderSteps steps, QWidget *parent = nullptr);

    // Whether the order was sent from this window.
    bool sent() const { return sent_; }
    bool sending() const { return sending_; }

    QLineEdit *addressBox() const { return txtAddress; }
    QLineEdit *subjectBox() const { return txtSubject; }
    QPlainTextEdit *messageBox() const { return txtMessage; }
    QCheckBox *deliveryReceiptBox() const { return chkDeliveryReceipt; }
    QCheckBox *readReceiptBox() const { return chkReadReceipt; }
    QPushButton *setupButton() const { return cmdSetup; }
    QPushButton *sendButton() const { return cmdSend; }
    QPushButton *cancelButton() const { return cmdCancel; }
    QFrame *progressPanel() const { return fraProgress; }
    QLabel *statusLine() const { return lblStatus; }
    QProgressBar *progressBar() const { return prgSending; }
    QPlainTextEdit *debugBox() const { return txtDebug; }
    QLabel *waitLine() const { return lblWait; }

public slots:
    void SetupClicked();
    void SendClicked();
    void CancelClicked();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySettingsRules();
    // Sends with the written attachments; true when the message went out.
    bool sendMessage(const OrderAttachments &attachments);
    void setSending(bool on);
    // The wait line: how long the server has been silent and when the program gives up.
    void showWaiting(int quietSeconds, int longestWaitSeconds);

    EmailOrderSteps steps_;
    bool sent_ = false;
    bool sending_ = false;
    Email *email_ = nullptr;  // the send under way, which Cancel stops

    QLineEdit *txtAddress = nullptr;
    QLineEdit *txtSubject = nullptr;
    QPlainTextEdit *txtMessage = nullptr;
    QCheckBox *chkDeliveryReceipt = nullptr;
    QCheckBox *chkReadReceipt = nullptr;
    QPushButton *cmdSetup = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *cmdCancel = nullptr;
    QFrame *fraProgress = nullptr;
    QLabel *lblWait = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *prgSending = nullptr;
    QPlainTextEdit *txtDebug = nullptr;
};

}  // namespace kor
