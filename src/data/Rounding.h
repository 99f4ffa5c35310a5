#pragma once
// Decimal rounding with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, 0.125 -> 0.12).
// The value is first written as a decimal text of `significantDigits` digits, which removes the
// binary representation noise (the double nearest 1.15 is read as exactly 1.15), and that text
// is rounded digit by digit. Negative values round symmetrically.

namespace kor {

double roundHalfEven(double value, int places, int significantDigits = 15);

// Rounds as the program rounds its prices (RoundTo1Cent): the value is held in single precision,
// read back as its decimal text of 7 significant digits, and that text is rounded half-even at
// `places`. The database's Round uses it so that prices computed in SQL and in the windows agree.
// A value too large for a single to hold to `places` decimals (10^(7 - places) and above) is
// rounded from its full decimal text instead.
double roundHalfEvenAsSingle(double value, int places);

}  // namespace kor
