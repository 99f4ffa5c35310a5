#pragma once
// The numeric value of a typed text, as every window reads numbers: blanks are skipped, then the
// leading number (sign, digits, decimal point, exponent) is read; an empty or non-numeric text
// counts as 0. "12abc" is 12, " 1 5" is 15, "abc" is 0.
#include <QString>

#include <optional>

namespace kor {

double numericValue(const QString &text);

// Numbers are typed with a full stop as the decimal point and without separators between the
// thousands, whatever the system's language. A typed text that numericValue would misread is
// refused instead: a comma ("12,50" would be 12, "1,000" would be 1), a separator between digits
// ("1'000", "1 000" with a no-break space), or a number too large to hold ("1e400" would be 0).
// Returns the message that says so, naming the text, or none when the text may be read with
// numericValue (an empty or non-numeric text still counts as 0). Every window that takes a typed
// price, percentage or quantity asks this before it reads the number.
std::optional<QString> typedNumberRefusal(const QString &text);
constexpr const char *kTypedNumberCaption = "Number";

// `value` as a whole number held to [lo, hi] (the fraction dropped toward 0): a value beyond
// either end gives that end and a value that is not a number counts as 0, so no conversion can
// overflow. `lo` and `hi` lie within ±2^53, where every whole double is exact.
qint64 wholeNumberWithin(double value, qint64 lo, qint64 hi);

}  // namespace kor
