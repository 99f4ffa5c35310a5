#pragma once
// E-mailing an order, apart from its windows: the subject and message prepared from the company
// details, the settings a send and the setup window work from, the folder the two attachments
// are written into for the time of one send, and the texts the windows show. No windows here.
#include "company/Company.h"
#include "data/Settings.h"
#include "email/Email.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace kor {

struct OrderDetailsInputs;

// The two files sent with an order; a path is empty when that file could not be written.
struct OrderAttachments {
    QString orderForm;  // the order form as PDF
    QString orderFile;  // the order file for the office's order entry
};

// What e-mailing needs from the rest of the order output, supplied by the order details window.
struct EmailOrderSteps {
    // Writes the order form (PDF) and the order file into `folder`, each under the order output
    // file name; a writer that fails tells the user when it should and leaves its path empty.
    std::function<OrderAttachments(const QString &folder)> writeAttachments;
    // Saves the order under its number and marks it e-mailed; runs only after a successful send.
    std::function<void()> orderSent;
};

// ---- Preparing ("&E-mail Order") -----------------------------------------------------------

// What "&E-mail Order" found: a message to show and stop, or what the e-mail window opens with.
struct PreparedOrderEmail {
    QString stopCaption;  // empty: go on and open the e-mail window
    QString stopText;
    QString address;
    QString subject;
    QString message;
};

// The office's e-mail address, and the subject and message when a company record exists
// (otherwise both stay empty). `when` is the time the subject names.
PreparedOrderEmail prepareOrderEmail(const OrderDetailsInputs &inputs, const std::optional<CompanyRecord> &company,
                                     const QDateTime &when);
// The company row of the shared connection, none when the table has no row. Errors pass on.
std::optional<CompanyRecord> readCompanyIfAny();

// The message body the user types above: three empty lines, then the company's details between
// two lines of 40 hyphens; lines end with CR LF, the last has none.
QString orderEmailMessage(const CompanyRecord &company);
// "Price List Email Order - <code> - [<order no>] - (<DD-MMM-YYYY HH:MM>) - {<warehouse>}".
QString orderEmailSubject(const CompanyRecord &company, const QString &orderNo, const QDateTime &when);
constexpr const char *kDefaultOrderSubject = "Price List Email Order";

// ---- Sending ---------------------------------------------------------------------------

// The account a send connects with: server, connection type and, when a user is stored, the
// user and the descrambled password.
SmtpAccount smtpAccountOf(const SettingsRecord &settings);
// Sending needs a server; receipts need a sender address.
bool canSendOrderEmail(const SettingsRecord &settings);
bool canAskForReceipts(const SettingsRecord &settings);

// The message of one order e-mail: sender from the settings, the window's address, subject and
// message, receipts as asked, the attachments that were written.
MailMessage orderMailMessage(const SettingsRecord &settings, const QString &address, const QString &subject,
                             const QString &message, bool deliveryReceipt, bool readReceipt,
                             const OrderAttachments &attachments);

// A private folder for the attachments of one send, inside the folder where the program writes
// its own files. Its own folder, so a file of the same name that the user saved there is never
// overwritten or deleted. Everything in it is removed when the object goes (every path, failures
// included).
class AttachmentFolder {
public:
    AttachmentFolder();
    ~AttachmentFolder();
    AttachmentFolder(const AttachmentFolder &) = delete;
    AttachmentFolder &operator=(const AttachmentFolder &) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString errorText() const { return dir_.errorString(); }
    // Removes the folder and the files written into it now; false when something stayed.
    bool remove();
    // Sets the files written into the folder to 0600, like the folder itself (0700), whatever
    // the umask made them.
    void makeFilesPrivate() const;

private:
    QTemporaryDir dir_;
};

// ---- Texts ----------------------------------------------------------------------------

// The advice (Email::errAdvice) leads, when there is one; the number and the description follow.
QString sendErrorText(int number, const QString &description, const QString &debugText,
                      const QString &advice = QString());
QString testErrorText(int number, const QString &description, const QString &advice = QString());
QString attachmentsMissingText();
// Why the e-mail window's address text cannot be sent to, or none: longer than the box takes
// (the box never cuts a pasted list, so the last address is not sent cut short), or holding an
// address that is not whole (incompleteRecipient), named.
std::optional<QString> recipientRefusal(const QString &addressText);

// ---- Setup -----------------------------------------------------------------------------

// What the setup window shows and stores.
struct SmtpSetup {
    QString server;
    bool esmtp = false;
    bool authentication = false;
    QString user;
    QString password;  // plain
    QString senderName;
    QString senderAddress;
};

// The setup as stored: the password descrambled, and left empty when no user is stored.
SmtpSetup smtpSetupOf(const SettingsRecord &settings);
// Puts `setup` into the record; without authentication the user and password are cleared. The
// caller saves the record.
void storeSmtpSetup(SettingsRecord &settings, const SmtpSetup &setup);

constexpr int kSmtpUserLength = 30;
constexpr int kSenderNameLength = 50;
constexpr int kSenderAddressLength = 100;
constexpr int kEmailAddressLength = 250;  // what the address box takes; more is refused, never cut
constexpr int kEmailSubjectLength = 250;

}  // namespace kor
