/*
 * Declares the change-password dialog with accessors for its three boxes and its OK button.
 */
#pragma once
// Change of the prices-update password, opened from the Prices Display Options dialog.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kor {

class frmChangePwd : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePwd(QWidget *parent = nullptr);

    // The accessors hand out the widgets the constructor creates; the dialog owns them as their Qt
    // parent.
    QLineEdit *currentBox() const { return txtCurrent; }
    QLineEdit *newBox() const { return txtNew; }
    QLineEdit *confirmBox() const { return txtConfirm; }
    QPushButton *okButton() const { return cmdOK; }

public slots:
    void OkClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Focuses a box and selects its text, used after each refused OK.
    void selectBox(QLineEdit *box);

    QLabel *lblCurrent = nullptr;
    QLabel *lblNew = nullptr;
    QLabel *lblConfirm = nullptr;
    QLineEdit *txtCurrent = nullptr;
    QLineEdit *txtNew = nullptr;
    QLineEdit *txtConfirm = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

}  // namespace kor
