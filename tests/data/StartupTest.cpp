// Finding, cleaning up and opening the price-list database at start-up.
#include "data/Database.h"
#include "data/PriceListLock.h"
#include "data/Upgrade.h"
#include "DbFixture.h"
#include "FifoTrap.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kor;

namespace {

// Answers the start-up dialogs from a script and records what was shown.
class ScriptedUi : public StartupUi {
public:
    std::optional<QString> answer;  // what the file dialog returns
    int dialogs = 0;
    QStringList messages;
    QStringList captions;
    int cleanUps = 0;

    std::optional<QString> chooseDatabaseFile(const QString &title, const QString &filter,
                                              const QString &) override
    {
        ++dialogs;
        lastTitle = title;
        lastFilter = filter;
        return answer;
    }
    void showMessage(const QString &caption, const QString &text, bool) override
    {
        captions << caption;
        messages << text;
    }
    bool askYesNo(const QString &caption, const QString &text) override
    {
        questionCaptions << caption;
        questions << text;
        return yes;
    }
    void beginCleanUp() override { ++cleanUps; }
    QString lastTitle, lastFilter;
    bool yes = false;  // the answer to a question
    QStringList questions, questionCaptions;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramFolder(dir.path());
        sharedConnection().close();
        db = dir.file(QStringLiteral("KorList.db"));
        kortest::createDatabase(db);
    }
    void TearDown() override
    {
        CloseDatabase();
        setProgramFolder(QString());
    }
    void writeLocation(const QByteArray &content)
    {
        QFile f(locationFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    kortest::TempFolder dir;
    QString db;
};

}  // namespace

TEST_F(StartupTest, FirstStartAsksEvenWhenTheDatabaseIsBesideTheProgramAndRemembersTheChoice)
{
    ScriptedUi ui;
    ui.answer = db;
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    EXPECT_EQ(ui.dialogs, 1);
    EXPECT_EQ(ui.lastTitle, QStringLiteral("Find the location of Price List database"));
    EXPECT_TRUE(ui.lastFilter.contains(QStringLiteral("KorList.db")));
    EXPECT_EQ(kortest::readTextFile(locationFilePath()), db + QStringLiteral("\r\n"));
    EXPECT_TRUE(sharedConnection().isOpen());

    sharedConnection().close();
    ScriptedUi again;
    ASSERT_EQ(OpenDatabase(again), OpenOutcome::Opened);
    EXPECT_EQ(again.dialogs, 0);
    EXPECT_TRUE(again.messages.isEmpty());
}

TEST_F(StartupTest, FirstStartCancelledEndsWithoutAMessage)
{
    ScriptedUi ui;
    EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Cancelled);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(locationFilePath()));
}

TEST_F(StartupTest, AnEmptyOrWrongLocationAsksAgainAndFallsBackToTheDefaultFile)
{
    for (const QByteArray &content : {QByteArray(), QByteArray("\r\n"), QByteArray("\x01\x02garbage\xff\r\nmore"),
                                      QByteArray("/nowhere/KorList.db\r\n")}) {
        sharedConnection().close();
        writeLocation(content);
        ScriptedUi ui;  // the dialog is cancelled
        ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened) << content.constData();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Price List database is not found in the location:\n\"")));
        EXPECT_TRUE(ui.messages[0].endsWith(QStringLiteral("\"\n\nPlease select the database location...")));
        EXPECT_EQ(ui.captions[0], QStringLiteral("Korvo Timber Connectors Price List"));
        EXPECT_EQ(databasePath(), defaultDatabaseFile());
        // The location file is left as it was.
        QFile f(locationFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), content);
    }
}

TEST_F(StartupTest, AnEmptyLocationShowsEmptyQuotes)
{
    writeLocation("\r\n");
    ScriptedUi ui;
    ui.answer = db;
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("location:\n\"\"\n")));
    EXPECT_EQ(kortest::readTextFile(locationFilePath()), db + QStringLiteral("\r\n"));
}

static QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

