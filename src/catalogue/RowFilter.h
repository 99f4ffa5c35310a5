#pragma once
// The filter of a product table: as the user types, only the rows whose product code, ID number,
// product name, article and size, or one of whose alternative names contains the text (ignoring
// case) stay shown. It narrows whatever the table's view shows (through the model's row filter,
// so views and restrictions keep their own hidden rows) and changes no data. No windows.
#include "catalogue/AlternativeNames.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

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
    const QString &text() const { return text_; }
    bool active() const { return !text_.isEmpty(); }

private:
    void filter(bool narrowing);

    KorTableModel &model_;
    QVector<AlternativeNameRow> alternatives_;
    QString text_;
    QString appliedText_;  // the text the model's filter was last built from
};

}  // namespace kor
