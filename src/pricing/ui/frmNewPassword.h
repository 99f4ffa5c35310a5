#pragma once
// The reset window for a forgotten prices-update password: the user telephones Korvo, is given a
// temporary password and its password code, and enters both here.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kor {

// Korvo's customer service line, named in step 1.
inline constexpr const char *kKorvoPhoneNumber = "1300 567 886";

class frmNewPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmNewPassword(QWidget *parent = nullptr);

    QLineEdit *passwordBox() const { return txtPassword; }
    QLineEdit *codeBox() const { return txtCode; }

public slots:
    // Checks the code (month of issue, then the temporary password) and on success stores it as
    // the password. The window stays open until Cancel.
    void OkClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *lblIntro = nullptr;
    QLabel *lblStep1 = nullptr;
    QLabel *lblStep2 = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLabel *lblCode = nullptr;
    QLineEdit *txtCode = nullptr;
    QLabel *lblStep3 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

}  // namespace kor
