#include "ChangeScope.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace kor {

namespace {

QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace('"', QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString shadowTable(const QString &table) { return QStringLiteral("ChangeJournal_") + table; }

QSet<QString> &liveOwners()
{
    static QSet<QString> owners;
    return owners;
}

// Owners are "host:pid:random".
bool ownerAlive(const QString &owner)
{
    if (liveOwners().contains(owner))
        return true;
    const QStringList parts = owner.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0] != QSysInfo::machineHostName())
        return false;  // an owner from another machine cannot be checked: treat as abandoned
    bool ok = false;
    const pid_t pid = static_cast<pid_t>(parts[1].toLongLong(&ok));
    if (!ok || pid <= 0 || pid == ::getpid())
        return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

void ensureJournal(db::Connection &conn)
{
    conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ChangeJournal (Seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                             "Owner TEXT, TableName TEXT, Op TEXT, RowKey INTEGER)"));
    conn.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ChangeJournalOwner ON ChangeJournal(Owner, Seq)"));
}

}  // namespace

ChangeScope::ChangeScope(db::Connection &conn, const QStringList &tables) : conn_(conn), tables_(tables)
{
    owner_ = QStringLiteral("%1:%2:%3")
                 .arg(QSysInfo::machineHostName())
                 .arg(::getpid())
                 .arg(QRandomGenerator::global()->generate64(), 0, 16);
    installJournal();
    recoverAbandoned(conn_);
    installTriggers();
    liveOwners().insert(owner_);
}

ChangeScope::~ChangeScope()
{
    try {
        if (!marks_.isEmpty())
            undoAfter(conn_, owner_, marks_.first());
        marks_.clear();
        removeTriggers();
    } catch (const db::DbError &) {
        // The journal stays; the next scope on this file rolls it back.
    }
    liveOwners().remove(owner_);
}

void ChangeScope::installJournal()
{
    db::Transaction tx(conn_);
    ensureJournal(conn_);
    for (const QString &table : tables_) {
        const QStringList cols = conn_.columnNames(table);
        if (cols.isEmpty())
            throw db::DbError(1, 1, QStringLiteral("no such table: %1").arg(table));
        const QString shadow = shadowTable(table);
        conn_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Seq INTEGER PRIMARY KEY)").arg(quoteIdent(shadow)));
        const QStringList have = conn_.columnNames(shadow);
        for (const QString &c : cols)
            if (!have.contains(c, Qt::CaseInsensitive))
                conn_.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(shadow), quoteIdent(c)));
    }
    tx.commit();
}

void ChangeScope::installTriggers()
{
    conn_.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ScopeState (Active INTEGER, Owner TEXT)"));
    conn_.exec(QStringLiteral("DELETE FROM temp.ScopeState"));
    conn_.exec(QStringLiteral("INSERT INTO temp.ScopeState (Active, Owner) VALUES (0, ?1)"), {owner_});
    const QString active = QStringLiteral("(SELECT Active FROM ScopeState) = 1");
    const QString owner = QStringLiteral("(SELECT Owner FROM ScopeState)");
    for (const QString &table : tables_) {
        const QStringList cols = conn_.columnNames(table);
        QStringList quoted, olds;
        for (const QString &c : cols) {
            quoted << quoteIdent(c);
            olds << QStringLiteral("old.") + quoteIdent(c);
        }
        const QString t = quoteIdent(table);
        const QString shadow = quoteIdent(shadowTable(table));
        // The table name goes in as a literal of identifier characters checked above.
        const QString name = QStringLiteral("'") + QString(table).replace('\'', QStringLiteral("''")) + QStringLiteral("'");
        const QString keepOld = QStringLiteral("INSERT INTO %1 (Seq, %2) VALUES (last_insert_rowid(), %3);")
                                    .arg(shadow, quoted.join(QStringLiteral(", ")), olds.join(QStringLiteral(", ")));
        conn_.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 WHEN %3 BEGIN "
                                  "INSERT INTO ChangeJournal (Owner, TableName, Op, RowKey) VALUES (%4, %5, 'I', new.rowid); END")
                       .arg(quoteIdent(QStringLiteral("scope_ins_") + table), t, active, owner, name));
        conn_.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 WHEN %3 BEGIN "
                                  "INSERT INTO ChangeJournal (Owner, TableName, Op, RowKey) VALUES (%4, %5, 'U', old.rowid); %6 END")
                       .arg(quoteIdent(QStringLiteral("scope_upd_") + table), t, active, owner, name, keepOld));
        conn_.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 WHEN %3 BEGIN "
                                  "INSERT INTO ChangeJournal (Owner, TableName, Op, RowKey) VALUES (%4, %5, 'D', old.rowid); %6 END")
                       .arg(quoteIdent(QStringLiteral("scope_del_") + table), t, active, owner, name, keepOld));
    }
}

