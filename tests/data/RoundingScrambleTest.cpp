/*
 * Checks four pieces of the data layer: half-even decimal rounding, scrambling of short texts,
 * reading the leading number of a typed text, and refusing typed numbers that would be misread.
 * The rounding cases run as a parameterised suite over RoundCase values. The scramble tests repeat
 * each call many times because ScrambleText has a random element. The typed-number test runs every
 * case once under the C locale and once under German, whose decimal separator is a comma, so
 * results must not follow the default locale.
 */
#include "data/NumericValue.h"
#include "data/Rounding.h"
#include "data/Scramble.h"

#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

using kor::roundHalfEven;

// One rounding check: rounding value to places decimals must give expected.
struct RoundCase {
    double value;
    int places;
    double expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, RoundsTheDecimalValueHalvesToEven)
{
    const RoundCase c = GetParam();
    EXPECT_DOUBLE_EQ(roundHalfEven(c.value, c.places), c.expected) << c.value << " to " << c.places;
}

// Exact halves go to the even digit: 0.125 gives 0.12, 0.375 gives 0.38, 2.5 gives 2, 3.5 gives 4,
// and 2.25 at one place gives 2.2.
INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{0.125, 2, 0.12}, RoundCase{0.375, 2, 0.38},
                                           RoundCase{1.13, 2, 1.13}, RoundCase{2.5, 0, 2}, RoundCase{3.5, 0, 4},
                                           RoundCase{-2.5, 0, -2}, RoundCase{-0.125, 2, -0.12},
                                           // binary noise: the double nearest 1.005 is below it
                                           RoundCase{1.005, 2, 1.0}, RoundCase{1.015, 2, 1.02},
                                           RoundCase{0.745, 2, 0.74}, RoundCase{7.5 * 1.4, 2, 10.5},
                                           RoundCase{99999.995, 2, 100000.0}, RoundCase{0.0049, 2, 0.0},
                                           RoundCase{0.0051, 2, 0.01}, RoundCase{0.005, 2, 0.0},
                                           RoundCase{0.015, 2, 0.02}, RoundCase{1e-9, 2, 0.0},
                                           RoundCase{123456.785, 2, 123456.78}, RoundCase{2.25, 1, 2.2}));

TEST(Scramble, RoundTripsEveryAcceptedTextAsTwentyPrintableCharacters)
{
    const QStringList texts = {QString(), QStringLiteral("a"), QStringLiteral("korvo"),
                               QStringLiteral("It's a ~secret~ 42"), QString(18, QLatin1Char('\'')),
                               QStringLiteral(" leading and trailing ")};
    for (const QString &t : texts) {
        // Trims any text longer than kMaxPlainLength so that every text tried is one ScrambleText
        // accepts.
        const QString plain = t.left(kor::kMaxPlainLength);
        // Fifty rounds per text, because each scramble of the same text can come out differently
        // and every form must read back.
        for (int i = 0; i < 50; ++i) {
            const QString s = kor::ScrambleText(plain);
            ASSERT_EQ(s.size(), kor::kScrambledLength);
            for (QChar c : s)
                ASSERT_TRUE(c.unicode() >= 32 && c.unicode() <= 126) << "a scrambled character outside the printable range";
            ASSERT_TRUE(kor::DescrambleText(s) == plain) << "a scrambled text did not come back";
        }
    }
}

TEST(Scramble, HasARandomElementAndAnApostropheFreeForm)
{
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(kor::ScrambleText(QStringLiteral("korvo")));
    // Twenty scrambles of one text must give more than ten distinct results, which shows the
    // output varies between calls.
    EXPECT_GT(seen.size(), 10);
    for (int i = 0; i < 200; ++i) {
        const QString s = kor::ScrambleTextWithoutApostrophe(QString());
        ASSERT_FALSE(s.contains(QLatin1Char('\'')));
        ASSERT_TRUE(kor::DescrambleText(s).isEmpty()) << "the empty text did not come back";
    }
}

