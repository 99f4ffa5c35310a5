/*
 * Sends an e-mail or just checks an SMTP server through libcurl on a worker thread, while the
 * calling thread stays responsive. send and testServer fill a shared Transfer; run validates the
 * server text, picks the encryption level, starts the worker running performTransfer, and spins a
 * local event loop until the worker posts Finished. Curl callbacks on the worker turn the protocol
 * trace, phases and upload progress into notices queued back to the Email object. These notices
 * update status, debug text and progress signals, and they reset a watchdog that cancels the
 * transfer after a silence. The outcome becomes an error number, a description with secrets
 * masked, and advice.
 */
#include "email/Email.h"

#include "email/SmtpTrace.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUuid>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(korEmail, "kor.email")

namespace kor {

namespace {

// Process-wide settings read by every Email object: the CA file passed to curl when not empty,
// whether a relay on this machine may receive a password unencrypted, and the watchdog limit.
QString g_trustedCertificates;
bool g_localRelayExemption = true;
int g_longestWaitSeconds = Email::kLongestWaitSeconds;

// These fixed curl time-outs use the compile-time constant; only the watchdog follows
// setLongestWait.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kResponseTimeoutSeconds = Email::kLongestWaitSeconds;
// A transfer that moves less than one byte a second for a minute has stalled.
constexpr long kStallSeconds = Email::kLongestWaitSeconds;

// curl_global_init runs exactly once however many transfers start, and its result is kept so every
// later call reports that first outcome.
bool initCurl()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result == CURLE_OK;
}

bool isIpv4Loopback(const QString &host)
{
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255 || p.isEmpty())
            return false;
    }
    return parts.first() == QLatin1String("127");
}

// Allows letters and digits (Unicode ones included), hyphen, dot and underscore, up to 253
// characters; nothing more about the structure of the name is checked.
bool validHostName(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_')))
            return false;
    return true;
}

// Only a character check: the text must contain a colon and consist of hex digits, colons and
// dots.
bool validIpv6(const QString &host)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return host.contains(QLatin1Char(':')) && re.match(host).hasMatch();
}

// A header value on one line: a line break in a value would start a header of its own.
QString oneLine(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v.trimmed();
}

// Any code point above 126 counts as non-ASCII; control characters below 32 pass.
bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 126)
            return false;
    return true;
}

// Text outside ASCII as MIME encoded words (UTF-8, base64), each at most 75 characters long.
QByteArray encodedWords(const QString &text)
{
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character: never split it between two words.
        const int n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        // A character that would push the chunk past 45 bytes starts a new word. For example, a
        // chunk of 44 bytes plus a 2-byte character makes 46, so the chunk is flushed first.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        // Steps over the low surrogate that was taken together with its high surrogate.
        i += n - 1;
    }
    flush();
    return out;
}

// Used for the Subject header: the value is flattened to one line, then sent as Latin-1 when ASCII
// and as encoded words otherwise.
QByteArray unstructuredValue(const QString &value)
{
    const QString v = oneLine(value);
    return isAscii(v) ? v.toLatin1() : encodedWords(v);
}

// A display name as a header carries it: quoted when it holds a character with a meaning in an
// address, encoded when it is not ASCII.
QByteArray displayName(const QString &name)
{
    const QString n = oneLine(name);
    if (!isAscii(n))
        return encodedWords(n);
    // When none of these characters occurs, the name goes out bare. For example, "Sales, North"
    // contains a comma and goes out as "\"Sales, North\"".
    static const QRegularExpression specials(QStringLiteral("[()<>\\[\\]:;@\\\\,.\"]"));
    if (!specials.match(n).hasMatch())
        return n.toLatin1();
    QString quoted = n;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + quoted.toLatin1() + '"';
}

// The address is sent as raw UTF-8 on one line, without encoding.
QByteArray headerAddress(const QString &address) { return oneLine(address).toUtf8(); }

// The mailboxes of a recipient text: addresses separated by commas or semicolons, each either
// bare or as "Name <address>".
QStringList recipientAddresses(const QString &text)
{
    QStringList out;
    for (QString part : text.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        part = oneLine(part);
        const int open = part.lastIndexOf(QLatin1Char('<'));
        const int close = part.lastIndexOf(QLatin1Char('>'));
        if (open >= 0 && close > open)
            part = part.mid(open + 1, close - open - 1).trimmed();
        if (!part.isEmpty())
            out << part;
    }
    return out;
}

