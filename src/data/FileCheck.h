#pragma once
// The whole-file damage check of a price list run beside the program rather than before it: every
// page is read back and the file's structure checked on a thread of its own, through a read-only
// connection of its own, while the launcher is already shown. Whoever is about to write to the
// file waits for the verdict first.
#include <QObject>
#include <QString>

#include <memory>

namespace kor {

class BackgroundFileCheck : public QObject {
    Q_OBJECT
public:
    // Starts the check of the file at `path` at once.
    explicit BackgroundFileCheck(const QString &path, QObject *parent = nullptr);
    // A check still running is stopped (its connection interrupted) and its thread waited for.
    ~BackgroundFileCheck() override;

    // Waits for the verdict: empty when the file is sound, else what the check found. A check that
    // could not read the file for another reason (it went away, it is busy) finds no damage: the
    // next read or write reports that fault itself.
    QString wait();

signals:
    // The verdict, delivered on the thread this object lives on, once.
    void finished(const QString &damage);

private:
    struct Run;
    std::shared_ptr<Run> run_;
};

}  // namespace kor
