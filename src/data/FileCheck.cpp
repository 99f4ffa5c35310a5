#include "data/FileCheck.h"

#include "data/Database.h"
#include "data/Sqlite.h"

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>

#include <QLoggingCategory>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(korFileCheck, "kor.filecheck")

namespace kor {

// Shared by the object and its thread, so that neither outlives what the other still uses.
struct BackgroundFileCheck::Run {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool stopping = false;
    sqlite3 *handle = nullptr;  // while the check's connection is open
    QString damage;
    std::thread thread;
};

BackgroundFileCheck::BackgroundFileCheck(const QString &path, QObject *parent)
    : QObject(parent), run_(std::make_shared<Run>())
{
    // The destructor joins the thread before the object goes, so the thread may post to it.
    run_->thread = std::thread([run = run_, path, this] {
        QString damage;
        try {
            db::Connection check;
            check.open(path, databasePassword(), db::OpenMode::ReadOnly);
            {
                std::lock_guard<std::mutex> lock(run->mutex);
                if (run->stopping)
                    throw db::DbError(SQLITE_INTERRUPT, SQLITE_INTERRUPT, QStringLiteral("stopped"));
                run->handle = check.handle();
            }
            try {
                damage = damageFoundOn(check);
            } catch (...) {
                std::lock_guard<std::mutex> lock(run->mutex);
                run->handle = nullptr;
                throw;
            }
            std::lock_guard<std::mutex> lock(run->mutex);
            run->handle = nullptr;
        } catch (const db::DbError &e) {
            if (e.isDamaged())
                damage = e.message();
            else
                qCWarning(korFileCheck) << "the price list was not checked:" << e.message();
        }
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            run->damage = damage;
            run->finished = true;
        }
        run->done.notify_all();
        // Delivered on the owner's thread; dropped with the object when it goes first.
        QMetaObject::invokeMethod(this, [this, damage] { emit finished(damage); }, Qt::QueuedConnection);
    });
}

BackgroundFileCheck::~BackgroundFileCheck()
{
    {
        std::lock_guard<std::mutex> lock(run_->mutex);
        run_->stopping = true;
        if (run_->handle)
            sqlite3_interrupt(run_->handle);
    }
    run_->thread.join();
}

QString BackgroundFileCheck::wait()
{
    std::unique_lock<std::mutex> lock(run_->mutex);
    run_->done.wait(lock, [this] { return run_->finished; });
    return run_->damage;
}

}  // namespace kor

#include "moc_FileCheck.cpp"
