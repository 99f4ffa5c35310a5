#pragma once
// The cable-truss sizing arithmetic of beamsizer, free of any window code.
//
// A timber beam of length L is trussed by a steel cable anchored at a bolt 200 mm in from each
// end and held down by one or two steel fulcrums that stand X mm below the beam's centre line.
// The cable length R follows from L, X and the fulcrum count; the chosen truss is the smallest
// size in the size table whose span is at least R.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace beamsizer {

// The nine truss codes, smallest first. The span of a size is not stored: it is derived from
// the code each time (see SpanOfSize).
const QStringList &TrussSizeCodes();

// Span in millimetres of a truss code: the numeric value of its last three characters x 10,
// rounded to a whole number. "TSX300" spans 3000 mm.
std::int64_t SpanOfSize(const QString &code);

// Numeric value of a text: blanks skipped first, then the leading numeric part (sign, digits,
// decimal full stop, exponent). An empty or non-numeric text counts as 0.
double NumericValue(const QString &text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);

// A box's text read as a whole number of millimetres: the numeric value rounded halves to even.
// Empty when the value does not fit a 32-bit whole number.
std::optional<std::int32_t> ReadWholeNumber(const QString &text);

// Which boxes the inputs come from, in the window's order.
enum class TrussInput { Distance = 0, FulcrumHeight = 1, FulcrumCount = 2 };

enum class TrussOutcome {
    SizeFound,        // code holds the chosen size
    LengthTooGreat,   // R is longer than the largest size
    NumberTooLarge,   // the input named by badInput does not fit a whole number
    NoCableRun,       // L = 400 leaves no level run of cable (h = 0): Distance L must change
    ZeroHeight,       // X = 0 gives the cable no slope: Fulcrum Height must change
};

struct TrussSelection {
    TrussOutcome outcome = TrussOutcome::SizeFound;
    std::int64_t cableLength = 0;       // R rounded, valid for SizeFound and LengthTooGreat
    QString code;                       // chosen code, SizeFound only
    TrussInput badInput = TrussInput::Distance;  // the box to correct, for the three input faults
    QString resultText;                 // what the result label shows
};

// The texts the result label shows besides " TSX...".
inline constexpr const char *kLengthTooGreat = " Length too great";
QString InputFaultText(TrussOutcome outcome, TrussInput input);

// Cable length before rounding, for whole-number inputs; one fulcrum when fulcrums == 1,
// two otherwise. Not a number when h or X is 0.
double CableLength(std::int32_t distance, std::int32_t height, std::int32_t fulcrums);

// First size of the table whose span is at least the cable length, or empty when none is.
std::optional<QString> ChooseTrussSize(std::int64_t cableLength);

// The whole Compute: reads the three box texts and picks the size.
TrussSelection SelectTrussSize(const QString &distance, const QString &height,
                               const QString &fulcrums);

}  // namespace beamsizer
