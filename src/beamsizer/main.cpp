// beamsizer: picks the Korvo cable-truss size that a timber beam needs.
#include "beamsizer/ui/frmBeamSizer.h"
#include "version/ProgramOptions.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    if (const auto answered = kor::answerProgramOptions(argc, argv, "beamsizer", "Korvo cable truss selector."))
        return *answered;
    std::signal(SIGXFSZ, SIG_IGN);  // a write past a file-size limit fails instead of ending the program
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("beamsizer"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));

    beamsizer::frmBeamSizer window;
    window.show();
    // Start-up checks end the program as soon as its window has been shown.
    if (qEnvironmentVariableIsSet("KORLIST_QUIT_WHEN_SHOWN")) {
        std::printf("window shown: %s\n", qPrintable(window.windowTitle()));
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }
    return app.exec();
}
