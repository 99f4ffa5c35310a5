#pragma once
// The numeric value of a typed text, as every window reads numbers: blanks are skipped, then the
// leading number (sign, digits, decimal point, exponent) is read; an empty or non-numeric text
// counts as 0. "12abc" is 12, " 1 5" is 15, "abc" is 0.
#include <QString>

namespace kor {

double numericValue(const QString &text);

}  // namespace kor