static void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Gives up root's rights (root reads and writes any file) for the life of the object, so that the
// modes of files count as they do for a user; the test's folder is opened to that user meanwhile.
// Nothing when the test does not run as root.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(const QString &folder) : folder_(QFile::encodeName(folder))
    {
        if (::geteuid() != 0)
            return;
        ::chmod(folder_.constData(), 0777);
        dropped_ = ::setresuid(65534, 65534, 0) == 0;
        EXPECT_TRUE(dropped_) << "root's rights were not given up";
    }
    ~AsOrdinaryUser()
    {
        if (dropped_) {
            EXPECT_EQ(::setresuid(0, 0, 0), 0);
        }
        if (::geteuid() == 0)
            ::chmod(folder_.constData(), 0700);
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    QByteArray folder_;
    bool dropped_ = false;
};

// Each file is refused with one plain sentence naming it, and left byte for byte as it was, with no
// log files beside it.
TEST_F(StartupTest, FilesThatAreNoUsablePriceListAreRefusedInPlainWordsAndLeftAsTheyWere)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;
        std::function<QString(const QString &path)> expected;  // the whole message, or its start
        bool whole;
        bool asUser = false;     // opened by a user without root's rights
        bool viaDialog = false;  // chosen in the file dialog (the location check takes only files)
    };
    const Case cases[] = {
        {"empty", [](const QString &path) { writeBytes(path, {}); }, emptyFileText, true},
        {"random bytes",
         [](const QString &path) {
             QByteArray bytes(8192, '\0');
             for (int i = 0; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
             writeBytes(path, bytes);
         },
         notAPriceListText, true},
        {"another password",
         [](const QString &path) {
             db::Connection c;
             c.open(path, QStringLiteral("another password"), db::OpenMode::ReadWriteCreate);
             c.exec(QStringLiteral("CREATE TABLE t (x)"));
         },
         notAPriceListText, true},
        {"truncated",
         [](const QString &path) {
             kortest::createDatabase(path);
             const QByteArray whole = fileBytes(path);
             ASSERT_GT(whole.size(), 8 * 1024);
             writeBytes(path, whole.left(whole.size() / 2 / 4096 * 4096));
         },
         [](const QString &path) { return QStringLiteral("The price list database \"%1\" is damaged (").arg(path); },
         false},
        {"newer version",
         [](const QString &path) {
             kortest::createDatabase(path);
             db::Connection c;
             kortest::openDatabase(c, path);
             c.exec(QStringLiteral("UPDATE DBInfo SET Version = ?1"), {kSchemaVersion + 1});
         },
         [](const QString &path) { return newerFileText(path, kSchemaVersion + 1); }, true},
        {"unreadable",
         [](const QString &path) {
             kortest::createDatabase(path);
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
         },
         [](const QString &path) {
             return QStringLiteral("You are not allowed to read the price list database \"%1\".").arg(path);
         },
         false, true},
        {"read only",
         [](const QString &path) {
             kortest::createDatabase(path);
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
         },
         [](const QString &path) {
             return QStringLiteral("You are not allowed to change the price list database \"%1\".").arg(path);
         },
         false, true},
        {"folder", [](const QString &path) { ASSERT_TRUE(QDir().mkdir(path)); },
         [](const QString &path) {
             return QStringLiteral("The price list database \"%1\" cannot be opened: it is a folder, not a file.").arg(path);
         },
         false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("%1.db").arg(QString::fromLatin1(c.name)).replace(' ', '-'));
        c.make(path);
        const QByteArray before = fileBytes(path);
        writeLocation(path.toUtf8() + "\r\n");
        ScriptedUi ui;
        if (c.viaDialog)
            ui.answer = path;
        {
            std::optional<AsOrdinaryUser> user;
            if (c.asUser)
                user.emplace(dir.path());
            EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
        }
        // A path the location check does not take is asked for first ("not found"), then refused.
        ASSERT_EQ(ui.messages.size(), c.viaDialog ? 2 : 1);
        const QString message = ui.messages.last();
        EXPECT_EQ(ui.captions.last(), QStringLiteral("Error attempting to open the database."));
        if (c.whole)
            EXPECT_EQ(message, c.expected(path));
        else
            EXPECT_TRUE(message.startsWith(c.expected(path))) << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral("has not used or changed it"))) << qPrintable(message);
        EXPECT_FALSE(sharedConnection().isOpen());
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
        CloseDatabase();
    }
}

