#pragma once
// The one writer of comma-separated (and other character-separated) lines for every list the
// programs export. A field is written as it is unless it holds the separator, a double quote, a
// carriage return or a line feed; then it goes between double quotes with each quote doubled,
// the way spreadsheets read such a field back as one cell. What a cell holds beyond that (a
// leading "=" a spreadsheet would take for a formula) is spreadsheetSafeText's concern.
#include <QChar>
#include <QString>
#include <QStringList>

namespace kor {

// One field. A null `separator` (a list laid out in columns of blanks) quotes only for quotes and
// line breaks.
QString csvField(const QString &text, QChar separator = QLatin1Char(','));
// The fields of one line, each written by csvField and joined by `separator` (a character, never
// null); no line end.
QString csvLine(const QStringList &fields, QChar separator = QLatin1Char(','));

}  // namespace kor
