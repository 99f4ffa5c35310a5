#include "data/Database.h"

#include "data/ChangeScope.h"
#include "data/Files.h"
#include "data/ItemLimits.h"
#include "data/PriceListLock.h"
#include "data/Scramble.h"
#include "data/Upgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(korDb, "kor.db")

namespace kor {

QString programTitle() { return QStringLiteral("Korvo Timber Connectors Price List"); }

namespace {

QString g_programFolder;
QString g_databasePath;
std::function<void(const QString &)> g_busyReporter;

// The built-in database password, scrambled. KORLIST_DB_PASSWORD overrides it.
constexpr const char *kStoredDatabasePassword = "KjQD{Z4.H7ptw$:WU(>+";

db::Connection &sharedConnectionObject()
{
    static db::Connection conn;
    return conn;
}

// The locks korlist holds on its price list for the whole run.
std::unique_ptr<PriceListLock> &instanceLock()
{
    static std::unique_ptr<PriceListLock> lock;
    return lock;
}

}  // namespace

// ---------------------------------------------------------------- files and folders

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

static QString installedDataFolder() { return QDir(programFolder()).absoluteFilePath(QStringLiteral("../share/korlist")); }

bool runsInstalled() { return QFileInfo(installedDataFolder()).isDir(); }

QString dataFolder() { return runsInstalled() ? QDir::cleanPath(installedDataFolder()) : programFolder(); }

bool writesBesideProgram()
{
    if (runsInstalled())
        return false;
    const QFileInfo info(programFolder());
    return info.isDir() && info.isWritable();
}

QString korlistDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Korvo/korlist");
}

QString writableFolder()
{
    if (writesBesideProgram())
        return programFolder();
    QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (appData.isEmpty())
        appData = QDir::homePath() + QStringLiteral("/.korlist");
    if (!makePrivateFolder(appData))
        qCWarning(korDb) << "the folder for the program's own files cannot be made private:" << appData;
    return appData;
}

static bool setMode(const QByteArray &path, mode_t mode)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if ((st.st_mode & 07777) == mode)
        return true;
    if (::chmod(path.constData(), mode) == 0)
        return true;
    qCWarning(korDb) << "mode not set:" << QFile::decodeName(path) << std::strerror(errno);
    return false;
}

bool makePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The missing levels, innermost first.
    QStringList missing;
    for (QString level = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(level);
         level = QFileInfo(level).absolutePath()) {
        missing.prepend(level);
        if (QFileInfo(level).isRoot())
            break;
    }
    for (const QString &level : std::as_const(missing)) {
        const QByteArray name = QFile::encodeName(level);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            qCWarning(korDb) << "folder not made:" << level << std::strerror(errno);
            return false;
        }
        if (!setMode(name, 0700))
            return false;
    }
    if (!QFileInfo(path).isDir())
        return false;
    return setMode(QFile::encodeName(path), 0700);
}

bool makeFilePrivate(const QString &path) { return setMode(QFile::encodeName(path), 0600); }

void keepOwnFilesPrivate()
{
    if (writesBesideProgram())
        return;
    const QString own = writableFolder();
    const QFileInfoList entries =
        QDir(own).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            (void)makePrivateFolder(entry.filePath());
        else if (entry.isFile())
            (void)makeFilePrivate(entry.filePath());
    }
}

