#include "data/Sqlite.h"

#include "data/Files.h"
#include "data/Rounding.h"

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(korSqlite, "kor.sqlite")

namespace kor::db {

DbError::DbError(int code, int extendedCode, const QString &message, int systemError)
    : std::runtime_error(message.toStdString()),
      code_(code),
      extendedCode_(extendedCode),
      message_(message),
      systemError_(systemError)
{
}

bool DbError::isBusy() const { return code_ == SQLITE_BUSY || code_ == SQLITE_LOCKED; }

bool DbError::isStaleRead() const { return extendedCode_ == SQLITE_BUSY_SNAPSHOT; }

bool DbError::isDiskFull() const
{
    // The engine says SQLITE_FULL when a write finds no room; when the shared-memory index or the
    // log cannot grow it reports an I/O error, with the system's "no space" behind it.
    return code_ == SQLITE_FULL || systemError_ == ENOSPC || systemError_ == EDQUOT;
}

bool DbError::isDamaged() const { return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB; }

// The only commit hook the programs install is the lost-log guard.
bool DbError::isLogLost() const { return extendedCode_ == SQLITE_CONSTRAINT_COMMITHOOK; }

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection &conn, const QString &sql) : conn_(&conn)
{
    if (!conn.isOpen())
        throw DbError(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("The database connection is closed."));
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(conn.handle(), utf8.constData(), utf8.size(), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        conn.throwError(rc);
}

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement::Statement(Statement &&other) noexcept
    : conn_(other.conn_), stmt_(other.stmt_), textLimits_(std::move(other.textLimits_))
{
    other.stmt_ = nullptr;
}

Statement &Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(stmt_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, index, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        conn_->throwError(rc);
    return *this;
}

Statement &Statement::bindAll(const Params &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    conn_->throwError(rc);
}

int Statement::exec()
{
    while (step()) {
    }
    return sqlite3_changes(conn_->handle());
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(stmt_, col)); }

int Statement::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Statement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

int Statement::textLimitOf(int col) const
{
    const Connection::TextLimit limit = conn_->textLimit();
    if (!limit || col < 0)
        return 0;
    if (textLimits_.empty()) {
        textLimits_.resize(size_t(std::max(columnCount(), 0)), 0);
        for (int i = 0; i < int(textLimits_.size()); ++i) {
            const char *table = sqlite3_column_table_name(stmt_, i);
            const char *column = sqlite3_column_origin_name(stmt_, i);
            if (table && column)
                textLimits_[size_t(i)] = std::max(limit(table, column), 0);
        }
    }
    return size_t(col) < textLimits_.size() ? textLimits_[size_t(col)] : 0;
}

QString Statement::text(int col) const
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, col));
    if (!t)
        return QString();
    const qsizetype bytes = sqlite3_column_bytes(stmt_, col);
    const int limit = textLimitOf(col);
    if (limit <= 0 || bytes <= limit)
        return QString::fromUtf8(t, bytes);
    // No character takes more than four bytes: what lies past that many is cut anyway and is not
    // decoded at all.
    QString cut = QString::fromUtf8(t, std::min(bytes, qsizetype(limit) * 4));
    if (cut.size() > limit) {
        cut.truncate(limit);
        if (cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}

double Statement::real(int col) const { return sqlite3_column_double(stmt_, col); }

qint64 Statement::integer(int col) const { return sqlite3_column_int64(stmt_, col); }

QVariant Statement::value(int col) const
{
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(integer(col)));
    case SQLITE_FLOAT:
        return QVariant(real(col));
    case SQLITE_TEXT:
        return QVariant(text(col));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt_, col)), sqlite3_column_bytes(stmt_, col)));
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------- ResultSet

int ResultSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultSet::at(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DbError(SQLITE_ERROR, SQLITE_ERROR, QStringLiteral("No column named %1").arg(column));
    return rows_[row][c];
}

// ---------------------------------------------------------------- Connection

Connection::~Connection() { close(); }

