// The files beside the price list: the write-ahead log stays small, a full disk at open is named
// as such and leaves nothing behind, and a damaged file is refused at start-up without a write.
#include "data/Database.h"
#include "data/FileCheck.h"
#include "DbFixture.h"
#include "TestSupport.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>

using namespace kor;

namespace {

// ---- A disk that fills up ---------------------------------------------------------------------
// A file system layer over the engine's own that, once `full` is set, refuses every write and
// every growth of the shared-memory index as a disk with no room left would: the write says
// SQLITE_FULL, the index an I/O error with the system's ENOSPC behind it.
namespace fulldisk {

bool full = false;
sqlite3_vfs *real = nullptr;
sqlite3_vfs vfs;

struct File {
    sqlite3_file base;
    sqlite3_file *inner;  // the real file, stored just behind this struct
};

sqlite3_file *inner(sqlite3_file *f) { return reinterpret_cast<File *>(f)->inner; }

int xClose(sqlite3_file *f) { return inner(f)->pMethods->xClose(inner(f)); }
int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return inner(f)->pMethods->xRead(inner(f), b, n, o); }
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    return full ? SQLITE_FULL : inner(f)->pMethods->xWrite(inner(f), b, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 s) { return inner(f)->pMethods->xTruncate(inner(f), s); }
int xSync(sqlite3_file *f, int fl) { return inner(f)->pMethods->xSync(inner(f), fl); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *s) { return inner(f)->pMethods->xFileSize(inner(f), s); }
int xLock(sqlite3_file *f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
int xUnlock(sqlite3_file *f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
int xCheckReservedLock(sqlite3_file *f, int *r) { return inner(f)->pMethods->xCheckReservedLock(inner(f), r); }
int xFileControl(sqlite3_file *f, int op, void *a) { return inner(f)->pMethods->xFileControl(inner(f), op, a); }
int xSectorSize(sqlite3_file *f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **p)
{
    if (full)
        return SQLITE_IOERR_SHMSIZE;
    return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, p);
}
int xShmLock(sqlite3_file *f, int o, int n, int fl) { return inner(f)->pMethods->xShmLock(inner(f), o, n, fl); }
void xShmBarrier(sqlite3_file *f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int xShmUnmap(sqlite3_file *f, int d) { return inner(f)->pMethods->xShmUnmap(inner(f), d); }
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return inner(f)->pMethods->xFetch(inner(f), o, n, p); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return inner(f)->pMethods->xUnfetch(inner(f), o, p); }

const sqlite3_io_methods methods = {3,        xClose,   xRead,     xWrite,    xTruncate,   xSync,
                                    xFileSize, xLock,   xUnlock,   xCheckReservedLock,     xFileControl,
                                    xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                    xShmUnmap, xFetch, xUnfetch};

int xOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<File *>(f);
    file->inner = reinterpret_cast<sqlite3_file *>(file + 1);
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    file->base.pMethods = file->inner->pMethods ? &methods : nullptr;
    return rc;
}

int xGetLastError(sqlite3_vfs *v, int n, char *text)
{
    return full ? ENOSPC : real->xGetLastError(real, n, text);
}

// Puts the layer in place as the default file system for the life of the object.
class Installed {
public:
    Installed()
    {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "kor-full-disk";
        vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
        vfs.pNext = nullptr;
        vfs.xOpen = xOpen;
        vfs.xGetLastError = xGetLastError;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~Installed()
    {
        full = false;
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }
};

}  // namespace fulldisk

class MessageRecordingUi : public StartupUi {
public:
    QStringList captions;
    QStringList messages;
    std::optional<QString> chooseDatabaseFile(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void showMessage(const QString &caption, const QString &text, bool) override
    {
        captions << caption;
        messages << text;
    }
};

class DatabaseFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramFolder(dir.path());
        sharedConnection().close();
        db = dir.file(QStringLiteral("KorList.db"));
        kortest::createDatabase(db);
        {
            // As the programs leave it: in write-ahead mode.
            db::Connection c;
            c.open(db, databasePassword());
            prepareConnection(c);
        }
        QFile loc(locationFilePath());
        ASSERT_TRUE(loc.open(QIODevice::WriteOnly));
        loc.write(db.toUtf8() + "\r\n");
    }
    void TearDown() override
    {
        sharedConnection().close();
        setProgramFolder(QString());
    }
    bool besideFiles() const { return QFile::exists(db + "-wal") || QFile::exists(db + "-shm"); }
    QByteArray fileHash() const
    {
        QFile f(db);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    kortest::TempFolder dir;
    QString db;
};

TEST_F(DatabaseFilesTest, TheLogIsKeptSmallAndCutBackWhenAConnectionCloses)
{
    db::Connection reader;
    reader.open(db, databasePassword());
    prepareConnection(reader);
    // A limit of at most 1 MiB for the log once it is emptied.
    const qint64 limit = reader.scalar(QStringLiteral("PRAGMA journal_size_limit")).toLongLong();
    EXPECT_GT(limit, -1);
    EXPECT_LE(limit, 1048576);
    {
        db::Connection writer;
        writer.open(db, databasePassword());
        prepareConnection(writer);
        writer.exec(QStringLiteral("CREATE TABLE Filler (Data BLOB)"));
        db::Transaction t(writer);
        // About 6 MB in one transaction: the log grows past it while the transaction runs.
        for (int i = 0; i < 1500; ++i)
            writer.exec(QStringLiteral("INSERT INTO Filler (Data) VALUES (randomblob(4000))"));
        t.commit();
        EXPECT_GT(QFileInfo(db + "-wal").size(), 5000000);
    }
    // The writer has gone while the reader stays: its log is written back and cut to nothing.
    EXPECT_EQ(QFileInfo(db + "-wal").size(), 0);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM Filler")).toLongLong(), 1500);
}

// Counts the waits of a connection: the engine calls the handler with 0 at the start of each wait
// and again for every retry; after two retries the wait gives up, without sleeping.
int countWaits(void *waits, int retries)
{
    if (retries == 0)
        ++*static_cast<int *>(waits);
    return retries < 2 ? 1 : 0;
}

TEST_F(DatabaseFilesTest, OneActionWaitsForABusyFileOnceAndTheNextActionWaitsAgain)
{
    db::Connection other, mine;
    other.open(db, databasePassword());
    mine.open(db, databasePassword());
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    int waits = 0;
    sqlite3_busy_handler(mine.handle(), &countWaits, &waits);
    {
        db::OneBusyWait action(mine);
        for (int statement = 0; statement < 3; ++statement) {
            try {
                mine.exec(QStringLiteral("INSERT INTO Category (Category) VALUES ('Busy')"));
                ADD_FAILURE() << "the file was not busy";
            } catch (const db::DbError &e) {
                EXPECT_TRUE(e.isBusy()) << e.message().toStdString();
            }
        }
        EXPECT_TRUE(action.spent());
        EXPECT_EQ(waits, 1) << "the second and third statements gave up at once";
    }
    // The action is over: the connection has its busy timeout again, and the next write waits for
    // the file and goes through once the other program is done.
    other.exec(QStringLiteral("ROLLBACK"));
    sqlite3_busy_handler(mine.handle(), &countWaits, &waits);
    {
        db::OneBusyWait action(mine);
        mine.exec(QStringLiteral("INSERT INTO Category (Category) VALUES ('Free')"));
        EXPECT_FALSE(action.spent());
    }
    EXPECT_EQ(mine.scalar(QStringLiteral("SELECT count(*) FROM Category WHERE Category = 'Free'")).toLongLong(), 1);
}

TEST_F(DatabaseFilesTest, AFullDiskAtOpenIsNamedAndLeavesNoLogFilesBehind)
{
    ASSERT_FALSE(besideFiles());
    const QByteArray before = fileHash();
    {
        fulldisk::Installed layer;
        fulldisk::full = true;
        MessageRecordingUi ui;
        EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.captions.last(), QStringLiteral("Error attempting to open the database."));
        EXPECT_TRUE(ui.messages.last().contains(QStringLiteral("is full"))) << qPrintable(ui.messages.last());
        EXPECT_TRUE(ui.messages.last().contains(db)) << qPrintable(ui.messages.last());
        EXPECT_FALSE(sharedConnection().isOpen());
        EXPECT_FALSE(besideFiles());
    }
    EXPECT_EQ(fileHash(), before);
    // With room again the file opens as before.
    MessageRecordingUi ui;
    EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(DatabaseFilesTest, AFailedOpenKeepsTheLogFilesThatWereThereBefore)
{
    // Another program has the file open: its log files must stay.
    db::Connection other;
    other.open(db, databasePassword());
    prepareConnection(other);
    other.exec(QStringLiteral("UPDATE Item SET NoReqd = 3 WHERE ItemID = 1"));
    ASSERT_TRUE(QFile::exists(db + "-wal"));
    ASSERT_TRUE(QFile::exists(db + "-shm"));
    db::Connection wrongKey;
    EXPECT_THROW(wrongKey.open(db, QStringLiteral("not the password")), db::DbError);
    EXPECT_TRUE(QFile::exists(db + "-wal"));
    EXPECT_TRUE(QFile::exists(db + "-shm"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 1")).toInt(), 3);
}

// A page whose bytes changed after it was written fails the check the engine keeps with every
// page of an encrypted file; the file must be named and left exactly as it is.
TEST_F(DatabaseFilesTest, ADamagedPageIsReportedAtStartUpAndNothingIsWritten)
{
    kortest::damagePageInTheMiddle(db);
    ASSERT_FALSE(besideFiles());
    const QByteArray before = fileHash();
    MessageRecordingUi ui;
    EXPECT_EQ(OpenDatabase(ui), OpenOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.captions.last(), QStringLiteral("Error attempting to open the database."));
    EXPECT_TRUE(ui.messages.last().contains(QStringLiteral("is damaged"))) << qPrintable(ui.messages.last());
    EXPECT_TRUE(ui.messages.last().contains(db)) << qPrintable(ui.messages.last());
    EXPECT_FALSE(sharedConnection().isOpen());
    EXPECT_EQ(fileHash(), before);
    EXPECT_FALSE(besideFiles());
}

// The check reads every page, so a start that writes nothing leaves it to run beside the launcher;
// a start that is about to write checks first, and a damaged file is refused unchanged.
TEST_F(DatabaseFilesTest, ADamagedPageIsFoundBeforeTheStartWritesOrLeftToTheLaterCheck)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> prepare;
        bool startWrites;
    };
    const Case cases[] = {
        {"nothing to write", [](const QString &) {}, false},
        {"not yet in write-ahead mode",
         [](const QString &path) {
             db::Connection c;
             kortest::openDatabase(c, path);
             c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
         },
         true},
        {"schema to upgrade",
         [](const QString &path) {
             db::Connection c;
             kortest::openDatabase(c, path);
             c.exec(QStringLiteral("UPDATE DbInfo SET Version = 24"));
         },
         true},
        {"unsaved changes of an ended program",
         [](const QString &path) {
             db::Connection c;
             kortest::openDatabase(c, path);
             c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ChangeJournal (Seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "Owner TEXT, TableName TEXT, Op TEXT, RowKey INTEGER, Changed TEXT, At INTEGER)"));
             c.exec(QStringLiteral("INSERT INTO ChangeJournal (Owner, TableName, Op, RowKey) VALUES ('gone', 'Item', "
                                   "'U', 1)"));
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sharedConnection().close();
        kortest::createDatabase(db);
        c.prepare(db);
        kortest::damagePageInTheMiddle(db);
        if (c.startWrites)
            c.prepare(db);  // the damage fixture leaves the file in write-ahead mode
        const QByteArray before = kortest::fileHash(db);
        MessageRecordingUi ui;
        bool checkLater = false;
        const OpenOutcome outcome = OpenDatabase(ui, nullptr, &checkLater);
        if (c.startWrites) {
            EXPECT_EQ(outcome, OpenOutcome::Failed);
            EXPECT_FALSE(checkLater);
            ASSERT_EQ(ui.messages.size(), 1);
            EXPECT_TRUE(ui.messages.last().contains(QStringLiteral("is damaged"))) << qPrintable(ui.messages.last());
        } else {
            EXPECT_EQ(outcome, OpenOutcome::Opened);
            EXPECT_TRUE(checkLater);
            EXPECT_TRUE(ui.messages.isEmpty());
            sharedConnection().close();
            BackgroundFileCheck check(db);
            EXPECT_FALSE(check.wait().isEmpty());
        }
        EXPECT_EQ(kortest::fileHash(db), before);
    }
}

TEST_F(DatabaseFilesTest, TheCheckBesideTheProgramFindsASoundFileSoundAndTellsOnce)
{
    BackgroundFileCheck check(db);
    QStringList verdicts;
    QObject::connect(&check, &BackgroundFileCheck::finished, [&](const QString &d) { verdicts << d; });
    EXPECT_EQ(check.wait(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(verdicts.size(), 1, 120000);
    QCoreApplication::processEvents();
    EXPECT_EQ(verdicts, QStringList{QString()});
    // Going away while a check runs stops it.
    auto running = std::make_unique<BackgroundFileCheck>(db);
    running.reset();
}

// Another program that finds none of this program's locks on the file (they went with a descriptor
// some other part of the process closed) takes itself for the file's last user: it writes the log
// back and removes it on closing. Nothing this program commits after that may go into the removed
// log, and closing must not write its old pages back over the file.
TEST_F(DatabaseFilesTest, ACommitIntoALogAnotherProgramRemovedIsRefusedAndSaid)
{
    db::Connection mine;
    mine.open(db, databasePassword());
    prepareConnection(mine);
    mine.exec(QStringLiteral("UPDATE Item SET NoReqd = 1 WHERE ItemID = 1"));
    ASSERT_TRUE(QFile::exists(db + "-wal"));
    EXPECT_FALSE(mine.logLost());

    // What the other program's close does when it believes itself alone.
    mine.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(QFile::remove(db + "-wal"));
    ASSERT_TRUE(QFile::remove(db + "-shm"));

    EXPECT_TRUE(mine.logLost());
    try {
        mine.exec(QStringLiteral("UPDATE Item SET NoReqd = 2 WHERE ItemID = 1"));
        ADD_FAILURE() << "the commit went into the removed log";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isLogLost());
        EXPECT_TRUE(writeFailureText(e).startsWith(QStringLiteral("Another program removed the log file")))
            << qPrintable(writeFailureText(e));
    }
    EXPECT_EQ(mine.scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 1")).toInt(), 1);
    EXPECT_FALSE(ExecuteSQL(QStringLiteral("UPDATE Item SET NoReqd = 3 WHERE ItemID = 1"), {}, &mine));

    const QByteArray before = fileHash();
    mine.close();
    EXPECT_FALSE(mine.isOpen());
    EXPECT_EQ(fileHash(), before);
    EXPECT_FALSE(QFile::exists(db + "-wal"));
}

// Files a user picks to read as something else (an auto order list, a logo) are checked against the
// price list first: reading it outside the engine would drop the program's locks on it.
TEST_F(DatabaseFilesTest, ThePriceListAndItsLogsAreKnownUnderAnyName)
{
    MessageRecordingUi ui;
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    ASSERT_TRUE(ExecuteSQL(QStringLiteral("UPDATE Item SET NoReqd = 2 WHERE ItemID = 1")));
    const QString other = dir.file(QStringLiteral("list.csv"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TB150,1,1,1\r\n");
    }
    const QString linked = dir.file(QStringLiteral("prices.csv"));
    ASSERT_TRUE(QFile::link(db, linked));
    const struct {
        QString path;
        bool priceList;
    } cases[] = {
        {db, true},
        {linked, true},
        {dir.path() + QStringLiteral("/./KorList.db"), true},
        {db + QStringLiteral("-wal"), true},
        {db + QStringLiteral("-shm"), true},
        {other, false},
        {dir.file(QStringLiteral("missing.csv")), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isPriceListFile(c.path), c.priceList) << qPrintable(c.path);
    // An export chosen onto the price list (under another name) is refused, the price list kept.
    const QByteArray before = fileHash();
    QString why;
    EXPECT_FALSE(writeWholeFile(linked, "TB150,1,1,1\r\n", &why));
    EXPECT_EQ(why, QStringLiteral("it is the price list database itself"));
    EXPECT_EQ(fileHash(), before);
    EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 1")).toInt(), 2);
    CloseDatabase();
}

TEST_F(DatabaseFilesTest, ASoundFilePassesTheCheck) { EXPECT_TRUE(damageFound(db).isEmpty()); }

}  // namespace

// Texts another tool stored far longer than the windows take are read cut to the windows' lengths
// by korlist's connections, so no window lays out megabytes; the file keeps them as they are, and
// the updater's own connections read them whole.
TEST_F(DatabaseFilesTest, StoredTextsLongerThanTheWindowsTakeAreReadCut)
{
    const QString huge(1024 * 1024, QLatin1Char('N'));
    // A character of two UTF-16 units (four bytes in the file) that would straddle the cut.
    const QString straddling =
        QString(19, QLatin1Char('T')) + QString::fromUtf8("\xF0\x9F\x94\xA9") + QStringLiteral("Z");
    struct Case {
        const char *name;
        const char *table, *column, *key;
        int id;  // the row, one of its own for each case
        QString stored;
        QString read;
    };
    const Case cases[] = {
        {"product name of a megabyte", "Product", "ProductName", "ProductID", 1, huge, huge.left(100)},
        {"category", "Category", "Category", "CategoryID", 1, huge, huge.left(100)},
        {"article and size", "Item", "Article&Size", "ItemID", 1, huge.left(101), huge.left(100)},
        {"code", "Item", "ProductCode", "ItemID", 1, QStringLiteral("TB150-abcdefghijklmnopq"),
         QStringLiteral("TB150-abcdefghijklmn")},
        {"a code within its length", "Item", "ProductCode", "ItemID", 2, QStringLiteral("TB150"),
         QStringLiteral("TB150")},
        {"a pair of units at the cut", "Item", "ProductCode", "ItemID", 3, straddling, straddling.left(19)},
        {"ID number", "Item", "IDNumber", "ItemID", 1, huge, huge.left(50)},
    };
    {
        db::Connection writer;
        kortest::openDatabase(writer, db);
        for (const Case &c : cases)
            writer.exec(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ?1 WHERE %3 = ?2")
                            .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column), QString::fromLatin1(c.key)),
                        {c.stored, c.id});
    }
    MessageRecordingUi ui;
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    db::Connection creators;
    ASSERT_TRUE(OpenConnection(creators));
    db::Connection updaters;
    kortest::openDatabase(updaters, db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString select = QStringLiteral("SELECT \"%2\" AS Shown FROM \"%1\" WHERE %3 = ?1")
                                   .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                                        QString::fromLatin1(c.key));
        EXPECT_EQ(OpenRecordset(select, {c.id}).at(0, 0).toString(), c.read);
        EXPECT_EQ(sharedConnection().scalar(select, {c.id}).toString(), c.read);
        db::Statement st(creators, select);
        st.bind(1, c.id);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.text(0), c.read);
        EXPECT_EQ(updaters.scalar(select, {c.id}).toString(), c.stored);
        // The file holds the text whole.
        EXPECT_EQ(sharedConnection()
                      .scalar(QStringLiteral("SELECT length(\"%2\") FROM \"%1\" WHERE %3 = ?1")
                                  .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                                       QString::fromLatin1(c.key)),
                              {c.id})
                      .toInt(),
                  c.stored.toUcs4().size());
    }
}
