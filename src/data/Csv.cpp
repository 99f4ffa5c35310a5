/*
 * Writes exported fields: csvLine joins the fields with the separator, and csvField wraps a field
 * in double quotes only when it needs them.
 */
#include "data/Csv.h"

#include <QtGlobal>

namespace kor {

QString csvField(const QString &text, QChar separator)
{
    const bool quote = (!separator.isNull() && text.contains(separator)) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quote)
        return text;
    QString inner = text;
    // Example: a"b becomes "a""b" after doubling the quote and wrapping the field.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString csvLine(const QStringList &fields, QChar separator)
{
    Q_ASSERT(!separator.isNull());
    QString line;
    // An empty list gives an empty line, and separators go only between fields, never at the end.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += csvField(fields.at(i), separator);
    }
    return line;
}

}  // namespace kor
