#pragma once
// What the e-mail sender shows of an SMTP conversation: the lines of the protocol trace, with
// everything the program sends while it logs in masked, and the phase of the transfer a line
// begins. No windows.
#include <QString>
#include <optional>

namespace kor {

class SmtpTrace {
public:
    enum class Direction { Info, FromServer, ToServer };

    // The line as the debug text shows it. From an "AUTH" command until the server accepts or
    // refuses the login, what the program sends (the credentials, in whatever encoding the
    // mechanism uses) is replaced by "****"; the server's side is shown as it is.
    QString show(Direction direction, const QString &line);

    // The phase of the transfer that a line begins ("Logging in", "Sending the message", ...);
    // none for a line that begins no phase.
    static std::optional<QString> phaseOf(Direction direction, const QString &line);

    static constexpr const char *kMask = "****";

private:
    bool loggingIn_ = false;
};

}  // namespace kor