QString documentsFolder()
{
    if (writesBesideProgram())
        return programFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return writableFolder();
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Written into a new file beside the target (same folder, so the rename cannot cross file
    // systems), each step checked, synced to the disk and only then renamed over the target. A
    // buffered write that never reached the disk is not taken for success.
    // A link is followed: the file it names is replaced, the link stays.
    if (isPriceListFile(path)) {
        // Replacing the price list under the engine would lose it and everything in its log.
        const QString why = QStringLiteral("it is the price list database itself");
        qCWarning(korDb) << "file not written:" << path << why;
        if (error)
            *error = why;
        return false;
    }
    const QFileInfo info(path);
    const QString real = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : path;
    const QByteArray target = QFile::encodeName(real);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".~" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(attempt);
        // A new file is the user's own: what the program writes (orders, prices, addresses) is
        // nobody else's to read.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    const bool created = fd >= 0;
    const auto fail = [&](int err) {
        const QString why = err == EFBIG ? QStringLiteral("the file would be larger than the largest file this "
                                                          "session may write (a file-size limit)")
                                         : QString::fromLocal8Bit(std::strerror(err));
        if (fd >= 0)
            ::close(fd);
        if (created)
            ::unlink(temporary.constData());
        qCWarning(korDb) << "file not written:" << path << why;
        if (error)
            *error = why;
        return false;
    };
    if (!created)
        return fail(errno);
    // An existing file keeps its permissions.
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd, existing.st_mode & 07777) != 0)
        qCInfo(korDb) << "permissions not carried over to" << path << std::strerror(errno);
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(EIO);
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    const int closed = ::close(fd);
    const int closeError = errno;
    fd = -1;
    if (closed != 0)
        return fail(closeError);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errno);
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(real).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        if (::fsync(dirFd) != 0)
            qCInfo(korDb) << "folder not synced after writing" << path << std::strerror(errno);
        ::close(dirFd);
    }
    return true;
}