TEST_F(StartupTest, APipeOrAFolderChosenAsThePriceListIsRefusedInPlainWordsWithoutOpeningIt)
{
    kortest::FifoTrap pipe(dir.file(QStringLiteral("pipe.db")), "SQLite format 3");
    const QString folder = dir.file(QStringLiteral("folder.db"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        QString path;
        QString problem;
    } cases[] = {
        {pipe.path(), QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)")},
        {folder, QStringLiteral("it is a folder, not a file")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        writeLocation(dir.file(QStringLiteral("missing.db")).toUtf8() + "\r\n");
        ScriptedUi ui;
        ui.answer = c.path;
        EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
        ASSERT_EQ(ui.messages.size(), 2);
        EXPECT_EQ(ui.captions.last(), QStringLiteral("Error attempting to open the database."));
        EXPECT_EQ(ui.messages.last(), notAFileText(c.path, c.problem));
        EXPECT_EQ(ui.messages.last(),
                  QStringLiteral("The price list database \"%1\" cannot be opened: %2.\n\nThe program has not used or "
                                 "changed it. Choose the price list file, then start the program again.")
                      .arg(c.path, c.problem));
        EXPECT_FALSE(sharedConnection().isOpen());
        CloseDatabase();
    }
    EXPECT_FALSE(pipe.sprung()) << "the price list pipe was opened";
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("pipe.db*"), QStringLiteral("folder.db*")},
                                         QDir::AllEntries | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("folder.db"), QStringLiteral("pipe.db")}))
        << "no lock or log file made beside them";
}

TEST_F(StartupTest, ALocationFileThatIsAPipeIsTakenAsNamingNoPriceList)
{
    kortest::FifoTrap pipe(locationFilePath(), db.toUtf8() + "\r\n");
    ScriptedUi ui;  // the dialog is cancelled
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    EXPECT_FALSE(pipe.sprung()) << "the location file was opened";
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Price List database is not found in the location:\n\"\"")));
    EXPECT_EQ(ui.dialogs, 1);
    EXPECT_EQ(databasePath(), defaultDatabaseFile());
}

TEST_F(StartupTest, AMissingFileGivesTheOpenError)
{
    const QString missing = dir.file(QStringLiteral("missing.db"));
    writeLocation(missing.toUtf8() + "\r\n");
    ScriptedUi ui;
    ui.answer = missing;
    EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
    ASSERT_EQ(ui.captions.size(), 2);
    EXPECT_EQ(ui.captions.last(), QStringLiteral("Error attempting to open the database."));
    EXPECT_TRUE(ui.messages.last().startsWith(QLatin1Char('#'))) << qPrintable(ui.messages.last());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(StartupTest, ALockFileThatCannotBeMadeIsSaidAndThePriceListIsNotOpened)
{
    // A folder of the lock file's name stands for any lock file that cannot be made (a folder the
    // user may not write to does the same for a normal user; root writes anywhere).
    ASSERT_TRUE(QDir().mkdir(db + QStringLiteral(".lock")));
    const QByteArray before = fileBytes(db);
    writeLocation(db.toUtf8() + "\r\n");
    ScriptedUi ui;
    EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The program cannot make its lock file \"%1.lock\" (").arg(db)))
        << qPrintable(ui.messages[0]);
    EXPECT_FALSE(sharedConnection().isOpen());
    EXPECT_EQ(fileBytes(db), before);
    // A second korlist would be refused the same way, so neither can take the file unguarded.
    ScriptedUi second;
    EXPECT_EQ(OpenDatabase(second), OpenOutcome::Failed);
}

