// korlist: the price-list and sales-order program.
#include "creator/ui/frmOrderCreator.h"
#include "data/Files.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "launcher/ui/Startup.h"
#include "launcher/ui/Vizo.h"
#include "version/ProgramOptions.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// An unattended run (KORLIST_TEST_MODE, the installed package's check): every message takes its
// default answer without waiting for anyone and is written to standard output, and file dialogs
// are cancelled.
void printShownMessages()
{
    for (const kor::ShownMessage &m : kor::MessageBox::shown())
        std::printf("message: %s\n%s\n", qPrintable(m.caption), qPrintable(m.text));
    kor::MessageBox::clearShown();
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    if (const auto answered = kor::answerProgramOptions(argc, argv, "korlist", "Korvo price list and sales orders."))
        return *answered;
    kor::ignoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korlist"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvo Timber Connectors Price List"));
    kor::installGuiHooks();
    const bool unattended = qEnvironmentVariableIsSet("KORLIST_TEST_MODE");
    if (unattended)
        kor::MessageBox::setTestMode(true);

    std::unique_ptr<Vizo> launcher = kor::runStartProcedure();
    if (unattended) {
        printShownMessages();
        if (launcher && launcher->isVisible())
            std::printf("launcher shown: %s\n", qPrintable(launcher->windowTitle()));
        std::fflush(stdout);
    }
    if (!launcher)
        return 0;
    // "Sales Order Creator" opens the creator; closing it brings the launcher back.
    Vizo *launcherWindow = launcher.get();
    launcher->setCreatorFactory(
        [launcherWindow](bool bringBackOrder) -> QWidget * { return kor::OpenOrderCreator(launcherWindow, bringBackOrder); });
    // Start-up measurements end the program as soon as the launcher has been painted.
    if (qEnvironmentVariableIsSet("KORLIST_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
