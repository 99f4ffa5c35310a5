// The key of a price list is derived from the passphrase once per file and process: every later
// connection to the file opens without deriving it again, a file keyed another way still opens
// with its passphrase, a wrong passphrase is still refused, and the key is never logged.
#include "data/Sqlite.h"

#include <sqlite3.h>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kor;

namespace {

const QString kPassphrase = QStringLiteral("passphrase of the test");

// Everything the program logs while one of these lives, with the engine layer's debug messages on.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("kor.sqlite.debug=true"));
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { lines() << msg; });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }
    int derivations() const { return int(lines().filter(QStringLiteral("key derived")).size()); }

private:
    QtMessageHandler previous_ = nullptr;
};

void makeFile(const QString &path, const QString &passphrase)
{
    db::Connection c;
    c.open(path, passphrase, db::OpenMode::ReadWriteCreate);
    c.exec(QStringLiteral("CREATE TABLE t(x)"));
    c.exec(QStringLiteral("INSERT INTO t VALUES (42)"));
}

int storedValue(const QString &path, const QString &passphrase)
{
    db::Connection c;
    c.open(path, passphrase, db::OpenMode::ReadOnly);
    return c.scalar(QStringLiteral("SELECT x FROM t")).toInt();
}

}  // namespace

TEST(ConnectionKeyTest, AFileIsKeyedOnceAndEveryLaterConnectionReusesTheKey)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.db"));
    const QString second = dir.filePath(QStringLiteral("second.db"));
    makeFile(first, kPassphrase);
    makeFile(second, kPassphrase);

    LogCapture log;
    struct Step {
        const QString *path;
        int derivationsAfter;
    };
    // The second file has a salt of its own, so a key of its own.
    const Step steps[] = {{&first, 1}, {&first, 1}, {&second, 2}, {&first, 2}, {&second, 2}};
    for (const Step &s : steps) {
        EXPECT_EQ(storedValue(*s.path, kPassphrase), 42);
        EXPECT_EQ(log.derivations(), s.derivationsAfter) << s.path->toStdString();
    }
    // Two connections open at once on the same file.
    db::Connection a, b;
    a.open(first, kPassphrase);
    b.open(first, kPassphrase);
    a.exec(QStringLiteral("UPDATE t SET x = 7"));
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT x FROM t")).toInt(), 7);
    EXPECT_EQ(log.derivations(), 2);
}

TEST(ConnectionKeyTest, AWrongPassphraseIsStillRefusedAndAFileKeyedAnotherWayStillOpens)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("ours.db"));
    makeFile(plain, kPassphrase);
    try {
        storedValue(plain, QStringLiteral("not the passphrase"));
        ADD_FAILURE() << "a wrong passphrase opened the file";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), SQLITE_NOTADB);
    }
    EXPECT_EQ(storedValue(plain, kPassphrase), 42);

    // An engine whose own derivation differs from the one done here (another version's defaults):
    // the file opens with the engine's derivation.
    const QString other = dir.filePath(QStringLiteral("other.db"));
    auto setEngineRounds = [](int rounds) {
        db::Connection c;
        c.open(QStringLiteral(":memory:"), QString(), db::OpenMode::ReadWriteCreate);
        c.exec(QStringLiteral("PRAGMA cipher_default_kdf_iter = %1").arg(rounds));
    };
    setEngineRounds(4000);
    makeFile(other, kPassphrase);
    int value = 0;
    EXPECT_NO_THROW(value = storedValue(other, kPassphrase));
    EXPECT_EQ(value, 42);
    setEngineRounds(64000);
}

TEST(ConnectionKeyTest, TheKeyIsNeverLogged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logged.db"));
    makeFile(path, kPassphrase);
    LogCapture log;
    EXPECT_EQ(storedValue(path, kPassphrase), 42);
    ASSERT_EQ(log.derivations(), 1);
    static const QRegularExpression hexRun(QStringLiteral("[0-9a-fA-F]{32}"));
    for (const QString &line : LogCapture::lines()) {
        EXPECT_FALSE(line.contains(hexRun)) << line.toStdString();
        EXPECT_FALSE(line.contains(kPassphrase)) << line.toStdString();
    }
}
