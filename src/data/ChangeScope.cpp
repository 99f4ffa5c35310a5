/*
 * Records the inserts, updates and deletes this connection makes on a chosen set of tables into a
 * journal kept in the database file, so the changes can be undone back to a mark or forgotten once
 * saved. The constructor creates ChangeJournal and, for each table, copies of the old and the
 * written rows, then installs temporary triggers that record only while the single temp ScopeState
 * row is active. begin pushes a mark, which is the journal's highest Seq, and turns recording on;
 * commit forgets the entries past the outermost mark, and rollback undoes those past the
 * innermost. Each scope has an owner string built from host, process id and start time, and keeps
 * a heartbeat row fresh. The static functions find the journals of owners that are no longer
 * alive, summarise them for the user, and keep or undo them.
 */
#include "data/ChangeScope.h"

#include "data/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <unistd.h>

Q_LOGGING_CATEGORY(korScope, "kor.scope")

namespace kor {

namespace {

// Doubles each embedded double quote so any name can be used as an SQL identifier: a"b becomes
// "a""b".
QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace('"', QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Makes an SQL text literal: O'Neil becomes 'O''Neil'.
QString quoteText(const QString &text)
{
    QString q = text;
    q.replace('\'', QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The rows as they were before each recorded change, and the rows as the change left them.
QString oldRowsTable(const QString &table) { return QStringLiteral("ChangeJournal_") + table; }
// For table Item these are ChangeJournal_Item and ChangeJournal_Item_New; both are keyed by the
// journal entry's Seq, so one entry finds its row copies directly.
QString newRowsTable(const QString &table) { return QStringLiteral("ChangeJournal_") + table + QStringLiteral("_New"); }

// Owners of scopes open in this process.
QSet<QString> &liveOwners()
{
    // ownerAlive checks this set first, so a scope open in this process counts as alive even
    // though its pid equals ours, which the pid check would otherwise reject.
    static QSet<QString> owners;
    return owners;
}

// Same unit as the Heartbeat column and the At expression below, so the two can be subtracted
// directly.
qint64 secondsNow() { return QDateTime::currentSecsSinceEpoch(); }

// The journal entry's time in seconds since the epoch, as the recording trigger writes it.
const QString kAtColumn = QStringLiteral("At");
// Evaluated inside the trigger, so the time comes from SQLite's clock (UTC epoch seconds) at the
// moment the entry is written.
const QString kEntryTime = QStringLiteral("CAST(strftime('%s', 'now') AS INTEGER)");

void ensureJournal(db::Connection &conn)
{
    // Seq orders the entries, and a scope's marks are Seq values; with AUTOINCREMENT SQLite does
    // not reuse the Seq of deleted entries, so new entries always land past every earlier mark.
    conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ChangeJournal (Seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                             "Owner TEXT, TableName TEXT, Op TEXT, RowKey INTEGER, Changed TEXT, At INTEGER)"));
    // Files journalled by an earlier version lack the list of changed columns and the time of an
    // entry. The added columns are empty in the entries already there (a program of that version
    // may still be writing them), so readers take an empty value as "not recorded".
    if (!conn.columnExists(QStringLiteral("ChangeJournal"), QStringLiteral("Changed")))
        conn.exec(QStringLiteral("ALTER TABLE ChangeJournal ADD COLUMN Changed TEXT"));
    if (!conn.columnExists(QStringLiteral("ChangeJournal"), kAtColumn))
        conn.exec(QStringLiteral("ALTER TABLE ChangeJournal ADD COLUMN At INTEGER"));
    // Serves the queries that filter on Owner together with Seq > mark.
    conn.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ChangeJournalOwner ON ChangeJournal(Owner, Seq)"));
    // One row per owner, replaced on every heartbeat; ownerAlive reads it for owners on other
    // computers.
    conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ChangeOwners (Owner TEXT PRIMARY KEY, Heartbeat INTEGER)"));
}

// Creates the copy table with only its Seq key, then adds any source column it lacks (compared
// case-insensitively) without a type, so a source table that has gained columns still copies
// fully; columns are never dropped.
void ensureRowsTable(db::Connection &conn, const QString &rowsTable, const QStringList &cols)
{
    conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Seq INTEGER PRIMARY KEY)").arg(quoteIdent(rowsTable)));
    const QStringList have = conn.columnNames(rowsTable);
    for (const QString &c : cols)
        if (!have.contains(c, Qt::CaseInsensitive))
            conn.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(rowsTable), quoteIdent(c)));
}

// The changed columns of an update as the trigger records them: "CostPrice,Retail1Price,".
QString changedColumnsExpression(const QStringList &cols)
{
    // If only CostPrice and Retail1Price differ, the result is 'CostPrice,Retail1Price,'. Readers
    // split it with SkipEmptyParts because of the trailing comma, and IS NOT counts a change from
    // NULL to 5 while treating NULL to NULL as unchanged.
    QStringList parts;
    for (const QString &c : cols)
        parts << QStringLiteral("CASE WHEN old.%1 IS NOT new.%1 THEN %2 ELSE '' END")
                     .arg(quoteIdent(c), quoteText(c + QLatin1Char(',')));
    return QStringLiteral("(") + parts.join(QStringLiteral(" || ")) + QStringLiteral(")");
}

// The update trigger's WHEN condition; with IS NOT, a row rewritten with identical values, NULLs
// included, records nothing.
QString anyColumnChanged(const QStringList &cols)
{
    QStringList parts;
    for (const QString &c : cols)
        parts << QStringLiteral("old.%1 IS NOT new.%1").arg(quoteIdent(c));
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// Whether a recorded list of changed columns names anything beyond `ignored`. An entry of an
// insert or a delete ("*") or of an older journal (empty) always counts.
bool changesBeyond(const QString &changed, const QStringList &ignored)
{
    // With ignored = [CostPrice], "CostPrice," gives false and "CostPrice,Notes," gives true,
    // because Notes is not ignored.
    if (changed.isEmpty() || changed == QLatin1String("*"))
        return true;
    const QStringList cols = changed.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &c : cols)
        if (!ignored.contains(c, Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- owners

QString ChangeScope::processStartTime(qint64 pid)
{
    // Field 22 of /proc/<pid>/stat; the command name in field 2 may hold spaces and brackets, so
    // the fields are counted from the last ')'.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Without /proc, or once the process has gone, this returns an empty string; callers treat
    // that as an unknown start.
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = stat.readAll();
    // The last ')' is used because the command name itself may contain ')'.
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return QString();
    // simplified() collapses the runs of spaces and drops the trailing newline, so split(' ')
    // yields exactly one entry per field.
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    // fields[0] is field 3 (state), so field 22 is fields[19].
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

// The result looks like host:pid:start:hex. The start time lets ownerAlive tell a reused pid
// apart, and the random part keeps two scopes of one process distinct. An unreadable start is
// written as "0", and ownerAlive then skips the start comparison.
QString ChangeScope::makeOwner()
{
    const qint64 pid = ::getpid();
    QString start = processStartTime(pid);
    if (start.isEmpty())
        start = QStringLiteral("0");
    return QStringLiteral("%1:%2:%3:%4")
        .arg(QSysInfo::machineHostName())
        .arg(pid)
        .arg(start)
        .arg(QRandomGenerator::global()->generate64(), 0, 16);
}

// The checks run from the cheapest and surest to the weakest: a scope of this process, then the
// owner's shape, the heartbeat for other hosts, whether the pid exists, and finally the process
// start time.
bool ChangeScope::ownerAlive(db::Connection &conn, const QString &owner)
{
    if (liveOwners().contains(owner))
        return true;
    // "host:pid:start:random"; journals of earlier versions were "host:pid:random".
    const QStringList parts = owner.split(QLatin1Char(':'));
    // Any other number of colon-separated parts counts as a dead owner.
    if (parts.size() != 4 && parts.size() != 3)
        return false;
    // For another host there is no pid to probe: the owner is alive only if its heartbeat row
    // exists and is younger than kStaleHeartbeatSeconds. A missing row gives an invalid or null
    // value, and the owner counts as dead.
    if (parts[0] != QSysInfo::machineHostName()) {
        // Nothing on this computer can tell whether that program still runs; its heartbeat can.
        try {
            const QVariant beat =
                conn.scalar(QStringLiteral("SELECT Heartbeat FROM ChangeOwners WHERE Owner = ?1"), {owner});
            return beat.isValid() && !beat.isNull() && secondsNow() - beat.toLongLong() < kStaleHeartbeatSeconds;
        } catch (const db::DbError &e) {
            qCWarning(korScope) << "heartbeat unreadable:" << e.message();
            return false;
        }
    }
    bool ok = false;
    // An unparsable pid, or one that is zero or negative, counts as dead.
    const qint64 pid = parts[1].toLongLong(&ok);
    // Our own process id without a live scope of ours: an earlier process that had our id.
    if (!ok || pid <= 0 || pid == ::getpid())
        return false;
    // kill with signal 0 only tests whether the process exists; EPERM means it exists but belongs
    // to another user, so it still counts as alive.
    if (!(::kill(pid_t(pid), 0) == 0 || errno == EPERM))
        return false;
    // Owners in the three-part form, or with the "0" start, carry no start time to compare, so a
    // live pid is enough.
    if (parts.size() == 4 && parts[2] != QLatin1String("0")) {
        const QString start = processStartTime(pid);
        // If today's start time cannot be read, the owner is still taken as alive.
        if (!start.isEmpty() && start != parts[2])
            return false;  // the id now belongs to another process
    }
    return true;
}

// ---------------------------------------------------------------- the scope

ChangeScope::ChangeScope(db::Connection &conn, const QStringList &tables) : conn_(conn), tables_(tables)
{
    // The steps run in this order: the journal tables are committed first, then the temp triggers
    // are installed with recording off (Active 0) until begin, and the owner is registered and
    // beats once before the timer takes over.
    owner_ = makeOwner();
    installJournal();
    // Entries of a program that ended are left for the user to keep or undo (findAbandoned).
    installTriggers();
    liveOwners().insert(owner_);
    heartbeat();
    heartbeatTimer_ = std::make_unique<QTimer>();
    heartbeatTimer_->setInterval(kHeartbeatIntervalMs);
    // The callback uses this object, which is why the destructor destroys the timer before
    // anything else.
    heartbeatTimer_->callOnTimeout([this] { heartbeat(); });
    heartbeatTimer_->start();
}

ChangeScope::~ChangeScope()
{
    heartbeatTimer_.reset();
    try {
        // A begin left without commit or rollback is undone back to the outermost mark, so closing
        // a scope never keeps unsaved writes.
        if (!marks_.isEmpty())
            undoAfter(conn_, owner_, marks_.first());
        marks_.clear();
        removeTriggers();
        conn_.exec(QStringLiteral("DELETE FROM ChangeOwners WHERE Owner = ?1"), {owner_});
    } catch (const db::DbError &e) {
        // The journal stays; the next start offers to keep or undo it.
        qCWarning(korScope) << "scope closed with its journal left for recovery:" << e.message();
    }
    // This runs even when cleanup failed. From then on ownerAlive judges this owner dead, even
    // inside this process, because its pid equals ours, so findAbandoned will offer its leftover
    // journal.
    liveOwners().remove(owner_);
}

void ChangeScope::heartbeat()
{
    // The short busy timeout keeps a beat from stalling while another connection holds the file
    // locked; a skipped beat is only logged, and the default timeout is restored below.
    conn_.setBusyTimeout(200);
    try {
        conn_.exec(QStringLiteral("INSERT OR REPLACE INTO ChangeOwners (Owner, Heartbeat) VALUES (?1, ?2)"),
                   {owner_, secondsNow()});
    } catch (const db::DbError &e) {
        qCWarning(korScope) << "heartbeat skipped:" << e.message();
        // logLostSaid_ makes sure the handler runs at most once for the life of this scope.
        if (e.isLogLost() && !logLostSaid_ && logLostHandler_) {
            logLostSaid_ = true;
            logLostHandler_();
        }
    }
    conn_.setBusyTimeout(db::Connection::kDefaultBusyTimeoutMs);
}

void ChangeScope::installJournal()
{
    // All copy tables are created in one transaction; a listed table that does not exist throws
    // before the commit.
    db::Transaction tx(conn_);
    ensureJournal(conn_);
    for (const QString &table : tables_) {
        const QStringList cols = conn_.columnNames(table);
        if (cols.isEmpty())
            throw db::DbError(1, 1, QStringLiteral("no such table: %1").arg(table));
        ensureRowsTable(conn_, oldRowsTable(table), cols);
        ensureRowsTable(conn_, newRowsTable(table), cols);
    }
    tx.commit();
}

void ChangeScope::installTriggers()
{
    // Temp objects belong to this connection only, so only its own writes are recorded and the
    // triggers vanish with the connection. ScopeState is reset to a single row holding this owner,
    // with recording off.
    conn_.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ScopeState (Active INTEGER, Owner TEXT)"));
    conn_.exec(QStringLiteral("DELETE FROM temp.ScopeState"));
    conn_.exec(QStringLiteral("INSERT INTO temp.ScopeState (Active, Owner) VALUES (0, ?1)"), {owner_});
    // The triggers read Active and Owner each time they fire, so setActive switches recording on
    // and off without recreating any trigger.
    const QString active = QStringLiteral("(SELECT Active FROM ScopeState) = 1");
    const QString owner = QStringLiteral("(SELECT Owner FROM ScopeState)");
    for (const QString &table : tables_) {
        const QStringList cols = conn_.columnNames(table);
        QStringList quoted, olds, news;
        for (const QString &c : cols) {
            quoted << quoteIdent(c);
            olds << QStringLiteral("old.") + quoteIdent(c);
            news << QStringLiteral("new.") + quoteIdent(c);
        }
        const QString t = quoteIdent(table);
        const QString list = quoted.join(QStringLiteral(", "));
        const QString name = quoteText(table);
        // last_insert_rowid() is the journal entry's Seq for both rows: each rows table's key is
        // that Seq.
        const QString keepOld = QStringLiteral("INSERT INTO %1 (Seq, %2) VALUES (last_insert_rowid(), %3);")
                                    .arg(quoteIdent(oldRowsTable(table)), list, olds.join(QStringLiteral(", ")));
        const QString keepNew = QStringLiteral("INSERT INTO %1 (Seq, %2) VALUES (last_insert_rowid(), %3);")
                                    .arg(quoteIdent(newRowsTable(table)), list, news.join(QStringLiteral(", ")));
        // An insert keeps no row copy, because undoing it only deletes the row by its key; '*'
        // marks it as changing everything.
        conn_.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 WHEN %3 BEGIN "
                                  "INSERT INTO ChangeJournal (Owner, TableName, Op, RowKey, Changed, At) "
                                  "VALUES (%4, %5, 'I', new.rowid, '*', %6); END")
                       .arg(quoteIdent(QStringLiteral("scope_ins_") + table), t, active, owner, name, kEntryTime));
        // An update that changes nothing is not recorded.
        conn_.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 WHEN %3 AND %4 BEGIN "
                                  "INSERT INTO ChangeJournal (Owner, TableName, Op, RowKey, Changed, At) "
                                  "VALUES (%5, %6, 'U', old.rowid, %7, %8); %9 %10 END")
                       .arg(quoteIdent(QStringLiteral("scope_upd_") + table), t, active, anyColumnChanged(cols), owner,
                            name, changedColumnsExpression(cols), kEntryTime, keepOld, keepNew));
        // A delete keeps only the old row, which undo inserts back under the same rowid.
        conn_.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 WHEN %3 BEGIN "
                                  "INSERT INTO ChangeJournal (Owner, TableName, Op, RowKey, Changed, At) "
                                  "VALUES (%4, %5, 'D', old.rowid, '*', %6); %7 END")
                       .arg(quoteIdent(QStringLiteral("scope_del_") + table), t, active, owner, name, kEntryTime,
                            keepOld));
    }
}

