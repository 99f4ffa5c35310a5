#pragma once
// "Setup E-mail Service": the SMTP server, its connection type, the login and the sender, stored
// in the settings record on OK.
#include "email/EmailOrder.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kor {

// The e-mail windows' Yes/No questions: No is the default answer.
bool askYesNoDefaultNo(QWidget *parent, const QString &caption, const QString &text);

class frmSetupEmail : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupEmail(QWidget *parent = nullptr);

    // What the window holds now.
    SmtpSetup setup() const;

    QLineEdit *serverBox() const { return txtServer; }
    QLineEdit *userBox() const { return txtUser; }
    QLineEdit *passwordBox() const { return txtPassword; }
    QLineEdit *senderNameBox() const { return txtSenderName; }
    QLineEdit *senderAddressBox() const { return txtSenderAddress; }
    QRadioButton *smtpOption() const { return optSMTP; }
    QRadioButton *esmtpOption() const { return optESMTP; }
    QCheckBox *authenticationToggle() const { return chkAuthentication; }
    QGroupBox *authenticationFrame() const { return fraAuthentication; }
    QPushButton *testButton() const { return cmdTest; }
    QPushButton *okButton() const { return cmdOK; }

public slots:
    void TestClicked();
    void OkClicked();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AuthenticationToggled(bool on);
    void EsmtpChosen(bool on);
    void selectBox(QLineEdit *box);

    QLineEdit *txtServer = nullptr;
    QPushButton *cmdTest = nullptr;
    QRadioButton *optSMTP = nullptr;
    QRadioButton *optESMTP = nullptr;
    QCheckBox *chkAuthentication = nullptr;
    QGroupBox *fraAuthentication = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtSenderName = nullptr;
    QLineEdit *txtSenderAddress = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    bool testing_ = false;  // a test connection is under way: the window cannot close
};

}  // namespace kor
