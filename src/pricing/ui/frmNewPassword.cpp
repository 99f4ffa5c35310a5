/*
 * Lets a user who has lost the prices-update password install a temporary one: they type the
 * temporary password and the code read out to them, and OK stores the code as the new password.
 * checkPasswordCode first checks the code against the month of Clock::today(), then that it
 * descrambles to the typed password. Because the code already is the scrambled form, it is written
 * straight into settings().Password with no further scrambling, and pricesPassword then yields the
 * temporary password. A failed save restores the earlier settings; on success a message reports
 * the change.
 */
#include "pricing/ui/frmNewPassword.h"

#include "data/Clock.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmGetPassword.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kor {

namespace {

QLabel *wrappedLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

}  // namespace

frmNewPassword::frmNewPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewPassword"));
    setWindowTitle(QStringLiteral("Change the Prices Update Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lblIntro = wrappedLabel(QStringLiteral("This window only conerns if you cannot remember the prices update "
                                           "password.  Follow the follwing steps to change the password."),
                            "lblIntro", this);
    lblStep1 = wrappedLabel(QStringLiteral("Step 1: Telephone Korvo customer service on %1 and ask for a "
                                           "temporary password for prices update.")
                                .arg(QLatin1String(kKorvoPhoneNumber)),
                            "lblStep1", this);
    lblStep2 = wrappedLabel(QStringLiteral("Step 2: You will be given a new password and password code.  Enter "
                                           "these information in the following areas."),
                            "lblStep2", this);
    lblStep3 = wrappedLabel(
        QStringLiteral("Step 3: Change this temporary password in the Prices Display Options window ASAP."),
        "lblStep3", this);

    lblPassword = new QLabel(QStringLiteral("Password"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = newMaskedLineEdit(kTemporaryPasswordLength, this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    lblPassword->setBuddy(txtPassword);

    lblCode = new QLabel(QStringLiteral("Password code"), this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    txtCode = new QLineEdit(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    // The code box is unmasked and its limit counts blanks too, since the code is read out in
    // groups of five with blanks in between.
    txtCode->setMaxLength(kPasswordCodeBoxLength);
    txtCode->setMinimumWidth(230);
    lblCode->setBuddy(txtCode);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto *entries = new QGridLayout;
    entries->setContentsMargins(24, 0, 0, 0);
    entries->setHorizontalSpacing(10);
    entries->addWidget(lblPassword, 0, 0);
    entries->addWidget(txtPassword, 0, 1);
    entries->addWidget(lblCode, 1, 0);
    entries->addWidget(txtCode, 1, 1);
    entries->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(lblIntro);
    layout->addWidget(lblStep1);
    layout->addWidget(lblStep2);
    layout->addLayout(entries);
    layout->addWidget(lblStep3);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    // Fixing the width of the wrapped labels gives the fixed-size window a set width for their
    // lines to wrap at.
    for (QLabel *l : {lblIntro, lblStep1, lblStep2, lblStep3})
        l->setFixedWidth(440);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmNewPassword::OkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNewPassword::OkClicked()
{
    const QString password = txtPassword->text();
    // Blanks are stripped here; checkPasswordCode strips them again, which changes nothing.
    const QString code = normalisedPasswordCode(txtCode->text());
    // Months are compared by the index year*12+month-1: a code issued for July 2024 (index 24294)
    // typed on 3 August 2024 (index 24295) fails, since issuing rejected any code whose check also
    // held within 120 months of its own.
    switch (checkPasswordCode(password, code, Clock::today())) {
    // Also reached when the code has the wrong length or holds a character a code may not contain,
    // such as a quote, so a mistyped code reads as an invalid password.
    case PasswordCodeCheck::WrongMonth:
        MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Invalid Password!"),
                         QStringLiteral("Invalid password!"), QMessageBox::Ok);
        txtPassword->setFocus();
        return;
    case PasswordCodeCheck::PasswordMismatch:
        MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Invalid code/password"),
                         QStringLiteral("Password and code do not match!"), QMessageBox::Ok);
        txtPassword->setFocus();
        return;
    case PasswordCodeCheck::Accepted:
        break;
    }
    // The code is the scrambled form of the temporary password: it is stored as it is.
    const SettingsRecord kept = settings();
    // The settings record is updated in memory before saving, since SaveSettings writes from it.
    settings().Password = code;
    QString failure;
    if (!SaveSettings(sharedConnection(), settings(), &failure)) {
        settings() = kept;
        MessageBox::critical(this, windowTitle(), failure);
        txtPassword->setFocus();
        return;
    }
    MessageBox::show(this, QMessageBox::Information, QStringLiteral("Success!!!"),
                     QStringLiteral("Password has successfully been changed."), QMessageBox::Ok);
}

void frmNewPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the window on the screen it is on, or on the primary screen when it has none, after
    // QDialog::showEvent has run; if neither screen is available the window keeps its position.
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    txtPassword->setFocus();
}

}  // namespace kor

#include "moc_frmNewPassword.cpp"
