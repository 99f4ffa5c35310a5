#pragma once
// Decimal rounding with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, 0.125 -> 0.12).
// The value is first written as a decimal text of `significantDigits` digits, which removes the
// binary representation noise (the double nearest 1.15 is read as exactly 1.15), and that text
// is rounded digit by digit. Negative values round symmetrically.

namespace kor {

double roundHalfEven(double value, int places, int significantDigits = 15);

}  // namespace kor
