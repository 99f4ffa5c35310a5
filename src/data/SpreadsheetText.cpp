#include "data/SpreadsheetText.h"

namespace kor {

namespace {

bool startsFormula(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Apostrophes, then a character that starts a formula. Text that already begins with
// apostrophes before such a character gets one more, so the import's single strip gives it back.
bool needsApostrophe(const QString &cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell.at(i) == QLatin1Char('\''))
        ++i;
    return i < cell.size() && startsFormula(cell.at(i));
}

// An optional sign, digits and at most one decimal point: a spreadsheet reads it as a number.
bool isPlainNumber(const QString &cell)
{
    qsizetype i = 0;
    if (i < cell.size() && (cell.at(i) == QLatin1Char('-') || cell.at(i) == QLatin1Char('+')))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

}  // namespace

QString spreadsheetSafeText(const QString &cell)
{
    if (!needsApostrophe(cell) || isPlainNumber(cell))
        return cell;
    return QLatin1Char('\'') + cell;
}

QString textOfSpreadsheetCell(const QString &cell)
{
    if (cell.startsWith(QLatin1Char('\'')) && needsApostrophe(cell))
        return cell.mid(1);
    return cell;
}

}  // namespace kor
