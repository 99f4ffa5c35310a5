// The SMTP sender against a real server on the loopback interface: what arrives, with and
// without a login, with STARTTLS, and what the program shows (never the password) when it fails.
#include "email/Email.h"
#include "email/SmtpTrace.h"
#include "SmtpTestServer.h"
#include "TestSupport.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kor;
using kortest::ReceivedMail;
using kortest::SmtpServerOptions;
using kortest::SmtpTestServer;

namespace {

// The account the logging-in test servers accept, and the one the logging-in senders use.
const QString kUser = QStringLiteral("orders");
const QString kPassword = QStringLiteral("Tr0ub4dor&3x");

// Every form in which the password could leak into a trace.
QStringList passwordForms()
{
    // The password as typed and in the base64 encodings a login exchange could carry it in; each
    // is searched for separately.
    return {kPassword, QString::fromLatin1(kPassword.toUtf8().toBase64()),
            QString::fromLatin1(("\0" + kUser + "\0" + kPassword).toUtf8().toBase64()),
            QString::fromLatin1((kUser + "\0" + kUser + "\0" + kPassword).toUtf8().toBase64())};
}

// Adds one failure for each password form found in the text.
void expectNoPassword(const QString &text)
{
    for (const QString &form : passwordForms())
        EXPECT_FALSE(text.contains(form)) << "a form of the password is in the text";
}

// Tests that change the sender's process-wide test settings put them back.
class EmailTest : public ::testing::Test {
protected:
    // Puts back the process-wide sender settings (no trusted certificate, local relay exemption
    // on). Without this, a test that changes them would affect the tests after it.
    void TearDown() override
    {
        Email::setTrustedCertificates(QString());
        Email::setLocalRelayExemption(true);
    }

