#pragma once
// Small price-list databases for tests, built from the real schema.
#include "data/Sqlite.h"

#include <QString>
#include <QStringList>

namespace kortest {

// Creates a database at `path` with the current schema (version 25), one Settings row, the four
// offices and a small catalogue: 2 categories, 3 product names, 6 items (two share a code).
void createDatabase(const QString &path);
// Creates a database as it was at schema `version` (0 means without DbInfo): the columns that
// later upgrade steps add are left out.
void createDatabaseAtVersion(const QString &path, int version);
// Fills the database at `path` with enough items for many pages, leaves it in write-ahead mode as
// the programs do, then overwrites a few bytes of a page in the middle that holds rows, as a
// damaged disk or a bad copy would.
void damagePageInTheMiddle(const QString &path);
// A hash of the file's bytes, to show that nothing was written to it.
QByteArray fileHash(const QString &path);
// Opens `path` with the program's database password.
void openDatabase(kor::db::Connection &conn, const QString &path);
// Creates the small database as "KorList.db" in `folder` and makes it the program's database:
// the database path and the shared connection point at it. Returns its path.
QString useNewSharedDatabase(const QString &folder);

}  // namespace kortest

namespace kortest {

// A second program with unsaved changes: a child process that opens a change scope on `path`,
// runs `statements` inside it, then waits until it is killed. kill() ends it like a crash.
class ProgramWithUnsavedChanges {
public:
    ProgramWithUnsavedChanges(const QString &path, const QStringList &statements);
    ~ProgramWithUnsavedChanges();
    // Whether the child made its changes and is waiting.
    bool ready() const { return ready_; }
    qint64 pid() const { return pid_; }
    void kill();

private:
    qint64 pid_ = -1;
    bool ready_ = false;
};

}  // namespace kortest