bool isPriceListFile(const QString &path)
{
    const QString db = databasePath();
    if (db.isEmpty() || path.isEmpty())
        return false;
    struct stat chosen {};
    if (::stat(QFile::encodeName(path).constData(), &chosen) != 0)
        return false;
    for (const QString &name : {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")}) {
        struct stat own {};
        if (::stat(QFile::encodeName(name).constData(), &own) == 0 && own.st_dev == chosen.st_dev &&
            own.st_ino == chosen.st_ino)
            return true;
    }
    return false;
}

QString locationFilePath() { return QDir(writableFolder()).filePath(QString::fromLatin1(kLocationFileName)); }

QString defaultDatabaseFile() { return QDir(writableFolder()).filePath(QString::fromLatin1(kDatabaseFileName)); }

QString shippedDatabaseFile() { return QDir(dataFolder()).filePath(QString::fromLatin1(kDatabaseFileName)); }

// Why a program run from its build keeps its files elsewhere; an installed program needs no reason.
static QString notBesideProgramText()
{
    if (runsInstalled())
        return QString();
    return QStringLiteral("The program folder cannot be written (\"%1\"), so the price list and the program's "
                          "other files are kept in your own folder.\n\n")
        .arg(QDir::toNativeSeparators(programFolder()));
}

QString ownCopyText(const QString &copy)
{
    return notBesideProgramText() +
           QStringLiteral("Your price list is kept in:\n\"%1\"\n\nIt began as a copy of the price list that came "
                          "with the program, and it keeps your prices and orders. The program opens it from now on "
                          "without asking.\n\nDo you want to choose another price list file instead?")
               .arg(QDir::toNativeSeparators(copy));
}

QString copyFailedText(const QString &copy, const QString &reason)
{
    return notBesideProgramText() +
           QStringLiteral("The price list that came with the program could not be copied to:\n\"%1\"\n(%2)\n\n"
                          "Please select the database location...")
               .arg(QDir::toNativeSeparators(copy), reason);
}

QString databasePassword()
{
    const QByteArray env = qgetenv("KORLIST_DB_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return DescrambleText(QString::fromLatin1(kStoredDatabasePassword));
}

// ---------------------------------------------------------------- shared connection

QString databasePath() { return g_databasePath; }

void setDatabasePath(const QString &path) { g_databasePath = path; }

db::Connection &sharedConnection() { return sharedConnectionObject(); }

QString openErrorText(const db::DbError &e)
{
    if (e.isDiskFull())
        return QStringLiteral("#%1: The disk that holds the price list database \"%2\" is full, so the database "
                              "cannot be opened.\n\nFree some space on that disk, then try again.")
            .arg(e.code())
            .arg(QDir::toNativeSeparators(databasePath()));
    return QStringLiteral("#%1: %2").arg(e.code()).arg(e.message());
}

QString damageFoundOn(db::Connection &conn)
{
    try {
        // One row "ok" when sound; otherwise one row per fault, the first says enough.
        const QString first = conn.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
        if (first != QLatin1String("ok"))
            return first.isEmpty() ? QStringLiteral("the check found faults") : first;
    } catch (const db::DbError &e) {
        // A page that fails its check (damaged, or not written with this key) stops the read.
        if (!e.isDamaged())
            throw;
        return e.message();
    }
    return QString();
}

namespace {
// Removes the log files an open created beside a file that is then left alone.
class LogFilesGuard {
public:
    explicit LogFilesGuard(const QString &path)
        : wal_(path + QStringLiteral("-wal")), shm_(path + QStringLiteral("-shm")), walBefore_(QFile::exists(wal_)),
          shmBefore_(QFile::exists(shm_))
    {
    }
    void removeCreated() const
    {
        if (!walBefore_ && QFileInfo(wal_).size() == 0)
            QFile::remove(wal_);
        if (!shmBefore_)
            QFile::remove(shm_);
    }

private:
    QString wal_, shm_;
    bool walBefore_, shmBefore_;
};
}  // namespace

QString damageFound(const QString &path)
{
    const LogFilesGuard logs(path);
    QString found;
    {
        db::Connection check;
        check.open(path, databasePassword(), db::OpenMode::ReadOnly);
        found = damageFoundOn(check);
    }
    logs.removeCreated();
    return found;
}

QString damagedFileText(const QString &path, const QString &damage)
{
    return QStringLiteral("The price list database \"%1\" is damaged (%2).\n\nThe program has not used or "
                          "changed it. Replace it with a backup copy, then start the program again.")
        .arg(QDir::toNativeSeparators(path), damage);
}

QString emptyFileText(const QString &path)
{
    return QStringLiteral("The price list database \"%1\" is empty (0 bytes): it holds no price list, perhaps "
                          "because copying it failed.\n\nThe program has not used or changed it. Replace it with a "
                          "backup copy, then start the program again.")
        .arg(QDir::toNativeSeparators(path));
}

QString notAPriceListText(const QString &path)
{
    return QStringLiteral("The file \"%1\" is not a price list database of this program (or it is one made with "
                          "another password).\n\nThe program has not used or changed it. Choose the right file, "
                          "or replace it with a backup copy, then start the program again.")
        .arg(QDir::toNativeSeparators(path));
}

QString notAFileText(const QString &path, const QString &problem)
{
    return QStringLiteral("The price list database \"%1\" cannot be opened: %2.\n\nThe program has not used or "
                          "changed it. Choose the price list file, then start the program again.")
        .arg(QDir::toNativeSeparators(path), problem);
}

QString newerFileText(const QString &path, int fileVersion)
{
    return QStringLiteral("The price list database \"%1\" was made by a newer version of this program "
                          "(database version %2; this program knows versions up to %3).\n\nThe program has not "
                          "used or changed it. Install the newer version of the program to use it.")
        .arg(QDir::toNativeSeparators(path))
        .arg(fileVersion)
        .arg(kSchemaVersion);
}

// Whether this program may open `path` so (R_OK, W_OK), as open() would decide it.
static bool mayUse(const QString &path, int how)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), how, AT_EACCESS) == 0;
}

QString noPermissionText(const QString &path)
{
    return QStringLiteral("You are not allowed to %1 the price list database \"%2\".\n\nThe program has not used "
                          "or changed it. Ask whoever looks after this computer to let you read and change the "
                          "file, then start the program again.")
        .arg(mayUse(path, R_OK) ? QStringLiteral("change") : QStringLiteral("read"), QDir::toNativeSeparators(path));
}

