// kordbtool: creates password-protected databases from SQL scripts.
//
//   kordbtool create OUT.db SCRIPT.sql [SCRIPT.sql ...]
//       Creates OUT.db afresh (replacing it) and runs the scripts in order inside one transaction.
//
// The database password is KORLIST_DB_PASSWORD when set, otherwise the program's built-in one.
#include "Database.h"
#include "Sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Builds a database by first creating a temporary file beside the target, running the scripts in
// one transaction and switching it to WAL journaling, and only then replacing the target with it.
// main accepts only the create command; any other input gets the usage text and exit code 2. When
// a database error is thrown, the temporary file is deleted and the existing target stays as it
// was.
int usage()
{
    std::fprintf(stderr,
                 "usage: kordbtool create OUT.db SCRIPT.sql [SCRIPT.sql ...]\n"
                 "  Creates OUT.db (replacing it) and runs the scripts in one transaction.\n");
    return 2;
}

int create(const QStringList &args)
{
    // OUT.db and at least one script are required.
    if (args.size() < 2)
        return usage();
    const QString out = args[0];
    // For OUT.db the work file is OUT.db.tmp, so a failed run never leaves a half-built OUT.db.
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        kor::db::Connection conn;
        conn.open(tmp, kor::databasePassword(), kor::db::OpenMode::ReadWriteCreate);
        conn.exec(QStringLiteral("BEGIN"));
        for (int i = 1; i < args.size(); ++i) {
            QFile f(args[i]);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "kordbtool: cannot read %s\n", qPrintable(args[i]));
                return 1;
            }
            conn.execScript(QString::fromUtf8(f.readAll()));
        }
        conn.exec(QStringLiteral("COMMIT"));
        // SQLite cannot change the journal mode inside a transaction, so this comes after COMMIT.
        conn.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const kor::db::DbError &e) {
        std::fprintf(stderr, "kordbtool: %s\n", qPrintable(e.message()));
        QFile::remove(tmp);
        return 1;
    }
    // QFile::rename will not overwrite an existing file, so the old database and its WAL and
    // shared-memory files are removed first.
    QFile::remove(out);
    QFile::remove(out + QStringLiteral("-wal"));
    QFile::remove(out + QStringLiteral("-shm"));
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "kordbtool: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    if (cmd == QLatin1String("create"))
        return create(args);
    return usage();
}
