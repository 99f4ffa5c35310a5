/*
 * The filter keeps the table rows that contain the typed text. apply decides whether the new text
 * can only narrow the previous result, and filter builds a row test over the searched columns and
 * the alternative names and installs it as the model's row filter. appliedText_ holds the text the
 * installed filter came from. Clearing it, as setAlternativeNames and an empty text do, forces the
 * next pass over all rows.
 */
#include "catalogue/RowFilter.h"

#include "table/KorTableModel.h"

#include <QStringMatcher>

namespace kor {

const QStringList &RowFilter::searchedKeys()
{
    static const QStringList keys = {QStringLiteral("ProductCode"), QStringLiteral("IDNumber"),
                                     QStringLiteral("ProductName"), QStringLiteral("Article&Size")};
    return keys;
}

void RowFilter::setAlternativeNames(QVector<AlternativeNameRow> names)
{
    alternatives_ = std::move(names);
    appliedText_.clear();  // rows left out before may match through the new names
}

void RowFilter::apply(const QString &text)
{
    text_ = text;
    // A longer text keeps a subset of the rows a shorter one kept: only those are looked at.
    const bool narrowing = model_.hasRowFilter() && !appliedText_.isEmpty() &&
                           text.contains(appliedText_, Qt::CaseInsensitive);
    filter(narrowing);
}

void RowFilter::reapply() { filter(false); }

void RowFilter::filter(bool narrowing)
{
    if (text_.isEmpty()) {
        appliedText_.clear();
        model_.clearRowFilter();
        return;
    }
    struct Searched {
        int column;
        const QVector<QString> *texts;  // null for a column kept as numbers
    };
    QVector<Searched> searched;
    for (const QString &key : searchedKeys()) {
        const int c = model_.colIndex(key);
        if (c >= 0)
            searched.push_back({c, model_.columnKind(c) == CellKind::Text ? &model_.textColumn(c) : nullptr});
    }
    const QStringMatcher matcher(text_, Qt::CaseInsensitive);
    // The alternative names are matched once per pass, so the row test needs only a set lookup on
    // the product name.
    QSet<QString> namedByAlternative;
    for (const AlternativeNameRow &a : std::as_const(alternatives_))
        if (matcher.indexIn(a.alternativeName) >= 0)
            namedByAlternative.insert(a.productName);
    const int nameColumn = model_.colIndex(QStringLiteral("ProductName"));
    const QVector<QString> *names =
        nameColumn >= 0 && model_.columnKind(nameColumn) == CellKind::Text ? &model_.textColumn(nameColumn) : nullptr;

    QVector<char> keptBefore;
    if (narrowing) {
        // The rows shown now are recorded before setRowFilter replaces the filter that decides
        // them.
        keptBefore.resize(model_.count());
        for (int r = 0; r < keptBefore.size(); ++r)
            keptBefore[r] = model_.isRowFilteredOut(r) ? 0 : 1;
    }
    // The test captures this function's locals by reference, so it is valid only while
    // setRowFilter runs.
    model_.setRowFilter([&](int r) {
        if (narrowing && !keptBefore[r])
            return false;
        for (const Searched &s : std::as_const(searched))
            if (matcher.indexIn(s.texts ? (*s.texts)[r] : model_.rawText(r, s.column)) >= 0)
                return true;
        return names && !namedByAlternative.isEmpty() && namedByAlternative.contains((*names)[r]);
    });
    appliedText_ = text_;
}

}  // namespace kor
