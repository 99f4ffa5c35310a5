/*
 * Implements the start-up dialogs on top of the launcher window and runs the start procedure. It
 * opens the database through OpenDatabase with this UI, loads the settings, shows the launcher,
 * and starts a background check of the database file when OpenDatabase asks for one. bLoading
 * stays true from creation until after the launcher is shown.
 */
#include "launcher/ui/Startup.h"

#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "launcher/ui/frmCompactDBMsg.h"
#include "launcher/ui/Vizo.h"

#include <QApplication>

namespace kor {

// The clean-up message window is owned here and is deleted with this object.
LauncherStartupUi::~LauncherStartupUi() { delete message_; }

std::optional<QString> LauncherStartupUi::chooseDatabaseFile(const QString &title, const QString &filter,
                                                             const QString &startFolder)
{
    const QString path = FileDialog::getOpenFileName(launcher_, title, startFolder, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void LauncherStartupUi::showMessage(const QString &caption, const QString &text, bool error)
{
    MessageBox::show(launcher_, error ? QMessageBox::Critical : QMessageBox::Information, caption, text);
}

bool LauncherStartupUi::askYesNo(const QString &caption, const QString &text)
{
    return MessageBox::show(launcher_, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
}

void LauncherStartupUi::beginCleanUp()
{
    if (launcher_)
        launcher_->setEnabled(false);
    // The window is created on first use and reused on later clean-ups.
    if (!message_)
        message_ = new frmCompactDBMsg;
    message_->show();
    // Processing events lets the disabled launcher and the message paint before the long clean-up
    // starts.
    doEvents();
}

void LauncherStartupUi::endCleanUp()
{
    if (message_)
        message_->hide();
    if (launcher_)
        launcher_->setEnabled(true);
}

std::unique_ptr<Vizo> runStartProcedure()
{
    doEvents(3);
    auto launcher = std::make_unique<Vizo>();
    launcher->bLoading = true;

    LauncherStartupUi ui(launcher.get());
    bool orderKept = false;
    bool checkLater = false;
    switch (OpenDatabase(ui, &orderKept, &checkLater)) {
    case OpenOutcome::Opened:
        break;
    case OpenOutcome::Cancelled:
    case OpenOutcome::Failed:
        // On cancel or failure the launcher is destroyed here, and the caller ends the program.
        return nullptr;
    }
    LoadSettings(sharedConnection(), settings(), screenWorkArea(), screenArea());
    launcher->setOrderToBringBack(orderKept);

    launcher->show();
    doEvents(3);
    if (checkLater)
        launcher->checkFileBeside(databasePath());
    launcher->bLoading = false;
    doEvents(3);
    return launcher;
}

}  // namespace kor