TEST_F(StartupTest, AReadOnlyFileIsRefusedAtOpen)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    ::chmod(QFile::encodeName(db).constData(), 0444);
    writeLocation(db.toUtf8() + "\r\n");
    ScriptedUi ui;
    EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
    ::chmod(QFile::encodeName(db).constData(), 0644);
}

TEST_F(StartupTest, AReadOnlyConnectionIsRefusedForWriting)
{
    // Root ignores file modes, so the read-only case is shown with a read-only open of the engine.
    db::Connection c;
    EXPECT_NO_THROW(c.open(db, databasePassword(), db::OpenMode::ReadOnly));
    EXPECT_THROW(c.exec(QStringLiteral("UPDATE Item SET NoReqd = 1")), db::DbError);
}

TEST_F(StartupTest, ADatabaseLockedByAnotherProgramGivesTheOpenError)
{
    db::Connection other;
    kortest::openDatabase(other, db);
    other.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    other.exec(QStringLiteral("UPDATE Item SET NoReqd = 1"));
    writeLocation(db.toUtf8() + "\r\n");
    ScriptedUi ui;
    EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("#5: "))) << qPrintable(ui.messages[0]);
    other.exec(QStringLiteral("ROLLBACK"));
}

// Grows the database file to exactly `size` bytes with a filler table (pages are 1024 bytes).
static void growTo(const QString &path, qint64 size)
{
    {
        db::Connection c;
        kortest::openDatabase(c, path);
        c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        c.exec(QStringLiteral("CREATE TABLE Filler (x BLOB)"));
        c.exec(QStringLiteral("INSERT INTO Filler VALUES (zeroblob(?1))"), {size});
        c.exec(QStringLiteral("DELETE FROM Filler"));
    }
    ASSERT_GT(QFileInfo(path).size(), 0);
    ASSERT_TRUE(QFile::resize(path, std::max(QFileInfo(path).size(), size)));
}

TEST_F(StartupTest, ALargeFileIsCompactedAndTheThresholdItselfIsNot)
{
    growTo(db, 6 * 1024 * 1024);
    const qint64 big = QFileInfo(db).size();
    ASSERT_GT(big, kCleanUpThreshold);
    // The compacted copy that replaces the file keeps the file's mode, whatever the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0600), 0);
    const mode_t mask = ::umask(0);
    writeLocation(db.toUtf8() + "\r\n");
    ScriptedUi ui;
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    ::umask(mask);
    EXPECT_EQ(ui.cleanUps, 1);
    EXPECT_LT(QFileInfo(db).size(), big);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(db).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(QFile::exists(db + QStringLiteral(".new")));
    EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT count(*) FROM Item")).toInt(), 6);
    sharedConnection().close();

    // A file of exactly the threshold is left alone (the engine reads only whole pages, so the
    // bytes past the last page do no harm).
    ASSERT_TRUE(QFile::resize(db, kCleanUpThreshold));
    ScriptedUi exact;
    ASSERT_EQ(OpenDatabase(exact), OpenOutcome::Opened);
    EXPECT_EQ(exact.cleanUps, 0);
    EXPECT_EQ(QFileInfo(db).size(), kCleanUpThreshold);
}

