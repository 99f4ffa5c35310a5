// The price list of an installed program: the programs in <root>/usr/bin, the shipped files in
// <root>/usr/share/korlist, and each user's own copy, location file and outputs in their folders.
#include "data/Database.h"
#include "DbFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kor;

namespace {

class InstalledUi : public StartupUi {
public:
    std::optional<QString> answer;  // what the file dialog returns
    bool yes = false;               // the answer to the first-start question
    QStringList messages, questions, dialogFolders;

    std::optional<QString> chooseDatabaseFile(const QString &, const QString &, const QString &folder) override
    {
        dialogFolders << folder;
        return answer;
    }
    void showMessage(const QString &, const QString &text, bool) override { messages << text; }
    bool askYesNo(const QString &, const QString &text) override
    {
        questions << text;
        return yes;
    }
};

QStringList filesUnder(const QString &folder)
{
    QStringList found;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        found << info.filePath();
        if (info.isDir())
            found << filesUnder(info.filePath());
    }
    found.sort();
    return found;
}

class InstalledStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sharedConnection().close();
        setDatabasePath(QString());
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("usr/bin"))));
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("usr/share/korlist"))));
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("home"))));
        shipped = dir.file(QStringLiteral("usr/share/korlist/KorList.db"));
        kortest::createDatabase(shipped);
        setProgramFolder(dir.file(QStringLiteral("usr/bin")));
        own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        copy = own + QStringLiteral("/KorList.db");
        usrBefore = filesUnder(dir.file(QStringLiteral("usr")));
    }
    void TearDown() override
    {
        CloseDatabase();
        setProgramFolder(QString());
        setDatabasePath(QString());
    }
    QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    kortest::TempFolder dir;
    kortest::ScopedEnvironmentVariable home{"HOME", dir.file(QStringLiteral("home")).toUtf8()};
    kortest::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", dir.file(QStringLiteral("home/data")).toUtf8()};
    kortest::ScopedEnvironmentVariable configHome{"XDG_CONFIG_HOME", dir.file(QStringLiteral("home/config")).toUtf8()};
    QString shipped, own, copy;
    QStringList usrBefore;
};

}  // namespace

TEST_F(InstalledStartupTest, TheFoldersOfAnInstalledProgramAreTheUsersOwn)
{
    EXPECT_TRUE(runsInstalled());
    EXPECT_FALSE(writesBesideProgram());
    EXPECT_EQ(dataFolder(), dir.file(QStringLiteral("usr/share/korlist")));
    EXPECT_EQ(own, dir.file(QStringLiteral("home/data/korlist-tests")));
    EXPECT_EQ(writableFolder(), own);
    EXPECT_EQ(locationFilePath(), own + QStringLiteral("/db_location.txt"));
    EXPECT_EQ(defaultDatabaseFile(), copy);
    EXPECT_EQ(documentsFolder(), dir.file(QStringLiteral("home/Documents")));
    EXPECT_TRUE(QFileInfo(documentsFolder()).isDir());
    EXPECT_EQ(korlistDataFolder(), dir.file(QStringLiteral("home/data/Korvo/korlist")));

    // Run from a build (nothing in ../share/korlist) in a folder that may be written: all beside it.
    setProgramFolder(dir.file(QStringLiteral("home")));
    EXPECT_FALSE(runsInstalled());
    EXPECT_TRUE(writesBesideProgram());
    EXPECT_EQ(dataFolder(), dir.file(QStringLiteral("home")));
    EXPECT_EQ(writableFolder(), dir.file(QStringLiteral("home")));
    EXPECT_EQ(documentsFolder(), dir.file(QStringLiteral("home")));
}

TEST_F(InstalledStartupTest, FirstStartCopiesTheShippedPriceListRecordsItAndSaysWhereOnce)
{
    const QByteArray original = bytes(shipped);
    InstalledUi ui;
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    EXPECT_EQ(databasePath(), copy);
    EXPECT_EQ(kortest::readTextFile(locationFilePath()), copy + QStringLiteral("\r\n"));
    EXPECT_TRUE(ui.dialogFolders.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions[0].startsWith(QStringLiteral("Your price list is kept in:\n\"%1\"").arg(copy)))
        << ui.questions[0].toStdString();
    EXPECT_TRUE(ui.questions[0].endsWith(QStringLiteral("Do you want to choose another price list file instead?")));
    // The shipped file is only read; the lock file and logs are beside the copy.
    EXPECT_EQ(bytes(shipped), original);
    EXPECT_EQ(filesUnder(dir.file(QStringLiteral("usr"))), usrBefore);

    CloseDatabase();
    InstalledUi again;
    ASSERT_EQ(OpenDatabase(again), OpenOutcome::Opened);
    EXPECT_EQ(databasePath(), copy);
    EXPECT_TRUE(again.questions.isEmpty());
    EXPECT_TRUE(again.messages.isEmpty());
    EXPECT_TRUE(again.dialogFolders.isEmpty());
}

TEST_F(InstalledStartupTest, TheFirstStartNoteOffersAnotherFile)
{
    const QString other = dir.file(QStringLiteral("home/elsewhere.db"));
    kortest::createDatabase(other);
    struct Case {
        const char *what;
        std::optional<QString> chosen;
        QString expected;
    };
    for (const Case &c : {Case{"another file chosen", other, other}, Case{"the dialog cancelled", std::nullopt, copy}}) {
        SCOPED_TRACE(c.what);
        QFile::remove(locationFilePath());
        InstalledUi ui;
        ui.yes = true;
        ui.answer = c.chosen;
        ASSERT_TRUE(LocateDatabase(ui));
        EXPECT_EQ(ui.dialogFolders, QStringList{own});
        EXPECT_EQ(databasePath(), c.expected);
        EXPECT_EQ(kortest::readTextFile(locationFilePath()), c.expected + QStringLiteral("\r\n"));
        EXPECT_TRUE(QFileInfo(copy).isFile());
    }
}

