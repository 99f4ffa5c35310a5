// catalogsync: brings a customer's price-list database up to date with the catalogue shipped as
// KorProducts.db beside the program. Started by the price list program; reads no command line.
#include "catalogsync/frmUpdate.h"
#include "gui/Gui.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("catalogsync"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));
    kor::installGuiHooks();

    kor::sync::frmUpdate window;
    window.show();
    return app.exec();
}
