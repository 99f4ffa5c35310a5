#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>

namespace kortest {

TempFolder::TempFolder() : dir_(QDir::tempPath() + "/korlist-test-XXXXXX") {}

void pumpEvents(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace kortest
