// File dialogs shown on the folder that holds the price list leave this process's locks on the file
// in place. Were one of them to open and close the file (to tell its type, say), every POSIX lock
// the process holds on it would go with that descriptor: another program that then opens and
// closes the file would take itself for its last user and remove the log this one writes into.
#include "data/ChangeScope.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace kor;

namespace {

constexpr const char *kOtherProgramVariable = "KOR_OTHER_PROGRAM_DB";

// The POSIX locks this process holds on `path`, as the system lists them: "READ 1073741826 ...".
std::string locksHeldOn(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pid = QByteArray::number(::getpid());
    const QByteArray inode = ':' + QByteArray::number(static_cast<qulonglong>(st.st_ino));
    QStringList held;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 8 && f[1] == "POSIX" && f[4] == pid && f[5].endsWith(inode))
            held << QString::fromLatin1(f[3] + ' ' + f[6] + ' ' + f[7]);
    }
    held.sort();
    return held.join(QStringLiteral("; ")).toStdString();
}

// Whether this process still has a log of `path` open that is no longer in the folder.
bool removedLogOpen(const QString &path)
{
    const QString removed = path + QStringLiteral("-wal (deleted)");
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget(fds.filePath(fd)) == removed ||
            QFileInfo(fds.filePath(fd)).symLinkTarget() == removed)
            return true;
    return false;
}

// Runs this test program again as another program that opens the price list, reads one item's
// quantity and closes the file again. -1 when it could not.
int otherProgramReadsQuantity(const QString &path)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOtherProgramVariable), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=OtherProgram.DISABLED_OpensReadsAndClosesThePriceList"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForFinished(60000))
        return -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("NoReqd="))
            return line.mid(7).toInt();
    return -1;
}

// Waits until none of `models` has reported a change for a while: the look-ups their file lists run
// on a thread of their own (icons, types, sizes) have come back. At most ten seconds.
void waitUntilListsAreQuiet(const QList<QFileSystemModel *> &models)
{
    int changes = 0;
    QList<QMetaObject::Connection> watching;
    for (QFileSystemModel *model : models) {
        watching << QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
        watching << QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++changes; });
        watching << QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { ++changes; });
        watching << QObject::connect(model, &QFileSystemModel::directoryLoaded, [&] { ++changes; });
    }
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    int seen = -1;
    while (total.elapsed() < 10000) {
        QTest::qWait(25);
        if (changes != seen) {
            seen = changes;
            quiet.restart();
        } else if (quiet.elapsed() >= 300) {
            break;
        }
    }
    for (const QMetaObject::Connection &c : watching)
        QObject::disconnect(c);
}

// Shows `dialog` on `folder` and waits until each of its file lists has listed the folder and told
// every entry's icon and type, as a user looking at it would make it do.
void showOnFolder(QDialog *dialog, const QString &folder, bool setRoot)
{
    dialog->show();
    const QList<QFileSystemModel *> models = dialog->findChildren<QFileSystemModel *>();
    ASSERT_FALSE(models.isEmpty()) << "no file list to look at";
    for (QFileSystemModel *model : models) {
        if (setRoot)
            model->setRootPath(folder);
        const QModelIndex root = model->index(folder);
        model->fetchMore(root);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 1; }, 10000)) << "the folder was not listed";
        for (int row = 0; row < model->rowCount(root); ++row) {
            for (int col = 0; col < model->columnCount(root); ++col) {
                const QModelIndex cell = model->index(row, col, root);
                model->data(cell, Qt::DecorationRole);
                model->data(cell, Qt::DisplayRole);
            }
        }
    }
    waitUntilListsAreQuiet(models);
    for (QFileSystemModel *model : models) {
        const QModelIndex root = model->index(folder);
        for (int row = 0; row < model->rowCount(root); ++row)
            model->data(model->index(row, 0, root), Qt::DecorationRole);
    }
    waitUntilListsAreQuiet(models);
    dialog->close();
}

class FileDialogLocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = dir.file(QStringLiteral("KorList.db"));
        kortest::createDatabase(db);
        writeText(dir.file(QStringLiteral("orders.csv")), "TB150,1,1,1\r\n");
        writeText(dir.file(QStringLiteral("notes.txt")), "notes\n");
        writeText(dir.file(QStringLiteral("earlier list.pdf")), "%PDF-1.4\n");
        reopen();
    }
    // The program's connection, holding the engine's locks on the file.
    void reopen()
    {
        conn.close();
        kortest::openDatabase(conn, db);
        prepareConnection(conn);
        conn.exec(QStringLiteral("UPDATE Item SET NoReqd = 4 WHERE ItemID = 1"));
    }
    static void writeText(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    kortest::TempFolder dir;
    QString db;
    db::Connection conn;
};

}  // namespace

