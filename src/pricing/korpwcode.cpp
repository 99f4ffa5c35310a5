// korpwcode: issues the password code that goes with a temporary prices-update password, for
// Korvo's staff to read out to a customer who has forgotten the password. The customer types the
// temporary password and the code into the "Change the Prices Update Password" window; the code
// is accepted only in the calendar month it was issued for.
#include "data/Scramble.h"
#include "pricing/PricesPassword.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <cstdio>

namespace {

// Printed to standard output for -h or --help and after every usage error to standard error; its
// limit of 1 to 12 characters matches the check in main.
constexpr const char *kUsage =
    "Usage: korpwcode [--month YYYY-MM] TEMPORARY-PASSWORD\n"
    "\n"
    "Issues the password code for a temporary prices-update password of the Korvo\n"
    "price list. Read both the temporary password and the code to the customer; the\n"
    "customer enters them in the \"Change the Prices Update Password\" window (the \"???\"\n"
    "button of the password prompt).\n"
    "\n"
    "  TEMPORARY-PASSWORD  1 to 12 characters: letters, digits and keyboard symbols.\n"
    "                      The password is case-sensitive.\n"
    "  --month YYYY-MM     the calendar month in which the code is to be accepted\n"
    "                      (default: the current month). A code is refused in any\n"
    "                      other month.\n"
    "  -h, --help          show this text.\n"
    "\n"
    "The code is printed in groups of five characters; the customer may type it with\n"
    "or without the blanks.\n";

// Prints the message and the help text to standard error and gives exit status 2, which main
// returns at once; 1 is kept for a failed issue and 0 for success or help.
int usageError(const char *message)
{
    std::fprintf(stderr, "korpwcode: %s\n\n%s", message, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QString password;
    bool havePassword = false;
    // Without --month the code is issued for the current month of this machine's clock.
    QDate month = QDate::currentDate();
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == QLatin1String("--month") || arg.startsWith(QLatin1String("--month="))) {
            QString value;
            // 8 is the length of "--month=", so "--month=2024-07" yields "2024-07"; the spaced
            // form takes the next argument instead.
            if (arg.startsWith(QLatin1String("--month=")))
                value = arg.mid(8);
            else if (i + 1 < argc)
                value = QString::fromLocal8Bit(argv[++i]);
            else
                return usageError("--month needs a month such as 2024-07.");
            static const QRegularExpression monthPattern(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
            const auto m = monthPattern.match(value);
            // Only year and month matter, so the day is set to 1; "2024-7" gives July 2024, while
            // "2024-13" passes the pattern but makes an invalid date and ends in a usage error.
            month = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1) : QDate();
            if (!month.isValid())
                return usageError("the month must be written YYYY-MM, for example 2024-07.");
            continue;
        }
        // After "--" the next argument is the password even when it starts with "-", such as
        // "-x1"; if a password was already given, "--" is skipped and the next argument is parsed
        // as usual.
        if (arg == QLatin1String("--")) {
            if (i + 1 < argc && !havePassword) {
                password = QString::fromLocal8Bit(argv[++i]);
                havePassword = true;
            }
            continue;
        }
        // A lone "-" is not an option and is taken as the password.
        if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1)
            return usageError("unknown option.");
        if (havePassword)
            return usageError("give one temporary password only.");
        password = arg;
        havePassword = true;
    }
    if (!havePassword)
        return usageError("the temporary password is missing.");
    // Checked here so a bad password gets the usage text rather than an empty code.
    if (password.isEmpty() || password.size() > kor::kTemporaryPasswordLength || !kor::canScramble(password))
        return usageError("the temporary password must have 1 to 12 characters: letters, digits and "
                          "keyboard symbols.");

    const QString code = kor::issuePasswordCode(password, month);
    // issuePasswordCode returns an empty text when no candidate passed its checks within its
    // attempt limit; that ends with status 1.
    if (code.isEmpty()) {
        std::fputs("korpwcode: no code could be issued; try again.\n", stderr);
        return 1;
    }
    std::printf("Password code: %s\n", kor::groupedPasswordCode(code).toLocal8Bit().constData());
    std::printf("Valid in:      %s\n", month.toString(QStringLiteral("MMMM yyyy")).toLocal8Bit().constData());
    return 0;
}
