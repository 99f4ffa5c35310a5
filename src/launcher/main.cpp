// korlist: the price-list and sales-order program.
#include "creator/frmOrderCreator.h"
#include "gui/Gui.h"
#include "launcher/Startup.h"
#include "launcher/Vizo.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korlist"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvo Timber Connectors Price List"));
    kor::installGuiHooks();

    std::unique_ptr<Vizo> launcher = kor::runStartProcedure();
    if (!launcher)
        return 0;
    // "Sales Order Creator" opens the creator; closing it brings the launcher back.
    Vizo *launcherWindow = launcher.get();
    launcher->setCreatorFactory([launcherWindow]() -> QWidget * { return kor::OpenOrderCreator(launcherWindow); });
    // Start-up measurements end the program as soon as the launcher has been painted.
    if (qEnvironmentVariableIsSet("KORLIST_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
