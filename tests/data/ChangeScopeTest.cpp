// Change scopes: transaction-like units of work that hold no lock between statements.
#include "data/ChangeScope.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QSysInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kor;

namespace {

// Two connections open one fresh database. `conn` is the one a scope records on, and `shared`
// watches and writes alongside it. `before` holds the Item table as created, for comparison after
// undoing.
class ChangeScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("scope.db"));
        kortest::createDatabase(path);
        kortest::openDatabase(conn, path);
        kortest::openDatabase(shared, path);
        before = snapshot();
    }
    // Every value of every Item row, in ItemID order, with "|" after each value and a newline
    // after each row. Two equal snapshots mean the same rows with the same values.
    QString snapshot()
    {
        QString all;
        const db::ResultSet rs = shared.query(QStringLiteral("SELECT * FROM Item ORDER BY ItemID"));
        for (int r = 0; r < rs.rowCount(); ++r) {
            for (const QVariant &v : rs.row(r))
                all += v.toString() + QLatin1Char('|');
            all += QLatin1Char('\n');
        }
        return all;
    }
    // Read through `shared`, so it shows what other connections see, not the scope's own view.
    double price(int id) { return shared.scalar(QStringLiteral("SELECT Price FROM Item WHERE ItemID = ?1"), {id}).toDouble(); }

    kortest::TempFolder dir;
    QString path;
    db::Connection conn;    // the window's private connection
    db::Connection shared;  // everybody else
    QString before;
};

}  // namespace

// The scope makes an update of all rows, two updates of the same row, an insert and a delete.
// Rollback must restore the table exactly, leave no scope open and leave an empty journal.
TEST_F(ChangeScopeTest, RollbackRestoresUpdatesInsertsAndDeletesExactly)
{
    ChangeScope scope(conn);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET NoReqd = 0"));
    conn.exec(QStringLiteral("UPDATE Item SET Price = 9.99, CostPercent = 12.5 WHERE ItemID = 2"));
    conn.exec(QStringLiteral("UPDATE Item SET Price = 1.11 WHERE ItemID = 2"));
    conn.exec(QStringLiteral("INSERT INTO Item (ProductID, ProductCode, Price) VALUES (1, 'NEW1', 3)"));
    conn.exec(QStringLiteral("DELETE FROM Item WHERE ItemID = 5"));
    EXPECT_TRUE(scope.hasChanges());
    // Other connections see the changes at once (nothing is held back).
    EXPECT_DOUBLE_EQ(price(2), 1.11);
    // One rollback undoes both writes to item 2, back to its first value, and removes the inserted
    // row.
    scope.rollback();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(scope.depth(), 0);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
}

// After a commit, the changes stay, hasChanges is false and the journal is empty.
TEST_F(ChangeScopeTest, CommitKeepsTheChangesAndForgetsTheJournal)
{
    ChangeScope scope(conn);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 7 WHERE ItemID = 1"));
    scope.commit();
    EXPECT_FALSE(scope.hasChanges());
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
    // Saving begins a new scope: a later undo goes back to the saved state only.
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 8 WHERE ItemID = 1"));
    scope.rollback();
    // 7 is the committed value. The rollback only reaches back to the begin that followed the
    // commit.
    EXPECT_DOUBLE_EQ(price(1), 7.0);
}

