/*
 * Builds everything an order e-mail needs apart from its window. prepareOrderEmail checks the
 * chosen office and its address, then fills the subject and message from the company record that
 * readCompanyIfAny returns. smtpAccountOf and orderMailMessage turn the stored settings and the
 * window's fields into the account and message of one send. smtpSetupOf and storeSmtpSetup move
 * the same settings to and from the setup window, descrambling and scrambling the password on the
 * way. AttachmentFolder holds the attachment files in a temporary folder for one send, and the
 * remaining functions build the texts the windows show.
 */
#include "email/EmailOrder.h"

#include "data/Database.h"
#include "data/Scramble.h"
#include "orderdetails/OrderDetailsInputs.h"

#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

// Category for the warnings about the attachment folder.
Q_LOGGING_CATEGORY(korEmailOrder, "kor.emailorder")

namespace kor {

PreparedOrderEmail prepareOrderEmail(const OrderDetailsInputs &inputs, const std::optional<CompanyRecord> &company,
                                     const QDateTime &when)
{
    PreparedOrderEmail prepared;
    // The office is checked first, since without one there is no address to read; a non-empty
    // stopCaption is the only signal to stop, and address, subject and message stay empty.
    if (!inputs.office) {
        prepared.stopCaption = QStringLiteral("Select Korvo Office");
        prepared.stopText = QStringLiteral("Select the nearest Korvo office");
        return prepared;
    }
    prepared.address = inputs.office->Email;
    // An office whose Email is empty stops too, so the e-mail window never opens without an
    // address to start from.
    if (prepared.address.isEmpty()) {
        prepared.stopCaption = QStringLiteral("No email address");
        prepared.stopText = QStringLiteral("This agent does not have a email.  Use fax instead");
        return prepared;
    }
    // Without a company record the subject and message stay empty; the window then starts with an
    // empty message, and Send puts in kDefaultOrderSubject.
    if (company) {
        prepared.message = orderEmailMessage(*company);
        prepared.subject = orderEmailSubject(*company, inputs.OrderNo, when);
    }
    return prepared;
}

std::optional<CompanyRecord> readCompanyIfAny()
{
    // Counting first lets an empty Company table give nullopt instead of reading a row that is not
    // there; database errors are not caught here and reach the caller.
    const db::ResultSet rs = OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM Company"));
    // Covers both a result with no row at all and a count of zero.
    if (rs.rowCount() == 0 || rs.at(0, QStringLiteral("n")).toLongLong() == 0)
        return std::nullopt;
    return readCompany();
}

QString orderEmailMessage(const CompanyRecord &company)
{
    const QString rule(40, QLatin1Char('-'));
    // The address's own lines line up under its first line, after "  Address : ".
    const QStringList addressLines = company.Address.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Example: Address "1 Main St" CR LF "Town" gives "  Address : 1 Main St", then "Town" after
    // 12 spaces, the width of "  Address : ".
    const QStringList lines{
        QString(),
        QString(),
        QString(),
        rule,
        company.Name,
        QString(),
        QStringLiteral("  Address : ") + addressLines.join(QStringLiteral("\r\n") + QString(12, QLatin1Char(' '))),
        QStringLiteral("  Tel     : ") + company.Telephone,
        QStringLiteral("  Fax     : ") + company.Fax,
        QStringLiteral("  Email   : ") + company.Email,
        rule,
    };
    // The three empty strings before the first rule give three CR LFs at the start; join adds none
    // after the last rule.
    return lines.join(QStringLiteral("\r\n"));
}

QString orderEmailSubject(const CompanyRecord &company, const QString &orderNo, const QDateTime &when)
{
    // The multi-argument arg fills %1 to %5 in one pass, so a "%" inside a code or order number is
    // not substituted again; the month abbreviation follows the default QLocale.
    return QStringLiteral("%1 - %2 - [%3] - (%4) - {%5}")
        .arg(QLatin1String(kDefaultOrderSubject), company.Code, orderNo,
             QLocale().toString(when, QStringLiteral("dd-MMM-yyyy HH:mm")), company.WarehouseCode);
}

SmtpAccount smtpAccountOf(const SettingsRecord &settings)
{
    SmtpAccount account;
    account.server = settings.SMTPServer;
    account.type = settings.bESMTPType ? SmtpConnectionType::Esmtp : SmtpConnectionType::Smtp;
    // A stored user turns on login; with no user, user and password stay empty and the stored
    // password is not descrambled.
    if (!settings.sSMTPUser.isEmpty()) {
        account.user = settings.sSMTPUser;
        account.password = DescrambleText(settings.sSMTPPassword);
    }
    return account;
}

// A server of only spaces counts as none; the e-mail window enables Send by this.
bool canSendOrderEmail(const SettingsRecord &settings) { return !settings.SMTPServer.trimmed().isEmpty(); }

bool canAskForReceipts(const SettingsRecord &settings) { return !settings.Sender.trimmed().isEmpty(); }

MailMessage orderMailMessage(const SettingsRecord &settings, const QString &address, const QString &subject,
                             const QString &message, bool deliveryReceipt, bool readReceipt,
                             const OrderAttachments &attachments)
{
    MailMessage mail;
    mail.fromDescription = settings.SenderName;
    mail.fromAddress = settings.Sender;
    mail.replyTo = settings.Sender;
    mail.toAddress = address;
    mail.subject = subject;
    mail.body = message;
    // Receipts are asked for only when a sender address exists, whatever the caller passed.
    mail.deliveryReceipt = deliveryReceipt && canAskForReceipts(settings);
    mail.readReceipt = readReceipt && canAskForReceipts(settings);
    // An empty path means that file could not be written and it is left out, so a message carries
    // one or two attachments, the order form first.
    if (!attachments.orderForm.isEmpty())
        mail.addAttachment(attachments.orderForm);
    if (!attachments.orderFile.isEmpty())
        mail.addAttachment(attachments.orderFile);
    return mail;
}

// QTemporaryDir replaces the trailing XXXXXX with random characters and creates the folder inside
// writableFolder(); a failure only logs, so callers check isValid().
AttachmentFolder::AttachmentFolder() : dir_(QDir(writableFolder()).filePath(QStringLiteral("korlist-email-XXXXXX")))
{
    if (!dir_.isValid())
        qCWarning(korEmailOrder) << "no folder for the e-mail attachments:" << dir_.errorString();
}

void AttachmentFolder::makeFilesPrivate() const
{
    if (!dir_.isValid())
        return;
    (void)makePrivateFolder(dir_.path());
    // Hidden files are included and symbolic links left out, so no mode change goes through a link
    // to a file outside the folder; the results of both calls are discarded.
    for (const QFileInfo &file : QDir(dir_.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        (void)makeFilePrivate(file.filePath());
}

AttachmentFolder::~AttachmentFolder()
{
    // The exists() check keeps the warning from repeating after remove() has already deleted the
    // folder.
    if (dir_.isValid() && QDir(dir_.path()).exists() && !dir_.remove())
        qCWarning(korEmailOrder) << "the e-mail attachments could not all be removed from" << dir_.path();
}

bool AttachmentFolder::remove()
{
    // True means nothing is left: no folder was made, it is already gone, or it is removed now.
    if (!dir_.isValid() || !QDir(dir_.path()).exists())
        return true;
    if (dir_.remove())
        return true;
    qCWarning(korEmailOrder) << "the e-mail attachments could not all be removed from" << dir_.path();
    return false;
}

QString sendErrorText(int number, const QString &description, const QString &debugText, const QString &advice)
{
    // With advice "Check the server", number 550 and description "Mailbox unavailable", the text
    // reads "Check the server", then "550: Mailbox unavailable", then the debug block.
    const QString lead = advice.isEmpty() ? QString() : advice + QLatin1Char('\n');
    // %1 takes the lead, the number then fills the lowest remaining marker %2, and the two-string
    // arg fills %3 and %4.
    return QStringLiteral("Error sending the message!\n%1%2: %3\n\nDEBUG MESSAGES:\n==============\n%4")
        .arg(lead)
        .arg(number)
        .arg(description, debugText);
}

QString testErrorText(int number, const QString &description, const QString &advice)
{
    const QString lead = advice.isEmpty() ? QString() : advice + QLatin1Char('\n');
    // Same layout as sendErrorText without the debug block.
    return QStringLiteral("Error connecting to the server!\n%1%2: %3").arg(lead).arg(number).arg(description);
}

QString attachmentsMissingText()
{
    return QStringLiteral("Neither the order form nor the order file could be written, so the order was not sent.");
}

std::optional<QString> recipientRefusal(const QString &addressText)
{
    // The length is checked before the addresses; 260 characters gives "holds 260 characters, more
    // than the 250 it takes".
    if (addressText.size() > kEmailAddressLength)
        return QStringLiteral("The e-mail address box holds %1 characters, more than the %2 it takes, so an "
                              "address in it may be cut short. Send the order to fewer addresses at a time.")
            .arg(addressText.size())
            .arg(kEmailAddressLength);
    // The text incompleteRecipient returns is quoted in the message as it stands.
    if (const std::optional<QString> incomplete = incompleteRecipient(addressText))
        return QStringLiteral("\"%1\" is not a whole e-mail address. Each address needs a name, \"@\" and a "
                              "domain (sales@korvo.example), with a comma or a semicolon between addresses.")
            .arg(*incomplete);
    return std::nullopt;
}

SmtpSetup smtpSetupOf(const SettingsRecord &settings)
{
    SmtpSetup setup;
    setup.server = settings.SMTPServer;
    setup.esmtp = settings.bESMTPType;
    setup.user = settings.sSMTPUser;
    // Authentication follows from a stored user, so a user stored with an empty password still
    // shows authentication on.
    setup.authentication = !setup.user.isEmpty();
    if (setup.authentication)
        setup.password = DescrambleText(settings.sSMTPPassword);
    setup.senderName = settings.SenderName;
    setup.senderAddress = settings.Sender;
    return setup;
}

void storeSmtpSetup(SettingsRecord &settings, const SmtpSetup &setup)
{
    // Server and sender address are trimmed; the sender name is stored as typed.
    settings.SMTPServer = setup.server.trimmed();
    settings.bESMTPType = setup.esmtp;
    // With authentication off, user and password are both cleared, so smtpAccountOf and
    // smtpSetupOf later find no user and skip the login.
    settings.sSMTPUser = setup.authentication ? setup.user : QString();
    // The settings are stored with bound values, so an apostrophe in the scrambled text would do
    // no harm; the scrambler keeps to texts without one all the same, as every stored secret does.
    settings.sSMTPPassword = ScrambleTextWithoutApostrophe(setup.authentication ? setup.password : QString());
    settings.Sender = setup.senderAddress.trimmed();
    settings.SenderName = setup.senderName;
}

}  // namespace kor
