// Change scopes: transaction-like units of work that hold no lock between statements.
#include "ChangeScope.h"
#include "Database.h"
#include "DbFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kor;

namespace {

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
    double price(int id) { return shared.scalar(QStringLiteral("SELECT Price FROM Item WHERE ItemID = ?1"), {id}).toDouble(); }

    kortest::TempFolder dir;
    QString path;
    db::Connection conn;    // the window's private connection
    db::Connection shared;  // everybody else
    QString before;
};

}  // namespace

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
    scope.rollback();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(scope.depth(), 0);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
}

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
    EXPECT_DOUBLE_EQ(price(1), 7.0);
}

TEST_F(ChangeScopeTest, NestedScopesCommitIntoTheOuterOneOrRollBackAlone)
{
    ChangeScope scope(conn);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 10 WHERE ItemID = 1"));
    scope.begin();  // a window's own unit of work inside the creator's
    conn.exec(QStringLiteral("UPDATE Item SET Price = 20 WHERE ItemID = 1"));
    conn.exec(QStringLiteral("UPDATE Item SET StockOnHand = 4 WHERE ItemID = 3"));
    scope.rollback();  // Cancel in the inner window
    EXPECT_DOUBLE_EQ(price(1), 10.0);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT StockOnHand FROM Item WHERE ItemID = 3")).toInt(), 0);
    scope.begin();
    conn.exec(QStringLiteral("UPDATE Item SET Price = 30 WHERE ItemID = 2"));
    scope.commit();  // OK in the inner window: still undoable by the outer scope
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
    EXPECT_DOUBLE_EQ(price(1), 0.5);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM Favourites")).toInt(), 1);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT count(*) FROM [Order]")).toInt(), 1);
    EXPECT_EQ(shared.scalar(QStringLiteral("SELECT IDNumber FROM Item WHERE ItemID = 4")).toString(), QStringLiteral("X9"));
}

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

TEST_F(ChangeScopeTest, AScopeLeftOpenByAKilledProgramIsRolledBackByTheNextOne)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = startChildThatEdits(path, fds[1]);
    ASSERT_GT(child, 0);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    EXPECT_DOUBLE_EQ(price(1), 99.0);

    // While the other program runs, its journal is left alone.
    {
        ChangeScope mine(conn);
        EXPECT_DOUBLE_EQ(price(1), 99.0);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ::close(fds[1]);

    ChangeScope recovered(conn);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(shared.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}