// An inner begin nests inside an open scope. Its rollback undoes only its own statements, and its
// commit hands its changes to the outer scope.
TEST_F(ChangeScopeTest, NestedScopesCommitIntoTheOuterOneOrRollBackAlone)
{
    ChangeScope scope(conn);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 10 WHERE ItemID = 1"));
    scope.begin();  // a window's own unit of work inside the creator's
    conn.exec(QStringLiteral("UPDATE Item SET Price = 20 WHERE ItemID = 1"));
    conn.exec(QStringLiteral("UPDATE Item SET StockOnHand = 4 WHERE ItemID = 3"));
    scope.rollback();  // Cancel in the inner window
    // Item 1 returns to the outer scope's 10, not to its original price, and item 3's stock
    // returns to 0.
    EXPECT_DOUBLE_EQ(price(1), 10.0);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT StockOnHand FROM Item WHERE ItemID = 3")).toInt(), 0);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 30 WHERE ItemID = 2"));
    scope.commit();  // OK in the inner window: still undoable by the outer scope
    // Depth 1 after the inner commit: the outer scope is still open, and its later rollback also
    // undoes item 2's 30.
    EXPECT_EQ(scope.depth(), 1);
    EXPECT_DOUBLE_EQ(price(2), 30.0);
    scope.rollback();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ChangeScopeTest, OtherConnectionsWriteFreelyAndKeepTheirWorkOnRollback)
{
    ChangeScope scope(conn);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 10 WHERE ItemID = 1"));
    // Favourites and saved orders go through the shared connection in the middle of the edits.
    shared.setBusyTimeout(0);
    ASSERT_NO_THROW(shared.exec(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (1, 1)")));
    ASSERT_NO_THROW(shared.exec(QStringLiteral("INSERT INTO [Order] (OrderNo) VALUES ('A1')")));
    conn.exec(QStringLiteral("UPDATE Item SET Price = 11 WHERE ItemID = 1"));
    // A change of another connection on a guarded table is not the scope's to undo.
    shared.exec(QStringLiteral("UPDATE Item SET IDNumber = 'X9' WHERE ItemID = 4"));
    scope.rollback();
    // 0.5 is item 1's price in the fresh database. Both of the scope's writes to it are undone,
    // while the shared connection's rows and ID number stay.
    EXPECT_DOUBLE_EQ(price(1), 0.5);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM Favourites")).toInt(), 1);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM [Order]")).toInt(), 1);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT IDNumber FROM Item WHERE ItemID = 4")).toString(), QStringLiteral("X9"));
}

// Destroying a scope that has begun but not committed rolls its changes back.
TEST_F(ChangeScopeTest, ClosingWithoutCommitRollsBack)
{
    {
        ChangeScope scope(conn);
        scope.begin();
        conn.exec(QStringLiteral("DELETE FROM Item"));
    }
    EXPECT_EQ(snapshot(), before);
    // Without an open scope nothing is recorded.
    conn.exec(QStringLiteral("UPDATE Item SET Price = 3 WHERE ItemID = 1"));
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
}

// A child process opens a scope, changes the file and then waits to be killed.
static pid_t startChildThatEdits(const QString &path, int pipeWrite)
{
    // The child opens its own connection and scope, makes its changes and writes one byte to the
    // pipe. It then pauses until killed, so its scope never closes. The parent gets the child's
    // pid, or -1 if fork failed, which the caller's ASSERT_GT catches.
    const pid_t pid = ::fork();
    if (pid == 0) {
        db::Connection c;
        kortest::openDatabase(c, path);
        ChangeScope scope(c);
        scope.begin();
        c.exec(QStringLiteral("UPDATE Item SET Price = 99, NoReqd = 5"));
        c.exec(QStringLiteral("DELETE FROM Item WHERE ItemID = 6"));
        c.exec(QStringLiteral("INSERT INTO Item (ProductID, ProductCode) VALUES (1, 'CHILD')"));
        const char ok = 'k';
        (void)!::write(pipeWrite, &ok, 1);
        for (;;)
            ::pause();
    }
    return pid;
}

