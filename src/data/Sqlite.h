#pragma once
// A thin RAII layer over the SQLCipher C API: connections, statements with bound parameters,
// snapshot result sets and transaction guards. Every value reaches SQL as a bound parameter.
#include <QString>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kor::db {

// A failure reported by the engine: its primary result code, extended code and text.
class DbError : public std::runtime_error {
public:
    // `systemError` is the operating system's error number behind the failure, 0 when none.
    DbError(int code, int extendedCode, const QString &message, int systemError = 0);
    int code() const { return code_; }
    int extendedCode() const { return extendedCode_; }
    QString message() const { return message_; }
    int systemError() const { return systemError_; }
    // The file is locked by another connection or program (after the busy timeout ran out).
    bool isBusy() const;
    // A write on a connection whose open read began before another connection changed the file:
    // refused at once, whatever the busy timeout; once the read ends, the write can run.
    bool isStaleRead() const;
    // The disk (or the user's quota on it) has no room for what the engine had to write.
    bool isDiskFull() const;
    // The file's pages do not read back as they were written (damaged, or the key is wrong).
    bool isDamaged() const;
    // The commit was refused because another program removed the file's log while this
    // connection wrote into it (see Connection::logLost).
    bool isLogLost() const;

private:
    int code_;
    int extendedCode_;
    QString message_;
    int systemError_;
};

using Params = QVector<QVariant>;

class Connection;

class Statement {
public:
    Statement(Connection &conn, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;

    // Parameters are numbered from 1. A null QVariant binds NULL; bool binds 1 or 0.
    Statement &bind(int index, const QVariant &value);
    Statement &bindAll(const Params &values);

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs the statement to completion and returns the number of rows it changed.
    int exec();
    void reset();

    int columnCount() const;
    QString columnName(int col) const;
    int columnIndex(const QString &name) const;  // -1 when absent (case-insensitive)
    bool isNull(int col) const;
    QString text(int col) const;
    double real(int col) const;
    qint64 integer(int col) const;
    QVariant value(int col) const;

private:
    // The connection's text limit of each result column (0: none), looked up once.
    int textLimitOf(int col) const;

    Connection *conn_;
    sqlite3_stmt *stmt_ = nullptr;
    mutable std::vector<int> textLimits_;
};

// A client-side snapshot of a query: every row copied into memory, columns by index or name.
class ResultSet {
public:
    int rowCount() const { return rows_.size(); }
    int columnCount() const { return columns_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    const QStringList &columns() const { return columns_; }
    int columnIndex(const QString &name) const;
    const QVariant &at(int row, int col) const { return rows_[row][col]; }
    QVariant at(int row, const QString &column) const;
    const QVector<QVariant> &row(int r) const { return rows_[r]; }

private:
    friend class Connection;
    QStringList columns_;
    QVector<QVector<QVariant>> rows_;
};

enum class OpenMode { ReadWrite, ReadWriteCreate, ReadOnly };

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the file with the database password, sets the busy timeout, registers the
    // program's SQL functions and reads the schema once so that a wrong password or a file
    // that is not a database fails here rather than at the first query. The write-ahead log is
    // kept small (kJournalSizeLimit). When the open fails, the "-wal" and "-shm" files that the
    // attempt created are removed again; those that were there before are left alone.
    // The key of an existing file is derived once per process (see Sqlite.cpp).
    void open(const QString &path, const QString &password, OpenMode mode = OpenMode::ReadWrite);
    // How many characters a stored text of a table's column is read as, at most (0: whole). A
    // longer text (written by another tool, say) is cut to that length whenever a statement of
    // this connection reads it, as it comes from the column itself (not from an expression). Null,
    // as after every open: every text is read whole.
    using TextLimit = int (*)(const char *table, const char *column);
    void setTextLimit(TextLimit limit) { textLimit_ = limit; }
    TextLimit textLimit() const { return textLimit_; }
    // Closes the connection. Outside a transaction, a write-ahead log is first checkpointed and
    // truncated when no other connection stands in the way (it does not wait for them).
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }
    sqlite3 *handle() const { return db_; }

    int exec(const QString &sql, const Params &params = {});
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString &sql);
    ResultSet query(const QString &sql, const Params &params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;
    bool tableExists(const QString &table);
    bool columnExists(const QString &table, const QString &column);
    QStringList columnNames(const QString &table);

    // Whether the write-ahead log this connection reads and writes has been removed from the
    // folder while the connection had it open. That happens when another program takes itself for
    // the file's last user (it found none of this process's locks on the file) and tidies the log
    // away on closing. Whatever this connection committed from then on would go into a log no
    // other program sees, gone when this one ends, and its last checkpoint could write old pages
    // over newer ones. So once the log is lost every commit is refused (DbError::isLogLost) and
    // close() leaves the file alone.
    bool logLost();

    void setBusyTimeout(int milliseconds);
    static constexpr int kDefaultBusyTimeoutMs = 3000;
    // The size a write-ahead log is cut back to when it is emptied: a large update leaves no
    // large log behind to fill the disk.
    static constexpr int kJournalSizeLimit = 1048576;

    [[noreturn]] void throwError(int rc) const;

private:
    friend class OneBusyWait;
    // `key`: the passphrase, or a raw key ("x'<hex>'").
    void openKeyed(const QString &path, const QByteArray &key, OpenMode mode);

    sqlite3 *db_ = nullptr;
    // While a OneBusyWait is open: the first statement that found the file busy past the timeout
    // sets the timeout to 0 for the rest of the action.
    mutable int oneWaitDepth_ = 0;
    mutable bool waitSpent_ = false;
    QString path_;
    // The descriptor through which the engine has the log open, and the file it was.
    int walFd_ = -1;
    quint64 walDevice_ = 0;
    quint64 walInode_ = 0;
    bool walLost_ = false;
    TextLimit textLimit_ = nullptr;
};

// One user action waits for a busy file once. While the guard lives, the connection waits for a
// busy file as its busy timeout says until one statement has given up; every further statement of
// the action then fails at once instead of waiting again (an action of ten statements on a locked
// file would otherwise keep the window frozen ten times as long before its message). The busy
// timeout is back to kDefaultBusyTimeoutMs when the outermost guard goes. Guards nest.
class OneBusyWait {
public:
    explicit OneBusyWait(Connection &conn);
    ~OneBusyWait();
    OneBusyWait(const OneBusyWait &) = delete;
    OneBusyWait &operator=(const OneBusyWait &) = delete;
    // Whether a statement of the action has already found the file busy.
    bool spent() const { return conn_.waitSpent_; }

private:
    Connection &conn_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when the guard goes away without commit(). Inside a
// transaction that is already open on the connection it becomes a savepoint: its commit keeps the
// work inside the outer transaction and its rollback undoes only its own work.
class Transaction {
public:
    explicit Transaction(Connection &conn);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    bool isNested() const { return !savepoint_.isEmpty(); }

private:
    Connection &conn_;
    QString savepoint_;
    bool done_ = false;
};

// Registers the program's SQL functions on a connection: Round(x, places) rounds halves to
// the even neighbour, as the price rules require.
void registerFunctions(sqlite3 *db);

}  // namespace kor::db