namespace {
// Refuses a commit into a log that is no longer the file's log.
int refuseCommitIntoLostLog(void *connection) { return static_cast<Connection *>(connection)->logLost() ? 1 : 0; }
}  // namespace

bool Connection::logLost()
{
    if (!db_)
        return false;
    if (walLost_)
        return true;
    const QByteArray wal = QFile::encodeName(path_ + QStringLiteral("-wal"));
    struct stat named {};
    const bool walNamed = ::stat(wal.constData(), &named) == 0;
    if (walFd_ >= 0) {
        struct stat open {};
        if (::fstat(walFd_, &open) == 0 && open.st_dev == walDevice_ && open.st_ino == walInode_) {
            walLost_ = open.st_nlink == 0 || !walNamed || named.st_dev != walDevice_ || named.st_ino != walInode_;
            return walLost_;
        }
        walFd_ = -1;  // the engine closed its log since; look again
    }
    // The engine keeps its log open for as long as the connection is in write-ahead mode: look
    // for it among this process's descriptors (a read link, no open of the file).
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    const QByteArray removed = wal + " (deleted)";
    char target[PATH_MAX + 16];
    while (const dirent *entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const QByteArray points(target, static_cast<int>(n));
        if (points == removed) {
            walLost_ = true;
            break;
        }
        struct stat open {};
        if (walNamed && points == wal && ::stat(link.constData(), &open) == 0 && open.st_dev == named.st_dev &&
            open.st_ino == named.st_ino) {
            walFd_ = ::atoi(entry->d_name);
            walDevice_ = open.st_dev;
            walInode_ = open.st_ino;
        }
    }
    ::closedir(fds);
    if (walLost_)
        qCWarning(korSqlite) << "the log of" << path_ << "was removed by another program while it was open";
    return walLost_;
}

namespace {

// The engine derives a file's key from the passphrase and the salt in the file's first bytes
// (PBKDF2-HMAC-SHA1, 64,000 rounds, 256 bits: its defaults, which every file of ours uses), at
// every open, and that costs tens of milliseconds. The same derivation is done here once per
// passphrase and salt for the life of the process, and the key handed to the engine in its raw
// form. The keys stay in this process's memory: they are never written to a file or a log.
constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr int kKdfRounds = 64000;

class DerivedKeys {
public:
    // The raw key ("x'<hex>'") for a passphrase and a salt, derived at the first call.
    QByteArray rawKey(const QByteArray &passphrase, const QByteArray &salt, const QString &path)
    {
        const QByteArray id = keyId(passphrase, salt);
        QMutexLocker lock(&mutex_);
        auto it = keys_.constFind(id);
        if (it != keys_.cend())
            return *it;
        unsigned char key[kKeySize];
        if (PKCS5_PBKDF2_HMAC(passphrase.constData(), int(passphrase.size()),
                              reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), kKdfRounds,
                              EVP_sha1(), kKeySize, key) != 1)
            return {};
        const QByteArray raw = "x'" + QByteArray(reinterpret_cast<const char *>(key), kKeySize).toHex() + '\'';
        OPENSSL_cleanse(key, sizeof key);
        qCDebug(korSqlite) << "key derived for" << path;
        keys_.insert(id, raw);
        return raw;
    }
    // A key the file did not open with (a file made with other settings) is not offered again.
    void forget(const QByteArray &passphrase, const QByteArray &salt)
    {
        const QByteArray id = keyId(passphrase, salt);
        QMutexLocker lock(&mutex_);
        keys_.remove(id);
    }

private:
    // The passphrase itself is not kept as the cache's key.
    static QByteArray keyId(const QByteArray &passphrase, const QByteArray &salt)
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(salt);
        h.addData(passphrase);
        return h.result();
    }

    QMutex mutex_;
    QHash<QByteArray, QByteArray> keys_;
};

DerivedKeys &derivedKeys()
{
    static DerivedKeys keys;
    return keys;
}

