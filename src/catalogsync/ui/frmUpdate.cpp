/*
 * The window builds its controls once, then hands each run to CatalogSync, which reports back
 * through the SyncUi calls this class implements privately. RunUpdate runs on the GUI thread.
 * setStatus and setProgress only store what the run reports, and applyProgress, called from
 * letEventsRun, showProgressArea and the message boxes, copies it onto the widgets. The button
 * handlers and the run share the running_, cancelRequested_ and closeAfterRun_ flags. Cancel, Esc
 * and the close box only set flags, the run reads them through cancelRequested(), and Update
 * resets them once RunUpdate returns.
 */
#include "catalogsync/ui/frmUpdate.h"

#include "data/Database.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <algorithm>
#include <climits>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kor::sync {

frmUpdate::frmUpdate(QWidget *parent) : QWidget(parent), sync_(*this)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Korvo Price List- Database Updater"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    setFont(arial);

    lblPath_ = new QLabel(QStringLiteral("&Database Path"), this);
    lblPath_->setObjectName(QStringLiteral("lblPath"));
    txtPath_ = new QLineEdit(this);
    txtPath_->setObjectName(QStringLiteral("txtPath"));
    txtPath_->setReadOnly(true);  // the path changes only through Browse
    txtPath_->setMinimumWidth(420);
    lblPath_->setBuddy(txtPath_);

    cmdBrowse_ = new QPushButton(QStringLiteral("&Browse"), this);
    cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
    cmdUpdate_ = new QPushButton(QStringLiteral("&Update"), this);
    cmdUpdate_->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate_->setDefault(true);
    cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton *b : {cmdBrowse_, cmdUpdate_, cmdClose_})
        b->setMinimumWidth(96);

    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setAccessibleName(QStringLiteral("Status"));
    lblStatus_->setTextFormat(Qt::PlainText);
    lblStatus_->setMinimumWidth(300);
    // With an Ignored horizontal policy, a long status text is cut off rather than widening the
    // window.
    lblStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    prgUpdate_ = new QProgressBar(this);
    prgUpdate_->setObjectName(QStringLiteral("prgUpdate"));
    prgUpdate_->setAccessibleName(QStringLiteral("Update progress"));
    prgUpdate_->setTextVisible(true);
    for (QWidget *w : {static_cast<QWidget *>(lblStatus_), static_cast<QWidget *>(prgUpdate_)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);  // the window keeps its size between runs
        w->setSizePolicy(p);
        w->hide();
    }

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(txtPath_, 1);
    pathRow->addWidget(cmdBrowse_);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdUpdate_);
    buttonRow->addWidget(cmdClose_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    layout->addWidget(lblPath_);
    layout->addLayout(pathRow);
    layout->addSpacing(6);
    layout->addWidget(lblStatus_);
    layout->addWidget(prgUpdate_);
    layout->addSpacing(4);
    layout->addWidget(line);
    layout->addLayout(buttonRow);

    connect(cmdBrowse_, &QPushButton::clicked, this, &frmUpdate::Browse);
    connect(cmdUpdate_, &QPushButton::clicked, this, &frmUpdate::Update);
    connect(cmdClose_, &QPushButton::clicked, this, &frmUpdate::CloseOrCancel);
    // Esc stops a run, as Cancel does; an idle window is closed only by Close or its close box.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("shortcutCancel"));
    connect(escape, &QShortcut::activated, this, [this] {
        if (running_)
            cancelRequested_ = true;
    });

    // Start: both connections (failures are reported when Update is clicked), then the version
    // marker and the path.
    sync_.openConnections();
    // The version marker is prepared only on a price list that opened; a failed open is reported
    // later, when Update is clicked.
    if (sync_.priceList().isOpen())
        PrepareVersionMarker(sync_.priceList());
    txtPath_->setText(QDir::toNativeSeparators(sync_.priceListPath()));
    txtPath_->setCursorPosition(0);

    // Both hidden widgets still keep their space, so this height already includes them and does
    // not change when a run shows them. Only the width stays free to change, starting at 600.
    setFixedHeight(sizeHint().height());
    resize(600, height());
    cmdUpdate_->setFocus();
}

frmUpdate::~frmUpdate() = default;

void frmUpdate::Browse()
{
    // letEventsRun processes events during a run, so a click can reach this handler while
    // RunUpdate is still working; this guard, like the one in Update, stops the handler from
    // reacting during a run.
    if (running_)
        return;
    // The dialog starts in the folder of the price list in use.
    const QFileInfo current(sync_.priceListPath());
    // If the folder of the current price list no longer exists, the dialog opens in the documents
    // folder instead.
    const QString start = current.absoluteDir().exists() ? current.absolutePath() : documentsFolder();
    const QString chosen = FileDialog::getOpenFileName(
        this, QStringLiteral("Select the Price List database"), start,
        QStringLiteral("Korvo Price List Database (%1);;All Files (*)").arg(QString::fromLatin1(kDatabaseFileName)));
    // An empty result means the dialog was cancelled, so the current path stays.
    if (chosen.isEmpty())
        return;
    sync_.setPriceListPath(chosen);
    txtPath_->setText(QDir::toNativeSeparators(chosen));
    txtPath_->setCursorPosition(0);
}