// Drops all three triggers of each table; IF EXISTS tolerates ones that were never created.
void ChangeScope::removeTriggers()
{
    for (const QString &table : tables_)
        for (const char *kind : {"scope_ins_", "scope_upd_", "scope_del_"})
            conn_.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quoteIdent(QLatin1String(kind) + table)));
}

void ChangeScope::setActive(bool active)
{
    // ScopeState holds a single row, so this switches recording for every trigger of the scope.
    conn_.exec(QStringLiteral("UPDATE temp.ScopeState SET Active = ?1"), {active ? 1 : 0});
}

qint64 ChangeScope::currentSeq()
{
    // Gives 0 on an empty journal; the queries take entries with Seq strictly greater than a mark.
    return conn_.scalar(QStringLiteral("SELECT ifnull(max(Seq), 0) FROM ChangeJournal")).toLongLong();
}

void ChangeScope::begin()
{
    // Marks nest: with the journal at Seq 10, begin gives [10]; after 15 more entries, a second
    // begin gives [10, 25].
    marks_.push_back(currentSeq());
    setActive(true);
}

void ChangeScope::commit()
{
    if (marks_.isEmpty())
        return;
    // With marks [10, 25], the first commit only pops to [10] and the entries after 25 stay
    // undoable by an outer rollback; the second commit forgets everything after 10 and stops
    // recording. If forgetAfter throws, the mark stays in place.
    if (marks_.size() == 1) {
        // The mark goes only once the journal is really forgotten: a save that fails leaves
        // every change pending and undoable, and the next save commits it.
        forgetAfter(conn_, owner_, marks_.first());
        setActive(false);
    }
    marks_.pop_back();
}

