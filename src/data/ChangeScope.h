#pragma once
// A change scope: a transaction-like unit of work on a private connection that holds no write
// lock between statements.
//
// While a scope is open, every insert, update and delete that its connection makes on the guarded
// tables is recorded, inside the same statement, by temporary triggers: the old row goes into a
// journal kept in the database file. Commit forgets the recorded rows; roll back puts them back in
// reverse order within one short transaction, so the tables read exactly as before (inserted rows
// gone, deleted rows back). Scopes nest: an inner scope is a mark in the journal. Other
// connections and programs stay free to write meanwhile.
//
// If the program dies with a scope open, the next scope opened on the file rolls the leftover
// journal back first, so the outcome is that of a transaction that never committed.
#include "Sqlite.h"

#include <QStringList>
#include <QVector>

namespace kor {

class ChangeScope {
public:
    // Installs the recording triggers on `conn` for `tables` and rolls back what a dead program
    // left behind. Throws db::DbError when the database cannot be written (for example busy).
    explicit ChangeScope(db::Connection &conn, const QStringList &tables = {QStringLiteral("Item")});
    // Rolls back every level still open and removes the triggers.
    ~ChangeScope();
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

    void begin();
    void commit();
    void rollback();
    int depth() const { return marks_.size(); }
    // Whether the innermost open level has recorded changes.
    bool hasChanges();

    db::Connection &connection() { return conn_; }

    // Rolls back journals of programs that are no longer running. Returns how many changes
    // were undone.
    static int recoverAbandoned(db::Connection &conn);

private:
    void installJournal();
    void installTriggers();
    void removeTriggers();
    void setActive(bool active);
    // Undoes this scope's recorded changes after `mark`, newest first, and forgets them.
    static void undoAfter(db::Connection &conn, const QString &owner, qint64 mark);
    qint64 currentSeq();

    db::Connection &conn_;
    QStringList tables_;
    QString owner_;
    QVector<qint64> marks_;
};

}  // namespace kor
