#pragma once
// The database updater's window: the price-list path with Browse, Update and Close, and while a run
// is in progress a status line, a progress bar and Close turned into Cancel.
#include "catalogsync/CatalogSync.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kor::sync {

class frmUpdate : public QWidget, private SyncUi {
    Q_OBJECT
public:
    explicit frmUpdate(QWidget *parent = nullptr);
    ~frmUpdate() override;

    CatalogSync &updater() { return sync_; }
    bool isRunning() const { return running_; }
    // How the last run ended (Updated before the first run).
    RunOutcome lastOutcome() const { return lastOutcome_; }

    // The shortest time between two repaints during a run.
    static constexpr int kRepaintIntervalMs = 40;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Browse();
    void Update();
    void CloseOrCancel();
    void applyProgress();

    // SyncUi
    void setStatus(const QString &text) override;
    void setProgress(qint64 value, qint64 maximum) override;
    void showProgressArea(bool visible) override;
    void letEventsRun() override;
    bool cancelRequested() override { return cancelRequested_; }
    void showMessage(MessageKind kind, const QString &text) override;
    bool askYesNo(const QString &caption, const QString &text) override;
    void beep() override;

    CatalogSync sync_;
    QLabel *lblPath_ = nullptr;
    QLineEdit *txtPath_ = nullptr;
    QPushButton *cmdBrowse_ = nullptr;
    QPushButton *cmdUpdate_ = nullptr;
    QPushButton *cmdClose_ = nullptr;
    QLabel *lblStatus_ = nullptr;
    QProgressBar *prgUpdate_ = nullptr;

    bool running_ = false;
    bool cancelRequested_ = false;
    bool closeAfterRun_ = false;
    RunOutcome lastOutcome_ = RunOutcome::Updated;

    // What the run reported since the last repaint.
    QString pendingStatus_;
    qint64 pendingValue_ = 0;
    qint64 pendingMaximum_ = 0;
    bool dirty_ = false;
    QElapsedTimer sinceRepaint_;
};

}  // namespace kor::sync