// Accepts 1 to 64 characters. A quoted part is accepted whole. Otherwise only letters, digits and
// the listed symbols are allowed, and dots may not lead, trail or repeat.
bool wholeLocalPart(const QString &local)
{
    if (local.isEmpty() || local.size() > 64)
        return false;
    if (local.size() > 1 && local.startsWith(QLatin1Char('"')) && local.endsWith(QLatin1Char('"')))
        return true;  // a quoted local part holds what it likes
    static const QString allowed = QStringLiteral("!#$%&'*+/=?^_`{|}~-.");
    for (const QChar c : local)
        if (!(c.isLetterOrNumber() || allowed.contains(c)) || (c.unicode() < 128 && !c.isPrint()))
            return false;
    return !local.startsWith(QLatin1Char('.')) && !local.endsWith(QLatin1Char('.')) &&
           !local.contains(QLatin1String(".."));
}

// A bracketed literal needs only its closing bracket and some content. Otherwise every
// dot-separated label needs 1 to 63 letters, digits or hyphens without a hyphen at either end, so
// "example..com" fails on its empty label.
bool wholeDomain(const QString &domain)
{
    if (domain.isEmpty() || domain.size() > 255)
        return false;
    if (domain.startsWith(QLatin1Char('[')))
        return domain.size() > 2 && domain.endsWith(QLatin1Char(']'));
    for (const QString &label : domain.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label)
            if (!(c.isLetterOrNumber() || c == QLatin1Char('-')))
                return false;
    }
    return true;
}

}  // namespace

// Returns the first address that fails, as written. An index of 0 or less rejects both an address
// with no '@' and one that starts with it, and "orders@" fails because its domain is empty.
std::optional<QString> incompleteRecipient(const QString &text)
{
    for (const QString &address : recipientAddresses(text)) {
        const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
        if (at <= 0 || !wholeLocalPart(address.left(at)) || !wholeDomain(address.mid(at + 1)))
            return address;
    }
    return std::nullopt;
}

// For example, "Prix é.pdf" gives filename*=UTF-8''Prix%20%C3%A9.pdf; filename="Prix _.pdf": each
// non-ASCII UTF-16 unit becomes an underscore in the quoted name.
QByteArray attachmentDisposition(const QString &fileName)
{
    const QString name = oneLine(fileName);
    QByteArray header = "Content-Disposition: attachment";
    // The name itself as the standard for parameter values says, UTF-8 and percent-encoded, when
    // plain quoting cannot carry it. It comes first: a reader that knows it takes it, and so does
    // one that takes the first name it finds.
    if (!isAscii(name) || name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('\\')))
        header += "; filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
    // The quoted name for every reader: ASCII, without quotes or backslashes.
    header += "; filename=\"";
    for (const QChar c : name)
        header += (c.unicode() < 32 || c.unicode() > 126 || c == QLatin1Char('"') || c == QLatin1Char('\\'))
                      ? '_'
                      : static_cast<char>(c.unicode());
    header += '"';
    return header;
}

namespace {

// Anything other than pdf, csv and txt is sent as generic binary.
QByteArray contentTypeOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("csv"))
        return "text/csv";
    if (suffix == QLatin1String("txt"))
        return "text/plain";
    return "application/octet-stream";
}

// CR LF is collapsed to LF first so it is not doubled later. For example, "a\r\nb\rc\n" becomes
// "a\r\nb\r\nc\r\n".
QString withCrLf(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

}  // namespace

// Accepts "[v6]" and "[v6]:port", "name:port", a bare IPv6 address with two or more colons, or a
// bare name. Without a port, server.port keeps its default. A port must be 1 to 5 digits in the
// range 1 to 65535.
std::optional<SmtpServerAddress> parseSmtpServer(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    SmtpServerAddress server;
    QString portText;
    bool hasPort = false;
    if (t.startsWith(QLatin1Char('['))) {
        const int close = t.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        server.host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return std::nullopt;
            portText = rest.mid(1);
            hasPort = true;
        }
        if (!validIpv6(server.host))
            return std::nullopt;
    } else if (t.count(QLatin1Char(':')) == 1) {
        // Exactly one colon can only separate a name from a port, since any IPv6 address has at
        // least two.
        server.host = t.section(QLatin1Char(':'), 0, 0);
        portText = t.section(QLatin1Char(':'), 1);
        hasPort = true;
        if (!validHostName(server.host))
            return std::nullopt;
    } else if (t.count(QLatin1Char(':')) > 1) {
        server.host = t;
        if (!validIpv6(server.host))
            return std::nullopt;
    } else {
        server.host = t;
        if (!validHostName(server.host))
            return std::nullopt;
    }
    if (hasPort) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (!digits.match(portText).hasMatch())
            return std::nullopt;
        server.port = portText.toInt();
        if (server.port < 1 || server.port > 65535)
            return std::nullopt;
    }
    return server;
}