// The salt the engine wrote at the start of an encrypted file; empty for a new or empty file,
// which gets its salt when the engine first writes it.
QByteArray fileSalt(const QString &path)
{
    if (path == QLatin1String(":memory:"))
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray salt = f.read(kSaltSize);
    return salt.size() == kSaltSize ? salt : QByteArray();
}

}  // namespace

void Connection::open(const QString &path, const QString &password, OpenMode mode)
{
    close();
    // The engine would open a named pipe and wait on it for good, and a folder or a device is no
    // database either: anything there that is not a regular file is refused before it is opened.
    if (path != QLatin1String(":memory:") && QFile::exists(path)) {
        const QString problem = regularFileProblem(path);
        if (!problem.isEmpty())
            throw DbError(SQLITE_CANTOPEN, SQLITE_CANTOPEN,
                          QStringLiteral("%1 cannot be opened: %2").arg(path, problem));
    }
    const QByteArray passphrase = password.toUtf8();
    const QByteArray salt = passphrase.isEmpty() ? QByteArray() : fileSalt(path);
    const QByteArray raw = salt.isEmpty() ? QByteArray() : derivedKeys().rawKey(passphrase, salt, path);
    if (raw.isEmpty()) {
        openKeyed(path, passphrase, mode);
        return;
    }
    try {
        openKeyed(path, raw, mode);
    } catch (const DbError &e) {
        if (e.code() != SQLITE_NOTADB)
            throw;
        // Not the engine's default derivation for this file (or the wrong passphrase): the
        // engine derives the key itself and says which.
        derivedKeys().forget(passphrase, salt);
        openKeyed(path, passphrase, mode);
    }
}

void Connection::openKeyed(const QString &path, const QByteArray &key, OpenMode mode)
{
    close();
    textLimit_ = nullptr;
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    const QByteArray file = path.toUtf8();
    // What lies beside the file before the attempt: only what the attempt itself creates is
    // removed when it fails, never another program's log.
    const QString walPath = path + QStringLiteral("-wal");
    const QString shmPath = path + QStringLiteral("-shm");
    const bool walBefore = QFile::exists(walPath);
    const bool shmBefore = QFile::exists(shmPath);
    auto removeCreatedFiles = [&] {
        if (!walBefore)
            QFile::remove(walPath);
        if (!shmBefore)
            QFile::remove(shmPath);
    };
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        const int sys = db ? sqlite3_system_errno(db) : 0;
        if (db)
            sqlite3_close(db);
        removeCreatedFiles();
        throw DbError(rc & 0xff, ext, QStringLiteral("%1: %2").arg(msg, path), sys);
    }
    db_ = db;
    path_ = path;
    sqlite3_extended_result_codes(db_, 1);
    if (!key.isEmpty())
        sqlite3_key(db_, key.constData(), key.size());
    sqlite3_busy_timeout(db_, kDefaultBusyTimeoutMs);
    registerFunctions(db_);
    walFd_ = -1;
    walLost_ = false;
    sqlite3_commit_hook(db_, refuseCommitIntoLostLog, this);
    try {
        // The key is only checked when the first page is read.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (mode != OpenMode::ReadOnly && sqlite3_db_readonly(db_, "main") == 1)
            throw DbError(SQLITE_READONLY, SQLITE_READONLY,
                          QStringLiteral("The database file is read-only: %1").arg(path));
        scalar(QStringLiteral("PRAGMA journal_size_limit=%1").arg(kJournalSizeLimit));
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        removeCreatedFiles();
        throw;
    }
}

