#pragma once
// The Prices Display Options dialog: whether nett and retail prices are shown and may be changed,
// whether prices show at start-up, and the way to the change-password window.
#include <QDialog>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kor {

class frmPricesDisplayOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmPricesDisplayOptions(QWidget *parent = nullptr);

    // Option buttons by value: 0 "Don't display", 1 "Display, don't allow change",
    // 2 "Display and allow change".
    QRadioButton *nettOption(int value) const { return optNett[size_t(value)]; }
    QRadioButton *retailOption(int value) const { return optRetail[size_t(value)]; }
    QCheckBox *startupPricesBox() const { return chkStartupPrices; }

signals:
    // The choices were stored and saved: the product table and the order window apply them now
    // (a "Display and allow change" choice unlocks the basis columns without another prompt).
    void optionsApplied();
    // F1: the help topic of this dialog.
    void helpRequested();

public slots:
    // "&Close": stores the choices in the settings record, saves it, applies them and closes.
    void CloseClicked();
    void ChangePasswordClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QGroupBox *fraNett = nullptr;
    QGroupBox *fraRetail = nullptr;
    QGroupBox *fraInformation = nullptr;
    std::array<QRadioButton *, 3> optNett{};
    std::array<QRadioButton *, 3> optRetail{};
    QButtonGroup *grpNett = nullptr;
    QButtonGroup *grpRetail = nullptr;
    QCheckBox *chkStartupPrices = nullptr;
    QLabel *lblInformation = nullptr;
    QPushButton *cmdChangePwd = nullptr;
    QPushButton *cmdClose = nullptr;
};

// Opens the dialog after the prices-update password check; `applied` runs when the user closes it
// with "&Close", `help` when the user presses F1. Returns whether the dialog opened.
bool OpenPricesDisplayOptions(QWidget *parent, const std::function<void()> &applied,
                              const std::function<void()> &help = {});

}  // namespace kor
