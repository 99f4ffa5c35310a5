// The sizing arithmetic, case by case from the three box texts to the result label.
#include "beamsizer/TrussSizing.h"

#include <gtest/gtest.h>
#include <optional>

using namespace beamsizer;

namespace {

// One row of the table: the three box texts exactly as typed, the outcome and label expected, and
// the box expected to be named. The badInput field is compared only when the outcome is neither
// SizeFound nor LengthTooGreat.
struct SizingCase {
    const char *name;
    const char *distance;
    const char *height;
    const char *fulcrums;
    TrussOutcome outcome;
    std::optional<std::int64_t> cableLength;  // R after rounding, when one is computed
    const char *resultText;
    TrussInput badInput;  // checked for the input faults only
};

// Google Test finds this overload by argument-dependent lookup in this namespace. A failing case
// then prints its name and the three typed texts instead of the struct's raw bytes.
void PrintTo(const SizingCase &c, std::ostream *os)
{
    *os << c.name << " (L \"" << c.distance << "\", X \"" << c.height << "\", N \"" << c.fulcrums
        << "\")";
}

// These short aliases keep each row of kCases on one or two lines.
constexpr auto Found = TrussOutcome::SizeFound;
constexpr auto TooGreat = TrussOutcome::LengthTooGreat;
constexpr auto TooLarge = TrussOutcome::NumberTooLarge;
constexpr auto NoRun = TrussOutcome::NoCableRun;
constexpr auto NoHeight = TrussOutcome::ZeroHeight;
constexpr auto L = TrussInput::Distance;
constexpr auto X = TrussInput::FulcrumHeight;
constexpr auto N = TrussInput::FulcrumCount;

// Each row becomes one test instance, named by its first field. The boundary rows fix how the size
// table is searched. An R equal to a span takes that size (2500 gives TSX250, 6500 gives TSX650).
// One millimetre more takes the next size (2501 gives TSX300). Anything past the largest span
// (6648) gives the too-great label, which still reports R.
const SizingCase kCases[] = {
    // The defaults: h 1300, R 2 x 1360.15 = 2720.3.
    {"Defaults", "3000", "400", "1", Found, 2720, " TSX300", L},
    // h 1200, X 350: each leg is exactly 1250.
    {"ExactlyTheSmallestSpan", "2800", "350", "1", Found, 2500, " TSX250", L},
    {"OneOverTheSmallestSpan", "2603", "592", "1", Found, 2501, " TSX300", L},
    // R 2500.09 is rounded before the table is searched.
    {"RoundedBeforeSearch", "2451", "598", "2", Found, 2500, " TSX250", L},
    {"ExactlyTheLargestSpan", "6400", "1250", "1", Found, 6500, " TSX650", L},
    {"AboveTheLargestSpan", "7000", "400", "1", TooGreat, 6648, " Length too great", L},
    // Anything but 1 is two fulcrums: h 866.58, R 2775.47.
    {"NoFulcrumsIsTwo", "3000", "400", "0", Found, 2775, " TSX300", L},
    {"ThreeFulcrumsIsTwo", "3000", "400", "3", Found, 2775, " TSX300", L},
    {"EmptyCountIsTwo", "3000", "400", "", Found, 2775, " TSX300", L},
    {"HalfFulcrumRoundsToNoneSoTwo", "3000", "400", "0.5", Found, 2775, " TSX300", L},
    // h 8600 x 0.3333 = 2866.38, legs 2909.66 each: 8686 (a true third would give 8687).
    {"LongBeamTwoFulcrums", "9000", "500", "2", TooGreat, 8686, " Length too great", L},
    // Negative h, negative angle, negative R: the smallest size.
    {"ShortBeamOneFulcrum", "300", "400", "1", Found, -806, " TSX250", L},
    {"ShortBeamTwoFulcrums", "300", "400", "2", Found, -836, " TSX250", L},
    {"NegativeHeight", "3000", "-400", "1", Found, 2720, " TSX300", L},
    // Typed decimals are rounded halves to even.
    {"HalfRoundsDownToEven", "3000.5", "400", "1", Found, 2720, " TSX300", L},
    {"HalfRoundsUpToEven", "3001.5", "400", "1", Found, 2722, " TSX300", L},
    // The leading numeric part is read, blanks skipped first.
    {"LeadingNumberOfText", "  3000 mm", "400mm", " 1 fulcrum", Found, 2720, " TSX300", L},
    {"ExponentInText", "3e3", "4E2", "1", Found, 2720, " TSX300", L},
    {"LargestWholeDistance", "2147483647", "400", "1", TooGreat, 2147483247,
     " Length too great", L},
    {"SmallestWholeDistance", "-2147483648", "400", "1", Found, -2147484048, " TSX250", L},
    // Inputs that cannot be computed name the box to correct.
    {"NoRunOneFulcrum", "400", "400", "1", NoRun, std::nullopt,
     " Correct Distance L: it cannot be 400 mm", L},
    {"NoRunTwoFulcrums", "400.4", "500", "2", NoRun, std::nullopt,
     " Correct Distance L: it cannot be 400 mm", L},
    {"ZeroHeight", "3000", "0", "1", NoHeight, std::nullopt,
     " Correct Fulcrum Height (X): it cannot be 0 mm", X},
    {"NonNumericHeight", "3000", "abc", "2", NoHeight, std::nullopt,
     " Correct Fulcrum Height (X): it cannot be 0 mm", X},
    {"HeightRoundsToZero", "3000", "0.5", "1", NoHeight, std::nullopt,
     " Correct Fulcrum Height (X): it cannot be 0 mm", X},
    {"DistanceFaultComesFirst", "400", "0", "1", NoRun, std::nullopt,
     " Correct Distance L: it cannot be 400 mm", L},
    {"DistanceTooLarge", "2147483648", "400", "1", TooLarge, std::nullopt,
     " Correct Distance L: the number is too large", L},
    {"HeightTooLarge", "3000", "1e300", "1", TooLarge, std::nullopt,
     " Correct Fulcrum Height (X): the number is too large", X},
    {"HeightBeyondDouble", "3000", "1e999", "1", TooLarge, std::nullopt,
     " Correct Fulcrum Height (X): the number is too large", X},
    {"CountTooLarge", "3000", "400", "-99999999999", TooLarge, std::nullopt,
     " Correct Number of Fulcrums: the number is too large", N},
};

// The fixture adds nothing; TestWithParam supplies GetParam for the kCases rows.
class TrussSizingTest : public ::testing::TestWithParam<SizingCase> {};

TEST_P(TrussSizingTest, PicksSizeOrNamesTheInputToCorrect)
{
    const SizingCase &c = GetParam();
    // The C strings are converted as UTF-8, so the function sees the same QString a box would
    // hold.
    const TrussSelection s = SelectTrussSize(QString::fromUtf8(c.distance),
                                             QString::fromUtf8(c.height),
                                             QString::fromUtf8(c.fulcrums));
    EXPECT_EQ(s.outcome, c.outcome);
    EXPECT_EQ(s.resultText, QString::fromUtf8(c.resultText));
    // Rows with no cable length skip this check, since for an input fault no R is computed.
    if (c.cableLength) {
        EXPECT_EQ(s.cableLength, *c.cableLength);
    }
    // For a found size the label is the code with one leading space, for example " TSX300". For
    // every other outcome the code stays empty, including LengthTooGreat, whose label is text
    // rather than a code.
    if (c.outcome == Found) {
        EXPECT_EQ(QStringLiteral(" ") + s.code, s.resultText);
    } else {
        EXPECT_TRUE(s.code.isEmpty());
    }
    // The named box matters only for the three input faults. The SizeFound and LengthTooGreat rows
    // still fill badInput with L, but it is not compared.
    if (c.outcome != Found && c.outcome != TooGreat) {
        EXPECT_EQ(s.badInput, c.badInput);
    }
}

// The name generator turns each row's name into its test name. Google Test requires these to be
// unique and made only of letters, digits and underscores, so new rows must follow the same
// pattern.
INSTANTIATE_TEST_SUITE_P(Cases, TrussSizingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SizingCase> &info) {
                             // The name is copied into a std::string because the generator must
                             // return one.
                             return std::string(info.param.name);
                         });

}  // namespace
