// The prices-update password rules and the manufacturer's temporary-password codes.
#include "data/Scramble.h"
#include "pricing/PricesPassword.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// Builds a default SettingsRecord whose Password column holds the scrambled form of plain.
SettingsRecord withPassword(const QString &plain)
{
    SettingsRecord s;
    setPricesPassword(s, plain);
    return s;
}

TEST(PricesPassword, StoredScrambledAndEmptyMeansNone)
{
    SettingsRecord s;
    EXPECT_FALSE(pricesPasswordSet(s));  // empty column
    s = withPassword(QStringLiteral("Timber9"));
    EXPECT_TRUE(pricesPasswordSet(s));
    // The stored form has the fixed scrambled length, does not contain the plain text and has no
    // apostrophe, yet descrambles back exactly.
    EXPECT_EQ(s.Password.size(), kScrambledLength);
    EXPECT_FALSE(s.Password.contains(QStringLiteral("Timber9")));
    EXPECT_FALSE(s.Password.contains(QLatin1Char('\'')));
    EXPECT_TRUE(pricesPassword(s) == QStringLiteral("Timber9")) << "the prices-update password differs";
    // Setting an empty password still writes a full-length scrambled value. pricesPasswordSet
    // judges the descrambled content, not whether the column is empty.
    setPricesPassword(s, QString());
    EXPECT_EQ(s.Password.size(), kScrambledLength);  // still scrambled, of the empty text
    EXPECT_FALSE(pricesPasswordSet(s));
}

TEST(PricesPassword, EntryIsComparedExactlyAndCancelPressedIsCancel)
{
    const SettingsRecord s = withPassword(QStringLiteral("Timber9"));
    EXPECT_EQ(judgePasswordEntry(QStringLiteral("Timber9"), s), PasswordEntry::Accepted);
    // The comparison is exact: a lower-case first letter, a trailing space or an empty entry are
    // each refused.
    EXPECT_EQ(judgePasswordEntry(QStringLiteral("timber9"), s), PasswordEntry::Refused);
    EXPECT_EQ(judgePasswordEntry(QStringLiteral("Timber9 "), s), PasswordEntry::Refused);
    EXPECT_EQ(judgePasswordEntry(QString(), s), PasswordEntry::Refused);
    // The text CancelPressed is the cancel marker, so it is judged as Cancelled before any
    // comparison with the stored password.
    EXPECT_EQ(judgePasswordEntry(QStringLiteral("CancelPressed"), s), PasswordEntry::Cancelled);
    // Even when the password itself is "CancelPressed", typing it cancels.
    EXPECT_EQ(judgePasswordEntry(QStringLiteral("CancelPressed"), withPassword(QStringLiteral("CancelPressed"))),
              PasswordEntry::Cancelled);
}

TEST(PricesPassword, ChangeChecksCurrentThenConfirmation)
{
    const SettingsRecord s = withPassword(QStringLiteral("Old1"));
    // The current password is checked first: with a wrong-case current, the differing new and
    // confirm values are never reached.
    EXPECT_EQ(judgePasswordChange(QStringLiteral("old1"), QStringLiteral("a"), QStringLiteral("b"), s),
              PasswordChange::InvalidCurrent);
    EXPECT_EQ(judgePasswordChange(QStringLiteral("Old1"), QStringLiteral("New1"), QStringLiteral("New2"), s),
              PasswordChange::NotConfirmed);
    EXPECT_EQ(judgePasswordChange(QStringLiteral("Old1"), QStringLiteral("New1"), QStringLiteral("New1"), s),
              PasswordChange::Accepted);
    // Empty new and confirm values are accepted, which later clears the password.
    EXPECT_EQ(judgePasswordChange(QStringLiteral("Old1"), QString(), QString(), s), PasswordChange::Accepted);
    // Characters the scramble cannot keep give CannotStore rather than Accepted.
    EXPECT_EQ(judgePasswordChange(QStringLiteral("Old1"), QStringLiteral("Ünïcode"), QStringLiteral("Ünïcode"), s),
              PasswordChange::CannotStore);
    // No password set: the current box must be empty.
    EXPECT_EQ(judgePasswordChange(QString(), QStringLiteral("x"), QStringLiteral("x"), SettingsRecord{}),
              PasswordChange::Accepted);
}