// Counts as local any 127.x.x.x address, "localhost", and both spellings of the IPv6 loopback;
// case and surrounding spaces are ignored.
bool isThisMachine(const QString &host)
{
    const QString h = host.trimmed().toLower();
    return h == QLatin1String("localhost") || isIpv4Loopback(h) || h == QLatin1String("::1") ||
           h == QLatin1String("0:0:0:0:0:0:0:1");
}

// Everything the worker thread reads and writes. The calling thread fills it before the worker
// starts and reads the result after the worker has ended; notifications go the other way as
// queued calls.
struct Email::Transfer {
    struct Attachment {
        QByteArray path;
        QByteArray contentType;
        QByteArray disposition;  // the part's Content-Disposition header, file name cleaned
    };
    QByteArray url;
    QByteArray user;
    QByteArray password;
    QByteArray caFile;
    long useSsl = CURLUSESSL_NONE;
    // Set when a password is to be sent to a server that is not local; run uses it to report a
    // missing encryption offer in its own words.
    bool loginNeedsEncryption = false;
    bool askedForEncryption = false;  // STARTTLS was sent
    bool sendMessage = false;
    QByteArray mailFrom;
    QList<QByteArray> recipients;
    QList<QByteArray> headers;
    QByteArray body;
    QList<Attachment> attachments;

    // A notification for the calling thread.
    struct Notice {
        enum Kind { Debug, State, Progress, Finished } kind;
        QString text;
        int percent = 0;
    };
    // Set by run before the worker starts and cleared after join; called from the worker thread.
    std::function<void(Notice)> post;
    SmtpTrace trace;
    // The password and its base64 form, since logins carry it base64-encoded.
    QStringList secrets;  // texts that must never reach the debug text
    // Starts at −1 so that the first percentage reported, even 0, is posted.
    int lastPercent = -1;
    // The size of the message as sent: curl does not report it for a MIME message, so it is
    // estimated beforehand.
    qint64 messageSize = 0;

    CURLcode result = CURLE_OK;
    QByteArray errorText;

    // Stopping: the flag ends the transfer at curl's next progress call, and shutting the
    // connection down wakes a transfer that waits for the server at once.
    std::atomic<bool> cancelled{false};
    std::mutex socketsMutex;
    std::vector<curl_socket_t> sockets;
    // Sets the flag before taking the lock. Because onOpenSocket checks the flag under the same
    // lock, any socket is either already listed and shut down here or refused when it is opened.
    void cancel()
    {
        cancelled = true;
        const std::lock_guard<std::mutex> lock(socketsMutex);
        for (const curl_socket_t s : sockets)
            ::shutdown(s, SHUT_RDWR);
    }

    QString masked(QString text) const
    {
        for (const QString &s : secrets)
            if (!s.isEmpty())
                text.replace(s, QLatin1String(SmtpTrace::kMask));
        return text;
    }
};

namespace {

// Runs on the worker thread for every trace chunk curl produces. Each non-blank line may post a
// State notice for its phase and always posts a Debug notice with secrets masked. The function
// always returns 0 as curl requires.
int onCurlDebug(CURL *, curl_infotype type, char *data, size_t size, void *userp)
{
    auto *t = static_cast<Email::Transfer *>(userp);
    SmtpTrace::Direction direction;
    switch (type) {
    case CURLINFO_TEXT:
        direction = SmtpTrace::Direction::Info;
        break;
    case CURLINFO_HEADER_IN:
        direction = SmtpTrace::Direction::FromServer;
        break;
    case CURLINFO_HEADER_OUT:
        direction = SmtpTrace::Direction::ToServer;
        break;
    default:
        return 0;  // message data and encrypted bytes are not traced
    }
    const QStringList lines = QString::fromUtf8(data, static_cast<qsizetype>(size)).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Records that STARTTLS was sent, so run can tell a refused EHLO apart from a refused
        // encryption.
        if (direction == SmtpTrace::Direction::ToServer && line.startsWith(QLatin1String("STARTTLS"), Qt::CaseInsensitive))
            t->askedForEncryption = true;
        if (const std::optional<QString> phase = SmtpTrace::phaseOf(direction, line))
            t->post({Email::Transfer::Notice::State, *phase});
        const QString prefix = direction == SmtpTrace::Direction::ToServer     ? QStringLiteral("> ")
                               : direction == SmtpTrace::Direction::FromServer ? QStringLiteral("< ")
                                                                               : QStringLiteral("* ");
        const QString shown = prefix + t->masked(t->trace.show(direction, line));
        t->post({Email::Transfer::Notice::Debug, shown});
    }
    return 0;
}

