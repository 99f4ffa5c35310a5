#pragma once
// Advisory locks that the programs take on a price-list file, kept in "<file>.lock" beside it.
//
// - The instance lock: one korlist at a time per price-list file. It is held for the whole run.
// - The use lock: every program that has the file open (korlist, catalogsync) holds it shared;
//   taking it exclusively succeeds only when no other program has the file open, which is what
//   compaction needs before it replaces the file.
//
// The locks belong to the open lock file (Linux open-file-description locks), so they go away
// with the process however it ends: a program that was killed never blocks the next one.
//
// The engine's own locks on the price list (and its "-shm") are POSIX locks, which belong to the
// process and go with the first descriptor of the file that the process closes, whoever opened
// it. They are what tells another program that it is not the last user of the file and must leave
// the write-ahead log alone. So nothing opens the price list or its log files outside the engine
// while the engine has them open: dialogs tell icons from names only, a file picked to read is
// compared with the price list first (isPriceListFile), and start-up checks sizes with stat().
#include <QString>

namespace kor {

class PriceListLock {
public:
    explicit PriceListLock(const QString &databasePath);
    ~PriceListLock();
    PriceListLock(const PriceListLock &) = delete;
    PriceListLock &operator=(const PriceListLock &) = delete;

    // Whether the lock file could be opened at all (a folder the user cannot write to cannot hold
    // one, nor can a folder of the lock file's name). Without it nothing is guaranteed: the caller
    // says so rather than go on as if it held the locks.
    bool isUsable() const { return fd_ >= 0; }
    // Why the lock file could not be opened (the system's words), empty when it could.
    QString openError() const { return openError_; }
    QString lockFilePath() const { return lockPath_; }

    // Never wait: each returns at once whether the lock was granted.
    bool lockInstance();
    bool lockUseExclusive();
    // Takes the use lock shared, or turns the exclusive one into a shared one in one step.
    bool lockUseShared();
    void unlockAll();

    bool holdsInstance() const { return instance_; }

private:
    bool setLock(short type, long start);

    QString lockPath_;
    QString openError_;
    int fd_ = -1;
    bool instance_ = false;
};

}  // namespace kor