TEST_F(ChangeScopeTest, AScopeLeftOpenByAKilledProgramWaitsForTheUserAndThenUndoesExactly)
{
    // fds[0] is read here and fds[1] is written by the child, so the read below blocks until the
    // child's changes are in.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = startChildThatEdits(path, fds[1]);
    ASSERT_GT(child, 0);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    // The child's uncommitted price is already visible to other connections.
    EXPECT_DOUBLE_EQ(price(1), 99.0);

    // While the other program runs, its journal is left alone.
    {
        // Opening a scope while the child still runs must leave the child's journal and values
        // alone.
        ChangeScope mine(conn);
        EXPECT_DOUBLE_EQ(price(1), 99.0);
    }
    // The owner is alive, so nothing counts as abandoned yet.
    EXPECT_TRUE(ChangeScope::findAbandoned(shared).isEmpty());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ::close(fds[1]);

    // The next scope does not undo them unseen either: the user is asked at the next start.
    const int entries = shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt();
    {
        ChangeScope next(conn);
        next.begin();
        conn.exec(QStringLiteral("UPDATE Item SET Price = 5 WHERE ItemID = 2"));
        // This rollback undoes only this scope's own write to item 2. Item 1 keeps the dead
        // child's 99 until the user is asked.
        next.rollback();
    }
    EXPECT_DOUBLE_EQ(price(1), 99.0);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), entries);

    const AbandonedChanges found = ChangeScope::findAbandoned(shared);
    ASSERT_EQ(found.owners.size(), 1);
    // undoAbandoned returns how many entries it undid, which must equal every entry the child
    // left.
    EXPECT_EQ(ChangeScope::undoAbandoned(shared, found.owners), entries);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
    // After the undo, the table matches the fresh snapshot, the journal is empty and SQLite's
    // integrity check passes.
    EXPECT_EQ(shared.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(ChangeScopeTest, AKilledProgramsChangesAreCountedByKindAndTimedInTheQuestion)
{
    // startedAt and endedAt bracket the dead program's writes, so every entry time must fall
    // between them.
    const qint64 startedAt = QDateTime::currentSecsSinceEpoch();
    kortest::ProgramWithUnsavedChanges died(
        path, {// typed prices of items 1 and 2, item 1 twice
               QStringLiteral("UPDATE Item SET CostPrice = 0.45, Retail1Price = 0.6 WHERE ItemID IN (1, 2)"),
               QStringLiteral("UPDATE Item SET CostPrice = 0.46 WHERE ItemID = 1"),
               // a typed percentage of item 3 (its price follows)
               QStringLiteral("UPDATE Item SET CostPercent = 30, CostPrice = 1.05 WHERE ItemID = 3"),
               // quantities of items 1 and 4
               QStringLiteral("UPDATE Item SET NoReqd = 4 WHERE ItemID IN (1, 4)"),
               // stock control's Update on items 5 and 6
               QStringLiteral("UPDATE Item SET StockOnHand = 77 WHERE ItemID = 5"),
               QStringLiteral("UPDATE Item SET StockOnHand = 88, MinimumStock = 10 WHERE ItemID = 6"),
               // a user-defined product added, then edited
               QStringLiteral("INSERT INTO Item (ProductID, ProductCode, UserDefined, Price) VALUES (1, 'MINE', 1, 3)"),
               QStringLiteral("UPDATE Item SET Price = 4, \"Article&Size\" = 'Mine' WHERE ProductCode = 'MINE'"),
               // an ID number
               QStringLiteral("UPDATE Item SET IDNumber = 'X1' WHERE ItemID = 2")});
    ASSERT_TRUE(died.ready());
    died.kill();
    const qint64 endedAt = QDateTime::currentSecsSinceEpoch();
    // Every entry carries the time it was written.
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal WHERE At IS NULL OR At < ?1 OR At > ?2"),
                            {startedAt, endedAt})
                  .toInt(),
              0);

    // Every entry is set to the later time, and the entry with the lowest Seq to the earlier one.
    // The question's range is then known: 14:05 to 14:22:40, shown to the minute as "14:05 to
    // 14:22".
    const qint64 first = QDateTime(QDate(2024, 5, 3), QTime(14, 5), QTimeZone::utc()).toSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(2024, 5, 3), QTime(14, 22, 40), QTimeZone::utc()).toSecsSinceEpoch();
    shared.exec(QStringLiteral("UPDATE ChangeJournal SET At = ?1"), {last});
    shared.exec(QStringLiteral("UPDATE ChangeJournal SET At = ?1 WHERE Seq = (SELECT min(Seq) FROM ChangeJournal)"),
                {first});

    const AbandonedChanges found = ChangeScope::findAbandoned(shared);
    // Counts are of items, not statements: item 1, changed twice in price, counts once there. Item
    // 1 also appears in quantities, so an item is counted under each kind it was changed in.
    EXPECT_EQ(found.prices, 3);
    EXPECT_EQ(found.percentages, 1);
    EXPECT_EQ(found.quantities, 2);
    EXPECT_EQ(found.stock, 2);
    EXPECT_EQ(found.userProducts, 1);
    EXPECT_EQ(found.other, 1);
    // Each part is looked for on its own. A count of 1 uses the singular "item".
    const QString text = abandonedChangesText(found, path);
    for (const char *part : {"Changed prices: 3 items\n", "Changed percentages: 1 item\n", "Changed quantities: 2 items\n",
                             "Changed stock: 2 items\n", "User-defined products added, edited or removed: 1\n",
                             "Other changes: 1 item\n", "They were made on 2024-05-03 from 14:05 to 14:22.",
                             "Do you want to undo these changes?"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(path));
}