// ---------------------------------------------------------------- codes

TEST(PasswordCode, IsAReadableScrambledFormOfTheTemporaryPassword)
{
    // A code is the scrambled form of the temporary password, issued for a date's month. Its
    // length is kScrambledLength and it descrambles to the plain password.
    const QString code = issuePasswordCode(QStringLiteral("Tmp#2025"), QDate(2025, 3, 1));
    ASSERT_EQ(code.size(), kScrambledLength);
    EXPECT_TRUE(DescrambleText(code) == QStringLiteral("Tmp#2025")) << "the descrambled text differs";
    // Every character is printable and non-blank, and none is a quote, backslash or backtick, so
    // the code can be read out and typed.
    for (QChar c : code) {
        EXPECT_GT(c.unicode(), 32) << "no blanks";
        EXPECT_TRUE(c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('\\') && c != QLatin1Char('`'));
    }
    // The grouped display form is 23 characters and fits the code box; normalisedPasswordCode
    // turns it back into the exact code.
    const QString grouped = groupedPasswordCode(code);
    EXPECT_EQ(grouped.size(), 23);
    EXPECT_LE(grouped.size(), kPasswordCodeBoxLength);
    EXPECT_EQ(normalisedPasswordCode(grouped), code);
}

TEST(PasswordCode, AcceptedOnlyInTheCalendarMonthOfIssue)
{
    const QString code = issuePasswordCode(QStringLiteral("spring"), QDate(2025, 3, 20));
    ASSERT_FALSE(code.isEmpty());
    // Issued on 20 March 2025: the first and last days of that month are accepted, and so is the
    // grouped form.
    EXPECT_EQ(checkPasswordCode(QStringLiteral("spring"), code, QDate(2025, 3, 1)), PasswordCodeCheck::Accepted);
    EXPECT_EQ(checkPasswordCode(QStringLiteral("spring"), code, QDate(2025, 3, 31)), PasswordCodeCheck::Accepted);
    EXPECT_EQ(checkPasswordCode(QStringLiteral("spring"), groupedPasswordCode(code), QDate(2025, 3, 9)),
              PasswordCodeCheck::Accepted);
    // Each of these dates differs from March 2025 in month or year, including the same month in
    // the year before and after, and each gives WrongMonth.
    for (QDate other : {QDate(2025, 2, 28), QDate(2025, 4, 1), QDate(2024, 3, 15), QDate(2026, 3, 15),
                        QDate(2024, 12, 1)})
        EXPECT_EQ(checkPasswordCode(QStringLiteral("spring"), code, other), PasswordCodeCheck::WrongMonth)
            << other.toString(Qt::ISODate).toStdString();
}

TEST(PasswordCode, MonthIsCheckedBeforeThePassword)
{
    const QDate march(2025, 3, 10);
    const QString code = issuePasswordCode(QStringLiteral("spring"), march);
    // The password part is case-sensitive: Spring against spring is a mismatch within the right
    // month.
    EXPECT_EQ(checkPasswordCode(QStringLiteral("Spring"), code, march), PasswordCodeCheck::PasswordMismatch);
    EXPECT_EQ(checkPasswordCode(QStringLiteral("autumn"), code, march), PasswordCodeCheck::PasswordMismatch);
    // Wrong month and wrong password: the month is reported.
    EXPECT_EQ(checkPasswordCode(QStringLiteral("autumn"), code, march.addMonths(1)), PasswordCodeCheck::WrongMonth);
    // Plain scrambled texts of the password, not issued by the code tool, are refused.
    int accepted = 0;
    // Feeds 200 plain scrambles of the right password as codes. At most one accidental acceptance
    // is tolerated, showing a code needs more than a scramble of the password.
    for (int i = 0; i < 200; ++i)
        accepted += checkPasswordCode(QStringLiteral("spring"), ScrambleText(QStringLiteral("spring")), march) ==
                    PasswordCodeCheck::Accepted;
    EXPECT_LE(accepted, 1);
    // Altering one character breaks the code.
    QString altered = code;
    // Character 5 is swapped between A and B, so the altered code always differs from the issued
    // one at that position.
    altered[5] = QChar(altered[5].unicode() == 'A' ? 'B' : 'A');
    EXPECT_NE(checkPasswordCode(QStringLiteral("spring"), altered, march), PasswordCodeCheck::Accepted);
    // An empty code fails the month test and reports WrongMonth.
    EXPECT_EQ(checkPasswordCode(QStringLiteral("spring"), QString(), march), PasswordCodeCheck::WrongMonth);
}

