/*
 * Runs a Python SMTP server as a child process for the e-mail tests and reads back what it stored.
 * The constructor builds the command line from SmtpServerOptions, starts the process and waits for
 * "READY <port>" on its standard output; if that never comes, port_ stays 0 and failure_ says why.
 * received() parses message1.json, message2.json and so on from the temporary folder passed to the
 * server with --folder. testCertificate makes one self-signed certificate with openssl for
 * STARTTLS, while unusedLoopbackPort and SilentServer give endpoints that refuse connections or
 * never answer.
 */
#include "SmtpTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kortest {

namespace {

// Used once for the process to start and again for the ready line, so the constructor can wait up
// to twice this long.
constexpr int kStartSeconds = 60;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which received() takes as the end of the
    // messages.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QStringList ReceivedMail::header(const QString &name) const
{
    QStringList values;
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            values << h.second;
    return values;
}

SmtpTestServer::SmtpTestServer(const SmtpServerOptions &options)
{
    QStringList args{QStringLiteral(KOR_SOURCE_DIR "/tests/email/smtp_test_server.py"), QStringLiteral("--folder"),
                     folder_.path()};
    // Login options are passed only for a non-empty user; password and mechanisms then go along
    // even if empty.
    if (!options.user.isEmpty())
        args << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password
             << QStringLiteral("--mechanisms") << options.mechanisms;
    if (options.startTls) {
        const TestCertificate &cert = testCertificate();
        // Without a certificate the server is never started, so port_ stays 0 and isRunning() is
        // false.
        if (!cert.failure.isEmpty()) {
            failure_ = cert.failure;
            return;
        }
        args << QStringLiteral("--certificate") << cert.certificate << QStringLiteral("--key") << cert.key;
    }
    if (options.refuseEhlo)
        args << QStringLiteral("--refuse-ehlo");
    process_.start(QStringLiteral(KOR_PYTHON3), args);
    if (!process_.waitForStarted(kStartSeconds * 1000)) {
        failure_ = QStringLiteral("the test SMTP server did not start: ") + process_.errorString();
        return;
    }
    // It says "READY <port>" once it listens.
    const QDeadlineTimer deadline(kStartSeconds * 1000);
    QByteArray out;
    // Output can arrive in pieces, so it is collected in out and searched again each round; the
    // port is read only once a newline follows "READY ", so a number cut in half is never parsed.
    while (!deadline.hasExpired()) {
        out += process_.readAllStandardOutput();
        const int at = out.indexOf("READY ");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            // For "READY 40123\n" with at 0, the newline is at 11, so mid(6, 5) gives "40123".
            port_ = out.mid(at + 6, out.indexOf('\n', at) - at - 6).trimmed().toInt();
            return;
        }
        // An exited process writes nothing more, so stop waiting and report its error output.
        if (process_.state() != QProcess::Running)
            break;
        // Kept at least 1 because waitForReadyRead takes -1 as waiting without limit.
        process_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    failure_ = QStringLiteral("the test SMTP server did not get ready: ") +
               QString::fromUtf8(out + process_.readAllStandardError());
}

SmtpTestServer::~SmtpTestServer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel();  // the server stops when its input ends
    // The server gets 20 seconds to stop by itself before it is killed.
    if (!process_.waitForFinished(20000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString SmtpTestServer::server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QList<ReceivedMail> SmtpTestServer::received() const
{
    QList<ReceivedMail> mails;
    // Messages are read from 1 upward until the first missing or empty file, so a gap in the
    // numbering hides every later message.
    for (int n = 1;; ++n) {
        const QByteArray json = readFile(folder_.file(QStringLiteral("message%1.json").arg(n)));
        if (json.isEmpty())
            break;
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        ReceivedMail m;
        m.mailFrom = o.value(QStringLiteral("mailFrom")).toString();
        for (const QJsonValue &r : o.value(QStringLiteral("recipients")).toArray())
            m.recipients << r.toString();
        m.encrypted = o.value(QStringLiteral("encrypted")).toBool();
        m.authenticated = o.value(QStringLiteral("authenticated")).toBool();
        m.greeting = o.value(QStringLiteral("greeting")).toString();
        for (const QJsonValue &h : o.value(QStringLiteral("headers")).toArray())
            m.headers.append({h.toArray().at(0).toString(), h.toArray().at(1).toString()});
        m.body = o.value(QStringLiteral("body")).toString();
        // Line ends are turned to "\n" so tests can compare bodies without "\r".
        m.body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QJsonValue &a : o.value(QStringLiteral("attachments")).toArray()) {
            const QJsonObject ao = a.toObject();
            m.attachments.append({ao.value(QStringLiteral("filename")).toString(),
                                  ao.value(QStringLiteral("contentType")).toString(),
                                  readFile(ao.value(QStringLiteral("file")).toString())});
        }
        mails << m;
    }
    return mails;
}

const TestCertificate &testCertificate()
{
    // Static, so the files live until the program ends; the lambda runs on the first call only,
    // and a failure is kept and returned on every later call.
    static QTemporaryDir dir;
    static const TestCertificate cert = [] {
        TestCertificate c;
        c.certificate = dir.filePath(QStringLiteral("localhost.pem"));
        c.key = dir.filePath(QStringLiteral("localhost.key"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), c.key, QStringLiteral("-out"),
                       c.certificate, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        // Any of timeout, crash, non-zero exit or a missing certificate file counts as failure;
        // merged channels let readAll carry openssl's error text.
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
            openssl.exitCode() != 0 || !QFile::exists(c.certificate))
            c.failure = QStringLiteral("no test certificate: ") + QString::fromUtf8(openssl.readAll()) +
                        openssl.errorString();
        return c;
    }();
    return cert;
}

int unusedLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, read back with getsockname.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // 1 is returned when the socket cannot be made or bound.
    int port = 1;
    if (::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(s);  // bound but never listening: a connection there is refused
    return port;
}

SilentServer::SilentServer()
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The socket listens but nothing ever accepts, so the system completes up to the backlog of
    // connections and no byte is sent; on any failed step port_ stays 0 and isRunning() is false.
    if (::bind(socket_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && ::listen(socket_, 8) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port_ = ntohs(addr.sin_port);
}

SilentServer::~SilentServer()
{
    if (socket_ >= 0)
        ::close(socket_);
}

QString SilentServer::server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

}  // namespace kortest
