/*
 * Filters an SMTP conversation for display. show masks what the program sends while it logs in,
 * and phaseOf names the phase of the transfer that a line starts. show keeps one flag across
 * calls, so every line must pass through the same SmtpTrace in the order it travelled; phaseOf
 * keeps no state.
 */
#include "email/SmtpTrace.h"

#include <QStringList>

namespace kor {

namespace {

bool isCommand(const QString &line, const char *command)
{
    const QString c = QLatin1String(command);
    // A command matches case-insensitively and only as a whole word: "AUTH" matches "auth" and
    // "AUTH PLAIN" but not "AUTHX", and the colon lets "MAIL FROM:<a@b>" match "MAIL FROM".
    return line.startsWith(c, Qt::CaseInsensitive) &&
           (line.size() == c.size() || line.at(c.size()) == QLatin1Char(' ') || line.at(c.size()) == QLatin1Char(':'));
}

}  // namespace

QString SmtpTrace::show(Direction direction, const QString &line)
{
    if (direction == Direction::ToServer) {
        if (isCommand(line, "AUTH")) {
            loggingIn_ = true;
            // "AUTH <mechanism>" stays readable; an initial response after it is a credential.
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // "AUTH LOGIN" has two words and is shown whole; "AUTH PLAIN xyz" becomes "AUTH PLAIN
            // ****".
            if (words.size() <= 2)
                return line;
            return words.at(0) + QLatin1Char(' ') + words.at(1) + QLatin1Char(' ') + QLatin1String(kMask);
        }
        // Every line the program sends while the login runs is masked whole.
        if (loggingIn_)
            return QLatin1String(kMask);
        return line;
    }
    // A 334 reply asks for more login data and keeps the masking on; any other reply ends it.
    if (direction == Direction::FromServer && loggingIn_ && !line.startsWith(QLatin1String("334")))
        loggingIn_ = false;  // 235 (accepted) or an error: the login exchange is over
    return line;
}

std::optional<QString> SmtpTrace::phaseOf(Direction direction, const QString &line)
{
    if (direction == Direction::Info) {
        if (line.startsWith(QLatin1String("Connected to")))
            return QStringLiteral("Connected");
        return std::nullopt;
    }
    // Server replies, and any Info line not starting with "Connected to", begin no phase.
    if (direction != Direction::ToServer)
        return std::nullopt;
    static const struct {
        const char *command;
        const char *phase;
    } phases[] = {
        {"EHLO", "Greeting the server"},
        {"HELO", "Greeting the server"},
        {"STARTTLS", "Starting an encrypted connection"},
        {"AUTH", "Logging in"},
        {"MAIL FROM", "Sending the sender's address"},
        {"RCPT TO", "Sending the recipient's address"},
        {"DATA", "Sending the message"},
        {"NOOP", "Checking the connection"},
        {"QUIT", "Disconnecting"},
    };
    // The first matching entry wins; whole-word matching keeps "DATA" from matching a longer word.
    for (const auto &p : phases)
        if (isCommand(line, p.command))
            return QString::fromLatin1(p.phase);
    return std::nullopt;
}

}  // namespace kor
