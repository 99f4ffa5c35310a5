// beamsizer: picks the Korvo cable-truss size that a timber beam needs.
#include "beamsizer/frmBeamSizer.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("beamsizer"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));

    beamsizer::frmBeamSizer window;
    window.show();
    return app.exec();
}
