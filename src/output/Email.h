#pragma once
// Sends one e-mail over SMTP through libcurl: a plain-text body and file attachments, the
// sender's mailbox, the receipt headers, plain SMTP or ESMTP with STARTTLS, with or without a
// login. The transfer runs on a worker thread while the calling thread keeps its events
// flowing, so a window showing the notifications repaints and its progress bar moves. No
// windows here: status, progress and debug text reach whoever shows them through signals.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kor {

// "SMTP": a plain connection. "ESMTP": STARTTLS whenever the server offers it. Either way a
// password is sent only over an encrypted connection, except to a relay on this machine.
enum class SmtpConnectionType { Smtp = 0, Esmtp = 1 };

struct SmtpServerAddress {
    QString host;  // a name, an IPv4 address or an IPv6 address (without brackets)
    int port = 25;
};

// A server as the user types it: "name" or "name:port" (port 25 when none is given); an IPv6
// address alone or as "[address]:port". None when the text is no such server.
std::optional<SmtpServerAddress> parseSmtpServer(const QString &text);
// Whether `host` names this machine: "localhost" or a loopback address.
bool isThisMachine(const QString &host);

// Where and as whom the program connects.
struct SmtpAccount {
    QString server;  // "name" or "name:port"
    QString user;    // empty: no login
    QString password;
    SmtpConnectionType type = SmtpConnectionType::Smtp;
};

// One message.
struct MailMessage {
    QString fromDescription;  // the sender's name
    QString fromAddress;
    QString toAddress;  // one address, or several separated by "," or ";"
    QString replyTo;
    QString subject;
    QString body;  // plain text; line ends become CR LF
    bool deliveryReceipt = false;
    bool readReceipt = false;
    QStringList attachments;  // file paths; a file that does not exist is left out

    void addAttachment(const QString &fileName) { attachments << fileName; }
};

class Email : public QObject {
    Q_OBJECT
public:
    explicit Email(QObject *parent = nullptr);
    ~Email() override;

    // Reporting on: the signals below are emitted. Off: nothing is reported while sending.
    void setReporting(bool on) { reporting_ = on; }
    // Collect the protocol trace into debugText() (and report it through debugMessage).
    void setDebugOn(bool on) { debugOn_ = on; }

    // Sends `message` through `account`; returns only when the transfer has ended. True on
    // success; on failure errNumber() and errDescription() say why.
    bool send(const SmtpAccount &account, const MailMessage &message);
    // Connects (with the login when a user is given), checks the connection and disconnects.
    bool testServer(const SmtpAccount &account);

    // The result of the last send or test: 0 and empty on success.
    int errNumber() const { return errNumber_; }
    QString errDescription() const { return errDescription_; }
    // The trace collected while debug was on, one message a line. Logins are masked.
    QString debugText() const { return debugText_; }
    QString statusText() const { return statusText_; }

    // The text of a server that cannot be parsed, and of a login refused because the connection
    // stays unencrypted.
    static QString invalidServerText(const QString &server);
    static QString unencryptedLoginText();

    // Tests: trust the certificates in `caFile` instead of the system's (verification stays on);
    // an empty path restores the system's trust store.
    static void setTrustedCertificates(const QString &caFile);
    // Tests: whether a relay on this machine may take a login over an unencrypted connection.
    static void setLocalRelayExemption(bool on);

    struct Transfer;

signals:
    void debugMessage(const QString &text);
    void statusChanged(const QString &text);
    void progressChanged(int percent);

private:
    bool run(const std::shared_ptr<Transfer> &transfer, const SmtpAccount &account);
    void fail(int number, const QString &description);
    void showState(const QString &text);
    void showDone();
    void addDebug(const QString &text);
    void showProgress(int percent);

    bool reporting_ = true;
    bool debugOn_ = false;
    int errNumber_ = 0;
    QString errDescription_;
    QString debugText_;
    QString statusText_;
};

}  // namespace kor