// A large file is compacted at start-up only when that frees at least a quarter of it: a dense
// one would be copied and checked at every start for nothing.
TEST_F(StartupTest, ALargeFileIsCompactedOnlyWhenThatFreesAQuarterOfIt)
{
    struct Case {
        const char *name;
        qint64 kept;   // bytes of rows that stay
        qint64 freed;  // bytes of rows deleted again (their pages become free)
        bool compacted;
    } cases[] = {
        {"dense", 6 * 1024 * 1024, 0, false},
        {"a tenth free", 6 * 1024 * 1024, 700 * 1024, false},
        {"a third free", 4 * 1024 * 1024, 2 * 1024 * 1024, true},
        {"small and all free", 0, 4 * 1024 * 1024, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db);
        kortest::createDatabase(db);
        {
            db::Connection conn;
            kortest::openDatabase(conn, db);
            conn.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            conn.exec(QStringLiteral("CREATE TABLE Kept (x BLOB)"));
            conn.exec(QStringLiteral("CREATE TABLE Freed (x BLOB)"));
            // Rows of 64 KB, so the free pages are whole pages and not the tail of one row.
            for (qint64 n = 0; n < c.kept; n += 65536)
                conn.exec(QStringLiteral("INSERT INTO Kept VALUES (zeroblob(65536))"));
            for (qint64 n = 0; n < c.freed; n += 65536)
                conn.exec(QStringLiteral("INSERT INTO Freed VALUES (zeroblob(65536))"));
            conn.exec(QStringLiteral("DELETE FROM Freed"));
        }
        const qint64 before = QFileInfo(db).size();
        writeLocation(db.toUtf8() + "\r\n");
        ScriptedUi ui;
        ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
        EXPECT_EQ(ui.cleanUps, c.compacted ? 1 : 0);
        EXPECT_EQ(QFileInfo(db).size() < before, c.compacted) << before << " -> " << QFileInfo(db).size();
        EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT count(*) FROM Item")).toInt(), 6);
        EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT count(*) FROM Kept")).toLongLong(), (c.kept + 65535) / 65536);
        CloseDatabase();
    }
}

TEST_F(StartupTest, AFailedCleanUpKeepsTheOldFileUsable)
{
    growTo(db, 6 * 1024 * 1024);
    const qint64 before = QFileInfo(db).size();
    // A folder where the copy should go makes the export fail.
    ASSERT_TRUE(QDir().mkpath(db + QStringLiteral(".new/blocked")));
    EXPECT_FALSE(CleanUpDatabase(db));
    EXPECT_EQ(QFileInfo(db).size(), before);
    db::Connection c;
    kortest::openDatabase(c, db);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Item")).toInt(), 6);
}

TEST_F(StartupTest, AWriteThatFindsTheFileBusyIsReportedNotLost)
{
    db::Connection writer;
    kortest::openDatabase(writer, db);
    db::Connection mine;
    kortest::openDatabase(mine, db);
    mine.setBusyTimeout(50);
    QStringList reported;
    setBusyReporter([&](const QString &text) { reported << text; });
    writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
    writer.exec(QStringLiteral("UPDATE Item SET Price = 5 WHERE ItemID = 1"));
    EXPECT_FALSE(ExecuteSQL(QStringLiteral("UPDATE Item SET NoReqd = 3 WHERE ItemID = 2"), {}, &mine));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], busyMessage());
    // Reading goes on while the other program writes.
    EXPECT_EQ(mine.scalar(QStringLiteral("SELECT Price FROM Item WHERE ItemID = 1")).toDouble(), 0.5);
    writer.exec(QStringLiteral("COMMIT"));
    EXPECT_TRUE(ExecuteSQL(QStringLiteral("UPDATE Item SET NoReqd = 3 WHERE ItemID = 2"), {}, &mine));
    // A failure that is not a busy file is ignored silently.
    EXPECT_FALSE(ExecuteSQL(QStringLiteral("UPDATE NoSuchTable SET x = 1"), {}, &mine));
    EXPECT_EQ(reported.size(), 1);
    setBusyReporter(nullptr);
}

// ---- One korlist per price list, compaction and abandoned changes -----------------------------