void ChangeScope::rollback()
{
    if (marks_.isEmpty())
        return;
    const qint64 mark = marks_.last();
    // Recording is off while undoing, so the undo's own writes are not journalled; on failure it
    // resumes and the mark stays, so the rollback can be retried.
    setActive(false);
    try {
        undoAfter(conn_, owner_, mark);
    } catch (...) {
        setActive(true);
        throw;
    }
    marks_.pop_back();
    // Recording stays on only while an outer begin is still open.
    setActive(!marks_.isEmpty());
}

bool ChangeScope::hasChanges()
{
    // Only entries past the innermost mark count, and with no open begin there are none.
    if (marks_.isEmpty())
        return false;
    return conn_.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2"),
                        {owner_, marks_.last()})
               .toLongLong() > 0;
}

void ChangeScope::undoAfter(db::Connection &conn, const QString &owner, qint64 mark)
{
    db::Transaction tx(conn);
    // Newest first, so each row goes back through its changes in reverse order. Each undo
    // statement is prepared once per table, everything runs in one transaction, and the undone
    // entries are forgotten at the end.
    const db::ResultSet entries =
        conn.query(QStringLiteral("SELECT Seq, TableName, Op, RowKey FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2 "
                                  "ORDER BY Seq DESC"),
                   {owner, mark});
    struct TableUndo {
        QStringList cols;
        std::unique_ptr<db::Statement> update, insert, remove;
    };
    QHash<QString, std::shared_ptr<TableUndo>> tables;
    // Built lazily for each table. If the table or its old-row copy table no longer exists, the
    // statements stay null and that table's entries are skipped.
    auto undoFor = [&](const QString &table) -> TableUndo * {
        auto it = tables.find(table);
        if (it != tables.end())
            return it->get();
        auto u = std::make_shared<TableUndo>();
        u->cols = conn.columnNames(table);
        if (!u->cols.isEmpty() && conn.tableExists(oldRowsTable(table))) {
            const QString t = quoteIdent(table);
            const QString oldRows = quoteIdent(oldRowsTable(table));
            const QString newRows = quoteIdent(newRowsTable(table));
            const bool haveNew = conn.tableExists(newRowsTable(table));
            QStringList sets, quoted;
            for (const QString &c : u->cols) {
                const QString q = quoteIdent(c);
                quoted << q;
                // A column goes back only where it still holds what the scope wrote; entries of
                // an older journal without the written row go back whole.
                const QString stillOurs =
                    haveNew ? QStringLiteral("NOT EXISTS (SELECT 1 FROM %2 WHERE Seq = ?1) OR %1 IS (SELECT %1 FROM %2 WHERE Seq = ?1)")
                                  .arg(q, newRows)
                            : QStringLiteral("1");
                // ?1 is the entry's Seq, which finds the row copies, and ?2 is the row's key.
                sets << QStringLiteral("%1 = CASE WHEN %2 THEN (SELECT %1 FROM %3 WHERE Seq = ?1) ELSE %1 END")
                            .arg(q, stillOurs, oldRows);
            }
            const QString list = quoted.join(QStringLiteral(", "));
            u->update = std::make_unique<db::Statement>(
                conn, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?2").arg(t, sets.join(QStringLiteral(", "))));
            // OR IGNORE keeps a row that has since reappeared under the same rowid, rather than
            // failing the whole undo.
            u->insert = std::make_unique<db::Statement>(
                conn, QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) SELECT ?2, %2 FROM %3 WHERE Seq = ?1")
                          .arg(t, list, oldRows));
            u->remove = std::make_unique<db::Statement>(conn, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(t));
        }
        return tables.insert(table, u)->get();
    };
    for (int i = 0; i < entries.rowCount(); ++i) {
        const qint64 seq = entries.at(i, 0).toLongLong();
        const QString table = entries.at(i, 1).toString();
        const QString op = entries.at(i, 2).toString();
        const qint64 key = entries.at(i, 3).toLongLong();
        TableUndo *u = undoFor(table);
        if (!u->update)
            continue;  // the table is gone: nothing to put back
        if (op == QLatin1String("I")) {
            u->remove->bind(1, key).exec();
            u->remove->reset();
        } else if (op == QLatin1String("U")) {
            u->update->bind(1, seq).bind(2, key).exec();
            u->update->reset();
        } else if (op == QLatin1String("D")) {
            u->insert->bind(1, seq).bind(2, key).exec();
            u->insert->reset();
        }
    }
    tables.clear();  // statements finish before the journal rows go
    forgetAfter(conn, owner, mark);
    tx.commit();
}

