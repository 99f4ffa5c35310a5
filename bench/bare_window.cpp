// The reference for korlist's start-up: a bare Qt program that opens the same encrypted price
// list (key, schema read) and shows an empty window, then ends once it has been painted.
#include "data/Database.h"
#include "data/Sqlite.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    kor::db::Connection conn;
    try {
        conn.open(QString::fromLocal8Bit(argv[1]), kor::databasePassword());
    } catch (const kor::db::DbError &) {
        return 1;
    }
    QWidget window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