void frmUpdate::Update()
{
    if (running_)
        return;
    // Update is hidden and Browse disabled so that neither can be used while the run works with
    // the current path.
    cmdUpdate_->hide();
    cmdBrowse_->setEnabled(false);
    running_ = true;
    cancelRequested_ = false;
    cmdClose_->setText(QStringLiteral("&Cancel"));
    cmdClose_->setFocus();
    // An invalid timer makes the first letEventsRun repaint straight away instead of waiting
    // kRepaintIntervalMs.
    sinceRepaint_.invalidate();
    // This draws the changed buttons before RunUpdate starts working without a break.
    QCoreApplication::processEvents();

    lastOutcome_ = sync_.RunUpdate();

    cmdClose_->setText(QStringLiteral("&Close"));
    // Cleared again so that a cancel arriving late in one run cannot stop the next one.
    cancelRequested_ = false;
    running_ = false;
    cmdBrowse_->setEnabled(true);
    cmdUpdate_->show();
    cmdUpdate_->setFocus();
    // Set by closeEvent during a run. running_ is false by now, so this close is accepted.
    if (closeAfterRun_)
        close();
}

void frmUpdate::CloseOrCancel()
{
    if (running_) {
        cancelRequested_ = true;
        return;
    }
    close();
}

void frmUpdate::closeEvent(QCloseEvent *event)
{
    if (running_) {
        // Stop after the current row; the run rolls back, then the window closes and the program ends.
        cancelRequested_ = true;
        closeAfterRun_ = true;
        // Ignoring the event keeps the window open until RunUpdate returns; Update then calls
        // close() again.
        event->ignore();
        return;
    }
    event->accept();
}

// ---------------------------------------------------------------- what the run reports

void frmUpdate::setStatus(const QString &text)
{
    // Nothing is drawn here, so reporting after every row costs almost nothing; applyProgress
    // shows only the latest values.
    pendingStatus_ = text;
    dirty_ = true;
}

void frmUpdate::setProgress(qint64 value, qint64 maximum)
{
    pendingValue_ = value;
    pendingMaximum_ = maximum;
    dirty_ = true;
}

void frmUpdate::applyProgress()
{
    if (!dirty_)
        return;
    lblStatus_->setText(pendingStatus_);
    // The name says what the line is; the description carries the status it shows.
    lblStatus_->setAccessibleDescription(pendingStatus_);
    // QProgressBar takes int, so both values are clamped. A maximum of at least 1 keeps the range
    // from becoming 0..0. For example, maximum 0 gives the range 0..1 with value 0, and value 7
    // against maximum 5 shows 5.
    const int maximum = static_cast<int>(std::clamp<qint64>(pendingMaximum_, 1, INT_MAX));
    // The range is set only when it changes, so a repeated maximum does not reset the bar.
    if (prgUpdate_->maximum() != maximum)
        prgUpdate_->setRange(0, maximum);
    prgUpdate_->setValue(static_cast<int>(std::clamp<qint64>(pendingValue_, 0, maximum)));
    dirty_ = false;
}

void frmUpdate::showProgressArea(bool visible)
{
    // The area appears with the latest reported values, not the ones from the last repaint.
    applyProgress();
    lblStatus_->setVisible(visible);
    prgUpdate_->setVisible(visible);
}

void frmUpdate::letEventsRun()
{
    // Called after every row: repaint and take clicks at most every kRepaintIntervalMs, so a long
    // run spends its time on the data, not on drawing.
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintIntervalMs)
        return;
    applyProgress();
    QCoreApplication::processEvents();
    // The timer restarts after processEvents, so the interval counts from the end of this repaint.
    sinceRepaint_.start();
}

void frmUpdate::showMessage(MessageKind kind, const QString &text)
{
    // A modal box runs its own event loop; flushing first shows the current status behind it.
    applyProgress();
    const QMessageBox::Icon icon = kind == MessageKind::Critical  ? QMessageBox::Critical
                                   : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
    MessageBox::show(this, icon, QString::fromLatin1(kProgramName), text);
}

bool frmUpdate::askYesNo(const QString &caption, const QString &text)
{
    applyProgress();
    return MessageBox::show(this, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
}

void frmUpdate::beep() { QApplication::beep(); }

}  // namespace kor::sync

#include "moc_frmUpdate.cpp"
