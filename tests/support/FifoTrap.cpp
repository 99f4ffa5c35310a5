#include "FifoTrap.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kortest {

FifoTrap::FifoTrap(const QString &path, QByteArray bait) : path_(path)
{
    const QByteArray name = QFile::encodeName(path_);
    made_ = ::mkfifo(name.constData(), 0600) == 0;
    if (!made_)
        return;
    writer_ = std::thread([name, state = state_, bait = std::move(bait)] {
        // Blocks until a reader opens the pipe: the program under test, or the trap's release.
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        if (!state->released.load())
            state->opened = true;
        const ssize_t written = ::write(fd, bait.constData(), size_t(bait.size()));
        (void)written;
        ::close(fd);
    });
}

bool FifoTrap::sprung() const { return state_->opened.load(); }

FifoTrap::~FifoTrap()
{
    if (!made_)
        return;
    state_->released = true;
    const QByteArray name = QFile::encodeName(path_);
    // A reader that does not wait: the writer's open returns, it writes and closes, and the
    // thread ends. The pipe stays open here until then, so the write never meets a closed pipe.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (fd >= 0)
        ::close(fd);
    ::unlink(name.constData());
}

}  // namespace kortest
