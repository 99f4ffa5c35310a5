#pragma once
// Decimal rounding with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, 0.125 -> 0.12).
// The value is first written as a decimal text of `significantDigits` digits, which removes the
// binary representation noise (the double nearest 1.15 is read as exactly 1.15), and that text
// is rounded digit by digit. Negative values round symmetrically.

namespace kor {

double roundHalfEven(double value, int places, int significantDigits = 15);

// The database's Round: the decimal value of the double rounded half-even at `places`. The
// decimal value is the shortest decimal text that reads back as the same double (1072.95475, not
// the binary 1072.954750000000104 nor a single's 1072.955), so a value typed or computed as an
// exact half (2.675, 9.345) is rounded as that half whichever side of it the binary value fell.
// Prices computed in SQL round the value itself once; RoundTo1Cent rounds a single's 7-digit text
// and may differ from it in the last cent (1072.95475 gives 1072.95 here, 1072.96 there).
double roundDecimalHalfEven(double value, int places);

}  // namespace kor