// Returning CURL_SOCKET_BAD once cancelled makes curl's connection attempt fail, so no new
// connection starts after a cancel. SOCK_CLOEXEC keeps the descriptor out of any program started
// later.
curl_socket_t onOpenSocket(void *userp, curlsocktype, curl_sockaddr *address)
{
    auto *t = static_cast<Email::Transfer *>(userp);
    const std::lock_guard<std::mutex> lock(t->socketsMutex);
    if (t->cancelled)
        return CURL_SOCKET_BAD;
    const curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (s != CURL_SOCKET_BAD)
        t->sockets.push_back(s);
    return s;
}

// The socket is removed from the list before it is closed, so cancel never shuts down a descriptor
// number that has been closed and perhaps reused.
int onCloseSocket(void *userp, curl_socket_t s)
{
    auto *t = static_cast<Email::Transfer *>(userp);
    {
        const std::lock_guard<std::mutex> lock(t->socketsMutex);
        t->sockets.erase(std::remove(t->sockets.begin(), t->sockets.end(), s), t->sockets.end());
    }
    return ::close(s);
}

// Returning non-zero makes curl abort the transfer. When curl reports no total, the estimate from
// send is used. For example, 500 of 1000 bytes gives 50; values are capped at 99, and a percentage
// is posted only when it changes.
int onCurlProgress(void *userp, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto *t = static_cast<Email::Transfer *>(userp);
    if (t->cancelled)
        return 1;  // ends the transfer
    const qint64 total = ulTotal > 0 ? static_cast<qint64>(ulTotal) : t->messageSize;
    if (total <= 0 || ulNow <= 0)
        return 0;
    // 100 only once the server has taken the message.
    const int percent = static_cast<int>(std::clamp<qint64>(static_cast<qint64>(ulNow) * 100 / total, 0, 99));
    if (percent != t->lastPercent) {
        t->lastPercent = percent;
        t->post({Email::Transfer::Notice::Progress, QString(), percent});
    }
    return 0;
}

// Claims every byte so curl treats server output as consumed.
size_t discardResponse(char *, size_t size, size_t count, void *) { return size * count; }

// Runs the whole SMTP exchange synchronously on the worker thread and leaves its outcome in
// t.result and t.errorText. The curl handle, lists and MIME tree are freed before the function
// returns.
void performTransfer(Email::Transfer &t)
{
    CURL *curl = curl_easy_init();
    if (!curl) {
        t.result = CURLE_FAILED_INIT;
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist *recipients = nullptr;
    curl_slist *headers = nullptr;
    curl_mime *mime = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, t.url.constData());
    // Stops curl from using signals for time-outs, which a worker thread cannot rely on.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // One connection per transfer, closed (with QUIT) by this handle, so the trace shows it.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onCurlDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onCurlProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardResponse);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    // Together with the next option, a transfer slower than one byte a second for kStallSeconds is
    // ended.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, t.useSsl);
    // The certificate and the host name are always checked; only the CA file can be changed.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, t.caFile.constData());
    // Without a user name, curl gets no credentials and attempts no login.
    if (!t.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, t.user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, t.password.constData());
    }

    if (t.sendMessage) {
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, t.mailFrom.constData());
        for (const QByteArray &r : t.recipients)
            recipients = curl_slist_append(recipients, r.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        for (const QByteArray &h : t.headers)
            headers = curl_slist_append(headers, h.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

        mime = curl_mime_init(curl);
        curl_mimepart *text = curl_mime_addpart(mime);
        curl_mime_data(text, t.body.constData(), static_cast<size_t>(t.body.size()));
        curl_mime_type(text, "text/plain; charset=utf-8");
        curl_mime_encoder(text, "quoted-printable");
        for (const Email::Transfer::Attachment &a : t.attachments) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_filedata(part, a.path.constData());
            // The part is named by its own header, cleaned like the message's: curl would put
            // the file's name into it as it is, line breaks included.
            curl_mime_filename(part, nullptr);
            // The final argument hands the list to curl, so it is freed along with the MIME tree.
            curl_mime_headers(part, curl_slist_append(nullptr, a.disposition.constData()), 1);
            curl_mime_type(part, a.contentType.constData());
            curl_mime_encoder(part, "base64");
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    } else {
        // Nothing is sent: the server only answers NOOP once connected (and logged in).
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    }

    // Blocks until the exchange ends, fails or is aborted by onCurlProgress.
    t.result = curl_easy_perform(curl);
    // Copied before cleanup, because the buffer lives on this stack frame and curl writes into it
    // until then.
    t.errorText = QByteArray(errorBuffer);
    curl_easy_cleanup(curl);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
}

}  // namespace