QString noLockFileText(const QString &lockFile, const QString &reason)
{
    return QStringLiteral("The program cannot make its lock file \"%1\" (%2). Without it the program cannot make "
                          "sure that no other copy of it uses the price list at the same time.\n\nThe price list "
                          "has not been opened or changed. Make sure you may write to the folder that holds the "
                          "price list (and that nothing else there has the lock file's name), then start the "
                          "program again.")
        .arg(QDir::toNativeSeparators(lockFile), reason);
}

void prepareConnection(db::Connection &conn)
{
    // Write-ahead logging lets the main program keep reading while the updater writes.
    // Switching fails harmlessly while another program has the file open.
    try {
        conn.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const db::DbError &e) {
        qCWarning(korDb) << "journal mode left as it is:" << e.message();
    }
}

int storedTextLimit(const char *table, const char *column)
{
    struct Limit {
        const char *table, *column;
        int length;
    };
    using namespace itemlimits;
    static constexpr Limit limits[] = {
        {"Category", "Category", kCategoryLength},   {"Product", "ProductName", kProductNameLength},
        {"Item", "Article&Size", kArticleLength},    {"Item", "ProductCode", kProductCodeLength},
        {"Item", "PackedForm", kPackedFormLength},   {"Item", "IDNumber", kIdNumberLength},
        {"Item", "ProductGroup", kProductGroupLength}, {"Item", "ProntoCode", kProntoCodeLength},
    };
    for (const Limit &l : limits)
        if (qstricmp(l.table, table) == 0 && qstricmp(l.column, column) == 0)
            return l.length;
    return 0;
}

bool OpenConnection(db::Connection &conn, StartupUi *ui)
{
    conn.close();
    try {
        conn.open(databasePath(), databasePassword());
        prepareConnection(conn);
        conn.setTextLimit(storedTextLimit);
        return true;
    } catch (const db::DbError &e) {
        conn.close();
        if (ui)
            ui->showMessage(QString::fromLatin1(kOpenErrorCaption), openErrorText(e), true);
        return false;
    }
}

// The price list this run opens, remembered for the next start.
static void useDatabaseFile(const QString &path)
{
    setDatabasePath(path);
    // Without the file the next start asks for the price list again; nothing else is lost.
    if (!writeWholeFile(locationFilePath(), path.toUtf8() + "\r\n"))
        qCWarning(korDb) << "the price list's location was not remembered for the next start";
}

static QString dialogFilter()
{
    const QString name = QString::fromLatin1(kDatabaseFileName);
    return QStringLiteral("Price List Database (%1) (%1)").arg(name);
}

// The first start of a user who cannot keep the price list beside the program: their own copy
// of the shipped price list (or the copy an earlier start made) is recorded and used.
static bool locateOwnCopy(StartupUi &ui, const QString &title)
{
    const QString copy = defaultDatabaseFile();
    if (!QFileInfo(copy).isFile()) {
        // Never over an existing file: an earlier copy holds the user's prices and orders.
        QString reason;
        QFile shipped(shippedDatabaseFile());
        QByteArray bytes;
        if (const QString problem = regularFileProblem(shipped.fileName()); !problem.isEmpty()) {
            reason = problem;
        } else if (!shipped.open(QIODevice::ReadOnly)) {
            reason = shipped.errorString();
        } else {
            bytes = shipped.readAll();
            if (shipped.error() != QFileDevice::NoError)
                reason = shipped.errorString();
        }
        if (reason.isEmpty() && bytes.isEmpty())
            reason = QStringLiteral("the price list that came with the program is empty");
        if (reason.isEmpty() && !writeWholeFile(copy, bytes, &reason) && reason.isEmpty())
            reason = QStringLiteral("the copy could not be written");
        if (!reason.isEmpty()) {
            qCWarning(korDb) << "the shipped price list was not copied to" << copy << reason;
            ui.showMessage(programTitle(), copyFailedText(copy, reason), true);
            const auto chosen = ui.chooseDatabaseFile(title, dialogFilter(), writableFolder());
            if (!chosen)
                return false;
            useDatabaseFile(*chosen);
            return true;
        }
        qCInfo(korDb) << "the shipped price list was copied to" << copy;
    }
    if (!makeFilePrivate(copy))
        qCWarning(korDb) << "the price list copy may be read by other users of this computer:" << copy;
    useDatabaseFile(copy);
    if (ui.askYesNo(programTitle(), ownCopyText(copy))) {
        const auto chosen = ui.chooseDatabaseFile(title, dialogFilter(), writableFolder());
        if (chosen) {
            useDatabaseFile(*chosen);
        }
    }
    return true;
}