// Keeping a dead program's changes drops its journal and leaves its values. A program that is
// still running keeps its own entries.
TEST_F(ChangeScopeTest, KeepingAnEndedProgramsChangesForgetsItsJournalAndLeavesTheValues)
{
    kortest::ProgramWithUnsavedChanges died(path, {QStringLiteral("UPDATE Item SET StockOnHand = 77 WHERE ItemID = 5"),
                                                   QStringLiteral("UPDATE Item SET Price = 3 WHERE ItemID = 1")});
    ASSERT_TRUE(died.ready());
    // `running` keeps its one entry open while `died` is killed, so only one owner is abandoned.
    kortest::ProgramWithUnsavedChanges running(path, {QStringLiteral("UPDATE Item SET Price = 4 WHERE ItemID = 2")});
    ASSERT_TRUE(running.ready());
    died.kill();
    const AbandonedChanges found = ChangeScope::findAbandoned(shared);
    ASSERT_EQ(found.owners.size(), 1);
    ChangeScope::keepAbandoned(shared, found.owners);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT StockOnHand FROM Item WHERE ItemID = 5")).toInt(), 77);
    EXPECT_DOUBLE_EQ(price(1), 3.0);
    // The running program's entries are its own: still there, still undoable by it.
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 1);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal_Item")).toInt(), 1);
    EXPECT_TRUE(ChangeScope::findAbandoned(shared).isEmpty());
    EXPECT_TRUE(ChangeScope::runningOwnerHasChanges(shared));
}

// A journal made without the At column is still offered, counted, and described as untimed. A
// later scope gives the journal its time column without dropping the old entry.
TEST_F(ChangeScopeTest, AJournalOfAnEarlierVersionWithoutTimesIsOfferedAndGetsItsTimeColumnOnTheNextScope)
{
    // The journal as an earlier version wrote it: no entry times.
    shared.exec(QStringLiteral("CREATE TABLE ChangeJournal (Seq INTEGER PRIMARY KEY AUTOINCREMENT, Owner TEXT, "
                               "TableName TEXT, Op TEXT, RowKey INTEGER, Changed TEXT)"));
    shared.exec(QStringLiteral("INSERT INTO ChangeJournal (Owner, TableName, Op, RowKey, Changed) "
                               "VALUES ('far-away-host:1:2:abc', 'Item', 'U', 1, 'NoReqd,')"));
    AbandonedChanges found = ChangeScope::findAbandoned(shared);
    EXPECT_EQ(found.quantities, 1);
    // With no times recorded, `first` stays invalid, and the text says when the changes were made
    // is unknown.
    EXPECT_FALSE(found.first.isValid());
    EXPECT_TRUE(abandonedChangesText(found, path).contains(QLatin1String("When they were made was not recorded.")));
    {
        ChangeScope scope(conn);
        scope.begin();
        conn.exec(QStringLiteral("UPDATE Item SET Price = 7 WHERE ItemID = 3"));
        // Only the new entry has a time. The old one stays NULL, so the count is 1, not 2.
        EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal WHERE At IS NOT NULL")).toInt(), 1);
    }
    // The old entry is still there to be offered.
    found = ChangeScope::findAbandoned(shared);
    EXPECT_EQ(found.owners, QStringList{QStringLiteral("far-away-host:1:2:abc")});
    EXPECT_EQ(found.quantities, 1);
}

// ---- Other writers, failures and owners ----------------------------------------------------