TEST_F(FileDialogLocksTest, EveryDialogKindLeavesTheLocksAndAnotherProgramLeavesTheLog)
{
    QPrinter printer;
    struct Case {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        bool setRoot;
        // Shows the dialog made and looks at the folder in it; by default as showOnFolder does.
        std::function<void(QDialog *)> look = {};
    };
    const QString folder = dir.path();
    // The print dialog's "..." button beside the output file opens a file chooser of its own on
    // the folder of the file name.
    const auto browseForOutputFile = [&](QDialog *dialog) {
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *browse = dialog->findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
        ASSERT_TRUE(fileName && browse) << "the print dialog has no output file to browse for";
        fileName->setText(QDir(folder).filePath(QStringLiteral("list.pdf")));
        dialog->show();
        bool looked = false;
        kortest::onDialog<QFileDialog>([&](QFileDialog *chooser) {
            showOnFolder(chooser, folder, false);
            looked = true;
            if (chooser->isVisible())
                chooser->reject();
        });
        browse->click();
        EXPECT_TRUE(looked) << "no file chooser came";
        dialog->close();
    };
    const Case cases[] = {
        {"open the price list",
         [&] {
             return FileDialog::create(false, nullptr, QStringLiteral("Find the location of Price List database"),
                                       folder, QStringLiteral("Price List Database (KorList.db) (KorList.db)"));
         },
         false},
        {"open any file",
         [&] { return FileDialog::create(false, nullptr, QStringLiteral("Open"), folder, QStringLiteral("All files (*)")); },
         false},
        {"save a list",
         [&] {
             return FileDialog::create(true, nullptr, QStringLiteral("Export"), folder,
                                       QStringLiteral("Comma separated (*.csv)"));
         },
         false},
        {"print to a file", [&] { return PrintDialog::create(printer, nullptr); }, true},
        {"print to a file, browse", [&] { return PrintDialog::create(printer, nullptr); }, false, browseForOutputFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        const std::string held = locksHeldOn(db);
        ASSERT_FALSE(held.empty()) << "the engine holds no lock on the price list to begin with";
        const std::unique_ptr<QDialog> dialog = c.make();
        if (c.look)
            c.look(dialog.get());
        else
            showOnFolder(dialog.get(), folder, c.setRoot);
        EXPECT_EQ(locksHeldOn(db), held);
    }

    // Another program opens and closes the file: the log stays where this program writes into it.
    EXPECT_EQ(otherProgramReadsQuantity(db), 4);
    EXPECT_TRUE(QFile::exists(db + QStringLiteral("-wal")));
    EXPECT_FALSE(removedLogOpen(db));
    EXPECT_FALSE(conn.logLost());
    conn.exec(QStringLiteral("UPDATE Item SET NoReqd = 9 WHERE ItemID = 1"));
    EXPECT_EQ(otherProgramReadsQuantity(db), 9);
}

// The print dialog checks an output file by opening it, and the printer then writes over it:
// printing "to a file" named as the price list is refused before either happens.
TEST_F(FileDialogLocksTest, ThePrintDialogRefusesThePriceListAsItsOutputFile)
{
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    QPrinter printer;
    const std::unique_ptr<QPrintDialog> dialog = PrintDialog::create(printer, nullptr);
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    ASSERT_TRUE(printers && fileName);
    dialog->show();
    printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)" comes last
    ASSERT_TRUE(fileName->isEnabled()) << "printing to a file was not chosen";
    setDatabasePath(db);
    // Told by stat alone: opening the file here would drop the locks this test looks at.
    const auto stamp = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(db).constData(), &st);
        return std::make_pair(qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    };
    const auto before = stamp();
    const std::string held = locksHeldOn(db);
    ASSERT_FALSE(held.empty());
    struct Case {
        const char *name;
        QString path;
    };
    for (const Case &c : {Case{"the price list", db}, Case{"its log", db + QStringLiteral("-wal")}}) {
        SCOPED_TRACE(c.name);
        MessageBox::clearShown();
        fileName->setText(c.path);
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_TRUE(MessageBox::lastShown().text.startsWith(
            QStringLiteral("\"%1\" is the price list database itself.").arg(c.path)))
            << qPrintable(MessageBox::lastShown().text);
        EXPECT_EQ(locksHeldOn(db), held);
    }
    dialog->reject();
    EXPECT_EQ(stamp(), before);
    setDatabasePath(QString());
    MessageBox::clearShown();
    MessageBox::setTestMode(false);
}

// A write the program makes on its own, with nobody waiting for its result (the heartbeat of the
// creator's unsaved changes), that finds the log removed by another program tells the user at once,
// and only once: every later save is refused until the program starts again.
TEST_F(FileDialogLocksTest, ALogRemovedUnderTheProgramIsSaidOnceAtTheNextHeartbeat)
{
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    {
        ChangeScope scope(conn);
        scope.setLogLostHandler([] { tellLogLost(nullptr); });
        // What the other program's close does when it believes itself the file's last user.
        conn.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        ASSERT_TRUE(QFile::remove(db + QStringLiteral("-wal")));
        ASSERT_TRUE(QFile::remove(db + QStringLiteral("-shm")));
        scope.heartbeat();
        scope.heartbeat();
        EXPECT_TRUE(QTest::qWaitFor([] { return !MessageBox::shown().isEmpty(); }, 10000));
        kortest::pumpEvents();
    }
    const QList<ShownMessage> shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, programTitle());
    EXPECT_EQ(shown[0].text, logLostText());
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    MessageBox::clearShown();
    MessageBox::setTestMode(false);
}

// Run by EveryDialogKindLeavesTheLocksAndAnotherProgramLeavesTheLog as a separate program.
TEST(OtherProgram, DISABLED_OpensReadsAndClosesThePriceList)
{
    const QString path = qEnvironmentVariable(kOtherProgramVariable);
    ASSERT_FALSE(path.isEmpty());
    db::Connection other;
    other.open(path, databasePassword());
    const int quantity = other.scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 1")).toInt();
    other.close();
    std::printf("NoReqd=%d\n", quantity);
    std::fflush(stdout);
}