bool LocateDatabase(StartupUi &ui)
{
    const QString title = QStringLiteral("Find the location of Price List database");
    QFile loc(locationFilePath());
    if (!loc.exists()) {
        if (!writesBesideProgram())
            return locateOwnCopy(ui, title);
        const auto chosen = ui.chooseDatabaseFile(title, dialogFilter(), programFolder());
        if (!chosen)
            return false;
        useDatabaseFile(*chosen);
        return true;
    }
    QString firstLine;
    // A location file that is not a regular file (a pipe would hold the start up for good) is
    // treated as naming no price list.
    const QString locProblem = regularFileProblem(loc.fileName());
    if (!locProblem.isEmpty()) {
        qCWarning(korDb) << "location file not read:" << loc.fileName() << locProblem;
    } else if (loc.open(QIODevice::ReadOnly)) {
        QTextStream in(&loc);
        firstLine = in.readLine().trimmed();
    }
    setDatabasePath(firstLine);
    if (!firstLine.isEmpty() && QFileInfo(firstLine).isFile())
        return true;

    ui.showMessage(programTitle(),
                   QStringLiteral("Price List database is not found in the location:\n\"%1\"\n\nPlease select the "
                                  "database location...")
                       .arg(firstLine),
                   false);
    const auto chosen = ui.chooseDatabaseFile(title, dialogFilter(), writableFolder());
    if (!chosen) {
        setDatabasePath(QString());
        return true;
    }
    useDatabaseFile(*chosen);
    return true;
}

bool worthCompacting(db::Connection &conn, qint64 fileSize)
{
    if (fileSize <= kCleanUpThreshold)
        return false;
    const qint64 freePages = conn.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
    const qint64 pageSize = conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    return freePages * pageSize * kCleanUpFreeShare >= fileSize;
}