// The row copies go first because they are picked through the journal's Seq values, which must
// still be present for the subquery to find them.
void ChangeScope::forgetAfter(db::Connection &conn, const QString &owner, qint64 mark)
{
    db::Transaction tx(conn);
    const db::ResultSet journalled = conn.query(
        QStringLiteral("SELECT DISTINCT TableName FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2"), {owner, mark});
    for (int r = 0; r < journalled.rowCount(); ++r) {
        const QString table = journalled.at(r, 0).toString();
        for (const QString &rows : {oldRowsTable(table), newRowsTable(table)})
            if (conn.tableExists(rows))
                conn.exec(
                    QStringLiteral("DELETE FROM %1 WHERE Seq IN (SELECT Seq FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2)")
                        .arg(quoteIdent(rows)),
                    {owner, mark});
    }
    conn.exec(QStringLiteral("DELETE FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2"), {owner, mark});
    tx.commit();
}

AbandonedChanges ChangeScope::findAbandoned(db::Connection &conn)
{
    AbandonedChanges found;
    if (!conn.tableExists(QStringLiteral("ChangeJournal")))
        return found;
    // The owners are ordered so that found.owners comes out in a stable order.
    const db::ResultSet owners = conn.query(QStringLiteral("SELECT DISTINCT Owner FROM ChangeJournal ORDER BY Owner"));
    for (int i = 0; i < owners.rowCount(); ++i) {
        const QString owner = owners.at(i, 0).toString();
        if (!ownerAlive(conn, owner))
            found.owners << owner;
    }
    if (found.owners.isEmpty())
        return found;

    // Each kind counts the items it touched: several edits of one price are one changed price.
    const QString item = QStringLiteral("Item");
    // Older files may lack the At column or the Item copy table with its UserDefined column; NULL
    // then stands in for them, meaning no times and not user-defined.
    const bool haveTimes = conn.columnExists(QStringLiteral("ChangeJournal"), kAtColumn);
    const bool haveOldRows = conn.columnExists(oldRowsTable(item), QStringLiteral("UserDefined"));
    const QString sql =
        QStringLiteral("SELECT j.TableName, j.Op, j.RowKey, ifnull(j.Changed, ''), %1, %2 FROM ChangeJournal j "
                       "WHERE j.Owner = ?1")
            .arg(haveTimes ? QStringLiteral("j.At") : QStringLiteral("NULL"),
                 haveOldRows ? QStringLiteral("(SELECT o.UserDefined FROM %1 o WHERE o.Seq = j.Seq)")
                                   .arg(quoteIdent(oldRowsTable(item)))
                             : QStringLiteral("NULL"));
    static const QStringList kPrices = {QStringLiteral("Price"),        QStringLiteral("CostPrice"),
                                        QStringLiteral("Retail1Price"), QStringLiteral("Retail2Price"),
                                        QStringLiteral("Retail3Price"), QStringLiteral("Retail4Price"),
                                        QStringLiteral("Retail5Price")};
    static const QStringList kPercentages = {QStringLiteral("CostPercent"),    QStringLiteral("Retail1Percent"),
                                             QStringLiteral("Retail2Percent"), QStringLiteral("Retail3Percent"),
                                             QStringLiteral("Retail4Percent"), QStringLiteral("Retail5Percent")};
    static const QStringList kStock = {QStringLiteral("StockOnHand"), QStringLiteral("MinimumStock")};
    static const QString kQuantity = QStringLiteral("NoReqd");
    QSet<QString> prices, percentages, quantities, stock, userProducts, other;
    // A first of 0 means that no entry carried a time.
    qint64 first = 0, last = 0;
    for (const QString &owner : std::as_const(found.owners)) {
        const db::ResultSet rs = conn.query(sql, {owner});
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QString table = rs.at(r, 0).toString();
            const QString op = rs.at(r, 1).toString();
            // Table and key together, as in "Item:42", so several edits of one row are counted
            // once in each set.
            const QString row = table + QLatin1Char(':') + rs.at(r, 2).toString();
            const QString changed = rs.at(r, 3).toString();
            if (!rs.at(r, 4).isNull()) {
                const qint64 at = rs.at(r, 4).toLongLong();
                first = first == 0 ? at : qMin(first, at);
                last = qMax(last, at);
            }
            if (table.compare(item, Qt::CaseInsensitive) != 0 || changed.isEmpty()) {
                other.insert(row);  // a table or an entry this program does not tell apart
                continue;
            }
            // Items are added and removed only in the user-defined products window.
            if (op != QLatin1String("U")) {
                userProducts.insert(row);
                continue;
            }
            // Comes from the row as it was before the update; a NULL there reads as 0, which means
            // not user-defined.
            const bool userDefined = rs.at(r, 5).toLongLong() != 0;
            bool rest = false, price = false, percentage = false;
            for (const QString &c : changed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                // Quantity and stock edits are counted as such even for user-defined items,
                // because only price, percentage and other edits are moved to userProducts below.
                if (c.compare(kQuantity, Qt::CaseInsensitive) == 0)
                    quantities.insert(row);
                else if (kStock.contains(c, Qt::CaseInsensitive))
                    stock.insert(row);
                else if (kPrices.contains(c, Qt::CaseInsensitive))
                    price = true;
                else if (kPercentages.contains(c, Qt::CaseInsensitive))
                    percentage = true;
                else
                    rest = true;
            }
            // An edit of a user-defined item's details or prices is a change of that product.
            if (userDefined && (price || percentage || rest)) {
                userProducts.insert(row);
                continue;
            }
            // One update can count in several kinds: Changed "CostPrice,Retail1Percent," on an
            // ordinary item adds the row both to prices and to percentages.
            if (price)
                prices.insert(row);
            if (percentage)
                percentages.insert(row);
            if (rest)
                other.insert(row);
        }
    }
    found.prices = prices.size();
    found.percentages = percentages.size();
    found.quantities = quantities.size();
    found.stock = stock.size();
    found.userProducts = userProducts.size();
    found.other = other.size();
    // The times are set only when at least one entry carried one; otherwise they stay invalid, and
    // the text says the times were not recorded.
    if (first != 0) {
        found.first = QDateTime::fromSecsSinceEpoch(first);
        found.last = QDateTime::fromSecsSinceEpoch(last);
    }
    return found;
}

