// The file helpers every reader and writer of the programs goes through: the one comma-separated
// field writer, the regular-file check made before anything a user names is opened, and the
// whole-file writer under a file-size limit.
#include "data/Csv.h"
#include "data/Database.h"
#include "data/Files.h"
#include "data/Sqlite.h"
#include "FifoTrap.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kor;

namespace {

// A field is quoted only when it holds the separator, a double quote, CR or LF, and quotes inside
// it are doubled. For example, say "hi" becomes "say ""hi""". Whether a character forces quotes
// depends on the separator: TB;100 stays bare with a comma separator but is quoted with ';', and
// $1,234.50 stays bare with ';'. Spaces at either end and an empty field are left as they are.
TEST(CsvWriter, QuotesAFieldOnlyWhenASpreadsheetWouldSplitIt)
{
    const struct {
        const char *text;
        char separator;
        const char *written;
    } cases[] = {
        {"TB100", ',', "TB100"},
        {"", ',', ""},
        {"TB,100", ',', "\"TB,100\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\r\nlines", ',', "\"two\r\nlines\""},
        {"cr\ronly", ',', "\"cr\ronly\""},
        {"lf\nonly", ',', "\"lf\nonly\""},
        {"TB;100", ',', "TB;100"},
        {"TB;100", ';', "\"TB;100\""},
        {"$1,234.50", ';', "$1,234.50"},
        {"  padded  ", ',', "  padded  "},
        {"a,b", '\0', "a,b"},
        {"a\"b", '\0', "\"a\"\"b\""},
    };
    for (const auto &c : cases) {
        // A zero in the table means no separator: then only a quote forces quoting, so a,b stays
        // bare while a"b is quoted.
        const QChar separator = c.separator ? QChar::fromLatin1(c.separator) : QChar();
        EXPECT_EQ(csvField(QString::fromUtf8(c.text), separator), QString::fromUtf8(c.written)) << c.text;
    }
    // Without a separator argument csvLine joins with commas. An empty field shows up as two
    // adjacent commas, and a lone quote becomes four quote characters: two around it and the
    // doubled quote inside.
    EXPECT_EQ(csvLine({QStringLiteral("A,1"), QStringLiteral("2"), QString(), QStringLiteral("\"")}),
              QStringLiteral("\"A,1\",2,,\"\"\"\""));
    // The separator given to csvLine is also the one each field is checked against, so A;1 is
    // quoted and B,2 is not.
    EXPECT_EQ(csvLine({QStringLiteral("A;1"), QStringLiteral("B,2")}, QLatin1Char(';')),
              QStringLiteral("\"A;1\";B,2"));
}

// A regular file and a link to one are accepted. A folder, a named pipe, a link to a pipe, a
// device, a missing path, a path below a regular file and an empty name each get their own reason
// text.
TEST(RegularFiles, OnlyARegularFileOrALinkToOneIsTakenAndNothingIsOpened)
{
    kortest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("list.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("NP0410,1,1,1\r\n");
    }
    const QString link = dir.file(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString folder = dir.file(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The pipe is a trap that records whether anyone opened it; opening a pipe for reading can
    // block until something writes to it.
    kortest::FifoTrap pipe(dir.file(QStringLiteral("pipe.csv")), "bait");
    const QString pipeLink = dir.file(QStringLiteral("pipelink.csv"));
    ASSERT_TRUE(QFile::link(pipe.path(), pipeLink));

    const struct {
        QString path;
        QString problem;
    } cases[] = {
        {file, QString()},
        {link, QString()},
        {folder, QStringLiteral("it is a folder, not a file")},
        {pipe.path(), QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)")},
        {pipeLink, QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)")},
        {QStringLiteral("/dev/null"), QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)")},
        {dir.file(QStringLiteral("missing.csv")), QStringLiteral("there is no such file")},
        {file + QStringLiteral("/below"), QStringLiteral("there is no such file")},
        {QString(), QStringLiteral("no file was named")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(regularFileProblem(c.path), c.problem) << qPrintable(c.path);
        // isRegularFile must agree with regularFileProblem: true exactly when no problem text is
        // returned.
        EXPECT_EQ(isRegularFile(c.path), c.problem.isEmpty()) << qPrintable(c.path);
    }
    // Checked after every case, so none of the checks, including the one through the link, may
    // have opened the pipe.
    EXPECT_FALSE(pipe.sprung()) << "the check opened the pipe";
}

// Connection::open must refuse these paths before handing them to the engine, with the message
// "<path> cannot be opened: <reason>" and the connection left closed.
TEST(RegularFiles, TheEngineRefusesAPipeOrAFolderBeforeOpeningIt)
{
    kortest::TempFolder dir;
    // The pipe is named like a database and offers the text a database file starts with, so only
    // the type check tells it apart.
    kortest::FifoTrap pipe(dir.file(QStringLiteral("KorProducts.db")), "SQLite format 3");
    const QString folder = dir.file(QStringLiteral("KorList.db"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        QString path;
        db::OpenMode mode;
        QString problem;
    } cases[] = {
        {pipe.path(), db::OpenMode::ReadOnly, QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)")},
        {pipe.path(), db::OpenMode::ReadWrite, QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)")},
        {folder, db::OpenMode::ReadWrite, QStringLiteral("it is a folder, not a file")},
    };
    for (const auto &c : cases) {
        db::Connection conn;
        try {
            conn.open(c.path, databasePassword(), c.mode);
            ADD_FAILURE() << "opened " << qPrintable(c.path);
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.message(), c.path + QStringLiteral(" cannot be opened: ") + c.problem);
        }
        EXPECT_FALSE(conn.isOpen());
    }
    EXPECT_FALSE(pipe.sprung()) << "the engine opened the pipe";
    // QDir::System is what makes the pipe itself appear in the listing. The check shows that no
    // journal, write-ahead or lock file was created beside either path.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("KorList.db"), QStringLiteral("KorProducts.db")}))
        << "nothing made beside them";
}

// The writer in a child process under a file-size limit: the program ignores SIGXFSZ as every
// program's main() does, so the write fails with EFBIG instead of ending it.
TEST(WholeFileWriter, AFileSizeLimitFailsTheWriteWithAReasonAndLeavesNoTemporaryFile)
{
    kortest::TempFolder dir;
    const QString target = dir.file(QStringLiteral("export.csv"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the earlier export\r\n");
    }
    const QByteArray large(64 * 1024, 'x');
    // Fork keeps the lowered limit and the ignored signal confined to the child, so the test
    // process itself can still write files of any size.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ignoreFileSizeLimitSignal();
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            ::_exit(3);
        QString why;
        const bool written = writeWholeFile(target, large, &why);
        // Exit codes: 1 if the write was reported as done, 2 for any other reason text, 0 for the
        // file-size message, 3 if the limit could not be set.
        if (written)
            ::_exit(1);
        ::_exit(why == QStringLiteral("the file would be larger than the largest file this session may write "
                                      "(a file-size limit)")
                    ? 0
                    : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal means the file-size signal was not ignored, so its number is
    // shown.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: taken for written, 2: another reason, 3: no limit set";
    // The earlier contents must survive the failed write unchanged.
    EXPECT_EQ(kortest::readTextFile(target), QStringLiteral("the earlier export\r\n"));
    // Listing hidden files too means a temporary file with a leading dot would still show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.csv")});
}

TEST(WholeFileWriter, ANewFileIsTheOwnersOnlyAndAFileWrittenOverKeepsItsPermissions)
{
    kortest::TempFolder dir;
    // With a umask of 022 a plainly created file would be 0644, so a new file at 0600 shows the
    // writer sets the mode itself.
    const mode_t oldMask = ::umask(022);
    const QString fresh = dir.file(QStringLiteral("new.csv"));
    const bool freshWritten = writeWholeFile(fresh, "A,1\r\n");
    const QString shared = dir.file(QStringLiteral("shared.csv"));
    {
        QFile f(shared);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ::chmod(QFile::encodeName(shared).constData(), 0644);
    const bool sharedWritten = writeWholeFile(shared, "B,2\r\n");
    ::umask(oldMask);
    ASSERT_TRUE(freshWritten);
    ASSERT_TRUE(sharedWritten);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &st), 0);
    // A file that already existed keeps its own 0644 mode rather than taking the 0600 used for new
    // files.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
