#pragma once
// The alternative product names (table AlternativeName): other words a customer may use for a
// catalogue product name, such as a trade name. A row names the product by its text, not by a
// key; the table has no key of its own, so a row is addressed by its rowid. Every value is bound.
// Database errors pass to the caller. No windows.
#include <QString>
#include <QVector>

namespace kor {

namespace db {
class Connection;
}

struct AlternativeNameRow {
    qint64 key = 0;  // the row's rowid; 0 for a row not stored yet
    QString productName;
    QString alternativeName;
};

// Every row, by product name (ignoring case).
QVector<AlternativeNameRow> readAlternativeNames(db::Connection &conn);
// Stores a new row and returns its key.
qint64 insertAlternativeName(db::Connection &conn, const QString &productName, const QString &alternativeName);
void updateAlternativeName(db::Connection &conn, qint64 key, const QString &productName, const QString &alternativeName);
void deleteAlternativeName(db::Connection &conn, qint64 key);

// Each alternative name with the product name of the catalogue it points to, spelt as the
// catalogue spells it (the names are matched ignoring case); alternative names of names that are
// not in the catalogue are left out.
QVector<AlternativeNameRow> alternativeNamesOfCatalogue(db::Connection &conn);

}  // namespace kor