bool CleanUpDatabase(const QString &pathIn, StartupUi *ui)
{
    if (ui)
        ui->beginCleanUp();
    const QString path = pathIn.isEmpty() ? databasePath() : pathIn;
    bool replaced = false;
    if (QFileInfo(path).isFile()) {
        const QString newPath = path + QStringLiteral(".new");
        try {
            if (QFile::exists(newPath) && !QFile::remove(newPath))
                throw db::DbError(1, 1, QStringLiteral("cannot remove the old copy"));
            // The engine would make the copy readable by everyone (0644); an empty file made
            // here first is taken as a new database and keeps its mode. Once written, the copy
            // gets the mode of the file it replaces.
            struct stat old {};
            if (::stat(QFile::encodeName(path).constData(), &old) != 0)
                throw db::DbError(14, 14, QString::fromLocal8Bit(std::strerror(errno)));
            const int made = ::open(QFile::encodeName(newPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                    0600);
            if (made < 0)
                throw db::DbError(14, 14, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(made);
            {
                // Opened with the right to create files, which the copy needs.
                db::Connection src;
                src.open(path, databasePassword(), db::OpenMode::ReadWriteCreate);
                src.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                src.exec(QStringLiteral("ATTACH DATABASE ?1 AS compacted KEY ?2"), {newPath, databasePassword()});
                src.scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"));
                src.exec(QStringLiteral("DETACH DATABASE compacted"));
            }
            {
                // The copy must open with the same key and hold the same tables before it
                // replaces anything.
                db::Connection check;
                check.open(newPath, databasePassword());
                if (check.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
                    throw db::DbError(11, 11, QStringLiteral("the compacted copy is damaged"));
                check.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            }
            if (::chmod(QFile::encodeName(newPath).constData(), old.st_mode & 07777) != 0)
                qCWarning(korDb) << "the compacted copy keeps mode 0600:" << std::strerror(errno);
            // rename() replaces the old file in one step, so there is never a moment without it.
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
            if (std::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(path).constData()) == 0)
                replaced = true;
        } catch (const db::DbError &e) {
            // Silent for the user: the old file stays; a half-written copy is removed by the
            // next clean-up.
            qCWarning(korDb) << "clean-up abandoned:" << e.message();
        }
    }
    if (ui)
        ui->endCleanUp();
    return replaced;
}

namespace {

bool inWriteAheadMode(db::Connection &conn)
{
    return conn.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"),
                                                                                 Qt::CaseInsensitive) == 0;
}

// Whether a journal of unsaved changes is there, which the start offers to keep or undo (a write).
bool holdsUnsavedChanges(db::Connection &conn)
{
    return conn.tableExists(QStringLiteral("ChangeJournal")) &&
           conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ChangeJournal)")).toInt() != 0;
}

}  // namespace

