/*
 * Filters a table's rows on a typed text: a row is kept when the text appears, ignoring case, in
 * any searched column, or when its product name is named by an alternative name that contains the
 * text. foldRows caches each row's searched cells joined and case-folded, and rebuilds them when
 * the row count or the model revision changes. apply narrows from the previous result when it can,
 * reapply always looks at every row, and testForNewRows gives the same test as a free-standing
 * function.
 */
#include "find/RowFilter.h"

#include "table/KorTableModel.h"

#include <QStringMatcher>

namespace kor {

const QStringList &RowFilter::searchedKeys()
{
    // Cells are joined in this order; keys the table lacks are skipped.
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
    // A longer text keeps a subset of the rows a shorter one kept on the same cells: only those
    // are looked at.
    const bool narrowing = model_.hasRowFilter() && !appliedText_.isEmpty() && appliedRevision_ == model_.revision() &&
                           text.contains(appliedText_, Qt::CaseInsensitive);
    filter(narrowing);
}

// Always a full pass over every row, never narrowing.
void RowFilter::reapply() { filter(false); }

void RowFilter::foldRows()
{
    // The cache is kept for as long as both the row count and the revision still match.
    if (folded_.size() == model_.count() && foldedRevision_ == model_.revision())
        return;
    // The fields are kept apart by a character no one types, so a text never matches across two.
    const QChar separator(0x1f);
    QVector<int> columns;
    for (const QString &key : searchedKeys())
        if (const int c = model_.findColumn(key); c >= 0)
            columns.push_back(c);
    folded_.resize(model_.count());
    for (int r = 0; r < folded_.size(); ++r) {
        QString joined;
        for (int c : std::as_const(columns)) {
            joined += model_.columnKind(c) == CellKind::Text ? model_.textColumn(c)[r] : model_.rawText(r, c);
            joined += separator;
        }
        // Folding each row once here leaves only the needle to fold on each keystroke.
        folded_[r] = joined.toCaseFolded();
    }
    foldedRevision_ = model_.revision();
}

void RowFilter::filter(bool narrowing)
{
    // An empty text shows every row and forgets the applied text, so the next text gets a full
    // pass.
    if (text_.isEmpty()) {
        appliedText_.clear();
        model_.clearRowFilter();
        return;
    }
    foldRows();
    const QString needle = text_.toCaseFolded();
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    // One character (the first keystroke, every row looked at) has a faster search of its own.
    const auto contains = [&](const QString &folded) {
        return needle.size() == 1 ? folded.contains(needle.at(0)) : matcher.indexIn(folded) >= 0;
    };
    // Alternative names are matched against the unfolded text, ignoring case, not against the
    // folded cache.
    const QStringMatcher ignoringCase(text_, Qt::CaseInsensitive);
    QSet<QString> namedByAlternative;
    for (const AlternativeNameRow &a : std::as_const(alternatives_))
        if (ignoringCase.indexIn(a.alternativeName) >= 0)
            namedByAlternative.insert(a.productName);
    const int nameColumn = model_.findColumn(QStringLiteral("ProductName"));
    // Without a name column of text kind, alternative names keep no rows here.
    const QVector<QString> *names =
        nameColumn >= 0 && model_.columnKind(nameColumn) == CellKind::Text ? &model_.textColumn(nameColumn) : nullptr;

    // Which rows the previous filter kept is read before setRowFilter replaces that filter.
    QVector<char> keptBefore;
    if (narrowing) {
        keptBefore.resize(model_.count());
        for (int r = 0; r < keptBefore.size(); ++r)
            keptBefore[r] = model_.isRowFilteredOut(r) ? 0 : 1;
    }
    model_.setRowFilter([&](int r) {
        if (narrowing && !keptBefore[r])
            return false;
        if (contains(folded_[r]))
            return true;
        // A row kept through an alternative name must have exactly the product name stored with
        // it, since the set compares case-sensitively.
        return names && !namedByAlternative.isEmpty() && namedByAlternative.contains((*names)[r]);
    });
    appliedText_ = text_;
    appliedRevision_ = model_.revision();
}

// Returns an empty function for an empty text. The closure copies the columns, the needle and the
// names but points at the model, which must outlive it; each call joins and folds the row afresh
// instead of using the cache.
std::function<bool(int)> RowFilter::testForNewRows() const
{
    if (text_.isEmpty())
        return {};
    // The same test filter() applies, each row's texts folded as foldRows folds them.
    QVector<int> columns;
    for (const QString &key : searchedKeys())
        if (const int c = model_.findColumn(key); c >= 0)
            columns.push_back(c);
    QSet<QString> namedByAlternative;
    const QStringMatcher ignoringCase(text_, Qt::CaseInsensitive);
    for (const AlternativeNameRow &a : std::as_const(alternatives_))
        if (ignoringCase.indexIn(a.alternativeName) >= 0)
            namedByAlternative.insert(a.productName);
    const int nameColumn = model_.findColumn(QStringLiteral("ProductName"));
    const KorTableModel *model = &model_;
    const QString needle = text_.toCaseFolded();
    return [model, columns, needle, namedByAlternative, nameColumn](int r) {
        const QChar separator(0x1f);
        QString joined;
        for (int c : columns) {
            joined += model->columnKind(c) == CellKind::Text ? model->textColumn(c)[r] : model->rawText(r, c);
            joined += separator;
        }
        if (joined.toCaseFolded().contains(needle))
            return true;
        // Unlike filter, the name is read with rawText whatever the column's kind.
        return nameColumn >= 0 && !namedByAlternative.isEmpty() && namedByAlternative.contains(model->rawText(r, nameColumn));
    };
}

}  // namespace kor