TEST_F(StartupTest, ASecondKorlistOnTheSameFileIsRefusedAndADeadOneDoesNotBlock)
{
    writeLocation(db.toUtf8() + "\r\n");
    {
        PriceListLock running(db);  // the korlist that is already open
        ASSERT_TRUE(running.lockInstance());
        ScriptedUi ui;
        EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0], alreadyOpenText(db));
        EXPECT_FALSE(sharedConnection().isOpen());
    }
    // A korlist that was killed leaves its lock file, but not its lock. The child takes the
    // instance lock as the program does (an open-file-description lock on the lock file's first
    // byte) with system calls only: another thread of this process may have held any of Qt's or
    // the allocator's locks at the fork, and the child would wait for it for ever.
    const QByteArray lockFile = QFile::encodeName(db + QStringLiteral(".lock"));
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ASSERT_GT(child, 0);
    bool childHoldsLock = false;
    for (int i = 0; i < 1000 && !childHoldsLock; ++i) {  // until the child holds the lock
        PriceListLock probe(db);
        childHoldsLock = !probe.lockInstance();
        if (!childHoldsLock) {
            probe.unlockAll();
            ::usleep(10000);
        }
    }
    if (!childHoldsLock) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        FAIL() << "the child did not take the instance lock within ten seconds";
    }
    ScriptedUi refused;
    EXPECT_EQ(OpenDatabase(refused), OpenOutcome::Failed);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ScriptedUi ui;
    EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    EXPECT_TRUE(ui.messages.isEmpty());
    // While this korlist runs, the next one is refused.
    PriceListLock second(db);
    EXPECT_FALSE(second.lockInstance());
}

TEST_F(StartupTest, ALargeFileIsNotCompactedWhileAnotherProgramHasItOpen)
{
    growTo(db, 6 * 1024 * 1024);
    const qint64 big = QFileInfo(db).size();
    writeLocation(db.toUtf8() + "\r\n");
    {
        PriceListLock updater(db);  // catalogsync has the file open
        ASSERT_TRUE(updater.lockUseShared());
        ScriptedUi ui;
        ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
        EXPECT_EQ(ui.cleanUps, 0);
        EXPECT_EQ(QFileInfo(db).size(), big);
        CloseDatabase();
    }
    ScriptedUi alone;
    ASSERT_EQ(OpenDatabase(alone), OpenOutcome::Opened);
    EXPECT_EQ(alone.cleanUps, 1);
    EXPECT_LT(QFileInfo(db).size(), big);
}

TEST_F(StartupTest, UnsavedChangesOfAKorlistThatDiedAreOfferedAtStartUpToKeepOrUndo)
{
    struct Case {
        bool undo;
        double cost;  // item 1's cost price afterwards
        int stock;    // item 5's stock afterwards
    };
    // The fixture's item 1 costs 0.40 and item 5 has no stock.
    for (const Case &c : {Case{false, 77.7, 88}, Case{true, 0.40, 0}}) {
        SCOPED_TRACE(c.undo ? "undo" : "keep");
        const QString file = dir.file(c.undo ? QStringLiteral("undo.db") : QStringLiteral("keep.db"));
        kortest::createDatabase(file);
        kortest::ProgramWithUnsavedChanges died(file, {QStringLiteral("UPDATE Item SET CostPrice = 77.7 WHERE ItemID = 1"),
                                                     QStringLiteral("UPDATE Item SET StockOnHand = 88 WHERE ItemID = 5")});
        ASSERT_TRUE(died.ready());
        died.kill();
        writeLocation(file.toUtf8() + "\r\n");
        ScriptedUi ui;
        ui.yes = c.undo;
        bool orderKept = true;
        ASSERT_EQ(OpenDatabase(ui, &orderKept), OpenOutcome::Opened);
        ASSERT_EQ(ui.questions.size(), 1);
        EXPECT_EQ(ui.questionCaptions.first(), QStringLiteral("Unsaved Changes Found"));
        EXPECT_TRUE(ui.questions.first().contains(QLatin1String("Changed prices: 1 item\nChanged stock: 1 item\n")))
            << ui.questions.first().toStdString();
        EXPECT_TRUE(ui.messages.isEmpty());
        db::Connection &conn = sharedConnection();
        EXPECT_DOUBLE_EQ(conn.scalar(QStringLiteral("SELECT CostPrice FROM Item WHERE ItemID = 1")).toDouble(), c.cost);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT StockOnHand FROM Item WHERE ItemID = 5")).toInt(), c.stock);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal_Item")).toInt(), 0);
        // No quantities among them: no order for the sales order creator to bring back.
        EXPECT_FALSE(orderKept);
        CloseDatabase();
        // Answered once: the next start finds nothing to ask about.
        ScriptedUi again;
        ASSERT_EQ(OpenDatabase(again), OpenOutcome::Opened);
        EXPECT_TRUE(again.questions.isEmpty());
        CloseDatabase();
    }
}