TEST(PasswordCode, NotIssuedForPasswordsTheScrambleCannotKeep)
{
    // No code is issued for a password with characters the scramble cannot keep, or for an invalid
    // date.
    EXPECT_TRUE(issuePasswordCode(QStringLiteral("Pässword"), QDate(2025, 3, 1)).isEmpty());
    EXPECT_TRUE(issuePasswordCode(QStringLiteral("a"), QDate()).isEmpty());
}

// ---------------------------------------------------------------- the staff tool

struct ToolRun {
    // Process exit code; 0 means a code was issued or help was shown, and 2 means bad arguments.
    int exitCode;
    // Standard output, where the issued code and its month are printed.
    QString out;
    // Standard error, where the usage text goes on bad arguments.
    QString err;
};

ToolRun runTool(const QStringList &args)
{
    QProcess p;
    // KORPWCODE_PATH is a build-time macro giving the path of the staff tool.
    p.start(QStringLiteral(KORPWCODE_PATH), args);
    // Waits up to 60 seconds, then collects the exit code and both streams, decoded from the local
    // 8-bit encoding.
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(PasswordCodeTool, IssuesACodeForThePasswordAndMonth)
{
    // Asks for a code for Tmp#2025 valid in March 2025.
    const ToolRun run = runTool({QStringLiteral("--month"), QStringLiteral("2025-03"), QStringLiteral("Tmp#2025")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Captures the text after "Password code: " up to the end of that line.
    const auto m = QRegularExpression(QStringLiteral("Password code: (.+)\\n")).match(run.out);
    ASSERT_TRUE(m.hasMatch()) << run.out.toStdString();
    const QString code = m.captured(1);
    // The captured code is accepted on 31 March and refused on 1 April.
    EXPECT_EQ(checkPasswordCode(QStringLiteral("Tmp#2025"), code, QDate(2025, 3, 31)), PasswordCodeCheck::Accepted);
    EXPECT_EQ(checkPasswordCode(QStringLiteral("Tmp#2025"), code, QDate(2025, 4, 1)), PasswordCodeCheck::WrongMonth);
    EXPECT_TRUE(run.out.contains(QStringLiteral("March 2025")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("Tmp#2025")));  // the password is not echoed
}

TEST(PasswordCodeTool, ExplainsItsUsage)
{
    const ToolRun help = runTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: korpwcode")));
    // Each bad call must exit with 2, print the usage on standard error and print nothing on
    // standard output. The cases are: no arguments, a single 13-character password, month 13, an
    // unknown option, and two positional arguments.
    for (const QStringList &bad : {QStringList{}, QStringList{QStringLiteral("1234567890123")},
                                   QStringList{QStringLiteral("--month"), QStringLiteral("2025-13"), QStringLiteral("x")},
                                   QStringList{QStringLiteral("--bogus"), QStringLiteral("x")},
                                   QStringList{QStringLiteral("a"), QStringLiteral("b")}}) {
        const ToolRun run = runTool(bad);
        EXPECT_EQ(run.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: korpwcode"))) << bad.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

}  // namespace
