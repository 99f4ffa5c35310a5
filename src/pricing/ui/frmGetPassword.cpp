#include "pricing/ui/frmGetPassword.h"

#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmNewPassword.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kor {

QLineEdit *newMaskedLineEdit(int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(maxLength);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    box->setContextMenuPolicy(Qt::NoContextMenu);  // no copying a password out of the box
    return box;
}

frmGetPassword::frmGetPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetPassword"));
    setWindowTitle(QStringLiteral("Password?"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lblPrompt = new QLabel(QStringLiteral("Please enter the password for prices update."), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPassword = new QLabel(QStringLiteral("Password"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = newMaskedLineEdit(kPasswordBoxLength, this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMinimumWidth(160);
    lblPassword->setBuddy(txtPassword);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button, so Enter in the box answers the prompt; the other two buttons are
    // kept from taking the default when focused.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdForgotten = new QPushButton(QStringLiteral("?&??"), this);
    cmdForgotten->setObjectName(QStringLiteral("cmdForgotten"));
    cmdForgotten->setAutoDefault(false);
    cmdForgotten->setToolTip(QStringLiteral("Forgotten the password? Enter a temporary password from Korvo."));
    cmdForgotten->setFixedWidth(cmdForgotten->sizeHint().width());

    auto *entry = new QHBoxLayout;
    entry->addWidget(lblPassword);
    entry->addWidget(txtPassword, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdForgotten);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(lblPrompt);
    layout->addLayout(entry);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmGetPassword::OkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGetPassword::CancelClicked);
    connect(cmdForgotten, &QPushButton::clicked, this, &frmGetPassword::ForgottenClicked);
}

void frmGetPassword::OkClicked()
{
    sPwd = txtPassword->text();
    // bAnswered marks sPwd as a real answer; closeEvent clears sPwd only while it is false.
    bAnswered = true;
    done(QDialog::Accepted);
}

void frmGetPassword::CancelClicked()
{
    sPwd = kCancelPressed;
    bAnswered = true;
    done(QDialog::Rejected);
}

void frmGetPassword::ForgottenClicked()
{
    frmNewPassword reset(this);
    reset.exec();
    txtPassword->setFocus();
}

void frmGetPassword::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own Escape handling would reject without setting sPwd; routing it to CancelClicked
    // gives the cancel marker, so the caller returns false without a message.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmGetPassword::closeEvent(QCloseEvent *event)
{
    // The close box gives an empty entry.
    if (!bAnswered)
        sPwd.clear();
    QDialog::closeEvent(event);
}

void frmGetPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reset on each showing so an answer from an earlier exec does not keep the close box from
    // clearing sPwd.
    bAnswered = false;
    txtPassword->setFocus();
}

bool CheckPricesUpdatePassword(QWidget *parent, const TableDrawingSwitch &drawing)
{
    if (!pricesPasswordSet(settings()))
        return true;

    // Both functions must be set and the table's drawing must be off; the short-circuit means
    // drawingOff is never called on an empty std::function, as with the default {}.
    const bool switchDrawing = drawing.drawingOff && drawing.setDrawing && drawing.drawingOff();
    if (switchDrawing)
        drawing.setDrawing(true);
    QString entry;
    {
        // The prompt lives in its own block so it is gone before drawing is switched back and
        // before any message is shown.
        frmGetPassword prompt(parent);
        prompt.exec();
        entry = prompt.sPwd;
    }
    if (switchDrawing)
        drawing.setDrawing(false);

    // Judged against the password stored now: the prompt's reset window may have replaced it.
    switch (judgePasswordEntry(entry, settings())) {
    case PasswordEntry::Accepted:
        return true;
    case PasswordEntry::Cancelled:
        return false;
    case PasswordEntry::Refused:
        break;
    }
    MessageBox::show(parent, QMessageBox::Critical, QStringLiteral("Invalid Password!"),
                     QStringLiteral("Invalid Password!!!"), QMessageBox::Ok);
    return false;
}

}  // namespace kor

#include "moc_frmGetPassword.cpp"