TEST(Scramble, RefusesWhatItCannotHold)
{
    // A text of 18 characters is accepted and one of 19 is not; a non-ASCII letter or a tab is
    // refused even within that length.
    EXPECT_TRUE(kor::canScramble(QString(18, QLatin1Char('x'))));
    EXPECT_FALSE(kor::canScramble(QString(19, QLatin1Char('x'))));
    EXPECT_FALSE(kor::canScramble(QStringLiteral("caf\u00e9")));
    EXPECT_FALSE(kor::canScramble(QStringLiteral("tab\there")));
    // Anything that is not a scrambled text reads as empty.
    EXPECT_TRUE(kor::DescrambleText(QStringLiteral("short")).isEmpty());
    // A text of the scrambled length still reads as empty when its characters lie outside the
    // printable range.
    EXPECT_TRUE(kor::DescrambleText(QString(20, QChar(0x00e9))).isEmpty());
}

TEST(NumericValue, ReadsTheLeadingNumberOfATypedText)
{
    // Spaces between digits are skipped (" 1 5" reads 15), reading stops at a second point
    // ("1.2.3" reads 1.2) and a bare exponent is dropped ("1e" reads 1).
    const struct {
        const char *text;
        double value;
    } cases[] = {{"", 0},         {"abc", 0},     {"12abc", 12},   {" 1 5", 15},     {"-3.5", -3.5},
                 {"+2", 2},       {".5", 0.5},    {"1.2.3", 1.2},  {"7.", 7},        {"1e2", 100},
                 {"1e", 1},       {"$5", 0},      {"  42  ", 42},  {"-", 0},         {"10.00", 10}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(kor::numericValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Typed numbers are read with a full stop as the decimal point, in every language: a text the
// reading would misread is refused with a message that says how to type it, and every other text
// reads as its leading number.
TEST(TypedNumber, ACommaOrASeparatorBetweenDigitsIsRefusedNamingTheFullStop)
{
    // Read means no refusal and numericValue gives value; Misread means a refusal that quotes the
    // text and names the full stop; TooLarge means exactly the too-large sentence.
    enum Outcome { Read, Misread, TooLarge };
    const struct {
        const char *text;
        Outcome outcome;
        double value;  // when read
    } cases[] = {
        {"12,50", Misread, 0},         {"10,5", Misread, 0},          {"1,000", Misread, 0},
        {"1,000.50", Misread, 0},      {",5", Misread, 0},            {"12,", Misread, 0},
        {"1'000", Misread, 0},         {"1\u00a0000", Misread, 0},    {"1\u202f000,5", Misread, 0},
        {"12\uff0c5", Misread, 0},     {"1e400", TooLarge, 0},        {"-1e999", TooLarge, 0},
        {"", Read, 0},                 {"   ", Read, 0},              {" 12.50 ", Read, 12.5},
        {"12.50", Read, 12.5},         {"7", Read, 7},                {"1 000", Read, 1000},
        {"abc", Read, 0},              {"-3.5", Read, -3.5},          {"1e-400", Read, 0},
        {"9999999.99", Read, 9999999.99},
    };
    // Keeps the default locale so it can be put back once both locales have run.
    const QLocale before;
    // German uses a comma as its decimal separator, so any result that followed the default locale
    // would differ between the two passes.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const auto &c : cases) {
            const QString text = QString::fromUtf8(c.text);
            // Labels any failure with the locale and the text being checked.
            SCOPED_TRACE(locale.name().toStdString() + " \"" + c.text + "\"");
            const std::optional<QString> refusal = kor::typedNumberRefusal(text);
            switch (c.outcome) {
            case Read:
                EXPECT_FALSE(refusal.has_value()) << qPrintable(refusal.value_or(QString()));
                EXPECT_DOUBLE_EQ(kor::numericValue(text), c.value);
                break;
            case Misread:
                ASSERT_TRUE(refusal.has_value());
                EXPECT_TRUE(refusal->startsWith(QLatin1Char('"') + text + QLatin1Char('"'))) << qPrintable(*refusal);
                EXPECT_TRUE(refusal->contains(QStringLiteral("full stop (.) as the decimal point"))) << qPrintable(*refusal);
                break;
            case TooLarge:
                ASSERT_TRUE(refusal.has_value());
                EXPECT_EQ(*refusal, QLatin1Char('"') + text + QStringLiteral("\" is too large a number."));
                break;
            }
        }
    }
    // Puts back the default locale so that later tests in the same process read numbers as before.
    QLocale::setDefault(before);
}
