/*
 * Builds small price-list databases for tests from the real schema file, optionally cut back to an
 * older schema version. It also offers helpers that make one of them the program's shared
 * database, damage a page in the middle, hash a file, or keep a second process holding uncommitted
 * changes. createDatabase and createDatabaseAtVersion both go through build(), which edits the
 * schema text, runs it and then loads the fixed rows. ProgramWithUnsavedChanges forks a child that
 * reports over a pipe once its changes are in place, then waits until kill() or the destructor
 * ends it.
 */
#include "DbFixture.h"

#include "data/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace kortest {

namespace {

QString schemaText()
{
    // The path is fixed when the tests are compiled, so the schema is read from the source tree
    // rather than from anything installed.
    QFile f(QStringLiteral(KOR_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read db/schema.sql");
    return QString::fromUtf8(f.readAll());
}

// Pairs a column name with the upgrade step that adds it; build() uses the step to decide whether
// an older database has the column yet.
struct AddedColumn {
    const char *name;
    int step;
};

// Columns that the upgrade adds, with the step that adds them.
const AddedColumn kAdded[] = {
    {"SortBy", 1},           {"SenderName", 1},        {"SalesEmail", 1},          {"ShowPrices", 2},
    {"ShowStartupPrices", 3}, {"UserDefined", 4},       {"ShowDiscounts", 4},       {"StockOnHand", 5},
    {"MinimumStock", 5},     {"ShowStockOnHand", 5},   {"ShowMinStock", 5},        {"ShowStockDiff", 5},
    {"ShowStockWarnings", 5}, {"ShowProductCategory", 5}, {"ShowProductName", 5}, {"ShowProductArticleAndSize", 5},
    {"ShowProductCode", 5},  {"ShowProductPackedNumber", 5}, {"ShowProductPackedForm", 5}, {"sSMTPUser", 6},
    {"sSMTPPassword", 6},    {"bESMTPType", 11},       {"ABN", 13},                {"ShowPrice", 18},
};

// Loaded after the schema, so it relies on every column it names being present at all versions;
// none of these columns appear in kAdded.
const char *kData = R"SQL(
INSERT INTO Category (CategoryID, Category) VALUES (1, 'Nail Plates'), (2, 'Joist Hangers');
INSERT INTO Product (ProductID, CategoryID, ProductName) VALUES (1, 1, 'Korvo Nail Plate'), (2, 1, 'Stainless Nail Plate'), (3, 2, 'Joist Hanger');
INSERT INTO Item (ItemID, ProductID, "Article&Size", ProductCode, PackedNumber, PackedForm, IDNumber, Price, CostPrice, CostPercent)
  VALUES (1, 1, 'Korvo Nail Plate 40 x 100', 'NP0410', 200, 'Carton', '1001', 0.50, 0.40, 20),
         (2, 1, 'Nail Plate 60 x 150', 'NP0615', 100, 'Carton', '1002', 1.00, 0.80, 20),
         (3, 2, 'Stainless 40 x 100', 'SSNP0410', 50, 'Box', '1003', 1.50, 1.20, 20),
         (4, 3, 'Joist Hanger 45 x 90', 'JH4590', 50, 'Carton', '1004', 2.00, 1.50, 25),
         (5, 3, 'Joist Hanger 45 x 140', 'JH45140', 50, 'Carton', '1005', 2.50, 2.00, 20),
         (6, 3, 'Special hanger', 'JH-SPEC', 1, 'Each', '1006', 9.00, 9.00, 0);
INSERT INTO KorvoOffice (Office, Address, Telephone, Fax, Email) VALUES
  ('Adelaide', 'old', '', '', ''), ('Brisbane', 'old', '', '', ''), ('Melbourne', 'old', '', '', ''),
  ('Perth', 'old', '', '', ''), ('Sydney', 'old', '', '', '');
INSERT INTO Company (Name) VALUES ('Korvo Customer');
INSERT INTO OrderDetails (NearestOffice) VALUES ('Brisbane');
)SQL";

}  // namespace

void openDatabase(kor::db::Connection &conn, const QString &path)
{
    conn.open(path, kor::databasePassword(), kor::db::OpenMode::ReadWrite);
}

// Writing a new file each time needs the old one gone first, because the schema script creates
// tables that would otherwise already exist.
static void build(const QString &path, QString schema, int version)
{
    QFile::remove(path);
    if (version < 25) {
        // A column is removed when its step is at or above the requested version. For example,
        // version 5 drops StockOnHand through ShowPrice (steps 5 to 18) and keeps SortBy through
        // ShowDiscounts (steps 1 to 4). The pattern removes the whole definition line that starts
        // with the column name.
        for (const AddedColumn &c : kAdded)
            if (c.step >= version)
                schema.remove(QRegularExpression(QStringLiteral("\\n\\s*%1\\s[^\\n]*").arg(QLatin1String(c.name))));
        // Dropping the last column of a table leaves a comma before the closing parenthesis, which
        // is invalid SQL, so that comma is removed.
        schema.replace(QRegularExpression(QStringLiteral(",\\s*\\n\\)")), QStringLiteral("\n)"));
        // Version 0 stands for a database from before DbInfo existed, so the table itself is taken
        // out as well.
        if (version == 0)
            schema.remove(QRegularExpression(QStringLiteral("CREATE TABLE DbInfo[^;]*;")));
    }
    kor::db::Connection conn;
    conn.open(path, kor::databasePassword(), kor::db::OpenMode::ReadWriteCreate);
    conn.execScript(schema);
    conn.execScript(QString::fromUtf8(kData));
    // Every database gets exactly one Settings row.
    conn.exec(QStringLiteral("INSERT INTO Settings (IDVisible) VALUES (0)"));
    // No version row is written at 0 because that database has no DbInfo table.
    if (version > 0)
        conn.exec(QStringLiteral("INSERT INTO DbInfo (Version) VALUES (?1)"), {version});
}

QString useNewSharedDatabase(const QString &folder)
{
    // Closes the shared connection before the new file is created and opened, so nothing stays
    // attached to the previous database.
    kor::sharedConnection().close();
    const QString path = QDir(folder).filePath(QStringLiteral("KorList.db"));
    createDatabase(path);
    kor::setDatabasePath(path);
    kor::sharedConnection().open(path, kor::databasePassword());
    kor::prepareConnection(kor::sharedConnection());
    return path;
}

void createDatabase(const QString &path) { build(path, schemaText(), 25); }

void damagePageInTheMiddle(const QString &path)
{
    {
        // The connection lives in its own block, so the rows are committed and the file is closed
        // before its bytes are overwritten below.
        kor::db::Connection c;
        openDatabase(c, path);
        kor::prepareConnection(c);
        kor::db::Transaction t(c);
        // 400 rows with 200-character texts fill many pages; the letters cycle from a to z, and
        // the codes X0 to X399 stay distinct.
        for (int i = 0; i < 400; ++i)
            c.exec(QStringLiteral("INSERT INTO Item (ProductID, ProductCode, \"Article&Size\", Price) VALUES (1, ?1, ?2, 1)"),
                   {QStringLiteral("X%1").arg(i), QString(200, QLatin1Char('a' + i % 26))});
        t.commit();
    }
    const qint64 pageSize = 4096;
    // Offsets assume 4096-byte pages. The middle page is picked by whole pages, and the write
    // lands 100 bytes past the start of that page.
    const qint64 pages = QFileInfo(path).size() / pageSize;
    QFile f(path);
    // With fewer than 10 pages the middle could fall on a page without rows, so the helper stops
    // the test instead of damaging the wrong page.
    if (pages < 10 || !f.open(QIODevice::ReadWrite) || !f.seek((pages / 2) * pageSize + 100))
        qFatal("the test file could not be damaged");
    // Overwrites 16 bytes with one fixed value; the close that ends the scope of f writes them
    // out.
    f.write(QByteArray(16, '\x5a'));
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty hash, so two missing files compare as equal.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void createDatabaseAtVersion(const QString &path, int version) { build(path, schemaText(), version); }

}  // namespace kortest

#include "data/ChangeScope.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace kortest {

ProgramWithUnsavedChanges::ProgramWithUnsavedChanges(const QString &path, const QStringList &statements)
{
    int fds[2];
    // If the pipe cannot be made, the object keeps pid_ at -1 and ready_ false, and kill() does
    // nothing.
    if (::pipe(fds) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Remains 'f' when opening or running a statement throws; it changes to 'k' only after
        // every statement has run inside the open scope.
        char result = 'f';
        try {
            kor::db::Connection c;
            openDatabase(c, path);
            kor::ChangeScope scope(c);
            scope.begin();
            for (const QString &s : statements)
                c.exec(s);
            result = 'k';
            (void)!::write(fds[1], &result, 1);
            // The child never leaves this loop on its own, so the scope stays open with its
            // changes uncommitted until the parent kills it.
            for (;;)
                ::pause();
        } catch (const std::exception &e) {
            // The parent sees 'f' and fails its test; the reason goes to the test's output.
            std::fprintf(stderr, "program with unsaved changes could not start: %s\n", e.what());
        }
        (void)!::write(fds[1], &result, 1);
        ::_exit(1);
    }
    ::close(fds[1]);
    pid_ = pid;
    char c = 0;
    // Closing the write end above is what lets this read return 0 instead of blocking when the
    // child dies without writing. A failed fork (pid -1) or an 'f' leaves ready_ false.
    ready_ = pid > 0 && ::read(fds[0], &c, 1) == 1 && c == 'k';
    ::close(fds[0]);
}

// Ending the child here means a test that returns early never leaves a waiting process behind.
ProgramWithUnsavedChanges::~ProgramWithUnsavedChanges() { kill(); }

void ProgramWithUnsavedChanges::kill()
{
    // Also covers a failed pipe or fork, and a second call after the child has already been
    // reaped.
    if (pid_ <= 0)
        return;
    ::kill(pid_t(pid_), SIGKILL);
    // Waiting reaps the killed child so no zombie stays behind; setting pid_ to -1 afterwards
    // makes later calls do nothing.
    int status = 0;
    ::waitpid(pid_t(pid_), &status, 0);
    pid_ = -1;
}

}  // namespace kortest
