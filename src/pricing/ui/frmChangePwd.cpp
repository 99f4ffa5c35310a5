/*
 * Shows three masked boxes for the current, new and confirmed prices-update password and, on OK,
 * stores the new password scrambled in the shared settings and saves them. An event filter on each
 * box turns Enter into a move to the next box and then to OK, and selects a box's text whenever it
 * gains focus. OkClicked lets judgePasswordChange decide, reports each refusal with its own
 * message and puts the focus back in a box to retype. The in-memory settings keep the change only
 * when the save succeeds; otherwise they are put back and the window stays open.
 */
#include "pricing/ui/frmChangePwd.h"

#include "data/Database.h"
#include "data/Scramble.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmGetPassword.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kor {

frmChangePwd::frmChangePwd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePwd"));
    setWindowTitle(QStringLiteral("Change Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto makeRow = [this](const QString &caption, const char *labelName, const char *boxName, QLabel *&label,
                          QLineEdit *&box) {
        label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(labelName));
        // Each box takes at most kPasswordBoxLength characters, and the filter installed on it is
        // what eventFilter acts on.
        box = newMaskedLineEdit(kPasswordBoxLength, this);
        box->setObjectName(QLatin1String(boxName));
        box->setMinimumWidth(150);
        box->installEventFilter(this);
        label->setBuddy(box);
    };
    makeRow(QStringLiteral("Current Password"), "lblCurrent", "txtCurrent", lblCurrent, txtCurrent);
    makeRow(QStringLiteral("New Password"), "lblNew", "txtNew", lblNew, txtNew);
    makeRow(QStringLiteral("Confirm Password"), "lblConfirm", "txtConfirm", lblConfirm, txtConfirm);

    // Enter moves from box to box and then to OK, so no button is the default while typing.
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // With autoDefault, whichever button has the focus answers Enter, so once the filter has moved
    // the focus onto OK, the next Enter presses OK.
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(true);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblCurrent, 0, 0);
    grid->addWidget(txtCurrent, 0, 1);
    grid->addWidget(lblNew, 1, 0);
    grid->addWidget(txtNew, 1, 1);
    grid->addWidget(lblConfirm, 2, 0);
    grid->addWidget(txtConfirm, 2, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(16);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtCurrent, txtNew);
    setTabOrder(txtNew, txtConfirm);
    setTabOrder(txtConfirm, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &frmChangePwd::OkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtCurrent->setFocus();
}

void frmChangePwd::selectBox(QLineEdit *box)
{
    box->setFocus();
    // The box's maxLength already caps the text at kPasswordBoxLength, so the selection covers the
    // whole entry.
    box->setSelection(0, qMin(box->text().size(), kPasswordBoxLength));
}

bool frmChangePwd::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad Enter carries KeypadModifier, which the mask ignores, so both Enter keys
        // count; with Shift, Ctrl or Alt held the key goes on to the dialog.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (box == txtCurrent)
                txtNew->setFocus();
            else if (box == txtNew)
                txtConfirm->setFocus();
            else
                cmdOK->setFocus();
            // Returning true consumes the key, so the dialog's own Enter handling never sees it.
            return true;
        }
    } else if (box && event->type() == QEvent::FocusIn) {
        // Entering a box selects its text; done after the focus change has run its course,
        // which would otherwise clear the selection again.
        QTimer::singleShot(0, box, [box] { box->setSelection(0, qMin(box->text().size(), kPasswordBoxLength)); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmChangePwd::OkClicked()
{
    // A wrong current password is reported before a confirmation mismatch: with "abc" stored,
    // "abd" typed as current and new and confirm differing, only "Invalid password!" appears.
    switch (judgePasswordChange(txtCurrent->text(), txtNew->text(), txtConfirm->text(), settings())) {
    case PasswordChange::InvalidCurrent:
        MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Invalid password!"),
                         QStringLiteral("Current password you entered is invalid!"), QMessageBox::Ok);
        selectBox(txtCurrent);
        return;
    case PasswordChange::NotConfirmed:
        MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Passwords do not match!"),
                         QStringLiteral("New password and confirmed password do not match!"), QMessageBox::Ok);
        selectBox(txtNew);
        return;
    case PasswordChange::CannotStore:
        MessageBox::show(this, QMessageBox::Warning, QStringLiteral("Change Password"), scrambleLimitMessage(),
                         QMessageBox::Ok);
        selectBox(txtNew);
        return;
    case PasswordChange::Accepted:
        break;
    }
    // A copy of the whole record, taken before the change, so a failed save can restore the
    // scrambled password exactly as it was.
    const SettingsRecord kept = settings();
    setPricesPassword(settings(), txtNew->text());
    QString failure;
    if (!SaveSettings(sharedConnection(), settings(), &failure)) {
        // The password stays what the file holds; the window stays open for another try.
        settings() = kept;
        MessageBox::critical(this, windowTitle(), failure);
        selectBox(txtNew);
        return;
    }
    accept();
}

}  // namespace kor

#include "moc_frmChangePwd.cpp"