TEST_F(ChangeScopeTest, UndoLeavesStandingWhatAnotherProgramWroteSince)
{
    // Rollback puts back only the values the file still holds as the scope wrote them. Where
    // another connection wrote a column since, that value stands.
    ChangeScope scope(conn);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET CostPrice = 5.55, CostPercent = 44 WHERE ItemID = 1"));
    conn.exec(QStringLiteral("UPDATE Item SET CostPrice = 6.66 WHERE ItemID = 2"));
    // A discount upload and a catalogue update write over some of the same columns meanwhile.
    shared.exec(QStringLiteral("UPDATE Item SET CostPercent = 12.5 WHERE ItemID = 1"));
    shared.exec(QStringLiteral("UPDATE Item SET Price = 3.21, CostPrice = 2.89 WHERE ItemID = 2"));
    scope.rollback();
    // Where the file still holds what the scope wrote, the old value comes back; the other
    // programs' values stand.
    const db::ResultSet r = shared.query(QStringLiteral("SELECT ItemID, CostPrice, CostPercent, Price FROM Item "
                                                        "WHERE ItemID IN (1, 2) ORDER BY ItemID"));
    // A second fresh database gives item 1's original values to compare against.
    const db::ResultSet b = [&] {
        db::Connection fresh;
        const QString copy = dir.file(QStringLiteral("before.db"));
        kortest::createDatabase(copy);
        kortest::openDatabase(fresh, copy);
        return fresh.query(QStringLiteral("SELECT ItemID, CostPrice, CostPercent, Price FROM Item WHERE ItemID IN (1, 2) "
                                          "ORDER BY ItemID"));
    }();
    // Item 1's cost goes back to the fresh value, while its percentage keeps the shared write.
    // Each column is judged on its own.
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), b.at(0, 1).toDouble());  // item 1 cost: back
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), 12.5);                   // item 1 discount: the upload's
    EXPECT_DOUBLE_EQ(r.at(1, 1).toDouble(), 2.89);                   // item 2 cost: the update's
    EXPECT_DOUBLE_EQ(r.at(1, 3).toDouble(), 3.21);
}

// Entries are undone newest first. 30 goes back to 20, the value before the scope's second write.
// The first write's 10 is no longer in the file, so 20 stands.
TEST_F(ChangeScopeTest, AChangeOverwrittenAndThenWrittenAgainByTheScopeStillGoesBack)
{
    ChangeScope scope(conn);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 10 WHERE ItemID = 1"));
    shared.exec(QStringLiteral("UPDATE Item SET Price = 20 WHERE ItemID = 1"));
    conn.exec(QStringLiteral("UPDATE Item SET Price = 30 WHERE ItemID = 1"));
    scope.rollback();
    // Newest first: 30 -> 20 (what was there before the scope's second write), then the first
    // write no longer holds, so 20 stands.
    EXPECT_DOUBLE_EQ(price(1), 20.0);
}

// A commit that meets another connection's write lock throws a busy error and keeps the scope open
// with its changes. Once the lock is released, the same commit succeeds.
TEST_F(ChangeScopeTest, ASaveThatFindsTheFileBusyKeepsTheChangesPendingAndTheNextSaveStoresThem)
{
    {
        ChangeScope scope(conn);
        scope.begin();
        conn.exec(QStringLiteral("UPDATE Item SET Price = 7 WHERE ItemID = 1"));
        // A 50 ms busy timeout makes the commit give up quickly while `shared` holds the write
        // lock from BEGIN IMMEDIATE.
        conn.setBusyTimeout(50);
        shared.exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            scope.commit();
            ADD_FAILURE() << "the save went through a held write lock";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.isBusy());
        }
        EXPECT_EQ(scope.depth(), 1);
        EXPECT_TRUE(scope.hasChanges());
        shared.exec(QStringLiteral("ROLLBACK"));
        scope.commit();
        EXPECT_EQ(scope.depth(), 0);
        // A new scope begins after the save, as the window does. Closing it undoes nothing,
        // because nothing was written since.
        scope.begin();
    }  // closing rolls back only what came after the save
    EXPECT_DOUBLE_EQ(price(1), 7.0);
    // Opening a new scope leaves the saved 7 in place.
    ChangeScope next(conn);  // the next opening finds nothing to revert
    EXPECT_DOUBLE_EQ(price(1), 7.0);
}