Email::Email(QObject *parent) : QObject(parent) {}

Email::~Email() = default;

QString Email::invalidServerText(const QString &server)
{
    return QStringLiteral("The SMTP server \"%1\" is not a server name or address, optionally followed by a colon "
                          "and a port number (for example mail.example.com:587).")
        .arg(server);
}

QString Email::unencryptedLoginText()
{
    return QStringLiteral("The server does not offer an encrypted connection, so the password was not sent.");
}

QString Email::cancelledText() { return QStringLiteral("The sending was cancelled: the order was not sent."); }

QString Email::noAnswerText(int seconds)
{
    return QStringLiteral("The server did not answer for %1 seconds, so the program stopped waiting.").arg(seconds);
}

int Email::longestWaitSeconds() { return g_longestWaitSeconds; }

// A value of zero or less restores the compile-time default.
void Email::setLongestWait(int seconds) { g_longestWaitSeconds = seconds > 0 ? seconds : kLongestWaitSeconds; }

// current_ is set only while run waits for its worker, so at any other time this does nothing.
void Email::cancel()
{
    if (current_)
        current_->cancel();
}

void Email::setTrustedCertificates(const QString &caFile) { g_trustedCertificates = caFile; }

void Email::setLocalRelayExemption(bool on) { g_localRelayExemption = on; }

// Clears the advice; run sets new advice only after calling this.
void Email::fail(int number, const QString &description)
{
    errNumber_ = number;
    errDescription_ = description;
    errAdvice_.clear();
}

// First looks for a server reply code named after a command in curl's text. For example, "RCPT
// failed: 550" gives code 550 and command RCPT, so the recipient is blamed. Codes are checked in
// this order: 530, 535, 552, 4xx, then 5xx by command, and finally curl's error number.
QString Email::adviceFor(int number, const QString &libraryText)
{
    // The server's reply code, where the library names it ("MAIL failed: 530").
    static const QRegularExpression replyCode(QStringLiteral("(MAIL|RCPT|DATA|denied|response|message)[^0-9]*([2-5][0-9][0-9])\\b"));
    const QRegularExpressionMatch m = replyCode.match(libraryText);
    const int code = m.hasMatch() ? m.captured(2).toInt() : 0;
    const QString command = m.hasMatch() ? m.captured(1) : QString();
    const QString setup = QStringLiteral(" in the e-mail setup");
    if (code == 530)
        return QStringLiteral("The server requires an encrypted connection or a login. Choose \"ESMTP\" and, if the "
                              "server gives you one, \"Require Authentication\" with your user name and password") +
               setup + QLatin1Char('.');
    if (code == 535 || number == CURLE_LOGIN_DENIED)
        return QStringLiteral("The server refused the user name or password. Check them") + setup + QLatin1Char('.');
    if (code == 552)
        return QStringLiteral("The message is too large for the server.");
    if (code >= 400 && code < 500)
        return QStringLiteral("The server cannot take the message just now. Try again later.");
    if (code >= 500 && command == QLatin1String("RCPT"))
        return QStringLiteral("The server refused the recipient's address. Check the e-mail address.");
    if (code >= 500 && command == QLatin1String("MAIL"))
        return QStringLiteral("The server refused the sender's address. Check the sender's e-mail address") + setup +
               QLatin1Char('.');
    if (code >= 500)
        return QStringLiteral("The server refused the message.");
    switch (number) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The server name could not be found. Check the SMTP server") + setup +
               QStringLiteral(", and that this computer is connected to the network.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("The server could not be reached. Check the SMTP server and its port") + setup +
               QStringLiteral(", and that this computer is connected to the network.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("The server closed the connection. Try again later; if it happens again, check the "
                              "connection type (SMTP or ESMTP)") +
               setup + QLatin1Char('.');
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("The server did not answer in time. Try again later.");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("The encrypted connection could not be set up. Check the connection type") + setup +
               QLatin1Char('.');
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("The server's certificate could not be checked, so nothing was sent. Check the SMTP "
                              "server's name") +
               setup + QLatin1Char('.');
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("The server does not offer an encrypted connection. Check the connection type") +
               setup + QLatin1Char('.');
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("The server answered in a way the program does not understand. Check that the SMTP "
                              "server and its port") +
               setup + QStringLiteral(" name a mail server.");
    case CURLE_READ_ERROR:
        return QStringLiteral("An attachment could not be read, so nothing was sent.");
    default:
        return QStringLiteral("The message could not be passed to the server.");
    }
}