void Connection::close()
{
    if (db_ && logLost()) {
        // Closing would write the lost log's pages back over what other programs wrote since.
        // The handle is let go instead: its descriptors close when the program ends.
        qCWarning(korSqlite) << "connection to" << path_ << "left open: its log was removed by another program";
        sqlite3_commit_hook(db_, nullptr, nullptr);
        db_ = nullptr;
        return;
    }
    if (db_) {
        if (sqlite3_get_autocommit(db_) && sqlite3_db_readonly(db_, "main") == 0) {
            // In write-ahead mode this writes the log back and cuts it to nothing; in rollback
            // mode it does nothing. A reader or writer elsewhere makes it give up at once.
            sqlite3_busy_timeout(db_, 0);
            sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Connection::throwError(int rc) const
{
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (ext == SQLITE_CONSTRAINT_COMMITHOOK)
        msg = QStringLiteral("the log file of %1 was removed by another program while it was open").arg(path_);
    const int primary = rc & 0xff;
    if (db_ && oneWaitDepth_ > 0 && !waitSpent_ && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)) {
        // The action has waited once: what else it runs gives up at once.
        waitSpent_ = true;
        sqlite3_busy_timeout(db_, 0);
    }
    throw DbError(rc & 0xff, ext, msg, db_ ? sqlite3_system_errno(db_) : 0);
}

int Connection::exec(const QString &sql, const Params &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    return st.exec();
}

void Connection::execScript(const QString &sql)
{
    if (!db_)
        throw DbError(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("The database connection is closed."));
    char *err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DbError(rc & 0xff, rc, msg);
    }
}

ResultSet Connection::query(const QString &sql, const Params &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    ResultSet rs;
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i)
        rs.columns_ << st.columnName(i);
    while (st.step()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = st.value(i);
        rs.rows_.push_back(std::move(row));
    }
    return rs;
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.step())
        return st.value(0);
    return {};
}

qint64 Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int Connection::changes() const { return sqlite3_changes(db_); }

bool Connection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

bool Connection::tableExists(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

QStringList Connection::columnNames(const QString &table)
{
    // PRAGMA takes no parameters; the name is checked against the schema first.
    QStringList names;
    if (!tableExists(table))
        return names;
    QString quoted = table;
    quoted.replace('"', QStringLiteral("\"\""));
    Statement st(*this, QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    while (st.step())
        names << st.text(1);
    return names;
}

bool Connection::columnExists(const QString &table, const QString &column)
{
    return columnNames(table).contains(column, Qt::CaseInsensitive);
}

void Connection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

// ---------------------------------------------------------------- Transaction

OneBusyWait::OneBusyWait(Connection &conn) : conn_(conn) { ++conn_.oneWaitDepth_; }

OneBusyWait::~OneBusyWait()
{
    if (--conn_.oneWaitDepth_ > 0)
        return;
    if (conn_.waitSpent_ && conn_.db_)
        sqlite3_busy_timeout(conn_.db_, Connection::kDefaultBusyTimeoutMs);
    conn_.waitSpent_ = false;
}

Transaction::Transaction(Connection &conn) : conn_(conn)
{
    if (conn_.inTransaction()) {
        static int counter = 0;
        savepoint_ = QStringLiteral("kor_nested_%1").arg(++counter);
        conn_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        conn_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

Transaction::~Transaction()
{
    if (done_)
        return;
    try {
        if (savepoint_.isEmpty()) {
            conn_.exec(QStringLiteral("ROLLBACK"));
        } else if (conn_.inTransaction()) {
            conn_.exec(QStringLiteral("ROLLBACK TO ") + savepoint_);
            conn_.exec(QStringLiteral("RELEASE ") + savepoint_);
        }
    } catch (const DbError &e) {
        // A rollback that fails leaves nothing to do: the engine has already rolled the
        // transaction back (after a full disk or an I/O error, for example).
        qCDebug(korSqlite) << "rollback found nothing to undo:" << e.message();
    }
}

void Transaction::commit()
{
    conn_.exec(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint_);
    done_ = true;
}

// ---------------------------------------------------------------- functions

static void sqlRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double v = sqlite3_value_double(argv[0]);
    int places = 0;
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL)
        places = sqlite3_value_int(argv[1]);
    sqlite3_result_double(ctx, kor::roundDecimalHalfEven(v, places));
}

void registerFunctions(sqlite3 *db)
{
    sqlite3_create_function(db, "Round", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlRound, nullptr, nullptr);
    sqlite3_create_function(db, "Round", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlRound, nullptr, nullptr);
}

}  // namespace kor::db
