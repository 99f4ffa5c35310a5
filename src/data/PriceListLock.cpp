#include "data/PriceListLock.h"

#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(korLock, "kor.lock")

namespace kor {

namespace {
constexpr long kInstanceByte = 0;
constexpr long kUseByte = 1;
}  // namespace

PriceListLock::PriceListLock(const QString &databasePath) : lockPath_(databasePath + QStringLiteral(".lock"))
{
    // The user's alone, like the price list: made 0600, and mended when an earlier version made it
    // readable by others.
    fd_ = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        openError_ = QString::fromLocal8Bit(std::strerror(errno));
        qCWarning(korLock) << "no lock file beside the price list:" << lockPath_ << openError_;
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0600 &&
        ::fchmod(fd_, 0600) != 0)
        qCInfo(korLock) << "lock file mode not set:" << lockPath_ << std::strerror(errno);
}

PriceListLock::~PriceListLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing the description releases every lock it holds
}

bool PriceListLock::setLock(short type, long start)
{
    if (fd_ < 0)
        return false;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    fl.l_pid = 0;
    // F_OFD_SETLK: the lock belongs to this open file, not to the process, so two objects in one
    // process exclude each other like two programs do, and closing another descriptor of the
    // same file releases nothing.
    return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

bool PriceListLock::lockInstance()
{
    instance_ = instance_ || setLock(F_WRLCK, kInstanceByte);
    return instance_;
}

bool PriceListLock::lockUseExclusive() { return setLock(F_WRLCK, kUseByte); }

bool PriceListLock::lockUseShared() { return setLock(F_RDLCK, kUseByte); }

void PriceListLock::unlockAll()
{
    setLock(F_UNLCK, kInstanceByte);
    setLock(F_UNLCK, kUseByte);
    instance_ = false;
}

}  // namespace kor
