#pragma once
// The filter of a product table: as the user types, only the rows whose product code, ID number,
// product name, article and size, or one of whose alternative names contains the text (ignoring
// case) stay shown. It narrows whatever the table's view shows (through the model's row filter,
// so views and restrictions keep their own hidden rows) and changes no data. No windows.
#include "find/AlternativeNames.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace kor {

class KorTableModel;

class RowFilter {
public:
    explicit RowFilter(KorTableModel &model) : model_(model) {}

    // The column keys searched; a table without one of them is searched in the others.
    static const QStringList &searchedKeys();

    // The alternative names, each with the catalogue's product name it points to.
    void setAlternativeNames(QVector<AlternativeNameRow> names);

    // Shows only the rows that contain `text`; an empty text shows what the view shows.
    void apply(const QString &text);
    // The same text again, on rows read again since (a reload drops the model's filter).
    void reapply();
    // Does ahead of the first keystroke what a first keystroke would do to the rows read since
    // (the filter box does it when it gets the focus).
    void prepare() { foldRows(); }
    const QString &text() const { return text_; }
    bool active() const { return !text_.isEmpty(); }
    // Whether rows added to the model after the text was applied (a table still being read) contain
    // it, as apply would decide for them; none while no text is set.
    std::function<bool(int row)> testForNewRows() const;

private:
    void filter(bool narrowing);
    // Each row's searched texts, case-folded and joined, kept until the model's cells change.
    void foldRows();

    KorTableModel &model_;
    QVector<QString> folded_;
    quint64 foldedRevision_ = 0;
    QVector<AlternativeNameRow> alternatives_;
    QString text_;
    QString appliedText_;  // the text the model's filter was last built from
    quint64 appliedRevision_ = 0;  // and the model's cells it was built on
};

}  // namespace kor