OpenOutcome OpenDatabase(StartupUi &ui, bool *orderKept, bool *checkLater)
{
    if (orderKept)
        *orderKept = false;
    if (checkLater)
        *checkLater = false;
    setDatabasePath(QString());
    if (!LocateDatabase(ui))
        return OpenOutcome::Cancelled;
    if (databasePath().isEmpty())
        setDatabasePath(defaultDatabaseFile());
    // Copies made by earlier versions were readable by every user of the computer.
    keepOwnFilesPrivate();

    // One korlist at a time on a price list: a second one would show the first one's unsaved
    // prices as stored and could undo what the first one saved.
    instanceLock().reset();
    const QFileInfo info(databasePath());
    // A folder, a pipe or a device where the price list should be: nothing is opened, locked or
    // made beside it.
    if (info.exists()) {
        const QString problem = regularFileProblem(databasePath());
        if (!problem.isEmpty()) {
            ui.showMessage(QString::fromLatin1(kOpenErrorCaption), notAFileText(databasePath(), problem), true);
            return OpenOutcome::Failed;
        }
    }
    if (info.isFile() && !mayUse(databasePath(), R_OK | W_OK)) {
        ui.showMessage(QString::fromLatin1(kOpenErrorCaption), noPermissionText(databasePath()), true);
        return OpenOutcome::Failed;
    }
    std::unique_ptr<PriceListLock> lock;
    if (info.isFile()) {
        lock = std::make_unique<PriceListLock>(databasePath());
        if (!lock->isUsable()) {
            ui.showMessage(QString::fromLatin1(kOpenErrorCaption),
                           noLockFileText(lock->lockFilePath(), lock->openError()), true);
            return OpenOutcome::Failed;
        }
        if (!lock->lockInstance()) {
            ui.showMessage(QCoreApplication::applicationName(), alreadyOpenText(databasePath()), true);
            return OpenOutcome::Failed;
        }
        // The engine would take an empty file for a new database and write one into it.
        if (info.size() == 0) {
            ui.showMessage(QString::fromLatin1(kOpenErrorCaption), emptyFileText(databasePath()), true);
            return OpenOutcome::Failed;
        }
    }
    db::Connection &conn = sharedConnection();
    const LogFilesGuard logs(databasePath());
    auto refuse = [&](const QString &text) {
        conn.close();
        logs.removeCreated();
        ui.showMessage(QString::fromLatin1(kOpenErrorCaption), text, true);
        return OpenOutcome::Failed;
    };
    bool compact = false;
    try {
        if (!info.exists())
            throw db::DbError(14, 14, QStringLiteral("Could not find file '%1'.").arg(databasePath()));
        // A damaged page would otherwise go unnoticed (its rows just missing from every window),
        // and the clean-up or the upgrade would write to the file: check it before anything is
        // written, on the connection the program goes on with (one key derivation, not two).
        conn.open(databasePath(), databasePassword());
        const std::optional<int> version = storedSchemaVersion(conn);
        compact = worthCompacting(conn, info.size());
        // Reading every page costs time in proportion to the file. When the start itself writes
        // nothing, the caller may have it done beside the launcher instead (checkLater).
        const bool startWrites = compact || version != kSchemaVersion || !inWriteAheadMode(conn) ||
                                 holdsUnsavedChanges(conn);
        if (checkLater && !startWrites) {
            *checkLater = true;
        } else {
            const QString damage = damageFoundOn(conn);
            if (!damage.isEmpty())
                return refuse(damagedFileText(databasePath(), damage));
        }
        // A newer program may have changed what the tables mean; this one would stamp its own
        // version on the file and then misread it.
        if (version && *version > kSchemaVersion)
            return refuse(newerFileText(databasePath(), *version));
    } catch (const db::DbError &e) {
        if (e.code() == 26)  // SQLITE_NOTADB: not a database, or not one with this password
            return refuse(notAPriceListText(databasePath()));
        if (e.isDamaged())
            return refuse(damagedFileText(databasePath(), e.message()));
        conn.close();
        ui.showMessage(QString::fromLatin1(kOpenErrorCaption), openErrorText(e), true);
        return OpenOutcome::Failed;
    }

    if (lock) {
        // Compaction replaces the file, so it runs only when no other program (the updater, a
        // second copy of ours) has it open, and on a closed file.
        if (compact) {
            if (lock->isUsable() && lock->lockUseExclusive()) {
                conn.close();
                CleanUpDatabase(databasePath(), &ui);
            } else {
                qCWarning(korDb) << "clean-up skipped: the price list is open in another program";
            }
        }
        lock->lockUseShared();
        instanceLock() = std::move(lock);
    }

    try {
        if (!conn.isOpen())
            conn.open(databasePath(), databasePassword());
        prepareConnection(conn);
        conn.setTextLimit(storedTextLimit);
    } catch (const db::DbError &e) {
        conn.close();
        ui.showMessage(QString::fromLatin1(kOpenErrorCaption), openErrorText(e), true);
        return OpenOutcome::Failed;
    }
    UpgradeDatabase(conn);
    // Unsaved changes of a korlist that died: the user keeps or undoes them before any window
    // works from the prices.
    const AbandonedChangesAnswer answer = OfferAbandonedChanges(conn, ui);
    if (orderKept)
        *orderKept = answer.orderKept;
    return OpenOutcome::Opened;
}