// Liveness is checked again here, because an owner may have resumed beating since findAbandoned
// ran. A mark of 0 forgets the owner's whole journal, and its heartbeat row is removed with it.
void ChangeScope::keepAbandoned(db::Connection &conn, const QStringList &owners)
{
    db::Transaction tx(conn);
    for (const QString &owner : owners) {
        if (ownerAlive(conn, owner))
            continue;  // a running program's changes are its own to save or undo
        forgetAfter(conn, owner, 0);
        if (conn.tableExists(QStringLiteral("ChangeOwners")))
            conn.exec(QStringLiteral("DELETE FROM ChangeOwners WHERE Owner = ?1"), {owner});
    }
    tx.commit();
}

int ChangeScope::undoAbandoned(db::Connection &conn, const QStringList &owners)
{
    db::Transaction tx(conn);
    int undone = 0;
    for (const QString &owner : owners) {
        if (ownerAlive(conn, owner))
            continue;
        // The count returned is of journal entries, taken before undoAfter deletes them, so
        // several edits of one row count separately.
        undone += conn.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal WHERE Owner = ?1"), {owner}).toInt();
        undoAfter(conn, owner, 0);
        if (conn.tableExists(QStringLiteral("ChangeOwners")))
            conn.exec(QStringLiteral("DELETE FROM ChangeOwners WHERE Owner = ?1"), {owner});
    }
    tx.commit();
    return undone;
}

