#pragma once
// The prices-update password prompt and the password check that every guarded command calls.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kor {

class frmGetPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmGetPassword(QWidget *parent = nullptr);

    // What the user entered: the typed text after OK, "CancelPressed" after Cancel or Esc, an
    // empty text when the window was closed with its close box.
    QString sPwd;

    QLineEdit *passwordBox() const { return txtPassword; }

public slots:
    void OkClicked();
    void CancelClicked();
    // "?&??": the reset window for a forgotten password; the prompt stays open afterwards.
    void ForgottenClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *lblPrompt = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdForgotten = nullptr;
    bool bAnswered = false;
};

// The drawing switch of a table behind the prompt, handed over by the caller: while the prompt is
// shown, a table whose drawing is off is switched on so the window behind repaints, and off again
// afterwards.
struct TableDrawingSwitch {
    std::function<bool()> drawingOff;
    std::function<void(bool on)> setDrawing;
};

// The password check: true at once when no password is set; otherwise asks with the prompt and
// returns whether the entry was the password. A wrong entry is reported ("Invalid Password!!!");
// Cancel returns false without a message.
bool CheckPricesUpdatePassword(QWidget *parent = nullptr, const TableDrawingSwitch &drawing = {});

// A masked text box that shows each character as "*".
QLineEdit *newMaskedLineEdit(int maxLength, QWidget *parent);

}  // namespace kor