// A rollback that meets the lock throws and keeps the scope at depth 1. Writes made afterwards are
// still recorded, and the next rollback undoes them all.
TEST_F(ChangeScopeTest, AnUndoThatFindsTheFileBusyKeepsTheChangesUndoable)
{
    ChangeScope scope(conn);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 7 WHERE ItemID = 1"));
    conn.setBusyTimeout(50);
    shared.exec(QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_THROW(scope.rollback(), db::DbError);
    shared.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(scope.depth(), 1);
    conn.exec(QStringLiteral("UPDATE Item SET Price = 8 WHERE ItemID = 1"));  // still recorded
    scope.rollback();
    EXPECT_EQ(snapshot(), before);
}

// Journals whose owner is decided by the process id's start time or by the heartbeat.
class AbandonedJournalTest : public ChangeScopeTest {
protected:
    // Leaves a journal with a price change of item 1 under `owner`, as a program that wrote it
    // would have.
    void leaveJournal(const QString &owner)
    {
        {
            // The owner is renamed before commit, so the entries are no longer this scope's. The
            // commit leaves them as an abandoned program's journal.
            ChangeScope scope(conn);
            scope.begin();
            conn.exec(QStringLiteral("UPDATE Item SET Price = 99 WHERE ItemID = 1"));
            shared.exec(QStringLiteral("UPDATE ChangeJournal SET Owner = ?1"), {owner});
            scope.commit();  // forgets nothing: the entries are no longer its own
        }
        ASSERT_DOUBLE_EQ(price(1), 99.0);
    }
    // INSERT OR REPLACE keeps one heartbeat row per owner, dated `secondsAgo` before now.
    void heartbeat(const QString &owner, qint64 secondsAgo)
    {
        shared.exec(QStringLiteral("INSERT OR REPLACE INTO ChangeOwners (Owner, Heartbeat) VALUES (?1, ?2)"),
                    {owner, QDateTime::currentSecsSinceEpoch() - secondsAgo});
    }
    // Recovers through a connection of its own, as a new start of the program would. It returns
    // how many entries were undone.
    int recover()
    {
        db::Connection c;
        kortest::openDatabase(c, path);
        return ChangeScope::undoAbandoned(c, ChangeScope::findAbandoned(c).owners);
    }
};

TEST_F(AbandonedJournalTest, AProcessIdNowHeldByAnotherProcessDoesNotKeepAJournalAlive)
{
    // The parent process is alive for the whole test, so its pid and start time name a running
    // program.
    const qint64 parent = ::getppid();
    const QString start = ChangeScope::processStartTime(parent);
    // An empty start time would leave the owner unrecognisable, so the test stops there.
    ASSERT_FALSE(start.isEmpty());
    const QString host = QSysInfo::machineHostName();

    // The same id and start time: that program still runs.
    leaveJournal(QStringLiteral("%1:%2:%3:abc").arg(host).arg(parent).arg(start));
    // Same host, pid and start time, so the owner counts as running and nothing is undone.
    EXPECT_EQ(recover(), 0);
    EXPECT_DOUBLE_EQ(price(1), 99.0);

    // The id was handed to another process that started at another time.
    shared.exec(QStringLiteral("UPDATE ChangeJournal SET Owner = ?1"),
                {QStringLiteral("%1:%2:%3:abc").arg(host).arg(parent).arg(start.toLongLong() + 1)});
    // The start time differs by one, so the pid belongs to another process. The single entry is
    // undone.
    EXPECT_EQ(recover(), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AbandonedJournalTest, AJournalFromAnotherComputerLivesAsLongAsItsHeartbeatIsFresh)
{
    const QString owner = QStringLiteral("far-away-host:4242:777:abc");
    leaveJournal(owner);
    // A heartbeat 30 seconds old keeps the journal alive.
    heartbeat(owner, 30);
    EXPECT_EQ(recover(), 0);
    EXPECT_DOUBLE_EQ(price(1), 99.0);

    // 60 seconds past the stale limit, the journal is undone and the owner's heartbeat row is
    // removed.
    heartbeat(owner, ChangeScope::kStaleHeartbeatSeconds + 60);
    EXPECT_EQ(recover(), 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeOwners WHERE Owner = ?1"), {owner}).toInt(), 0);
}

TEST_F(AbandonedJournalTest, AJournalFromAnotherComputerWithoutHeartbeatIsAbandoned)
{
    leaveJournal(QStringLiteral("far-away-host:4242:777:abc"));
    // An owner on another host with no heartbeat row is treated as abandoned at once.
    EXPECT_EQ(recover(), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ChangeScopeTest, ARunningProgramsQuantitiesAloneAreNotPriceChanges)
{
    kortest::ProgramWithUnsavedChanges quantities(path, {QStringLiteral("UPDATE Item SET NoReqd = 3 WHERE ItemID = 1")});
    ASSERT_TRUE(quantities.ready());
    // With NoReqd passed as the column to disregard, a running owner whose only change is to
    // NoReqd does not count as having changes. Without that column passed, it does.
    EXPECT_FALSE(ChangeScope::runningOwnerHasChanges(shared, {QStringLiteral("NoReqd")}));
    EXPECT_TRUE(ChangeScope::runningOwnerHasChanges(shared));

    kortest::ProgramWithUnsavedChanges prices(path, {QStringLiteral("UPDATE Item SET CostPrice = 1 WHERE ItemID = 2")});
    ASSERT_TRUE(prices.ready());
    EXPECT_TRUE(ChangeScope::runningOwnerHasChanges(shared, {QStringLiteral("NoReqd")}));
    prices.kill();
    // Once `prices` is killed, it no longer counts as running, and quantities alone are again not
    // enough.
    EXPECT_FALSE(ChangeScope::runningOwnerHasChanges(shared, {QStringLiteral("NoReqd")}));
}

// An inner Transaction becomes a savepoint. An exception leaving its block undoes only the
// savepoint's work, and an uncommitted outer Transaction rolls back when destroyed.
TEST(TransactionTest, NestedTransactionsAreSavepointsAndAThrowRollsBackOnlyTheirOwnWork)
{
    kortest::TempFolder dir;
    const QString path = dir.file(QStringLiteral("tx.db"));
    kortest::createDatabase(path);
    db::Connection c;
    kortest::openDatabase(c, path);
    auto priceOf = [&](int id) {
        return c.scalar(QStringLiteral("SELECT Price FROM Item WHERE ItemID = ?1"), {id}).toDouble();
    };
    {
        db::Transaction outer(c);
        c.exec(QStringLiteral("UPDATE Item SET Price = 1 WHERE ItemID = 1"));
        try {
            db::Transaction inner(c);
            EXPECT_TRUE(inner.isNested());
            c.exec(QStringLiteral("UPDATE Item SET Price = 2 WHERE ItemID = 2"));
            throw std::runtime_error("stop");
        } catch (const std::runtime_error &e) {
            // The exception passes through unchanged. The inner Transaction's destructor rolled
            // back its savepoint on the way out.
            EXPECT_STREQ(e.what(), "stop");  // the inner savepoint rolled back on the way out
        }
        // The outer transaction is still open after the inner one unwound.
        EXPECT_TRUE(c.inTransaction());
        {
            db::Transaction inner(c);
            c.exec(QStringLiteral("UPDATE Item SET Price = 3 WHERE ItemID = 3"));
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_DOUBLE_EQ(priceOf(1), 1.0);
    // Item 2's write was undone with the inner savepoint.
    EXPECT_NE(priceOf(2), 2.0);
    EXPECT_DOUBLE_EQ(priceOf(3), 3.0);
    {
        db::Transaction t(c);
        c.exec(QStringLiteral("UPDATE Item SET Price = 4 WHERE ItemID = 1"));
    }  // no commit: rolled back
    // The uncommitted change is gone, and no transaction remains open.
    EXPECT_DOUBLE_EQ(priceOf(1), 1.0);
    EXPECT_FALSE(c.inTransaction());
}
