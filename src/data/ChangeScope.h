#pragma once
// A change scope: a transaction-like unit of work on a private connection that holds no write
// lock between statements.
//
// While a scope is open, every insert, update and delete that its connection makes on the guarded
// tables is recorded, inside the same statement, by temporary triggers: the row as it was and, for
// an update, the row as the scope left it go into a journal kept in the database file. Commit
// forgets the recorded rows. Roll back replays them newest first within one short transaction:
// inserted rows go, deleted rows come back, and an updated column gets its old value back only
// where the file still holds the value this scope wrote there. A value another connection or
// program wrote since (a saved price, a catalogue update, a discount upload) is never reverted.
// Scopes nest: an inner scope is a mark in the journal.
//
// Every journal entry names its owner (host, process id, the process's start time and a random
// part) and the time it was written. An owner that no longer runs has abandoned its journal: its
// changes are in the file but were never saved. Nothing undoes them unseen: korlist at start-up
// and the updater before it merges say what they found (findAbandoned) and let the user keep them
// (keepAbandoned forgets the entries) or undo them (undoAbandoned, by the rule of rollback). A
// scope that opens leaves other owners' entries alone. A process id that now belongs to another
// process does not keep a journal alive (the start time differs). The owner of a journal written
// from another computer cannot be asked; its scope refreshes a heartbeat in the file, and the
// journal counts as abandoned once that heartbeat is older than kStaleHeartbeatSeconds.
#include "data/Sqlite.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QTimer;

namespace kor {

// What the journals of programs that are no longer running hold: how many items each kind of
// change touched, and when the changes were made.
struct AbandonedChanges {
    QStringList owners;  // the journals' owners: keep or undo exactly these
    int prices = 0;       // items whose prices changed
    int percentages = 0;  // items whose percentages changed
    int quantities = 0;   // items whose quantity required changed
    int stock = 0;        // items whose stock on hand or minimum stock changed
    int userProducts = 0; // user-defined items added, edited or removed
    int other = 0;        // items with other changes (ID numbers, ...)
    QDateTime first, last;  // the first and the last entry; invalid when the journal has no times
    bool isEmpty() const { return owners.isEmpty(); }
};

// The question about such changes, and its caption: Yes undoes them, No (the default) keeps them.
QString abandonedChangesCaption();
QString abandonedChangesText(const AbandonedChanges &found, const QString &path);

class ChangeScope {
public:
    static constexpr int kHeartbeatIntervalMs = 60 * 1000;
    static constexpr qint64 kStaleHeartbeatSeconds = 5 * 60;

    // Installs the recording triggers on `conn` for `tables`; entries other programs left behind
    // stay as they are. Throws db::DbError when the database cannot be written (for example busy).
    explicit ChangeScope(db::Connection &conn, const QStringList &tables = {QStringLiteral("Item")});
    // Rolls back every level still open and removes the triggers.
    ~ChangeScope();
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

    void begin();
    // Ends the innermost level keeping its changes. On failure (db::DbError) nothing changes:
    // the level stays open and its changes stay undoable.
    void commit();
    // Ends the innermost level undoing its changes. On failure nothing changes either.
    void rollback();
    int depth() const { return marks_.size(); }
    // Whether the innermost open level has recorded changes.
    bool hasChanges();

    db::Connection &connection() { return conn_; }
    QString owner() const { return owner_; }

    // Writes this scope's heartbeat now (the scope also does it on a timer while an event loop
    // runs). A file that is busy skips one beat.
    void heartbeat();
    // Called once, by the first heartbeat that finds the price list's log removed by another
    // program: every later save will be refused, and the scope's owner tells the user now rather
    // than at the next save.
    void setLogLostHandler(std::function<void()> handler) { logLostHandler_ = std::move(handler); }

    // The journals of programs that are no longer running. Reads only.
    static AbandonedChanges findAbandoned(db::Connection &conn);
    // Keeps the changes of `owners` (no longer running): their journal entries are forgotten in
    // one transaction, the values stay in the file.
    static void keepAbandoned(db::Connection &conn, const QStringList &owners);
    // Undoes the changes of `owners` (no longer running) as a rollback does: only where the file
    // still holds what they wrote. Returns how many entries were replayed. Both work inside a
    // transaction already open on `conn` too.
    static int undoAbandoned(db::Connection &conn, const QStringList &owners);
    // Whether a running program holds unsaved changes in the journal that touch more than
    // `ignoredColumns` (a quantity typed into an order is not a price change).
    static bool runningOwnerHasChanges(db::Connection &conn, const QStringList &ignoredColumns = {});
    // Whether the journal's owner is running (see the header comment for how that is decided).
    static bool ownerAlive(db::Connection &conn, const QString &owner);
    // The owner text of this process: "host:pid:start time:random".
    static QString makeOwner();
    // The start time of a process in clock ticks since boot as the system reports it; empty when
    // it cannot be read (no such process).
    static QString processStartTime(qint64 pid);

private:
    void installJournal();
    void installTriggers();
    void removeTriggers();
    void setActive(bool active);
    // Undoes `owner`'s recorded changes after `mark`, newest first, and forgets them.
    static void undoAfter(db::Connection &conn, const QString &owner, qint64 mark);
    // Forgets `owner`'s recorded changes after `mark`, leaving the values in the file.
    static void forgetAfter(db::Connection &conn, const QString &owner, qint64 mark);
    qint64 currentSeq();

    db::Connection &conn_;
    QStringList tables_;
    QString owner_;
    QVector<qint64> marks_;
    std::unique_ptr<QTimer> heartbeatTimer_;
    std::function<void()> logLostHandler_;
    bool logLostSaid_ = false;
};

}  // namespace kor