    // Two attachments with every byte value and both kinds of line end, named as order files are.
    void writeAttachments()
    {
        // The PDF holds every byte value twice (i % 256 over 512 bytes) and lines holding only a
        // dot, with both kinds of line end, which the message transfer must not take for the end
        // of the data.
        QByteArray pdf("%PDF-1.4\r\n");
        for (int i = 0; i < 512; ++i)
            pdf += static_cast<char>(i % 256);
        pdf += "\n.\r\n.\n%%EOF";
        // Spaces in the names, as order file names have them.
        pdfPath = folder.file(QStringLiteral("XY12345 55 7 2025-03-03 09-05.pdf"));
        csvPath = folder.file(QStringLiteral("XY12345 55 7 2025-03-03 09-05.csv"));
        QFile f(pdfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        QFile c(csvPath);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        // The CSV lines end in CR LF.
        c.write(",XY12345,03,Unit 1,Main Road,,,,,,,,,55,,,45C12C,,10,,,,,,,,\r\n"
                ",XY12345,03,Unit 1,Main Road,,,,,,,,,55,,,7N2N,,4,,,,,,,,\r\n");
        c.close();
        pdfBytes = pdf;
        // The expected CSV bytes are the file as the test support reads it back, so the comparison
        // uses that reading of the file.
        csvBytes = kortest::readTextFile(csvPath).toUtf8();
    }

    // The base message. The sender's address doubles as Reply-To, and the body uses CR LF line
    // ends, which the server reports as LF (see the body checks).
    MailMessage message() const
    {
        MailMessage m;
        m.fromDescription = QStringLiteral("Timber Frames Pty Ltd");
        m.fromAddress = QStringLiteral("orders@timberframes.example");
        m.replyTo = m.fromAddress;
        m.toAddress = QStringLiteral("sales.north@korvo.example");
        m.subject = QStringLiteral("Price List Email Order - XY12345 - [55/7] - (03-Mar-2025 09:05) - {03}");
        m.body = QStringLiteral("\r\n\r\nPlease deliver before Friday.\r\n----------------------------------------\r\n"
                                "Timber Frames Pty Ltd\r\n\r\n  Address : 1 Main Road\r\n            Springfield");
        return m;
    }

    kortest::TempFolder folder;
    QString pdfPath;
    QString csvPath;
    QByteArray pdfBytes;
    QByteArray csvBytes;
};

// ---------------------------------------------------------------- server texts and traces

TEST(SmtpServerText, NameOrNameColonPort)
{
    const struct {
        const char *text;
        const char *host;
        int port;
    } good[] = {
        {"mail.example.com", "mail.example.com", 25},
        {"  mail.example.com  ", "mail.example.com", 25},
        {"mail.example.com:587", "mail.example.com", 587},
        {"127.0.0.1:2525", "127.0.0.1", 2525},
        {"localhost:65535", "localhost", 65535},
        {"[::1]:2525", "::1", 2525},
        {"[::1]", "::1", 25},
        {"fe80::1", "fe80::1", 25},
    };
    // With no port the result is 25. A bracketed IPv6 address loses its brackets, and a bare IPv6
    // address is taken whole.
    for (const auto &c : good) {
        const auto parsed = parseSmtpServer(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(parsed->port, c.port) << c.text;
    }
    // Rejected: blank text, an empty port, ports outside 1 to 65535, trailing characters after the
    // port, spaces, a user part, a slash, a scheme, unbalanced brackets, a bracketed name and
    // extra colons that are not IPv6.
    for (const char *bad : {"", "   ", "mail.example.com:", "mail.example.com:0", "mail.example.com:65536",
                            "mail.example.com:25x", "mail example.com", "user@mail.example.com", "mail/x",
                            "smtp://mail.example.com", "[::1", "[::1]x", "[mail]:25", "a:b:c:zz"})
        EXPECT_FALSE(parseSmtpServer(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(SmtpServerText, ThisMachine)
{
    // All of 127.x.x.x, "localhost" in any case and ::1 count as this machine; "127.0.0" does not,
    // nor does a name that only begins with localhost.
    for (const char *local : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "::1"})
        EXPECT_TRUE(isThisMachine(QString::fromLatin1(local))) << local;
    for (const char *remote : {"mail.example.com", "128.0.0.1", "10.0.0.1", "localhost.example.com", "127.0.0", "::2"})
        EXPECT_FALSE(isThisMachine(QString::fromLatin1(remote))) << remote;
}

// What the program sends while it logs in is masked; the rest of the conversation is shown.
TEST(SmtpTraceTest, MasksTheLoginExchange)
{
    using D = SmtpTrace::Direction;
    const struct {
        D direction;
        const char *line;
        const char *shown;
    } conversation[] = {
        {D::ToServer, "EHLO client", "EHLO client"},
        {D::FromServer, "250-AUTH LOGIN PLAIN", "250-AUTH LOGIN PLAIN"},
        // PLAIN without an initial response: the next line carries the credentials.
        {D::ToServer, "AUTH PLAIN", "AUTH PLAIN"},
        {D::FromServer, "334 ", "334 "},
        {D::ToServer, "AG9yZGVycwBzZWNyZXQ=", "****"},
        {D::FromServer, "535 5.7.8 Authentication credentials invalid", "535 5.7.8 Authentication credentials invalid"},
        // PLAIN with an initial response.
        {D::ToServer, "AUTH PLAIN AG9yZGVycwBzZWNyZXQ=", "AUTH PLAIN ****"},
        {D::FromServer, "235 2.7.0 Authentication successful", "235 2.7.0 Authentication successful"},
        {D::ToServer, "MAIL FROM:<a@example.com>", "MAIL FROM:<a@example.com>"},
        // LOGIN: user and password each answer a challenge.
        {D::ToServer, "auth login b3JkZXJz", "auth login ****"},
        {D::FromServer, "334 UGFzc3dvcmQ6", "334 UGFzc3dvcmQ6"},
        {D::ToServer, "c2VjcmV0", "****"},
        {D::FromServer, "235 2.7.0 Authentication successful", "235 2.7.0 Authentication successful"},
        {D::ToServer, "RCPT TO:<b@example.com>", "RCPT TO:<b@example.com>"},
        {D::ToServer, "AUTHOR: not a login", "AUTHOR: not a login"},
    };
    // One trace serves the whole conversation because masking depends on state: after an AUTH
    // without credentials, the program's next line is masked. Lines from the server are never
    // masked, and "AUTHOR" does not count as AUTH.
    SmtpTrace trace;
    for (const auto &step : conversation)
        EXPECT_EQ(trace.show(step.direction, QString::fromLatin1(step.line)), QString::fromLatin1(step.shown))
            << step.line;
}

TEST(Recipients, EveryAddressMustBeWhole)
{
    // The function returns the first address that is not whole, or nothing. Semicolons and commas
    // separate addresses, trailing separators and empty text are accepted, an address in angle
    // brackets is reported without its name, and a tab is no separator, so the whole text is
    // reported.
    const struct {
        const char *text;
        const char *incomplete;  // null: every address is whole
    } cases[] = {
        {"sales@korvo.example", nullptr},
        {"Sales North <sales.north@korvo.example>", nullptr},
        {" a@korvo.example ; b@korvo.example, ", nullptr},
        {"o'brien+orders@mail.korvo-timber.example", nullptr},
        {"orders@[192.0.2.7]", nullptr},
        {"", nullptr},
        {"u16@", "u16@"},
        {"a@korvo.example, u16@", "u16@"},
        {"@korvo.example", "@korvo.example"},
        {"sales", "sales"},
        {"sales korvo.example", "sales korvo.example"},
        {"sales@korvo..example", "sales@korvo..example"},
        {"sales@korvo.", "sales@korvo."},
        {"sales@-korvo.example", "sales@-korvo.example"},
        {".sales@korvo.example", ".sales@korvo.example"},
        {"sa les@korvo.example", "sa les@korvo.example"},
        {"Sales <sales@>", "sales@"},
        {"sales@korvo.example\tb@x", "sales@korvo.example\tb@x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> found = incompleteRecipient(QString::fromUtf8(c.text));
        if (c.incomplete)
            EXPECT_EQ(found.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.incomplete));
        else
            EXPECT_FALSE(found.has_value()) << qPrintable(*found);
    }
}

// ---------------------------------------------------------------- sending

struct SendCase {
    // One sending scenario: the test server's options, the connection type, whether to log in,
    // which sender fields to fill, whether to ask for receipts, and whether the server should see
    // the session encrypted.
    const char *name;
    SmtpServerOptions server;
    SmtpConnectionType type;
    bool login;
    bool senderName;
    bool senderAddress;
    bool receipts;
    bool expectEncrypted;
};

TEST_F(EmailTest, WhatArrivesMatchesWhatWasSent)
{
    writeAttachments();
    const SmtpServerOptions plain;
    // The options are user, password, offered login mechanisms and whether STARTTLS is offered;
    // startTls is set by name just below.
    SmtpServerOptions plainLogin{kUser, kPassword, QStringLiteral("PLAIN"), false};
    SmtpServerOptions loginLogin{kUser, kPassword, QStringLiteral("LOGIN"), false};
    SmtpServerOptions tls;
    tls.startTls = true;
    SmtpServerOptions tlsLogin{kUser, kPassword, QStringLiteral("PLAIN,LOGIN"), true};
    // Receipts are asked for in some cases without a sender address; the checks further on expect
    // none then.
    const SendCase cases[] = {
        {"plain, named sender, receipts", plain, SmtpConnectionType::Smtp, false, true, true, true, false},
        {"plain, bare sender, no receipts", plain, SmtpConnectionType::Smtp, false, false, true, false, false},
        {"no sender address: no receipts", plain, SmtpConnectionType::Smtp, false, true, false, true, false},
        {"login PLAIN to a local relay", plainLogin, SmtpConnectionType::Smtp, true, true, true, false, false},
        {"login LOGIN to a local relay", loginLogin, SmtpConnectionType::Esmtp, true, true, true, true, false},
        {"ESMTP with STARTTLS", tls, SmtpConnectionType::Esmtp, false, true, true, true, true},
        {"ESMTP with STARTTLS and a login", tlsLogin, SmtpConnectionType::Esmtp, true, true, true, false, true},
        // A plain connection with a login to a server that is not treated as a local relay
        // encrypts all the same when the server offers it.
        {"SMTP login made to encrypt", tlsLogin, SmtpConnectionType::Smtp, true, false, true, false, true},
    };
    // Each case gets its own server, so received() holds only this case's message.
    for (const SendCase &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer server(c.server);
        ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
        // The test certificate is trusted only when the server offers STARTTLS.
        Email::setTrustedCertificates(c.server.startTls ? kortest::testCertificate().certificate : QString());
        // With STARTTLS on offer the server is treated as a remote one, so the rule that a
        // password needs encryption is what lets the login through.
        Email::setLocalRelayExemption(!c.server.startTls);

        MailMessage m = message();
        if (!c.senderName)
            m.fromDescription.clear();
        if (!c.senderAddress)
            m.fromAddress.clear(), m.replyTo.clear();
        m.deliveryReceipt = m.readReceipt = c.receipts;
        m.addAttachment(pdfPath);
        m.addAttachment(csvPath);
        // An empty user and password mean no login is tried.
        SmtpAccount account{server.server(), c.login ? kUser : QString(), c.login ? kPassword : QString(), c.type};

        Email email;
        email.setDebugOn(true);
        const bool sent = email.send(account, m);
        ASSERT_TRUE(sent) << email.errNumber() << ": " << qPrintable(email.errDescription()) << "\n"
                          << qPrintable(email.debugText());
        EXPECT_EQ(email.errNumber(), 0);
        EXPECT_TRUE(email.errDescription().isEmpty());
        // The trace is on, yet no form of the password may appear in it.
        expectNoPassword(email.debugText());
        if (c.login) {
            EXPECT_TRUE(email.debugText().contains(QLatin1String("AUTH"))) << qPrintable(email.debugText());
        }

        const QList<ReceivedMail> received = server.received();
        ASSERT_EQ(received.size(), 1);
        const ReceivedMail &r = received.first();
        EXPECT_EQ(r.recipients, QStringList{QStringLiteral("sales.north@korvo.example")});
        EXPECT_EQ(r.encrypted, c.expectEncrypted);
        EXPECT_EQ(r.authenticated, c.login);
        // Every connection type greets with EHLO; HELO is left for a server that refuses it.
        EXPECT_EQ(r.greeting, QStringLiteral("EHLO"));
        EXPECT_EQ(r.header(QStringLiteral("Subject")), QStringList{m.subject});
        EXPECT_EQ(r.header(QStringLiteral("To")), QStringList{m.toAddress});
        // The server reports the body with LF line ends, so the expected body has its CR LF pairs
        // replaced.
        EXPECT_EQ(r.body, QString(m.body).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        if (c.senderAddress) {
            EXPECT_EQ(r.mailFrom, m.fromAddress);
            EXPECT_EQ(r.header(QStringLiteral("From")),
                      QStringList{c.senderName ? QStringLiteral("Timber Frames Pty Ltd <orders@timberframes.example>")
                                               : QStringLiteral("orders@timberframes.example")});
            EXPECT_EQ(r.header(QStringLiteral("Reply-To")), QStringList{m.fromAddress});
        } else {
            // With no sender address, the envelope uses the null sender and the message has no
            // Reply-To.
            EXPECT_EQ(r.mailFrom, QStringLiteral("<>"));  // the null sender
            EXPECT_TRUE(r.header(QStringLiteral("Reply-To")).isEmpty());
        }
        // Receipt headers appear only when receipts are asked for and there is an address to send
        // them to.
        const bool receipts = c.receipts && c.senderAddress;
        EXPECT_EQ(r.header(QStringLiteral("X-Confirm-Reading-To")),
                  receipts ? QStringList{QStringLiteral("\"orders@timberframes.example\"")} : QStringList{});
        EXPECT_EQ(r.header(QStringLiteral("Return-receipt-to")),
                  receipts ? QStringList{QStringLiteral("orders@timberframes.example")} : QStringList{});

        // The attachments arrive in the order they were added; the PDF's content type is checked,
        // while for the CSV only the name and bytes are.
        ASSERT_EQ(r.attachments.size(), 2);
        EXPECT_EQ(r.attachments.at(0).fileName, QStringLiteral("XY12345 55 7 2025-03-03 09-05.pdf"));
        EXPECT_EQ(r.attachments.at(0).contentType, QStringLiteral("application/pdf"));
        // Compared with == so a failure does not print the binary data.
        EXPECT_TRUE(r.attachments.at(0).data == pdfBytes);
        EXPECT_EQ(r.attachments.at(1).fileName, QStringLiteral("XY12345 55 7 2025-03-03 09-05.csv"));
        EXPECT_TRUE(r.attachments.at(1).data == csvBytes);
    }
}

// Names and subjects outside ASCII, and a line break typed into a header value, arrive as one
// readable header each.
TEST_F(EmailTest, HeadersOutsideAsciiAndWithLineBreaks)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    MailMessage m = message();
    m.fromDescription = QStringLiteral("Müller & Söhne, Holzbau");
    // A line break in the subject becomes one space, so the "Bcc:" text stays inside the subject
    // and starts no header.
    m.subject = QStringLiteral("Price List Email Order - MÜ123 - [55]\r\nBcc: someone@example.com");
    // A semicolon list becomes a comma list in To and two envelope recipients.
    m.toAddress = QStringLiteral("sales@korvo.example; accounts@korvo.example");
    Email email;
    ASSERT_TRUE(email.send({server.server(), {}, {}, SmtpConnectionType::Smtp}, m))
        << qPrintable(email.errDescription());
    const QList<ReceivedMail> received = server.received();
    ASSERT_EQ(received.size(), 1);
    const ReceivedMail &r = received.first();
    // A display name holding a comma is quoted.
    EXPECT_EQ(r.header(QStringLiteral("From")),
              QStringList{QStringLiteral("\"Müller & Söhne, Holzbau\" <orders@timberframes.example>")});
    EXPECT_EQ(r.header(QStringLiteral("Subject")),
              QStringList{QStringLiteral("Price List Email Order - MÜ123 - [55] Bcc: someone@example.com")});
    EXPECT_TRUE(r.header(QStringLiteral("Bcc")).isEmpty());
    EXPECT_EQ(r.header(QStringLiteral("To")),
              QStringList{QStringLiteral("sales@korvo.example, accounts@korvo.example")});
    EXPECT_EQ(r.recipients, (QStringList{QStringLiteral("sales@korvo.example"), QStringLiteral("accounts@korvo.example")}));
    EXPECT_TRUE(r.attachments.isEmpty());
}

// An attachment's name is a header value too: an order number typed with a line break must not
// start a header of its own in the part, and a name outside ASCII is encoded as the standard says.
TEST(AttachmentHeader, TheNameOnOneLineQuotedAndEncodedWhenItMustBe)
{
    // CR LF, a lone LF and a lone CR each become one space. A name with non-ASCII characters, a
    // quote or a backslash also gets filename* with its UTF-8 bytes percent-encoded (a space
    // becomes %20), plus a fallback filename in which each such character is '_'.
    const struct {
        QString name;
        QByteArray header;
    } cases[] = {
        {QStringLiteral("XY12345 55 2025-03-03 09-05.pdf"),
         "Content-Disposition: attachment; filename=\"XY12345 55 2025-03-03 09-05.pdf\""},
        {QStringLiteral("XY1 ORD9\r\nBcc: someone@example.com.pdf"),
         "Content-Disposition: attachment; filename=\"XY1 ORD9 Bcc: someone@example.com.pdf\""},
        {QStringLiteral("XY1 ORD9\nX-Evil: 1\r.csv"), "Content-Disposition: attachment; filename=\"XY1 ORD9 X-Evil: 1 .csv\""},
        {QStringLiteral("Müller 55.csv"),
         "Content-Disposition: attachment; filename*=UTF-8''M%C3%BCller%2055.csv; filename=\"M_ller 55.csv\""},
        {QStringLiteral("a\"b\\c.pdf"), "Content-Disposition: attachment; filename*=UTF-8''a%22b%5Cc.pdf; filename=\"a_b_c.pdf\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(attachmentDisposition(c.name).toStdString(), c.header.toStdString()) << qPrintable(c.name);
}

TEST_F(EmailTest, AttachmentNamesArriveOnOneLineAndReadable)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    // The name holds CR LF, so the header-building rule is tested with a file that really exists.
    const QString broken = folder.file(QStringLiteral("XY1 ORD9\r\nBcc: someone@example.com.pdf"));
    const QString german = folder.file(QStringLiteral("Müller Auftrag.csv"));
    for (const QString &path : {broken, german}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data\r\n");
    }
    MailMessage m = message();
    m.addAttachment(broken);
    m.addAttachment(german);
    Email email;
    ASSERT_TRUE(email.send({server.server(), {}, {}, SmtpConnectionType::Smtp}, m)) << qPrintable(email.errDescription());
    const QList<ReceivedMail> received = server.received();
    ASSERT_EQ(received.size(), 1);
    const ReceivedMail &r = received.first();
    EXPECT_TRUE(r.header(QStringLiteral("Bcc")).isEmpty());
    EXPECT_EQ(r.recipients, QStringList{m.toAddress});
    ASSERT_EQ(r.attachments.size(), 2);
    // The line break in the name arrives as one space.
    EXPECT_EQ(r.attachments.at(0).fileName, QStringLiteral("XY1 ORD9 Bcc: someone@example.com.pdf"));
    EXPECT_EQ(r.attachments.at(1).fileName, QStringLiteral("Müller Auftrag.csv"));
}

// A server that takes the connection and then says nothing is given up after the longest wait,
// however long curl itself would still wait.
TEST_F(EmailTest, AServerThatSaysNothingIsGivenUpAfterTheLongestWait)
{
    // The silent server accepts the connection and never answers.
    kortest::SilentServer silent;
    ASSERT_TRUE(silent.isRunning());
    // The longest wait applies to the whole process; it is set back to 0 straight after the send,
    // since TearDown does not restore it.
    Email::setLongestWait(2);
    Email email;
    QList<int> waited;
    // The signal carries the seconds of silence so far and the limit.
    QObject::connect(&email, &Email::waiting, [&](int quiet, int longest) {
        EXPECT_EQ(longest, 2);
        waited << quiet;
    });
    EXPECT_FALSE(email.send({silent.server(), {}, {}, SmtpConnectionType::Smtp}, message()));
    Email::setLongestWait(0);
    EXPECT_EQ(email.errDescription(), Email::noAnswerText(2));
    // Giving up after the longest wait does not count as cancelling.
    EXPECT_FALSE(email.wasCancelled());
    // The watchdog looks once a second; on a busy machine it may first look after more than two.
    ASSERT_FALSE(waited.isEmpty());
    EXPECT_GE(waited.last(), 2);
}

TEST_F(EmailTest, AMissingAttachmentIsLeftOut)
{
    writeAttachments();
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    MailMessage m = message();
    // The missing file is skipped without failing the send; only the CSV arrives.
    m.addAttachment(folder.file(QStringLiteral("not there.pdf")));
    m.addAttachment(csvPath);
    Email email;
    ASSERT_TRUE(email.send({server.server(), {}, {}, SmtpConnectionType::Smtp}, m));
    const QList<ReceivedMail> received = server.received();
    ASSERT_EQ(received.size(), 1);
    ASSERT_EQ(received.first().attachments.size(), 1);
    EXPECT_TRUE(received.first().attachments.first().data == csvBytes);
}

// The notifications a window shows: the state of the transfer as it goes, progress up to 100,
// every trace line, and "... Done" at the end. Reporting off: nothing, though the trace is kept.
TEST_F(EmailTest, NotificationsWhileSending)
{
    writeAttachments();
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    // The same sends run with reporting on and off against one server.
    for (const bool reporting : {true, false}) {
        SCOPED_TRACE(reporting ? "reporting" : "silent");
        Email email;
        email.setDebugOn(true);
        email.setReporting(reporting);
        QStringList states;
        QList<int> progress;
        QStringList debug;
        QObject::connect(&email, &Email::statusChanged, [&](const QString &s) { states << s; });
        QObject::connect(&email, &Email::progressChanged, [&](int p) { progress << p; });
        QObject::connect(&email, &Email::debugMessage, [&](const QString &d) { debug << d; });
        MailMessage m = message();
        m.addAttachment(pdfPath);
        ASSERT_TRUE(email.send({server.server(), {}, {}, SmtpConnectionType::Smtp}, m));
        // The status text and the trace are kept whether or not reporting is on.
        EXPECT_TRUE(email.statusText().endsWith(QLatin1String("... Done"))) << qPrintable(email.statusText());
        EXPECT_TRUE(email.debugText().contains(QLatin1String("> DATA"))) << qPrintable(email.debugText());
        if (!reporting) {
            // With reporting off, no signal is emitted at all.
            EXPECT_TRUE(states.isEmpty() && progress.isEmpty() && debug.isEmpty());
            continue;
        }
        for (const char *phase : {"Connected", "Sending the message", "Disconnecting"})
            EXPECT_TRUE(states.contains(QLatin1String(phase))) << phase << ": " << qPrintable(states.join(" | "));
        EXPECT_EQ(states.last(), QStringLiteral("Message sent... Done"));
        // Progress is at least a start at 0, one step on the way and 100; sorted means it never
        // goes back.
        ASSERT_GE(progress.size(), 3);  // 0, something on the way, 100
        EXPECT_EQ(progress.first(), 0);
        EXPECT_EQ(progress.last(), 100);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // The trace lines emitted one by one, joined by newlines, equal the whole trace.
        EXPECT_EQ(debug.join(QLatin1Char('\n')), email.debugText());
    }
    // Without debug on, no trace is collected.
    Email quiet;
    ASSERT_TRUE(quiet.send({server.server(), {}, {}, SmtpConnectionType::Smtp}, message()));
    EXPECT_TRUE(quiet.debugText().isEmpty());
}

// A server of the old kind refuses EHLO: the sender greets it again with HELO and the message
// arrives, over either connection type. A login that must be encrypted goes no further, as such
// a server offers no STARTTLS, and the password is never sent.
TEST_F(EmailTest, AServerThatRefusesEhloIsGreetedWithHelo)
{
    writeAttachments();
    // The server answers EHLO with 502, as the trace check shows.
    SmtpServerOptions options;
    options.refuseEhlo = true;
    SmtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    const struct {
        const char *name;
        SmtpConnectionType type;
    } cases[] = {
        {"SMTP", SmtpConnectionType::Smtp},
        {"ESMTP", SmtpConnectionType::Esmtp},
    };
    // The server is shared by both cases, so the count of received messages grows by one per case.
    int arrived = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Email email;
        email.setDebugOn(true);
        QStringList states;
        QObject::connect(&email, &Email::statusChanged, [&](const QString &s) { states << s; });
        MailMessage m = message();
        m.deliveryReceipt = m.readReceipt = true;
        m.addAttachment(pdfPath);
        ASSERT_TRUE(email.send({server.server(), {}, {}, c.type}, m))
            << email.errNumber() << ": " << qPrintable(email.errDescription()) << "\n" << qPrintable(email.debugText());
        // In the trace, "> " marks the program's lines and "< " the server's.
        const QString trace = email.debugText();
        EXPECT_TRUE(trace.contains(QLatin1String("> EHLO")) && trace.contains(QLatin1String("< 502")) &&
                    trace.contains(QLatin1String("> HELO")))
            << qPrintable(trace);
        EXPECT_LT(trace.indexOf(QLatin1String("> EHLO")), trace.indexOf(QLatin1String("> HELO")));
        EXPECT_TRUE(states.contains(QLatin1String("Greeting the server"))) << qPrintable(states.join(" | "));
        EXPECT_EQ(states.last(), QStringLiteral("Message sent... Done"));

        const QList<ReceivedMail> received = server.received();
        ASSERT_EQ(received.size(), ++arrived);
        const ReceivedMail &r = received.last();
        EXPECT_EQ(r.greeting, QStringLiteral("HELO"));
        EXPECT_FALSE(r.encrypted);
        EXPECT_EQ(r.recipients, QStringList{m.toAddress});
        EXPECT_EQ(r.header(QStringLiteral("Subject")), QStringList{m.subject});
        // Receipts are still asked for after the HELO fallback.
        EXPECT_EQ(r.header(QStringLiteral("Return-receipt-to")), QStringList{m.fromAddress});
        EXPECT_EQ(r.body, QString(m.body).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        ASSERT_EQ(r.attachments.size(), 1);
        EXPECT_TRUE(r.attachments.first().data == pdfBytes);
    }

    Email tester;
    // The server test also gets through by falling back to HELO.
    EXPECT_TRUE(tester.testServer({server.server(), {}, {}, SmtpConnectionType::Smtp}))
        << qPrintable(tester.errDescription());

    // Treated as a server elsewhere, it may not have the password in the clear.
    Email::setLocalRelayExemption(false);
    // With the exemption off, a login over ESMTP to a server with no STARTTLS is refused before
    // AUTH, with the same number as any unencrypted login. The description says it all, so there
    // is no advice, and nothing more arrives.
    Email email;
    email.setDebugOn(true);
    EXPECT_FALSE(email.send({server.server(), kUser, kPassword, SmtpConnectionType::Esmtp}, message()));
    EXPECT_EQ(email.errNumber(), 64);  // the same as a server that offers no STARTTLS
    EXPECT_EQ(email.errDescription(), Email::unencryptedLoginText());
    EXPECT_TRUE(email.errAdvice().isEmpty()) << qPrintable(email.errAdvice());
    EXPECT_FALSE(email.debugText().contains(QLatin1String("> AUTH"))) << qPrintable(email.debugText());
    expectNoPassword(email.debugText());
    EXPECT_EQ(server.received().size(), arrived);
}

// ---------------------------------------------------------------- failures

TEST_F(EmailTest, FailuresSayWhyAndNeverShowThePassword)
{
    // One server requires a login and offers no STARTTLS; the other offers STARTTLS with PLAIN.
    SmtpTestServer loginServer({kUser, kPassword, QStringLiteral("PLAIN,LOGIN"), false});
    ASSERT_TRUE(loginServer.isRunning()) << qPrintable(loginServer.failure());
    SmtpTestServer tlsServer({kUser, kPassword, QStringLiteral("PLAIN"), true});
    ASSERT_TRUE(tlsServer.isRunning()) << qPrintable(tlsServer.failure());
    // A loopback port that nothing listens on.
    const QString unreachable = QStringLiteral("127.0.0.1:%1").arg(kortest::unusedLoopbackPort());
    const QString wrong = QStringLiteral("Wr0ng-Pa55word");

    const struct {
        const char *name;
        SmtpAccount account;
        bool exemption;
        bool trustCertificate;
        int errNumber;
        QString description;  // empty: only checked not to be empty
        const char *advice;   // how the advice begins; empty: no advice (the description is one)
    } cases[] = {
        {"wrong password", {loginServer.server(), kUser, wrong, SmtpConnectionType::Smtp}, true, false, 67, {},
         "The server refused the user name or password."},
        {"unreachable server", {unreachable, kUser, kPassword, SmtpConnectionType::Esmtp}, true, false, 7, {},
         "The server could not be reached."},
        {"server text that is no server", {QStringLiteral("mail server:x"), {}, {}, SmtpConnectionType::Smtp}, true,
         false, 3, Email::invalidServerText(QStringLiteral("mail server:x")), ""},
        {"login over a connection that stays unencrypted",
         {loginServer.server(), kUser, kPassword, SmtpConnectionType::Esmtp}, false, false, 64,
         Email::unencryptedLoginText(), ""},
        {"certificate nobody trusts", {tlsServer.server(), kUser, kPassword, SmtpConnectionType::Esmtp}, false, false,
         60, {}, "The server's certificate could not be checked"},
        {"no login to a server that asks for one", {loginServer.server(), {}, {}, SmtpConnectionType::Smtp}, true,
         false, 55, {}, "The server requires an encrypted connection or a login."},
        {"no login to a server that asks for one, over ESMTP",
         {loginServer.server(), {}, {}, SmtpConnectionType::Esmtp}, true, false, 55, {},
         "The server requires an encrypted connection or a login."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The exemption is set per case. The test certificate is never trusted here, so the
        // STARTTLS server's certificate fails to check.
        Email::setLocalRelayExemption(c.exemption);
        Email::setTrustedCertificates(c.trustCertificate ? kortest::testCertificate().certificate : QString());
        Email email;
        email.setDebugOn(true);
        MailMessage m = message();
        EXPECT_FALSE(email.send(c.account, m));
        EXPECT_EQ(email.errNumber(), c.errNumber) << qPrintable(email.errDescription());
        if (c.description.isEmpty()) {
            EXPECT_FALSE(email.errDescription().isEmpty());
        } else {
            EXPECT_EQ(email.errDescription(), c.description);
        }
        // An invalid server text fails before any conversation, so only the other cases must leave
        // a trace.
        if (c.errNumber != 3) {
            EXPECT_FALSE(email.debugText().isEmpty());
        }
        if (*c.advice) {
            EXPECT_TRUE(email.errAdvice().startsWith(QString::fromLatin1(c.advice))) << qPrintable(email.errAdvice());
        } else {
            EXPECT_TRUE(email.errAdvice().isEmpty()) << qPrintable(email.errAdvice());
        }
        expectNoPassword(email.debugText());
        expectNoPassword(email.errDescription());
        EXPECT_FALSE(email.debugText().contains(wrong));
        EXPECT_FALSE(email.errDescription().contains(wrong));
        // Numbers 64 and 60 mean the login was refused before it was tried.
        if (c.errNumber == 64 || c.errNumber == 60) {
            // Refused before any login was tried.
            EXPECT_FALSE(email.debugText().contains(QLatin1String("> AUTH"))) << qPrintable(email.debugText());
        }
    }
    // No case delivers anything.
    EXPECT_TRUE(loginServer.received().isEmpty());
    EXPECT_TRUE(tlsServer.received().isEmpty());
}

// The sentence that leads a failure of the mail library, from its number and its text.
TEST(EmailAdvice, ASentenceTheUserCanActOn)
{
    // The advice is chosen from the number and the library's text together: the same number 55
    // gives different sentences for different reply codes, and an unknown number gives a general
    // sentence.
    const struct {
        int number;
        const char *text;
        const char *begins;
    } cases[] = {
        {56, "response reading failed (errno: 115)", "The server closed the connection."},
        {52, "Server returned nothing (no headers, no data)", "The server closed the connection."},
        {55, "MAIL failed: 530", "The server requires an encrypted connection or a login."},
        {55, "MAIL failed: 553", "The server refused the sender's address."},
        {55, "RCPT failed: 550", "The server refused the recipient's address."},
        {55, "RCPT failed: 451", "The server cannot take the message just now."},
        {55, "DATA failed: 552", "The message is too large for the server."},
        {67, "Login denied", "The server refused the user name or password."},
        {6, "Could not resolve host: mail.example", "The server name could not be found."},
        {7, "Failed to connect to 127.0.0.1 port 1: Connection refused", "The server could not be reached."},
        {28, "Operation timed out", "The server did not answer in time."},
        {8, "Got unexpected smtp-server response: 421", "The server cannot take the message just now."},
        {99, "something new", "The message could not be passed to the server."},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Email::adviceFor(c.number, QString::fromLatin1(c.text)).startsWith(QString::fromLatin1(c.begins)))
            << c.text << " -> " << qPrintable(Email::adviceFor(c.number, QString::fromLatin1(c.text)));
}

TEST_F(EmailTest, TestServerConnectsAndLogsIn)
{
    // Three servers: an open one, one requiring a LOGIN login, and one with STARTTLS.
    SmtpTestServer open;
    ASSERT_TRUE(open.isRunning()) << qPrintable(open.failure());
    SmtpTestServer login({kUser, kPassword, QStringLiteral("LOGIN"), false});
    ASSERT_TRUE(login.isRunning()) << qPrintable(login.failure());
    SmtpTestServer tls({kUser, kPassword, QStringLiteral("PLAIN"), true});
    ASSERT_TRUE(tls.isRunning()) << qPrintable(tls.failure());
    // Trusted for the whole test so the STARTTLS case succeeds; TearDown clears it.
    Email::setTrustedCertificates(kortest::testCertificate().certificate);
    const QString unreachable = QStringLiteral("127.0.0.1:%1").arg(kortest::unusedLoopbackPort());

    const struct {
        const char *name;
        SmtpAccount account;
        bool ok;
    } cases[] = {
        {"server alone", {open.server(), {}, {}, SmtpConnectionType::Smtp}, true},
        {"server, user and password", {login.server(), kUser, kPassword, SmtpConnectionType::Smtp}, true},
        {"ESMTP with STARTTLS and a login", {tls.server(), kUser, kPassword, SmtpConnectionType::Esmtp}, true},
        {"wrong password", {login.server(), kUser, QStringLiteral("nope"), SmtpConnectionType::Smtp}, false},
        {"unreachable", {unreachable, {}, {}, SmtpConnectionType::Smtp}, false},
        {"empty server", {QString(), {}, {}, SmtpConnectionType::Smtp}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Email email;
        email.setDebugOn(true);
        // The server test succeeds exactly when the error number is 0, and no case leaks the
        // password.
        EXPECT_EQ(email.testServer(c.account), c.ok) << qPrintable(email.errDescription());
        EXPECT_EQ(email.errNumber() == 0, c.ok);
        expectNoPassword(email.debugText());
        expectNoPassword(email.errDescription());
    }
    // Testing a server never sends a message.
    EXPECT_TRUE(open.received().isEmpty());
    EXPECT_TRUE(login.received().isEmpty());
}

}  // namespace
