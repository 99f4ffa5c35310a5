#include "data/NumericValue.h"

#include <cmath>

namespace kor {

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The leading number of a text as numericValue reads it (sign, digits, one decimal point, an
// exponent), blanks skipped; empty when the text does not start with a number.
QString leadingNumber(const QString &text)
{
    // Blanks (spaces and tabs) anywhere are skipped; then the longest leading number is read.
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            s.append(c);
    int i = 0;
    const int n = s.size();
    QString num;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        num.append(s[i++]);
    bool digits = false;
    while (i < n && isAsciiDigit(s[i])) {
        num.append(s[i++]);
        digits = true;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        num.append(s[i++]);
        while (i < n && isAsciiDigit(s[i])) {
            num.append(s[i++]);
            digits = true;
        }
    }
    if (!digits)
        return QString();
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp.append(s[j++]);
        bool expDigits = false;
        while (j < n && isAsciiDigit(s[j])) {
            exp.append(s[j++]);
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    return num;
}

// Commas in every script's form: a decimal comma and a thousands comma are both misread.
bool isComma(QChar c)
{
    return c == QLatin1Char(',') || c == QChar(0x060C) || c == QChar(0x066B) || c == QChar(0x066C) ||
           c == QChar(0xFE50) || c == QChar(0xFF0C);
}

// Characters that separate the thousands in some languages: an apostrophe, a no-break space.
bool isGroupMark(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x02BC) || c == QChar(0x00A0) ||
           c == QChar(0x202F) || c == QChar(0x2009);
}

}  // namespace

double numericValue(const QString &text)
{
    const QString num = leadingNumber(text);
    if (num.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<QString> typedNumberRefusal(const QString &text)
{
    const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
    bool misread = false;
    for (qsizetype i = 0; i < text.size() && !misread; ++i)
        misread = isComma(text[i]) || (isGroupMark(text[i]) && i > 0 && i + 1 < text.size() &&
                                       isAsciiDigit(text[i - 1]) && isAsciiDigit(text[i + 1]));
    if (misread)
        return QStringLiteral("\"%1\" is not a number as this program reads numbers.\n"
                              "Type numbers with a full stop (.) as the decimal point and without separators "
                              "between the thousands, for example 1250.50.")
            .arg(shown);
    // A number beyond what a double holds would read as 0.
    const QString num = leadingNumber(text);
    bool ok = false;
    if (!num.isEmpty() && std::isinf(num.toDouble(&ok)) && !ok)
        return QStringLiteral("\"%1\" is too large a number.").arg(shown);
    return std::nullopt;
}

qint64 wholeNumberWithin(double value, qint64 lo, qint64 hi)
{
    if (std::isnan(value))
        value = 0;
    if (value <= double(lo))
        return lo;
    if (value >= double(hi))
        return hi;
    return qint64(value);
}

}  // namespace kor