void ChangeScope::removeTriggers()
{
    for (const QString &table : tables_)
        for (const char *kind : {"scope_ins_", "scope_upd_", "scope_del_"})
            conn_.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quoteIdent(QLatin1String(kind) + table)));
}

void ChangeScope::setActive(bool active)
{
    conn_.exec(QStringLiteral("UPDATE temp.ScopeState SET Active = ?1"), {active ? 1 : 0});
}

qint64 ChangeScope::currentSeq()
{
    return conn_.scalar(QStringLiteral("SELECT ifnull(max(Seq), 0) FROM ChangeJournal")).toLongLong();
}

void ChangeScope::begin()
{
    marks_.push_back(currentSeq());
    setActive(true);
}

void ChangeScope::commit()
{
    if (marks_.isEmpty())
        return;
    const qint64 mark = marks_.takeLast();
    if (marks_.isEmpty()) {
        db::Transaction tx(conn_);
        for (const QString &table : tables_)
            conn_.exec(QStringLiteral("DELETE FROM %1 WHERE Seq IN (SELECT Seq FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2)")
                           .arg(quoteIdent(shadowTable(table))),
                       {owner_, mark});
        conn_.exec(QStringLiteral("DELETE FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2"), {owner_, mark});
        tx.commit();
        setActive(false);
    }
}

void ChangeScope::rollback()
{
    if (marks_.isEmpty())
        return;
    const qint64 mark = marks_.last();
    setActive(false);
    try {
        undoAfter(conn_, owner_, mark);
    } catch (...) {
        setActive(true);
        throw;
    }
    marks_.pop_back();
    setActive(!marks_.isEmpty());
}

bool ChangeScope::hasChanges()
{
    if (marks_.isEmpty())
        return false;
    return conn_.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2"),
                        {owner_, marks_.last()})
               .toLongLong() > 0;
}

void ChangeScope::undoAfter(db::Connection &conn, const QString &owner, qint64 mark)
{
    db::Transaction tx(conn);
    const db::ResultSet entries =
        conn.query(QStringLiteral("SELECT Seq, TableName, Op, RowKey FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2 "
                                  "ORDER BY Seq DESC"),
                   {owner, mark});
    QHash<QString, QStringList> columns;
    QSet<QString> touched;
    for (int i = 0; i < entries.rowCount(); ++i) {
        const qint64 seq = entries.at(i, 0).toLongLong();
        const QString table = entries.at(i, 1).toString();
        const QString op = entries.at(i, 2).toString();
        const qint64 key = entries.at(i, 3).toLongLong();
        if (!columns.contains(table))
            columns.insert(table, conn.columnNames(table));
        const QStringList &cols = columns[table];
        if (cols.isEmpty())
            continue;
        touched.insert(table);
        const QString t = quoteIdent(table);
        const QString shadow = quoteIdent(shadowTable(table));
        if (op == QLatin1String("I")) {
            conn.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(t), {key});
        } else if (op == QLatin1String("U")) {
            QStringList sets;
            for (const QString &c : cols)
                sets << QStringLiteral("%1 = (SELECT %1 FROM %2 WHERE Seq = ?1)").arg(quoteIdent(c), shadow);
            conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?2").arg(t, sets.join(QStringLiteral(", "))),
                      {seq, key});
        } else if (op == QLatin1String("D")) {
            QStringList quoted;
            for (const QString &c : cols)
                quoted << quoteIdent(c);
            const QString list = quoted.join(QStringLiteral(", "));
            conn.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) SELECT ?2, %2 FROM %3 WHERE Seq = ?1")
                          .arg(t, list, shadow),
                      {seq, key});
        }
    }
    for (const QString &table : columns.keys())
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE Seq IN (SELECT Seq FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2)")
                      .arg(quoteIdent(shadowTable(table))),
                  {owner, mark});
    conn.exec(QStringLiteral("DELETE FROM ChangeJournal WHERE Owner = ?1 AND Seq > ?2"), {owner, mark});
    tx.commit();
}

int ChangeScope::recoverAbandoned(db::Connection &conn)
{
    if (!conn.tableExists(QStringLiteral("ChangeJournal")))
        return 0;
    const db::ResultSet owners = conn.query(QStringLiteral("SELECT Owner, count(*) FROM ChangeJournal GROUP BY Owner"));
    int undone = 0;
    for (int i = 0; i < owners.rowCount(); ++i) {
        const QString owner = owners.at(i, 0).toString();
        if (ownerAlive(owner))
            continue;
        undoAfter(conn, owner, 0);
        undone += owners.at(i, 1).toInt();
    }
    return undone;
}

}  // namespace kor