TEST_F(StartupTest, ARunningProgramsUnsavedChangesAreNotOfferedAndStayAsTheyAre)
{
    kortest::ProgramWithUnsavedChanges running(db, {QStringLiteral("UPDATE Item SET CostPrice = 77.7 WHERE ItemID = 1")});
    ASSERT_TRUE(running.ready());
    writeLocation(db.toUtf8() + "\r\n");
    ScriptedUi ui;
    ui.yes = true;
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_DOUBLE_EQ(sharedConnection().scalar(QStringLiteral("SELECT CostPrice FROM Item WHERE ItemID = 1")).toDouble(),
                     77.7);
    EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 1);
}

TEST_F(StartupTest, AnUndoThatFindsTheFileBusyIsReportedAndAskedAgainAtTheNextStart)
{
    kortest::ProgramWithUnsavedChanges died(db, {QStringLiteral("UPDATE Item SET CostPrice = 77.7 WHERE ItemID = 1")});
    ASSERT_TRUE(died.ready());
    died.kill();
    writeLocation(db.toUtf8() + "\r\n");
    db::Connection other;
    kortest::openDatabase(other, db);
    // Another program starts writing while the user answers.
    struct BusyUi : ScriptedUi {
        db::Connection *other = nullptr;
        bool askYesNo(const QString &caption, const QString &text) override
        {
            other->exec(QStringLiteral("BEGIN IMMEDIATE"));
            sharedConnection().setBusyTimeout(50);
            return ScriptedUi::askYesNo(caption, text);
        }
    } busy;
    busy.other = &other;
    busy.yes = true;
    ASSERT_EQ(OpenDatabase(busy), OpenOutcome::Opened);
    ASSERT_EQ(busy.messages.size(), 1);
    EXPECT_TRUE(busy.messages.first().contains(QLatin1String("you will be asked again")));
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_DOUBLE_EQ(sharedConnection().scalar(QStringLiteral("SELECT CostPrice FROM Item WHERE ItemID = 1")).toDouble(),
                     77.7);
    CloseDatabase();
    ScriptedUi next;
    next.yes = true;
    ASSERT_EQ(OpenDatabase(next), OpenOutcome::Opened);
    EXPECT_EQ(next.questions.size(), 1);
    EXPECT_DOUBLE_EQ(sharedConnection().scalar(QStringLiteral("SELECT CostPrice FROM Item WHERE ItemID = 1")).toDouble(),
                     0.40);
}

// The password is a secret: the checks compare it without ever printing it, pass or fail.
TEST(DatabasePassword, ComesFromTheEnvironmentWhenSet)
{
    QString builtIn;
    {
        kortest::ScopedEnvironmentVariable none("KORLIST_DB_PASSWORD", QByteArray());
        builtIn = databasePassword();
        EXPECT_FALSE(builtIn.isEmpty());
    }
    {
        kortest::ScopedEnvironmentVariable set("KORLIST_DB_PASSWORD", "from-the-environment");
        EXPECT_TRUE(databasePassword() == QStringLiteral("from-the-environment")) << "the variable is not used";
    }
    {
        // An empty variable counts as not set.
        kortest::ScopedEnvironmentVariable empty("KORLIST_DB_PASSWORD", "");
        EXPECT_TRUE(databasePassword() == builtIn) << "an empty variable replaced the built-in password";
    }
    kortest::ScopedEnvironmentVariable none("KORLIST_DB_PASSWORD", QByteArray());
    EXPECT_TRUE(databasePassword() == builtIn) << "the built-in password did not come back";
}
