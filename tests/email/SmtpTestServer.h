#pragma once
// A real SMTP server on the loopback interface for the e-mail tests (tests/email/
// smtp_test_server.py on Debian's aiosmtpd), started on a free port and stopped with the
// object, and what it received, read back message by message.
#include "TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kortest {

struct SmtpServerOptions {
    QString user;        // empty: no login asked for
    QString password;
    QString mechanisms = QStringLiteral("PLAIN,LOGIN");
    bool startTls = false;  // offer STARTTLS with the test certificate
    bool refuseEhlo = false;  // a server of the old kind: EHLO is refused, HELO taken
};

struct ReceivedAttachment {
    QString fileName;
    QString contentType;
    QByteArray data;
};

struct ReceivedMail {
    QString mailFrom;
    QStringList recipients;
    bool encrypted = false;
    bool authenticated = false;
    QString greeting;  // "HELO" or "EHLO": how the client greeted the server
    QList<QPair<QString, QString>> headers;
    QString body;  // line ends as "\n"
    QList<ReceivedAttachment> attachments;

    // Every value of a header (names compared without case).
    QStringList header(const QString &name) const;
};

class SmtpTestServer {
public:
    explicit SmtpTestServer(const SmtpServerOptions &options = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    bool isRunning() const { return port_ > 0; }
    // Why it is not running (with what the server wrote on its error output).
    QString failure() const { return failure_; }
    int port() const { return port_; }
    // "127.0.0.1:<port>", as a user types a server.
    QString server() const;
    // The messages received so far, in order.
    QList<ReceivedMail> received() const;

private:
    TempFolder folder_;
    QProcess process_;
    int port_ = 0;
    QString failure_;
};

// A throwaway certificate for "localhost" and 127.0.0.1, made once per test run with openssl.
struct TestCertificate {
    QString certificate;  // PEM; also the file a client trusts
    QString key;
    QString failure;
};
const TestCertificate &testCertificate();

// A loopback port on which nothing listens.
int unusedLoopbackPort();

// A server that takes connections (the system completes them) and never says a word.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    bool isRunning() const { return port_ > 0; }
    // "127.0.0.1:<port>", as a user types a server.
    QString server() const;

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace kortest