// Signals are emitted only while reporting_ is set; the text is stored either way.
void Email::showState(const QString &text)
{
    statusText_ = text;
    if (reporting_)
        emit statusChanged(statusText_);
}

// Appends to the last state, so it has to come after showState.
void Email::showDone()
{
    statusText_ += QLatin1String("... Done");
    if (reporting_)
        emit statusChanged(statusText_);
}

// Entries are stored one per line, and only while debugging is on.
void Email::addDebug(const QString &text)
{
    if (!debugOn_)
        return;
    if (!debugText_.isEmpty())
        debugText_ += QLatin1Char('\n');
    debugText_ += text;
    if (reporting_)
        emit debugMessage(text);
}

void Email::showProgress(int percent)
{
    if (reporting_)
        emit progressChanged(percent);
}

// Resets the last outcome, then runs the transfer to completion while the caller's thread keeps
// handling events. It returns true only when curl succeeded and no cancel happened.
bool Email::run(const std::shared_ptr<Transfer> &transfer, const SmtpAccount &account)
{
    wasCancelled_ = false;
    errNumber_ = 0;
    errDescription_.clear();
    errAdvice_.clear();
    debugText_.clear();

    const std::optional<SmtpServerAddress> server = parseSmtpServer(account.server);
    if (!server) {
        fail(CURLE_URL_MALFORMAT, invalidServerText(account.server));
        return false;
    }
    if (!initCurl()) {
        fail(CURLE_FAILED_INIT, QStringLiteral("The mail library could not be started."));
        return false;
    }
    Transfer &t = *transfer;
    // An IPv6 host needs brackets in the URL so that its colons are not read as the port.
    const QString host = server->host.contains(QLatin1Char(':')) ? QLatin1Char('[') + server->host + QLatin1Char(']')
                                                                 : server->host;
    t.url = QStringLiteral("smtp://%1:%2").arg(host).arg(server->port).toUtf8();
    t.caFile = g_trustedCertificates.toLocal8Bit();

    // A password travels only over an encrypted connection; a relay on this machine is trusted
    // with it (nothing leaves the machine), and STARTTLS is still used there when offered.
    const bool login = !account.user.isEmpty();
    const bool local = g_localRelayExemption && isThisMachine(server->host);
    if (login) {
        t.user = account.user.toUtf8();
        t.password = account.password.toUtf8();
        t.secrets << account.password << QString::fromLatin1(t.password.toBase64());
    }
    // For example, a user name with a server of "mail.example.com" always requires encryption,
    // whatever the type. With the exemption on, the same login to "localhost" uses TRY for ESMTP
    // and none for plain SMTP.
    if (login && !local) {
        t.useSsl = CURLUSESSL_ALL;
        t.loginNeedsEncryption = true;
    } else if (account.type == SmtpConnectionType::Esmtp) {
        t.useSsl = CURLUSESSL_TRY;
    } else {
        t.useSsl = CURLUSESSL_NONE;
    }

    showProgress(0);
    showState(QStringLiteral("Connecting to %1").arg(account.server.trimmed()));

    // The worker posts each notification to this object's thread, where the loop below runs
    // until the worker says it has finished; the window meanwhile repaints.
    QEventLoop loop;
    // Shared with the queued lambdas and set only by the Finished notice. The worker posts
    // Finished last, and queued calls run in order, so no earlier notice is still pending when the
    // loop quits.
    auto finished = std::make_shared<bool>(false);
    // Every notice shows the server is still there. A server that says nothing for longer than
    // the longest wait is given up, whatever curl itself still waits for (the answer to QUIT after
    // a time-out, say), so the wait the window shows is the whole wait.
    QElapsedTimer quiet;
    quiet.start();
    bool gaveUp = false;
    QTimer watchdog;
    watchdog.setInterval(1000);
    // Fires each second: it reports the silence so far and cancels the transfer once, after
    // g_longestWaitSeconds without any notice; cancel's socket shutdown wakes curl from its wait.
    connect(&watchdog, &QTimer::timeout, this, [&] {
        const int seconds = static_cast<int>(quiet.elapsed() / 1000);
        if (reporting_)
            emit waiting(seconds, g_longestWaitSeconds);
        if (seconds >= g_longestWaitSeconds && !gaveUp) {
            gaveUp = true;
            t.cancel();
        }
    });
    t.post = [this, &loop, &quiet, finished](Transfer::Notice notice) {
        QMetaObject::invokeMethod(
            this,
            [this, &loop, &quiet, finished, notice] {
                // Any notice, of whatever kind, restarts the silence count.
                quiet.restart();
                switch (notice.kind) {
                case Transfer::Notice::Debug:
                    addDebug(notice.text);
                    break;
                case Transfer::Notice::State:
                    showState(notice.text);
                    break;
                case Transfer::Notice::Progress:
                    showProgress(notice.percent);
                    break;
                case Transfer::Notice::Finished:
                    *finished = true;
                    loop.quit();
                    break;
                }
            },
            Qt::QueuedConnection);
    };
    std::thread worker;
    try {
        // The thread holds its own shared_ptr, so the Transfer outlives run if needed, and
        // Finished is posted after performTransfer whether it succeeded or not.
        worker = std::thread([transfer] {
            performTransfer(*transfer);
            transfer->post({Transfer::Notice::Finished, QString()});
        });
    } catch (const std::system_error &e) {
        qCWarning(korEmail) << "the mail transfer could not be started:" << e.what();
        fail(CURLE_FAILED_INIT, QStringLiteral("The mail transfer could not be started."));
        showDone();
        return false;
    }
    current_ = transfer;
    watchdog.start();
    // The check is made before exec, so the loop is not entered after the Finished notice has
    // already been handled.
    if (!*finished)
        loop.exec();
    watchdog.stop();
    // Finished is the worker's last act, so the join returns at once; clearing post afterwards is
    // possible because the worker is gone.
    worker.join();
    current_.reset();
    t.post = nullptr;

    if (t.cancelled) {
        // Stopped here, by the user or for the server's silence: whatever curl said after that
        // is a consequence, not the reason.
        if (gaveUp) {
            fail(CURLE_OPERATION_TIMEDOUT, noAnswerText(g_longestWaitSeconds));
        } else {
            wasCancelled_ = true;
            fail(CURLE_ABORTED_BY_CALLBACK, cancelledText());
        }
        showState(QStringLiteral("Stopped: %1").arg(errDescription_));
        showDone();
        return false;
    }
    if (t.result != CURLE_OK) {
        QString description;
        // A server that refuses EHLO knows no STARTTLS either: curl, told to encrypt, stops at
        // the greeting, and the reason is the same as when the server simply offers none.
        if (t.loginNeedsEncryption && t.result == CURLE_REMOTE_ACCESS_DENIED && !t.askedForEncryption)
            t.result = CURLE_USE_SSL_FAILED;
        if (t.result == CURLE_USE_SSL_FAILED && t.loginNeedsEncryption)
            description = unencryptedLoginText();
        else if (!t.errorText.isEmpty())
            description = QString::fromUtf8(t.errorText);
        else
            description = QString::fromUtf8(curl_easy_strerror(t.result));
        // curl's text may echo the user name or password, so it is masked before being stored or
        // shown.
        fail(t.result, t.masked(description));
        // This program's own sentence needs no other; the library's text gets one in front.
        if (description != unencryptedLoginText())
            errAdvice_ = adviceFor(t.result, errDescription_);
        showState(QStringLiteral("Stopped: %1").arg(errDescription_));
        showDone();
        return false;
    }
    // Progress reaches 100 only here, after the server accepted the message, since onCurlProgress
    // stops at 99.
    if (t.sendMessage)
        showProgress(100);
    showState(t.sendMessage ? QStringLiteral("Message sent") : QStringLiteral("Connection checked"));
    showDone();
    return true;
}

