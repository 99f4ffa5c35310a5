/*
 * Searches a KorTableModel column for a text anywhere in a cell, ignoring case: for Find one hit
 * at a time, for Restrict over all rows at once. ProductFinder keeps nextRow_ between calls, so
 * Find Again goes on below the last hit, while restrictRows replaces the table's visible rows.
 * Both try the alternative names once, through an AlternativeLookUp, when a product name text of
 * at least kLookUpMinLength characters finds nothing.
 */
#include "find/FindRestrict.h"

#include "data/Sqlite.h"
#include "table/KorTableModel.h"

#include <QLoggingCategory>
#include <QStringMatcher>

Q_LOGGING_CATEGORY(korFind, "kor.find")

namespace kor {

namespace {

// LIKE takes "%" and "_" as wildcards; escaped, they stand for themselves.
QString likeContaining(const QString &text)
{
    // Each backslash, % and _ gets a backslash in front, matching ESCAPE '\\' in the query, and
    // the result is wrapped in % for a contains match; e.g. 50%_off becomes %50\%\_off%.
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Any value other than ProductName searches the code column.
const char *columnKeyOf(RestrictBy by) { return by == RestrictBy::ProductName ? "ProductName" : "ProductCode"; }

}  // namespace

std::optional<QString> lookUpAlternativeName(db::Connection &conn, const QString &text)
{
    // When several alternative names contain the text, LIMIT 1 takes a single row; the query sets
    // no order among them.
    const QVariant name = conn.scalar(QStringLiteral("SELECT ProductName FROM AlternativeName "
                                                     "WHERE AlternativeName LIKE ?1 ESCAPE '\\' LIMIT 1"),
                                      {likeContaining(text)});
    // An invalid value means no row matched.
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

AlternativeLookUp alternativeLookUpOn(db::Connection &conn)
{
    // The function holds a reference to conn, so the connection must outlive every copy of the
    // function.
    return [&conn](const QString &text) -> std::optional<QString> {
        try {
            return lookUpAlternativeName(conn, text);
        } catch (const db::DbError &e) {
            qCWarning(korFind) << "alternative names unreadable:" << e.message();
            return std::nullopt;
        }
    };
}

// ---- Find -------------------------------------------------------------------------------------

const FindTexts &findTexts(FindType type)
{
    // One entry per FindType, in the enum's order, since the type's number is the index.
    static const FindTexts texts[] = {
        {"Find Product by ID Number", "ID Number", "IDNumber", "The ID Number you entered was not found."},
        {"Find Product by Code", "Code or first part of the code", "ProductCode",
         "The Product Code you entered was not found."},
        {"Find Product by Name", "Name or first part of the name", "ProductName",
         "The Product Name you entered was not found."},
    };
    return texts[int(type)];
}

QString findNotFoundText(FindType type)
{
    return QString::fromLatin1(findTexts(type).notFound) + QStringLiteral("\n\nTry another entry or Close");
}

QString findHiddenText(FindType type)
{
    // Indexed by FindType, like the texts above.
    static const char *const what[] = {"ID Number", "Product Code", "Product Name"};
    return QStringLiteral("The %1 you entered was found in a row the table does not show now: the view, "
                          "Restrict Table or the Filter box hides it.\n\nShow all products and clear the filter to "
                          "see it, or press Find Again for the next one.")
        .arg(QString::fromLatin1(what[int(type)]));
}

// A missing column (-1) finds nothing. Text columns are read from the model's cached column and
// others through rawText; a row matches when the text appears anywhere in its cell.
int ProductFinder::search(int column, const QString &text) const
{
    if (column < 0)
        return -1;
    const QStringMatcher matcher(text, Qt::CaseInsensitive);
    const bool texts = model_.columnKind(column) == CellKind::Text;
    for (int r = nextRow_, rows = model_.count(); r < rows; ++r) {
        const QString cell = texts ? model_.textColumn(column)[r] : model_.rawText(r, column);
        if (matcher.indexIn(cell) >= 0)
            return r;
    }
    return -1;
}

// The loop runs at most twice: once with the given text and, after a miss, once with the product
// name from the look-up.
ProductFinder::Result ProductFinder::findNext(const QString &text, const AlternativeLookUp &lookUp)
{
    Result result;
    const int column = model_.findColumn(QString::fromLatin1(findTexts(type_).columnKey));
    QString t = text;
    bool lookedUp = false;
    for (;;) {
        const int row = search(column, t);
        if (row >= 0) {
            // The next call starts below this hit; a miss leaves nextRow_ where it was.
            nextRow_ = row + 1;
            result.row = row;
            return result;
        }
        // The look-up is tried once at most, and only when this search started at row 0, for a
        // name find, with a text of kLookUpMinLength (5) characters or more and a look-up given;
        // e.g. bolt, with 4 characters, never looks up, and neither does a Find Again after a hit.
        if (lookedUp || nextRow_ != 0 || type_ != FindType::ProductName || t.size() < kLookUpMinLength || !lookUp)
            return result;
        lookedUp = true;
        const std::optional<QString> name = lookUp(t);
        if (!name)
            return result;
        // The substitute is kept even when the second search misses, so a result can have row -1
        // together with a substitute.
        result.substitute = name;
        t = *name;
    }
}

// ---- Restrict ---------------------------------------------------------------------------------

RestrictResult restrictRows(KorTableModel &model, RestrictBy by, const QString &text, const AlternativeLookUp &lookUp)
{
    RestrictResult result;
    if (text.isEmpty())
        return result;
    result.applied = true;
    const int column = model.findColumn(QString::fromLatin1(columnKeyOf(by)));
    // Rebuilds the visible set for one text and returns how many rows the predicate kept; with no
    // such column, every row is hidden and 0 is returned.
    auto apply = [&](const QString &t) {
        const QStringMatcher matcher(t, Qt::CaseInsensitive);
        const bool texts = column >= 0 && model.columnKind(column) == CellKind::Text;
        int matched = 0;
        model.setVisibleRows([&](int r) {
            if (column < 0)
                return false;
            const bool match = matcher.indexIn(texts ? model.textColumn(column)[r] : model.rawText(r, column)) >= 0;
            matched += match ? 1 : 0;
            return match;
        });
        return matched;
    };
    result.matched = apply(text);
    // The fallback runs only for a name restrict that matched nothing, with a text of
    // kLookUpMinLength or more and a look-up given; its result replaces the first, so matching
    // nothing again leaves every row hidden.
    if (result.matched > 0 || by != RestrictBy::ProductName || text.size() < kLookUpMinLength || !lookUp)
        return result;
    const std::optional<QString> name = lookUp(text);
    if (!name)
        return result;
    result.substitute = name;
    result.matched = apply(*name);
    return result;
}

}  // namespace kor