AbandonedChangesAnswer OfferAbandonedChanges(db::Connection &conn, StartupUi &ui)
{
    AbandonedChanges found;
    try {
        found = ChangeScope::findAbandoned(conn);
    } catch (const db::DbError &e) {
        qCWarning(korDb) << "journal of unsaved changes unreadable, left for the next start:" << e.message();
        return {};
    }
    if (found.isEmpty())
        return {true, false};
    // The question is whether to undo: Enter, Esc and the close box keep what the user did.
    const bool keep = !ui.askYesNo(abandonedChangesCaption(), abandonedChangesText(found, databasePath()));
    try {
        if (keep) {
            ChangeScope::keepAbandoned(conn, found.owners);
            // The quantities are an order that was being typed and never saved: the sales order
            // creator brings it back rather than starting empty.
            return {true, found.quantities > 0};
        }
        const int undone = ChangeScope::undoAbandoned(conn, found.owners);
        qCInfo(korDb) << "undid" << undone << "unsaved changes of a program that ended without saving";
        return {true, false};
    } catch (const db::DbError &e) {
        qCWarning(korDb) << "unsaved changes of an ended program neither kept nor undone:" << e.message();
        ui.showMessage(abandonedChangesCaption(),
                       QStringLiteral("The unsaved changes could not be %1 (#%2: %3).\n\nThe price list still holds "
                                      "them; you will be asked again the next time the program starts.")
                           .arg(keep ? QStringLiteral("kept") : QStringLiteral("undone"))
                           .arg(e.code())
                           .arg(e.isBusy() ? QStringLiteral("the price list database is in use by another program")
                                           : e.message()),
                       true);
        return {};
    }
}

void CloseDatabase()
{
    sharedConnection().close();
    instanceLock().reset();
}

QString alreadyOpenText(const QString &path)
{
    return QStringLiteral("The price list \"%1\" is already open in another copy of this program.\n\n"
                          "Please switch to the program that is already running.")
        .arg(QDir::toNativeSeparators(path));
}

QString writeFailureText(const db::DbError &e)
{
    if (e.isBusy())
        return busyMessage();
    if (e.isLogLost())
        return QStringLiteral("Another program removed the log file of the price list database while this program "
                              "was using it, so your change was not saved: saving it now could overwrite that "
                              "program's changes.\n\nClose this program and start it again. What was saved before "
                              "is in the file.");
    if (e.code() == 13)  // SQLITE_FULL
        return QStringLiteral("The disk that holds the price list database is full.\n\nYour change was not saved. "
                              "Please free some space on the disk and try again.");
    return QStringLiteral("The price list database could not be written (#%1: %2).\n\nYour change was not saved.")
        .arg(e.code())
        .arg(e.message());
}

QString undoFailureText(const db::DbError &e)
{
    QString why;
    if (e.isBusy())
        why = QStringLiteral("The price list database is busy: another program (such as the product data update) is "
                             "changing it.");
    else if (e.code() == 13)  // SQLITE_FULL
        why = QStringLiteral("The disk that holds the price list database is full.");
    else
        why = QStringLiteral("The price list database could not be written (#%1: %2).").arg(e.code()).arg(e.message());
    return why + QStringLiteral("\n\nYour changes are not undone yet.");
}

// ---------------------------------------------------------------- statements

QString busyMessage()
{
    return QStringLiteral("The price list database is busy: another program (such as the product data "
                          "update) is changing it.\n\nYour change was not saved. Please try again in a moment.");
}

void setBusyReporter(std::function<void(const QString &)> reporter) { g_busyReporter = std::move(reporter); }

void reportBusy()
{
    if (g_busyReporter)
        g_busyReporter(busyMessage());
}

QString logLostText()
{
    return QStringLiteral("Another program removed the log file of the price list database while this program was "
                          "using it.\n\nNothing you change from now on can be saved: saving it could overwrite that "
                          "program's changes. Close this program and start it again. What was saved before is in "
                          "the file.");
}

bool ExecuteSQL(const QString &sql, const db::Params &params, db::Connection *conn, QString *failure)
{
    db::Connection &c = conn ? *conn : sharedConnection();
    bool ok = true;
    try {
        c.exec(sql, params);
    } catch (const db::DbError &e) {
        ok = false;
        qCWarning(korDb) << "statement failed:" << e.code() << e.message() << "in" << sql.left(80);
        if (failure)
            *failure = writeFailureText(e);
        else if (e.isBusy())
            reportBusy();
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return ok;
}

db::ResultSet OpenRecordset(const QString &sql, const db::Params &params, db::Connection *conn)
{
    db::Connection &c = conn ? *conn : sharedConnection();
    return c.query(sql, params);
}

}  // namespace kor
