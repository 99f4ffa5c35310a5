#pragma once
// The start procedure of the main program: load the launcher, open the database (locate, clean
// up when large, connect, upgrade), load the settings and show the launcher.
#include "data/Database.h"

#include <memory>

class Vizo;
class QWidget;
class frmCompactDBMsg;

namespace kor {

// The start-up dialogs as the real program shows them.
class LauncherStartupUi : public StartupUi {
public:
    explicit LauncherStartupUi(QWidget *launcher) : launcher_(launcher) {}
    ~LauncherStartupUi() override;
    std::optional<QString> chooseDatabaseFile(const QString &title, const QString &filter,
                                              const QString &startFolder) override;
    void showMessage(const QString &caption, const QString &text, bool error) override;
    bool askYesNo(const QString &caption, const QString &text) override;
    void beginCleanUp() override;
    void endCleanUp() override;

private:
    QWidget *launcher_;
    frmCompactDBMsg *message_ = nullptr;
};

// Runs the start procedure. Returns the shown launcher, or nullptr when the program must end
// (the user cancelled the first-start dialog, or the database could not be opened).
std::unique_ptr<Vizo> runStartProcedure();

}  // namespace kor