TEST_F(InstalledStartupTest, AnEarlierCopyIsUsedAndNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(own));
    // Whatever the earlier copy holds, it is the user's: the start neither reads nor replaces it.
    const QByteArray earlier("the prices and orders of an earlier start");
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(earlier), earlier.size());
    }
    InstalledUi ui;
    ASSERT_TRUE(LocateDatabase(ui));
    EXPECT_EQ(databasePath(), copy);
    EXPECT_EQ(bytes(copy), earlier);
    EXPECT_EQ(ui.questions.size(), 1);
}

TEST_F(InstalledStartupTest, WithoutAShippedPriceListTheUserIsToldAndChooses)
{
    ASSERT_TRUE(QFile::remove(shipped));
    struct Case {
        const char *what;
        std::optional<QString> chosen;
        bool goesOn;
    };
    const QString other = dir.file(QStringLiteral("home/mine.db"));
    for (const Case &c : {Case{"cancelled", std::nullopt, false}, Case{"chosen", other, true}}) {
        SCOPED_TRACE(c.what);
        InstalledUi ui;
        ui.answer = c.chosen;
        EXPECT_EQ(LocateDatabase(ui), c.goesOn);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].startsWith(
            QStringLiteral("The price list that came with the program could not be copied to:\n\"%1\"").arg(copy)))
            << ui.messages[0].toStdString();
        EXPECT_EQ(ui.dialogFolders, QStringList{own});
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_EQ(QFileInfo::exists(locationFilePath()), c.goesOn);
    }
    EXPECT_EQ(databasePath(), other);
}

// A program run from a build whose folder this user may not write to says why its files are
// elsewhere; an installed one has no need to.
TEST_F(InstalledStartupTest, OnlyAProgramRunFromItsBuildSaysThatItsFolderCannotBeWritten)
{
    EXPECT_FALSE(ownCopyText(copy).contains(QStringLiteral("cannot be written")));
    setProgramFolder(dir.file(QStringLiteral("home")));
    const QString expectedStart =
        QStringLiteral("The program folder cannot be written (\"%1\"), so the price list and the program's other "
                       "files are kept in your own folder.\n\nYour price list is kept in:\n\"%2\"")
            .arg(dir.file(QStringLiteral("home")), copy);
    EXPECT_TRUE(ownCopyText(copy).startsWith(expectedStart)) << ownCopyText(copy).toStdString();
    EXPECT_TRUE(copyFailedText(copy, QStringLiteral("No such file or directory"))
                    .startsWith(QStringLiteral("The program folder cannot be written")));
}

namespace {

// Sets the process's umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : before_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(before_); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t before_;
};

// The permission bits of `path` as octal text ("700"); "missing" when there is nothing there.
std::string modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    return QString::number(st.st_mode & 07777, 8).toStdString();
}

}  // namespace

// Nothing the program keeps for a user can be read by another user of the computer (every copy of
// the program opens every price list with the same built-in key): the folders it makes are 0700,
// the files it writes there 0600, whatever the umask.
TEST_F(InstalledStartupTest, TheFirstStartMakesTheUsersFolderAndFilesTheirsAlone)
{
    const ScopedUmask usual(022);
    InstalledUi ui;
    ASSERT_EQ(OpenDatabase(ui), OpenOutcome::Opened);
    ASSERT_TRUE(ExecuteSQL(QStringLiteral("UPDATE Item SET NoReqd = 3 WHERE ItemID = 1")));
    struct Expected {
        QString path;
        const char *mode;
    };
    const Expected made[] = {
        {dir.file(QStringLiteral("home/data")), "700"},  // the data home, made for the program
        {own, "700"},
        {copy, "600"},
        {copy + QStringLiteral(".lock"), "600"},
        {locationFilePath(), "600"},
        {copy + QStringLiteral("-wal"), "600"},
        {copy + QStringLiteral("-shm"), "600"},
    };
    for (const Expected &e : made)
        EXPECT_EQ(modeOf(e.path), e.mode) << qPrintable(e.path);
    for (const QString &path : filesUnder(own))
        EXPECT_EQ(modeOf(path), QFileInfo(path).isDir() ? "700" : "600") << qPrintable(path);
}

// What an earlier version left readable by everyone is the user's alone after the next start.
TEST_F(InstalledStartupTest, ACopyLeftReadableByOthersIsMendedAtTheNextStart)
{
    {
        const ScopedUmask usual(022);
        InstalledUi first;
        ASSERT_EQ(OpenDatabase(first), OpenOutcome::Opened);
        CloseDatabase();
    }
    const QString leftOver = own + QStringLiteral("/korlist-email-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(leftOver));
    kortest::createDatabase(leftOver + QStringLiteral("/order.pdf"));
    const QStringList everything = filesUnder(own);
    for (const QString &path : everything + QStringList{own})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644), 0);

    InstalledUi again;
    ASSERT_EQ(OpenDatabase(again), OpenOutcome::Opened);
    EXPECT_TRUE(again.messages.isEmpty());
    EXPECT_EQ(modeOf(own), "700");
    for (const QString &path : everything) {
        // The left-over folder is closed; what is inside it is unreachable through it.
        if (path.startsWith(leftOver + QLatin1Char('/')))
            continue;
        EXPECT_EQ(modeOf(path), QFileInfo(path).isDir() ? "700" : "600") << qPrintable(path);
    }
}
