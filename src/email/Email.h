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
// password is sent only over an encrypted connection, except to a relay on this machine. Both
// greet with EHLO and, when the server refuses it, with HELO; a login that needs encryption then
// stops there, as a server that knows only HELO offers none.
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

// The first recipient of a recipient text ("," or ";" between addresses, each bare or as
// "Name <address>") that is not a whole address: a local part and a domain around one "@", the
// local part of the characters an address may hold, the domain of labels (letters, digits,
// hyphens) between single dots or an address literal in brackets. "u16@", "@korvo.example",
// "sales korvo.example" and "Bob" are not whole. None when every address is whole (an empty
// text has none).
std::optional<QString> incompleteRecipient(const QString &text);

// The Content-Disposition header of an attachment named `fileName`: on one line, the name quoted
// in ASCII for every reader and, when it holds more than that, also UTF-8 percent-encoded.
QByteArray attachmentDisposition(const QString &fileName);

class Email : public QObject {
    Q_OBJECT
public:
    // The longest the program waits for the server to say anything before it gives up.
    static constexpr int kLongestWaitSeconds = 60;

    explicit Email(QObject *parent = nullptr);
    ~Email() override;

    // Stops a send or test that is under way at once (from a slot while it runs): nothing more is
    // sent, and it ends with cancelledText().
    void cancel();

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
    // What the user can do about the last failure, in a sentence or two ("The server closed the
    // connection. ..."), to lead the message above the number and the mail library's own text.
    // Empty when errDescription() is already such a sentence (written by this program).
    QString errAdvice() const { return errAdvice_; }
    // The advice for a failure of the mail library: its number and its text (which may carry the
    // server's reply code, as in "MAIL failed: 530").
    static QString adviceFor(int number, const QString &libraryText);
    // Whether the last send or test ended because cancel() was called.
    bool wasCancelled() const { return wasCancelled_; }
    // The trace collected while debug was on, one message a line. Logins are masked.
    QString debugText() const { return debugText_; }
    QString statusText() const { return statusText_; }

    // The text of a server that cannot be parsed, and of a login refused because the connection
    // stays unencrypted.
    static QString invalidServerText(const QString &server);
    static QString unencryptedLoginText();
    static QString cancelledText();
    static QString noAnswerText(int seconds);
    static int longestWaitSeconds();
    // Tests: give up after `seconds` without a word from the server (0 restores the default).
    static void setLongestWait(int seconds);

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
    // Once a second while the transfer runs: how long the server has said nothing, and after how
    // long the program gives up.
    void waiting(int quietSeconds, int longestWaitSeconds);

private:
    bool run(const std::shared_ptr<Transfer> &transfer, const SmtpAccount &account);
    void fail(int number, const QString &description);
    void showState(const QString &text);
    void showDone();
    void addDebug(const QString &text);
    void showProgress(int percent);

    std::shared_ptr<Transfer> current_;  // the transfer under way
    bool reporting_ = true;
    bool wasCancelled_ = false;
    bool debugOn_ = false;
    int errNumber_ = 0;
    QString errDescription_;
    QString errAdvice_;
    QString debugText_;
    QString statusText_;
};

}  // namespace kor
