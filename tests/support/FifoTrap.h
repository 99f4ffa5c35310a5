#pragma once
// A named pipe where a file is expected, for tests that the programs refuse it without opening it.
// A program that opens the pipe for reading would wait for a writer for good; here a thread waits
// to write: if anything opens the pipe, the thread writes `bait` and closes it, so the wrongly
// opened read ends at once with that text (which the test then finds where it must not be)
// instead of hanging the test. When the trap ends, it opens the pipe itself to let the thread go.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace kortest {

class FifoTrap {
public:
    FifoTrap(const QString &path, QByteArray bait);
    ~FifoTrap();
    FifoTrap(const FifoTrap &) = delete;
    FifoTrap &operator=(const FifoTrap &) = delete;

    QString path() const { return path_; }
    // Whether something opened the pipe for reading (the bait was taken).
    bool sprung() const;

private:
    struct State {
        std::atomic<bool> opened{false};    // a reader other than the trap opened the pipe
        std::atomic<bool> released{false};  // the trap is ending and opens the pipe itself
    };
    QString path_;
    bool made_ = false;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread writer_;
};

}  // namespace kortest
