#include "pricing/PricesPassword.h"

#include "data/Scramble.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace kor {

QString pricesPassword(const SettingsRecord &s) { return DescrambleText(s.Password); }

bool pricesPasswordSet(const SettingsRecord &s) { return !pricesPassword(s).isEmpty(); }

void setPricesPassword(SettingsRecord &s, const QString &plain) { s.Password = ScrambleTextWithoutApostrophe(plain); }

PasswordEntry judgePasswordEntry(const QString &sPwd, const SettingsRecord &s)
{
    if (sPwd == kCancelPressed)
        return PasswordEntry::Cancelled;
    return sPwd == pricesPassword(s) ? PasswordEntry::Accepted : PasswordEntry::Refused;
}

PasswordChange judgePasswordChange(const QString &current, const QString &newPassword, const QString &confirmed,
                                   const SettingsRecord &s)
{
    if (current != pricesPassword(s))
        return PasswordChange::InvalidCurrent;
    if (confirmed != newPassword)
        return PasswordChange::NotConfirmed;
    if (!canScramble(newPassword))
        return PasswordChange::CannotStore;
    return PasswordChange::Accepted;
}

// ---------------------------------------------------------------- temporary password codes

namespace {

// The key the manufacturer's code tool and the program share: KORLIST_CODE_KEY when set, otherwise
// the key the programs are delivered with. It only makes codes for one month unusable in another;
// the code itself must still descramble to the temporary password.
constexpr char kDefaultCodeKey[] = "Korvo/korlist prices-update code v1 :: 7c1e5a92b04f";

QByteArray codeKey()
{
    const QByteArray env = qgetenv("KORLIST_CODE_KEY");
    return env.isEmpty() ? QByteArray(kDefaultCodeKey) : env;
}
// A code is valid for a month when the keyed digest of month and code starts with this many
// zero bits.
constexpr int kCheckBits = 16;
// Months on either side of the month of issue for which a new code is made sure to be invalid.
constexpr int kExclusiveMonths = 120;

int monthIndex(QDate d) { return d.year() * 12 + (d.month() - 1); }

bool checkHolds(const QString &code, int month)
{
    const QByteArray message =
        QByteArray::number(month / 12) + '-' + QByteArray::number(month % 12 + 1) + '|' + code.toLatin1();
    const QByteArray mac =
        QMessageAuthenticationCode::hash(message, codeKey(), QCryptographicHash::Sha256);
    static_assert(kCheckBits == 16);
    return mac.at(0) == 0 && mac.at(1) == 0;
}

// Characters a code may hold: printable ASCII without blanks, quotes and the backslash, so it
// can be read out, typed, pasted and grouped without ambiguity.
bool readableCodeCharacter(QChar c)
{
    const ushort u = c.unicode();
    if (u <= 32 || u > 126)
        return false;
    return u != '\'' && u != '"' && u != '`' && u != '\\';
}

bool readableCode(const QString &code)
{
    for (QChar c : code)
        if (!readableCodeCharacter(c))
            return false;
    return true;
}

}  // namespace

QString issuePasswordCode(const QString &temporaryPassword, QDate month)
{
    if (!month.isValid() || !canScramble(temporaryPassword))
        return {};
    const int target = monthIndex(month);
    // About 2^kCheckBits candidates are needed; the cap only guards against a broken scramble.
    for (long attempt = 0; attempt < 200L * (1L << kCheckBits); ++attempt) {
        const QString code = ScrambleText(temporaryPassword);
        if (!readableCode(code) || !checkHolds(code, target))
            continue;
        bool exclusive = true;
        for (int m = target - kExclusiveMonths; m <= target + kExclusiveMonths && exclusive; ++m)
            if (m != target && checkHolds(code, m))
                exclusive = false;
        if (exclusive && DescrambleText(code) == temporaryPassword)
            return code;
    }
    return {};
}

QString normalisedPasswordCode(const QString &typed)
{
    QString code;
    for (QChar c : typed)
        if (!c.isSpace())
            code.append(c);
    return code;
}

QString groupedPasswordCode(const QString &code)
{
    QString out;
    for (int i = 0; i < code.size(); i += 5) {
        if (!out.isEmpty())
            out.append(QLatin1Char(' '));
        out.append(code.mid(i, 5));
    }
    return out;
}

bool passwordCodeIssuedFor(const QString &code, QDate day)
{
    const QString c = normalisedPasswordCode(code);
    if (!day.isValid() || c.size() != kScrambledLength || !readableCode(c))
        return false;
    return checkHolds(c, monthIndex(day));
}

bool passwordCodeMatches(const QString &code, const QString &temporaryPassword)
{
    const QString c = normalisedPasswordCode(code);
    return c.size() == kScrambledLength && DescrambleText(c) == temporaryPassword;
}

PasswordCodeCheck checkPasswordCode(const QString &temporaryPassword, const QString &typedCode, QDate today)
{
    if (!passwordCodeIssuedFor(typedCode, today))
        return PasswordCodeCheck::WrongMonth;
    if (!passwordCodeMatches(typedCode, temporaryPassword))
        return PasswordCodeCheck::PasswordMismatch;
    return PasswordCodeCheck::Accepted;
}

}  // namespace kor
