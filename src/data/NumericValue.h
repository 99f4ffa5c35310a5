#pragma once
// The numeric value of a typed text, as every window reads numbers: blanks are skipped, then the
// leading number (sign, digits, decimal point, exponent) is read; an empty or non-numeric text
// counts as 0. "12abc" is 12, " 1 5" is 15, "abc" is 0.
#include <QString>

namespace kor {

double numericValue(const QString &text);

// `value` as a whole number held to [lo, hi] (the fraction dropped toward 0): a value beyond
// either end gives that end and a value that is not a number counts as 0, so no conversion can
// overflow. `lo` and `hi` lie within ±2^53, where every whole double is exact.
qint64 wholeNumberWithin(double value, qint64 lo, qint64 hi);

}  // namespace kor