// True when any alive owner, this process's own scopes included, has entries that change more than
// ignoredColumns. Each owner's liveness is tested at most once.
bool ChangeScope::runningOwnerHasChanges(db::Connection &conn, const QStringList &ignoredColumns)
{
    if (!conn.tableExists(QStringLiteral("ChangeJournal")))
        return false;
    const db::ResultSet rows =
        conn.query(QStringLiteral("SELECT DISTINCT Owner, ifnull(Changed, '') FROM ChangeJournal"));
    QSet<QString> checked;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString owner = rows.at(r, 0).toString();
        if (!changesBeyond(rows.at(r, 1).toString(), ignoredColumns) || checked.contains(owner))
            continue;
        checked.insert(owner);
        if (ownerAlive(conn, owner))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- the question

QString abandonedChangesCaption() { return QStringLiteral("Unsaved Changes Found"); }

QString abandonedChangesText(const AbandonedChanges &found, const QString &path)
{
    // Pluralises the counts; the user-defined products line gives a bare number instead.
    auto items = [](int n) { return n == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(n); };
    QStringList lines;
    if (found.prices > 0)
        lines << QStringLiteral("Changed prices: %1").arg(items(found.prices));
    if (found.percentages > 0)
        lines << QStringLiteral("Changed percentages: %1").arg(items(found.percentages));
    if (found.quantities > 0)
        lines << QStringLiteral("Changed quantities: %1").arg(items(found.quantities));
    if (found.stock > 0)
        lines << QStringLiteral("Changed stock: %1").arg(items(found.stock));
    if (found.userProducts > 0)
        lines << QStringLiteral("User-defined products added, edited or removed: %1").arg(found.userProducts);
    if (found.other > 0)
        lines << QStringLiteral("Other changes: %1").arg(items(found.other));

    QString when;
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    const QString timeFormat = QStringLiteral("HH:mm");
    if (!found.first.isValid()) {
        when = QStringLiteral("When they were made was not recorded.");
    } else {
        const QDateTime first = found.first.toLocalTime(), last = found.last.toLocalTime();
        const QString firstTime = first.toString(timeFormat), lastTime = last.toString(timeFormat);
        // If the changes ran on one date from 09:15 to 11:40, the second form applies; equal
        // minutes on one date give the third form.
        if (first.date() != last.date())
            when = QStringLiteral("They were made from %1 %2 to %3 %4.")
                       .arg(first.toString(dateFormat), firstTime, last.toString(dateFormat), lastTime);
        else if (firstTime != lastTime)
            when = QStringLiteral("They were made on %1 from %2 to %3.").arg(first.toString(dateFormat), firstTime, lastTime);
        else
            when = QStringLiteral("They were made on %1 at %2.").arg(first.toString(dateFormat), firstTime);
    }

    return QStringLiteral("The price list \"%1\" holds changes that were never saved: the Sales Order Creator that "
                          "made them ended without saving or undoing them.\n\n%2\n\n%3\n\n"
                          "Do you want to undo these changes?\n\n"
                          "Yes undoes them (a value another program has written since stays). No keeps them as "
                          "they are.")
        .arg(QDir::toNativeSeparators(path), lines.join(QLatin1Char('\n')), when);
}

}  // namespace kor
