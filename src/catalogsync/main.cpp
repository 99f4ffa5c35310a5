// catalogsync: brings a customer's price-list database up to date with the catalogue shipped as
// KorProducts.db with the program. Started by the price list program; its command line holds only
// --help and --version.
#include "catalogsync/ui/frmUpdate.h"
#include "data/Files.h"
#include "gui/Gui.h"
#include "version/ProgramOptions.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (const auto answered = kor::answerProgramOptions(argc, argv, "catalogsync", "Korvo product data update."))
        return *answered;
    kor::ignoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("catalogsync"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));
    kor::installGuiHooks();

    kor::sync::frmUpdate window;
    window.show();
    // Start-up checks end the program as soon as its window has been shown.
    if (qEnvironmentVariableIsSet("KORLIST_QUIT_WHEN_SHOWN")) {
        std::printf("window shown: %s\n", qPrintable(window.windowTitle()));
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }
    return app.exec();
}
