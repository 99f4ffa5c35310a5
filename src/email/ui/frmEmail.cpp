/*
 * EmailOrder reads the company, prepares the address, subject and message, and either warns and
 * stops or runs the frmEmail dialog and reports whether it sent. In the dialog the user edits the
 * address and message, opens the setup, and sends. SendClicked checks the address and writes the
 * attachments into an AttachmentFolder, then sendMessage drives an Email object whose signals feed
 * the progress panel; a successful send calls orderSent. Send, Setup and reject share sending_ and
 * sent_: during a send the other actions are blocked and Cancel stops the send through email_, and
 * after a send Cancel becomes Close and no longer asks.
 */
#include "email/ui/frmEmail.h"

#include "data/BusyPointer.h"
#include "data/Clock.h"
#include "data/Settings.h"
#include "email/Email.h"
#include "email/ui/frmSetupEmail.h"
#include "gui/Dialogs.h"
#include "orderdetails/OrderDetailsInputs.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(korEmailWindow, "kor.emailwindow")

namespace kor {

namespace {

QString withLineFeeds(QString text)
{
    // The prepared message separates lines with CR LF; the editor gets LF only.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

}  // namespace

bool EmailOrder(QWidget *parent, const OrderDetailsInputs &inputs, const EmailOrderSteps &steps)
{
    std::optional<CompanyRecord> company;
    // A database error is only logged; the window then opens with an empty subject and message.
    try {
        company = readCompanyIfAny();
    } catch (const db::DbError &e) {
        // The e-mail can still go out; the user types the company details into the message.
        qCWarning(korEmailWindow) << "company details not read for the order e-mail:" << e.what();
    }
    const PreparedOrderEmail prepared = prepareOrderEmail(inputs, company, Clock::now());
    if (!prepared.stopCaption.isEmpty()) {
        MessageBox::warning(parent, prepared.stopCaption, prepared.stopText);
        return false;
    }
    // exec() blocks until the window closes; sent() is true when any send in it succeeded.
    frmEmail window(prepared, steps, parent);
    window.exec();
    return window.sent();
}

frmEmail::frmEmail(const PreparedOrderEmail &prepared, EmailOrderSteps steps, QWidget *parent)
    : QDialog(parent), steps_(std::move(steps))
{
    setObjectName(QStringLiteral("frmEmail"));
    setWindowTitle(QStringLiteral("E-mail Order"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    txtAddress = new QLineEdit(this);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    // No limit on the box: a pasted list longer than it takes is refused by Send, not cut short.
    txtAddress->setFont(fixed);
    txtSubject = new QLineEdit(this);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    // Read-only and capped at kEmailSubjectLength (250); it holds the prepared subject or the
    // default.
    txtSubject->setMaxLength(kEmailSubjectLength);
    txtSubject->setReadOnly(true);
    txtSubject->setFont(fixed);
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setFont(fixed);
    txtMessage->setTabChangesFocus(true);
    txtMessage->setMinimumSize(520, 240);
    auto *lblAddress = new QLabel(QStringLiteral("E-mail address:"), this);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setBuddy(txtAddress);
    auto *lblSubject = new QLabel(QStringLiteral("Subject:"), this);
    lblSubject->setObjectName(QStringLiteral("lblSubject"));
    lblSubject->setBuddy(txtSubject);
    auto *lblMessage = new QLabel(QStringLiteral("Message"), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setBuddy(txtMessage);

    chkDeliveryReceipt = new QCheckBox(QStringLiteral("Delivery receipt required"), this);
    chkDeliveryReceipt->setObjectName(QStringLiteral("chkDeliveryReceipt"));
    // Both receipts start checked but can be changed only when the settings allow; sendMessage
    // checks the settings again.
    chkDeliveryReceipt->setChecked(true);
    chkReadReceipt = new QCheckBox(QStringLiteral("Read receipt required"), this);
    chkReadReceipt->setObjectName(QStringLiteral("chkReadReceipt"));
    chkReadReceipt->setChecked(true);

    cmdSetup = new QPushButton(QStringLiteral("S&etup"), this);
    cmdSetup->setObjectName(QStringLiteral("cmdSetup"));
    cmdSend = new QPushButton(QStringLiteral("&Send Order"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With no autoDefault button, Enter in a line edit presses neither Send nor Cancel.
    for (QPushButton *b : {cmdSetup, cmdSend, cmdCancel})
        b->setAutoDefault(false);

    // The progress panel, shown while a message goes out.
    fraProgress = new QFrame(this);
    fraProgress->setObjectName(QStringLiteral("fraProgress"));
    fraProgress->setFrameShape(QFrame::StyledPanel);
    lblWait = new QLabel(QStringLiteral("Please wait while sending the email..."), fraProgress);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblStatus = new QLabel(fraProgress);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    prgSending = new QProgressBar(fraProgress);
    prgSending->setObjectName(QStringLiteral("prgSending"));
    prgSending->setRange(0, 100);
    prgSending->setAccessibleName(QStringLiteral("Sending progress"));
    txtDebug = new QPlainTextEdit(fraProgress);
    txtDebug->setObjectName(QStringLiteral("txtDebug"));
    txtDebug->setReadOnly(true);
    txtDebug->setFont(fixed);
    txtDebug->setAccessibleName(QStringLiteral("Debug messages"));
    txtDebug->setMinimumHeight(120);
    auto *progressLayout = new QVBoxLayout(fraProgress);
    progressLayout->addWidget(lblWait);
    progressLayout->addWidget(lblStatus);
    progressLayout->addWidget(prgSending);
    progressLayout->addWidget(txtDebug);
    fraProgress->hide();

    auto *grid = new QGridLayout;
    grid->addWidget(lblAddress, 0, 0);
    grid->addWidget(txtAddress, 0, 1);
    grid->addWidget(lblSubject, 1, 0);
    grid->addWidget(txtSubject, 1, 1);
    grid->addWidget(lblMessage, 2, 0, Qt::AlignTop);
    grid->addWidget(txtMessage, 2, 1);
    auto *receipts = new QHBoxLayout;
    receipts->addWidget(chkDeliveryReceipt);
    receipts->addWidget(chkReadReceipt);
    receipts->addStretch(1);
    grid->addLayout(receipts, 3, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdSetup);
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraProgress);

    // The filter selects all the text when either line edit gets focus.
    txtAddress->installEventFilter(this);
    txtSubject->installEventFilter(this);

    txtAddress->setText(prepared.address);
    txtSubject->setText(prepared.subject);
    txtMessage->setPlainText(withLineFeeds(prepared.message));
    // Run here and again after the setup window, since the server and sender decide what is
    // enabled.
    applySettingsRules();

    connect(cmdSetup, &QPushButton::clicked, this, &frmEmail::SetupClicked);
    connect(cmdSend, &QPushButton::clicked, this, &frmEmail::SendClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEmail::CancelClicked);
    txtMessage->setFocus();
}

void frmEmail::applySettingsRules()
{
    cmdSend->setEnabled(canSendOrderEmail(settings()));
    const bool receipts = canAskForReceipts(settings());
    chkDeliveryReceipt->setEnabled(receipts);
    chkReadReceipt->setEnabled(receipts);
}

void frmEmail::SetupClicked()
{
    // The setup cannot open during a send; the settings are read again after it closes.
    if (sending_)
        return;
    frmSetupEmail setup(this);
    setup.exec();
    applySettingsRules();
}

void frmEmail::setSending(bool on)
{
    sending_ = on;
    // Cancel stays: it stops the send.
    for (QWidget *w : std::initializer_list<QWidget *>{txtAddress, txtMessage, chkDeliveryReceipt, chkReadReceipt,
                                                        cmdSetup, cmdSend})
        w->setEnabled(!on);
    cmdCancel->setToolTip(on ? QStringLiteral("Stop sending now: the order is not sent") : QString());
    if (on)
        cmdCancel->setFocus();
    // The rules are applied again, so Send and the receipts follow the settings instead of just
    // turning back on.
    if (!on)
        applySettingsRules();
}

void frmEmail::showWaiting(int quietSeconds, int longestWaitSeconds)
{
    QString text = QStringLiteral("Please wait while sending the email...");
    // Connected to Email::waiting: quietSeconds 5 and longestWaitSeconds 30 add the line with both
    // numbers, and fewer than 2 seconds shows only the first line.
    if (quietSeconds >= 2)
        text += QStringLiteral("\nNo answer from the server for %1 seconds: the program stops waiting after %2 "
                               "seconds. Cancel stops now.")
                    .arg(quietSeconds)
                    .arg(longestWaitSeconds);
    lblWait->setText(text);
}

void frmEmail::SendClicked()
{
    if (sending_)
        return;
    // A second send needs a yes, and No is the default answer.
    if (sent_ && !askYesNoDefaultNo(this, QStringLiteral("Send again?"),
                               QStringLiteral("Order has already been send.  Do you want to send it again?")))
        return;
    // A blank address gets its own message before recipientRefusal checks length and form.
    if (txtAddress->text().trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Invalid address!"),
                            QStringLiteral("You must type a valid email address"));
        txtAddress->setFocus();
        return;
    }
    if (const std::optional<QString> refusal = recipientRefusal(txtAddress->text())) {
        MessageBox::warning(this, QStringLiteral("Invalid address!"), *refusal);
        txtAddress->setFocus();
        return;
    }
    // With no company record the subject is empty, and the default subject goes in its place.
    if (txtSubject->text().isEmpty())
        txtSubject->setText(QLatin1String(kDefaultOrderSubject));

    // Set before the attachments are written, so Setup, Send and reject wait for the whole send.
    setSending(true);
    bool ok = false;
    {
        // The two files live in a folder of their own for this send only; it goes, with them,
        // on every path out of this block.
        AttachmentFolder folder;
        OrderAttachments attachments;
        {
            BusyPointer busy;
            // With no folder or no writer both paths stay empty, which leads to the
            // missing-attachments message.
            if (folder.isValid() && steps_.writeAttachments)
                attachments = steps_.writeAttachments(folder.path());
            folder.makeFilesPrivate();
        }
        if (attachments.orderForm.isEmpty() && attachments.orderFile.isEmpty()) {
            // A message without the order would be reported as sent and the order marked
            // e-mailed while the office received nothing to enter.
            QString text = attachmentsMissingText();
            // The folder's error is added so the user sees why nothing could be written.
            if (!folder.isValid())
                text += QStringLiteral("\n") + folder.errorText();
            MessageBox::critical(this, QStringLiteral("Error!"), text);
        } else {
            // One written attachment is enough to send.
            ok = sendMessage(attachments);
        }
        if (ok) {
            sent_ = true;
            if (steps_.orderSent)
                steps_.orderSent();
        }
        // The files are removed before the window can be used again; the destructor removes the
        // folder when the block ends in any other way.
        folder.remove();
    }
    setSending(false);
    if (ok) {
        // sent_ is now true, so Close ends the window without asking.
        cmdCancel->setText(QStringLiteral("&Close"));
        cmdCancel->setFocus();
    }
}

bool frmEmail::sendMessage(const OrderAttachments &attachments)
{
    // Clears what a previous send left in the panel.
    prgSending->setValue(0);
    lblStatus->clear();
    txtDebug->clear();
    fraProgress->show();

    Email email;
    // Debug output fills txtDebug through debugMessage; the connections end when this local Email
    // does.
    email.setDebugOn(true);
    email.setReporting(true);
    connect(&email, &Email::statusChanged, lblStatus, &QLabel::setText);
    connect(&email, &Email::progressChanged, prgSending, &QProgressBar::setValue);
    connect(&email, &Email::debugMessage, txtDebug, &QPlainTextEdit::appendPlainText);
    connect(&email, &Email::waiting, this, &frmEmail::showWaiting);
    // Shows the base text before any waiting signal arrives.
    showWaiting(0, Email::longestWaitSeconds());

    const bool receipts = canAskForReceipts(settings());
    const MailMessage message = orderMailMessage(
        settings(), txtAddress->text(), txtSubject->text(), txtMessage->toPlainText(),
        receipts && chkDeliveryReceipt->isChecked(), receipts && chkReadReceipt->isChecked(), attachments);
    // email_ points at the local Email only while send runs, so reject can cancel it, and is
    // cleared before that object goes.
    email_ = &email;
    const bool ok = email.send(smtpAccountOf(settings()), message);
    email_ = nullptr;
    // Success, cancellation and failure each get their own message; only a failure shows the error
    // number and the debug text.
    if (ok)
        MessageBox::information(this, QStringLiteral("Success!"), QStringLiteral("Message sent successfully."));
    else if (email.wasCancelled())
        MessageBox::information(this, QStringLiteral("Sending Cancelled"), Email::cancelledText());
    else
        MessageBox::critical(this, QStringLiteral("Error!"),
                             sendErrorText(email.errNumber(), email.errDescription(), email.debugText(),
                                           email.errAdvice()));
    fraProgress->hide();
    return ok;
}

// Cancel goes through reject, the same path as Esc and the close box.
void frmEmail::CancelClicked() { reject(); }

void frmEmail::reject()
{
    // Closing the window (its close box, Esc) asks the same question as Cancel. While a message
    // goes out, Cancel, Esc and the close box stop it at once and the window stays.
    if (sending_) {
        // email_ is null while the attachments are written, so Cancel then does nothing and the
        // window stays.
        if (email_)
            email_->cancel();
        return;
    }
    // After a successful send the window closes without asking.
    if (!sent_ && !askYesNoDefaultNo(this, QStringLiteral("Cancel send?"),
                                QStringLiteral("Order has not yet been send.  Do you want to cancel sending the order?")))
        return;
    QDialog::reject();
}

bool frmEmail::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    // The event always passes on; the filter never consumes it.
    return QDialog::eventFilter(watched, event);
}

}  // namespace kor

#include "moc_frmEmail.cpp"
