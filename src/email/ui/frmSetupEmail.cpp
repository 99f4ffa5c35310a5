/*
 * Builds the modal window for the e-mail service settings, fills it from the stored settings
 * record and, on OK, checks the entries and writes them to the database before updating the
 * settings held in memory. Test connects with the values on screen through an Email object and
 * reports the outcome in a message box. While a test runs, testing_ makes Test, OK, Cancel and
 * closing the window do nothing, and the three buttons are also disabled. Each of the five text
 * boxes selects its whole text when it gets focus, through eventFilter.
 */
#include "email/ui/frmSetupEmail.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "data/Scramble.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "pricing/ui/frmGetPassword.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

// Log category for the settings-save failure in OkClicked.
Q_LOGGING_CATEGORY(korSetupEmail, "kor.setupemail")

namespace kor {

namespace {

// Text box with an object name and a minimum width; a maxLength of 0 or less, as the server box
// passes, keeps the QLineEdit default limit.
QLineEdit *newBox(const char *name, int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setMinimumWidth(220);
    return box;
}

QLabel *newLabel(const QString &text, const char *name, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

// Word-wrapped explanatory line whose accessible name is the text itself.
QLabel *newNote(const QString &text, const char *name, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    note->setObjectName(QLatin1String(name));
    note->setWordWrap(true);
    note->setAccessibleName(text);
    return note;
}

}  // namespace

// True only when the answer is Yes; every other result of the box counts as No, and No is the
// default button.
bool askYesNoDefaultNo(QWidget *parent, const QString &caption, const QString &text)
{
    return MessageBox::show(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
}

frmSetupEmail::frmSetupEmail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetupEmail"));
    setWindowTitle(QStringLiteral("Setup E-mail Service"));
    // Fixed-size dialog with a title and a close button only; the layout's SetFixedSize below
    // keeps the size matched to the frames that are visible.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // SMTP server
    auto *fraServer = new QGroupBox(QStringLiteral("SMTP Server"), this);
    fraServer->setObjectName(QStringLiteral("fraServer"));
    txtServer = newBox("txtServer", 0, fraServer);
    cmdTest = new QPushButton(QStringLiteral("&Test"), fraServer);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    // Not auto-default: giving Test the focus does not make it the default button, so Enter keeps
    // going to OK.
    cmdTest->setAutoDefault(false);
    optSMTP = new QRadioButton(QStringLiteral("SMTP"), fraServer);
    optSMTP->setObjectName(QStringLiteral("optSMTP"));
    optESMTP = new QRadioButton(QStringLiteral("ESMTP"), fraServer);
    optESMTP->setObjectName(QStringLiteral("optESMTP"));
    auto *lblConnection = new QLabel(QStringLiteral("Connection Type:"), fraServer);
    lblConnection->setObjectName(QStringLiteral("lblConnection"));
    // The connection label leads to the SMTP option, the first of the two radio buttons.
    lblConnection->setBuddy(optSMTP);
    auto *serverGrid = new QGridLayout(fraServer);
    serverGrid->addWidget(newLabel(QStringLiteral("SMTP Server"), "lblServer", txtServer, fraServer), 0, 0);
    serverGrid->addWidget(txtServer, 0, 1);
    serverGrid->addWidget(cmdTest, 0, 2);
    serverGrid->addWidget(newNote(QStringLiteral("Enter the server name or the ip address and press test button to "
                                                 "test the server connection."),
                                  "lblServerNote", fraServer),
                          1, 0, 1, 3);
    auto *types = new QHBoxLayout;
    types->addWidget(lblConnection);
    types->addWidget(optSMTP);
    types->addWidget(optESMTP);
    types->addStretch(1);
    serverGrid->addLayout(types, 2, 0, 1, 3);

    // Login
    chkAuthentication = new QCheckBox(QStringLiteral("Require Authentication"), this);
    chkAuthentication->setObjectName(QStringLiteral("chkAuthentication"));
    fraAuthentication = new QGroupBox(this);
    fraAuthentication->setObjectName(QStringLiteral("fraAuthentication"));
    txtUser = newBox("txtUser", kSmtpUserLength, fraAuthentication);
    // Masked box built by newMaskedLineEdit rather than newBox, so its name and width are set here
    // by hand.
    txtPassword = newMaskedLineEdit(kMaxPlainLength, fraAuthentication);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMinimumWidth(220);
    auto *authGrid = new QGridLayout(fraAuthentication);
    authGrid->addWidget(newLabel(QStringLiteral("User Name"), "lblUser", txtUser, fraAuthentication), 0, 0);
    authGrid->addWidget(txtUser, 0, 1);
    authGrid->addWidget(newLabel(QStringLiteral("Password"), "lblPassword", txtPassword, fraAuthentication), 1, 0);
    authGrid->addWidget(txtPassword, 1, 1);

    // Sender
    auto *fraSender = new QGroupBox(QStringLiteral("Sender"), this);
    fraSender->setObjectName(QStringLiteral("fraSender"));
    txtSenderName = newBox("txtSenderName", kSenderNameLength, fraSender);
    txtSenderAddress = newBox("txtSenderAddress", kSenderAddressLength, fraSender);
    auto *senderGrid = new QGridLayout(fraSender);
    senderGrid->addWidget(newLabel(QStringLiteral("Sender's name"), "lblSenderName", txtSenderName, fraSender), 0, 0);
    senderGrid->addWidget(txtSenderName, 0, 1);
    senderGrid->addWidget(newLabel(QStringLiteral("Email address"), "lblSenderAddress", txtSenderAddress, fraSender),
                          1, 0);
    senderGrid->addWidget(txtSenderAddress, 1, 1);
    senderGrid->addWidget(newNote(QStringLiteral("You need to enter the sender details if you require delievery "
                                                 "receipt or read receipt."),
                                  "lblSenderNote", fraSender),
                          2, 0, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    cmdOK->setText(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->button(QDialogButtonBox::Cancel);
    cmdCancel->setText(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraServer);
    layout->addWidget(chkAuthentication);
    layout->addWidget(fraAuthentication);
    layout->addWidget(fraSender);
    layout->addWidget(buttons);
    // SetFixedSize resizes the window to its contents, so showing or hiding the login frame grows
    // or shrinks the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only these five boxes get the select-all-on-focus behaviour of eventFilter.
    for (QLineEdit *box : {txtServer, txtUser, txtPassword, txtSenderName, txtSenderAddress})
        box->installEventFilter(this);

    // The stored setup, before the rules below are connected, so filling in moves no focus.
    const SmtpSetup stored = smtpSetupOf(settings());
    txtServer->setText(stored.server);
    // Exactly one option ends up checked: stored.esmtp false checks SMTP, true checks ESMTP.
    optSMTP->setChecked(!stored.esmtp);
    optESMTP->setChecked(stored.esmtp);
    chkAuthentication->setChecked(stored.authentication);
    // The frame's visibility is set by hand here because AuthenticationToggled is not connected
    // yet.
    fraAuthentication->setVisible(stored.authentication);
    txtUser->setText(stored.user);
    txtPassword->setText(stored.password);
    txtSenderName->setText(stored.senderName);
    txtSenderAddress->setText(stored.senderAddress);

    connect(chkAuthentication, &QCheckBox::toggled, this, &frmSetupEmail::AuthenticationToggled);
    connect(optESMTP, &QRadioButton::toggled, this, &frmSetupEmail::EsmtpChosen);
    connect(cmdTest, &QPushButton::clicked, this, &frmSetupEmail::TestClicked);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmSetupEmail::OkClicked);
    // Cancel goes through the overridden reject, which does nothing while a test runs.
    connect(buttons, &QDialogButtonBox::rejected, this, &frmSetupEmail::reject);
    txtServer->setFocus();
}

// Reads every box as it stands; user and password are returned even when authentication is off.
SmtpSetup frmSetupEmail::setup() const
{
    SmtpSetup s;
    s.server = txtServer->text();
    s.esmtp = optESMTP->isChecked();
    s.authentication = chkAuthentication->isChecked();
    s.user = txtUser->text();
    s.password = txtPassword->text();
    s.senderName = txtSenderName->text();
    s.senderAddress = txtSenderAddress->text();
    return s;
}

// Showing the login frame moves focus to the user name; hiding it moves focus to OK, so focus does
// not stay in a hidden box.
void frmSetupEmail::AuthenticationToggled(bool on)
{
    fraAuthentication->setVisible(on);
    if (on)
        txtUser->setFocus();
    else
        cmdOK->setFocus();
}

// Only a switch to ESMTP acts: it checks Require Authentication, which through
// AuthenticationToggled shows the login frame, then focuses the user name. Switching back to SMTP
// leaves authentication as it is.
void frmSetupEmail::EsmtpChosen(bool on)
{
    if (!on)
        return;
    chkAuthentication->setChecked(true);
    txtUser->setFocus();
}

// Focuses a box and selects its text; used to send the user back to the entry that failed.
void frmSetupEmail::selectBox(QLineEdit *box)
{
    box->setFocus();
    box->selectAll();
}

// Builds an account from the values on screen, tests it and reports the outcome; a click while a
// test is running is ignored.
void frmSetupEmail::TestClicked()
{
    if (testing_)
        return;
    const SmtpSetup s = setup();
    SmtpAccount account;
    account.server = s.server;
    // The test connects as a send would: same connection type, so the certificate and the
    // encryption a login needs are checked too.
    account.type = s.esmtp ? SmtpConnectionType::Esmtp : SmtpConnectionType::Smtp;
    // Credentials go with the test only when authentication is on and the user name is not empty;
    // with authentication on and no user, only the server is tested and the success text mentions
    // the server alone.
    const bool withUser = s.authentication && !s.user.isEmpty();
    if (withUser) {
        account.user = s.user;
        account.password = s.password;
    }

    bool ok = false;
    Email email;
    email.setReporting(false);
    {
        // While testing_ is true, TestClicked, OkClicked and reject return at once; it is set
        // before the buttons are disabled and cleared after they are enabled again.
        testing_ = true;
        const QList<QPushButton *> buttons{cmdTest, cmdOK, cmdCancel};
        for (QPushButton *b : buttons)
            b->setEnabled(false);
        // The inner block ends the busy pointer's lifetime before any message box is shown.
        BusyPointer busy;
        ok = email.testServer(account);
        for (QPushButton *b : buttons)
            b->setEnabled(true);
        testing_ = false;
    }
    // On success focus moves on to the sender name; on failure the Email object's error number,
    // description and advice are shown and the server box is selected.
    if (ok) {
        MessageBox::information(this, QStringLiteral("Success!!!"),
                                withUser ? QStringLiteral("Server name User and Password is valid.")
                                         : QStringLiteral("Server name is valid."));
        txtSenderName->setFocus();
    } else {
        MessageBox::critical(this, QStringLiteral("Error!!!"),
                             testErrorText(email.errNumber(), email.errDescription(), email.errAdvice()));
        selectBox(txtServer);
    }
}

// The checks run in this order and each failure returns with focus on the box at fault: an empty
// server, a missing sender address the user does not accept, then a password canScramble rejects.
// Only after all of them is the changed record saved.
void frmSetupEmail::OkClicked()
{
    if (testing_)
        return;
    const SmtpSetup s = setup();
    if (s.server.trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Server?"), QStringLiteral("You must enter the SMTP Sever name."));
        selectBox(txtServer);
        return;
    }
    // A blank sender address is allowed but asked about; No, the default, returns to the address
    // box, while Yes goes on and stores the blank address.
    if (s.senderAddress.trimmed().isEmpty() &&
        !askYesNoDefaultNo(this, QStringLiteral("Senders address missing"),
                              QStringLiteral("If you do not enter the sender email address, you will not be able to "
                                             "request delievery or read reciepts?\nDo you want to continue?"))) {
        selectBox(txtSenderAddress);
        return;
    }
    // The password limit is checked only when authentication is on; with it off, whatever the
    // password box holds is not checked.
    if (s.authentication && !canScramble(s.password)) {
        MessageBox::warning(this, windowTitle(), scrambleLimitMessage());
        selectBox(txtPassword);
        return;
    }
    // Changes go into a copy: the record in memory is replaced only after SaveSettings succeeds,
    // so a failed save leaves settings() unchanged and the window open with the reason shown.
    SettingsRecord changed = settings();
    storeSmtpSetup(changed, s);
    QString failure;
    if (!SaveSettings(sharedConnection(), changed, &failure)) {
        qCWarning(korSetupEmail) << "the e-mail settings were not stored";
        MessageBox::critical(this, windowTitle(),
                             QStringLiteral("The e-mail settings could not be stored in the price list database.\n\n") +
                                 failure);
        return;
    }
    settings() = changed;
    accept();
}

// Escape, the close box and Cancel all arrive here; during a test they are ignored, so the window
// stays open until the test ends.
void frmSetupEmail::reject()
{
    if (testing_)
        return;
    QDialog::reject();
}

// Only FocusIn on a line edit is acted on; the event is always passed on to QDialog's filter, so
// the focus change itself goes ahead.
bool frmSetupEmail::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        // Entering a box selects its text; done after the focus change has run its course,
        // which would otherwise clear the selection again.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kor

#include "moc_frmSetupEmail.cpp"