bool Email::testServer(const SmtpAccount &account)
{
    auto transfer = std::make_shared<Transfer>();
    // With sendMessage false, performTransfer sends NOOP, which tests connection, encryption and
    // login without sending a message.
    transfer->sendMessage = false;
    return run(transfer, account);
}

// Checks the recipients, builds the envelope, headers, body and attachment list, and estimates the
// size for progress, then hands over to run. The recipient checks return before run, so they leave
// wasCancelled_ and the advice as they were.
bool Email::send(const SmtpAccount &account, const MailMessage &message)
{
    auto transfer = std::make_shared<Transfer>();
    Transfer &t = *transfer;
    t.sendMessage = true;

    const QStringList recipients = recipientAddresses(message.toAddress);
    if (recipients.isEmpty()) {
        errNumber_ = CURLE_BAD_FUNCTION_ARGUMENT;
        errDescription_ = QStringLiteral("No recipient address was given.");
        debugText_.clear();
        return false;
    }
    // A server may well take an address that is not whole and lose the message.
    if (const std::optional<QString> incomplete = incompleteRecipient(message.toAddress)) {
        errNumber_ = CURLE_BAD_FUNCTION_ARGUMENT;
        errDescription_ = QStringLiteral("\"%1\" is not a whole e-mail address.").arg(*incomplete);
        debugText_.clear();
        return false;
    }
    const QString from = oneLine(message.fromAddress);
    // The envelope sender is set even when empty, giving "<>"; the From header below is added only
    // when an address is given.
    t.mailFrom = '<' + from.toUtf8() + '>';
    for (const QString &r : recipients)
        t.recipients << '<' + r.toUtf8() + '>';

    const QDateTime now = QDateTime::currentDateTime();
    t.headers << "Date: " + now.toString(Qt::RFC2822Date).toLatin1();
    if (!from.isEmpty()) {
        const QString name = oneLine(message.fromDescription);
        t.headers << (name.isEmpty() ? "From: " + headerAddress(from)
                                     : "From: " + displayName(name) + " <" + headerAddress(from) + '>');
    }
    if (!oneLine(message.replyTo).isEmpty())
        t.headers << "Reply-To: " + headerAddress(message.replyTo);
    // Addresses in a header are separated by commas, whatever the user typed between them.
    QStringList to;
    // Display names are kept in the To header, unlike the envelope recipients, which carry bare
    // addresses.
    for (const QString &part : message.toAddress.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!oneLine(part).isEmpty())
            to << oneLine(part);
    t.headers << "To: " + headerAddress(to.join(QLatin1String(", ")));
    t.headers << "Subject: " + unstructuredValue(message.subject);
    // The Message-ID uses the sender's domain, or a .invalid domain when the sender has no '@'.
    const QString domain = from.contains(QLatin1Char('@')) ? from.section(QLatin1Char('@'), -1) : QStringLiteral("korlist.invalid");
    t.headers << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                     domain.toUtf8() + '>';
    // Receipts go back to the sender: without a sender address there is nobody to ask for.
    if (message.readReceipt && !from.isEmpty())
        t.headers << "X-Confirm-Reading-To: \"" + headerAddress(from) + '"';
    if (message.deliveryReceipt && !from.isEmpty())
        t.headers << "Return-receipt-to: " + headerAddress(from);

    t.body = withCrLf(message.body).toUtf8();
    // Estimated size: headers, the body quoted-printable, each attachment in base64 lines of 76.
    qint64 size = t.body.size() * 11 / 10 + 512;
    for (const QByteArray &h : t.headers)
        size += h.size() + 2;
    for (const QString &file : message.attachments) {
        const QFileInfo info(file);
        // Attachments are skipped without an error, so a message can go out with fewer files than
        // were listed.
        if (!info.isFile())
            continue;  // a file that is not there is left out
        t.attachments << Transfer::Attachment{QFile::encodeName(file), contentTypeOf(file),
                                              attachmentDisposition(info.fileName())};
        const qint64 encoded = (info.size() + 2) / 3 * 4;
        size += encoded + encoded / 76 * 2 + 256;
    }
    t.messageSize = size;
    return run(transfer, account);
}

}  // namespace kor

#include "moc_Email.cpp"
