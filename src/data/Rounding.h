#pragma once
// Decimal rounding with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, 0.125 -> 0.12).
// The value is first written as a decimal text of `significantDigits` digits, which removes the
// binary representation noise (the double nearest 1.15 is read as exactly 1.15), and that text
// is rounded digit by digit. Negative values round symmetrically.
//
// Money is carried in whole cents. A stored amount (the database keeps prices as REAL) becomes
// cents once, through wholeCents; sums and products are made of cents, and every text that shows
// an amount is made from its cents, never read back.
#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace kor {

double roundHalfEven(double value, int places, int significantDigits = 15);

// The database's Round: the decimal value of the double rounded half-even at `places`. The
// decimal value is the shortest decimal text that reads back as the same double (1072.95475, not
// the binary 1072.954750000000104 nor a single's 1072.955), so a value typed or computed as an
// exact half (2.675, 9.345) is rounded as that half whichever side of it the binary value fell.
// Prices computed in SQL round the value itself once; RoundTo1Cent rounds a single's 7-digit text
// and may differ from it in the last cent (1072.95475 gives 1072.95 here, 1072.96 there).
double roundDecimalHalfEven(double value, int places);

// ---- Whole cents ---------------------------------------------------------------------------

// Amounts are held within +/- kMaxCents (ten trillion dollars): far beyond any price
// (9,999,999.99) times any quantity (32,767), and every whole number of cents up to it is exact
// as a double.
constexpr qint64 kMaxCents = 1'000'000'000'000'000;
// A stored amount as whole cents: its decimal value rounded half-even at the cent, as the
// database's Round does (1.005 -> 100, 0.015 -> 2, 100000.01 -> 10000001); not a number -> 0;
// held within +/- kMaxCents.
qint64 wholeCents(double amount);
// A sum of cents held within the same bounds.
qint64 addCents(qint64 a, qint64 b);
// Cents times a quantity, held within the same bounds.
qint64 timesCents(qint64 cents, qint64 quantity);
// The amount in the locale's currency format ("$1,234.50").
QString centsCurrencyText(qint64 cents, const QLocale &locale = QLocale());
// The amount as plain decimal text with a full stop and no trailing zeros ("2.2", "5", "0.05",
// "-3.1"), the way the order's lines keep their prices.
QString centsDecimalText(qint64 cents);

}  // namespace kor
