#include "beamsizer/TrussSizing.h"

#include <charconv>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

namespace beamsizer {

namespace {

// Bolt end distance at each end of the beam, in millimetres.
constexpr double kBoltEndDistance = 200.0;
// Both bolt end distances together.
constexpr double kBothBoltEnds = 400.0;
// Share of the bolt-to-bolt run that lies between two fulcrums.
constexpr double kThirdShare = 0.3333;
// Millimetres of cable per unit of size number.
constexpr double kSpanFactor = 10.0;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

const QStringList &TrussSizeCodes()
{
    static const QStringList codes = {
        QStringLiteral("TSX250"), QStringLiteral("TSX300"), QStringLiteral("TSX350"),
        QStringLiteral("TSX400"), QStringLiteral("TSX450"), QStringLiteral("TSX500"),
        QStringLiteral("TSX550"), QStringLiteral("TSX600"), QStringLiteral("TSX650"),
    };
    return codes;
}

std::int64_t SpanOfSize(const QString &code)
{
    return static_cast<std::int64_t>(RoundHalfEven(NumericValue(code.right(3)) * kSpanFactor));
}

double NumericValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;

    // Collect the longest leading numeric part: [sign] digits [. digits] [e [sign] digits].
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        number += char(text[i].unicode());
        anyDigit = true;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            number += char(text[i].unicode());
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0.0;
    bool negativeExponent = false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            negativeExponent = text[j] == u'-';
            exponent += char(text[j].unicode());
            ++j;
        }
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) {
                exponent += char(text[j].unicode());
                ++j;
            }
            number += exponent;
        }
    }

    double value = 0.0;
    const char *first = number.data();
    const char *last = first + number.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too many digits or too big an exponent: infinite; too small an exponent: zero.
        if (negativeExponent)
            return 0.0;
        return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc())
        return 0.0;
    return value;
}

double RoundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless someone
    // changed it; make sure of it for the length of the call.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    return rounded;
}

std::optional<std::int32_t> ReadWholeNumber(const QString &text)
{
    const double rounded = RoundHalfEven(NumericValue(text));
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<std::int32_t>::min())
        || rounded > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

QString InputFaultText(TrussOutcome outcome, TrussInput input)
{
    switch (outcome) {
    case TrussOutcome::NoCableRun:
        return QStringLiteral(" Correct Distance L: it cannot be 400 mm");
    case TrussOutcome::ZeroHeight:
        return QStringLiteral(" Correct Fulcrum Height (X): it cannot be 0 mm");
    case TrussOutcome::NumberTooLarge:
        switch (input) {
        case TrussInput::Distance:
            return QStringLiteral(" Correct Distance L: the number is too large");
        case TrussInput::FulcrumHeight:
            return QStringLiteral(" Correct Fulcrum Height (X): the number is too large");
        case TrussInput::FulcrumCount:
            return QStringLiteral(" Correct Number of Fulcrums: the number is too large");
        }
        break;
    case TrussOutcome::SizeFound:
    case TrussOutcome::LengthTooGreat:
        break;
    }
    return QString();
}

double CableLength(std::int32_t distance, std::int32_t height, std::int32_t fulcrums)
{
    const double L = distance;
    const double X = height;
    if (fulcrums == 1) {
        // One fulcrum: the cable runs from each bolt down to the single fulcrum at mid-span.
        const double h = L * 0.5 - kBoltEndDistance;
        const double theta = std::atan(X / h);
        return 2.0 * (X / std::sin(theta));
    }
    // Two fulcrums: two sloping legs plus the level run h between the fulcrums.
    const double h = (L - kBothBoltEnds) * kThirdShare;
    const double theta = std::atan(X / h);
    return h + 2.0 * (X / std::sin(theta));
}

std::optional<QString> ChooseTrussSize(std::int64_t cableLength)
{
    for (const QString &code : TrussSizeCodes()) {
        if (SpanOfSize(code) >= cableLength)
            return code;
    }
    return std::nullopt;
}

TrussSelection SelectTrussSize(const QString &distance, const QString &height,
                               const QString &fulcrums)
{
    TrussSelection selection;
    auto fault = [&selection](TrussOutcome outcome, TrussInput input) {
        selection.outcome = outcome;
        selection.badInput = input;
        selection.resultText = InputFaultText(outcome, input);
        return selection;
    };

    const std::optional<std::int32_t> L = ReadWholeNumber(distance);
    if (!L)
        return fault(TrussOutcome::NumberTooLarge, TrussInput::Distance);
    const std::optional<std::int32_t> X = ReadWholeNumber(height);
    if (!X)
        return fault(TrussOutcome::NumberTooLarge, TrussInput::FulcrumHeight);
    const std::optional<std::int32_t> N = ReadWholeNumber(fulcrums);
    if (!N)
        return fault(TrussOutcome::NumberTooLarge, TrussInput::FulcrumCount);

    // h is 0 for L = 400 whatever the fulcrum count: X / h would divide by zero.
    if (*L == 400)
        return fault(TrussOutcome::NoCableRun, TrussInput::Distance);
    // X = 0 gives an angle of 0 and X / sin(angle) would be 0 / 0.
    if (*X == 0)
        return fault(TrussOutcome::ZeroHeight, TrussInput::FulcrumHeight);

    // With both inputs inside 32 bits, R stays far inside a 64-bit whole number.
    const double R = CableLength(*L, *X, *N);
    selection.cableLength = static_cast<std::int64_t>(RoundHalfEven(R));
    if (const std::optional<QString> code = ChooseTrussSize(selection.cableLength)) {
        selection.outcome = TrussOutcome::SizeFound;
        selection.code = *code;
        selection.resultText = QStringLiteral(" ") + *code;
    } else {
        selection.outcome = TrussOutcome::LengthTooGreat;
        selection.resultText = QString::fromLatin1(kLengthTooGreat);
    }
    return selection;
}

}  // namespace beamsizer
