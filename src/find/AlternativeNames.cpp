/*
 * Runs the statements on table AlternativeName with every value bound, addressing rows by rowid;
 * both readers go through rowsOf, so each SELECT lists key, product name and alternative name in
 * that order.
 */
#include "find/AlternativeNames.h"

#include "data/Sqlite.h"

namespace kor {

namespace {

// Column 0 becomes the key, column 1 the product name, column 2 the alternative name.
QVector<AlternativeNameRow> rowsOf(const db::ResultSet &rs)
{
    QVector<AlternativeNameRow> rows;
    rows.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        rows.push_back({rs.at(r, 0).toLongLong(), rs.at(r, 1).toString(), rs.at(r, 2).toString()});
    return rows;
}

}  // namespace

QVector<AlternativeNameRow> readAlternativeNames(db::Connection &conn)
{
    return rowsOf(conn.query(
        QStringLiteral("SELECT rowid, ProductName, AlternativeName FROM AlternativeName ORDER BY ProductName COLLATE NOCASE, rowid")));
}

qint64 insertAlternativeName(db::Connection &conn, const QString &productName, const QString &alternativeName)
{
    conn.exec(QStringLiteral("INSERT INTO AlternativeName (ProductName, AlternativeName) VALUES (?1, ?2)"),
              {productName, alternativeName});
    // The rowid SQLite gave the inserted row, which serves as its key.
    return conn.lastInsertRowId();
}

void updateAlternativeName(db::Connection &conn, qint64 key, const QString &productName, const QString &alternativeName)
{
    conn.exec(QStringLiteral("UPDATE AlternativeName SET ProductName = ?1, AlternativeName = ?2 WHERE rowid = ?3"),
              {productName, alternativeName, key});
}

void deleteAlternativeName(db::Connection &conn, qint64 key)
{
    conn.exec(QStringLiteral("DELETE FROM AlternativeName WHERE rowid = ?1"), {key});
}

QVector<AlternativeNameRow> alternativeNamesOfCatalogue(db::Connection &conn)
{
    // Rows carry key 0 because they come from a join; an alternative name that is empty, or whose
    // product name matches no catalogue name ignoring case, is left out.
    return rowsOf(conn.query(QStringLiteral(
        "SELECT 0, p.ProductName, a.AlternativeName FROM AlternativeName a "
        "INNER JOIN Product p ON p.ProductName = a.ProductName COLLATE NOCASE WHERE a.AlternativeName <> ''")));
}

}  // namespace kor
