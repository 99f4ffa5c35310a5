#include "data/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kor {

double roundHalfEven(double value, int places, int significantDigits)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    if (significantDigits < 1)
        significantDigits = 1;
    if (significantDigits > 17)
        significantDigits = 17;

    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, std::fabs(value));
    // buf is "d.ddddde[+-]xx": the digits and the decimal exponent of the first digit.
    std::string digits;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // Digits kept: those down to the `places`-th decimal.
    const long keep = static_cast<long>(exponent) + 1 + places;
    const bool negative = value < 0;
    if (keep >= static_cast<long>(digits.size())) {
        // Nothing beyond the last place: the decimal text itself is the result.
        std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(exponent - static_cast<long>(digits.size()) + 1);
        return std::strtod(text.c_str(), nullptr);
    }
    if (keep < 0)
        return negative ? -0.0 : 0.0;

    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    const std::string rest = digits.substr(static_cast<size_t>(keep));
    bool up;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] < '5') {
        up = false;
    } else {
        const bool exactlyHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        if (!exactlyHalf)
            up = true;
        else
            up = !kept.empty() && ((kept.back() - '0') % 2 == 1);
    }
    if (kept.empty())
        kept = "0";
    // Add one at the last kept digit, carrying leftwards.
    if (up) {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    std::string text = (negative ? "-" : "") + kept + "e" + std::to_string(-places);
    return std::strtod(text.c_str(), nullptr);
}

double roundDecimalHalfEven(double value, int places)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // The fewest significant digits (15 always suffice for a decimal typed with 15 or fewer,
    // 17 for any double) whose text reads back as the same double.
    int digits = 15;
    for (; digits < 17; ++digits) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    return roundHalfEven(value, places, digits);
}

// ---- Whole cents ---------------------------------------------------------------------------

qint64 wholeCents(double amount)
{
    if (std::isnan(amount))
        return 0;
    if (std::fabs(amount) >= double(kMaxCents) / 100.0)
        return amount > 0 ? kMaxCents : -kMaxCents;
    // The rounded amount is the double nearest a whole number of cents; scaled by 100 it lies
    // within far less than half a cent of that number.
    return qint64(std::llround(roundDecimalHalfEven(amount, 2) * 100.0));
}

qint64 addCents(qint64 a, qint64 b)
{
    // Both held within +/- kMaxCents first, so the sum cannot overflow.
    return std::clamp(std::clamp(a, -kMaxCents, kMaxCents) + std::clamp(b, -kMaxCents, kMaxCents), -kMaxCents,
                      kMaxCents);
}

qint64 timesCents(qint64 cents, qint64 quantity)
{
    if (cents == 0 || quantity == 0)
        return 0;
    const qint64 c = std::clamp(cents, -kMaxCents, kMaxCents);
    if (std::llabs(quantity) > kMaxCents / std::llabs(c))
        return (c > 0) == (quantity > 0) ? kMaxCents : -kMaxCents;
    return c * quantity;
}

QString centsCurrencyText(qint64 cents, const QLocale &locale)
{
    // Every whole number of cents within kMaxCents is exact as a double, and the double nearest
    // to it divided by 100 is written back to that cent.
    return locale.toCurrencyString(double(cents) / 100.0);
}

QString centsDecimalText(qint64 cents)
{
    const qint64 whole = cents / 100;
    const qint64 part = std::llabs(cents % 100);
    QString text = (cents < 0 && whole == 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (part != 0) {
        text += QLatin1Char('.') + QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return text;
}

}  // namespace kor
