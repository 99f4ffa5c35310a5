#include "gui/Gui.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QGuiApplication>
#include <QScreen>

namespace kor {

static double twipsPerPixelX()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? 1440.0 / s->logicalDotsPerInchX() : 15.0;
}

static double twipsPerPixelY()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? 1440.0 / s->logicalDotsPerInchY() : 15.0;
}

static WorkArea toTwips(const QRect &r)
{
    WorkArea a;
    a.left = qRound(r.left() * twipsPerPixelX());
    a.top = qRound(r.top() * twipsPerPixelY());
    a.width = qRound(r.width() * twipsPerPixelX());
    a.height = qRound(r.height() * twipsPerPixelY());
    return a;
}

WorkArea screenWorkArea()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? toTwips(s->availableGeometry()) : WorkArea{};
}

WorkArea screenArea()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? toTwips(s->geometry()) : WorkArea{};
}

int twipsToPixelsX(int twips) { return qRound(twips / twipsPerPixelX()); }
int twipsToPixelsY(int twips) { return qRound(twips / twipsPerPixelY()); }

void installGuiHooks()
{
    BusyPointer::setHook([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    setBusyReporter([](const QString &text) {
        MessageBox::warning(QApplication::activeWindow(), QStringLiteral("Database busy"), text);
    });
}

void doEvents(int times)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

namespace {
std::function<bool(const QString &)> g_openDocument;
}

void setOpenDocumentHook(std::function<bool(const QString &)> hook) { g_openDocument = std::move(hook); }

bool OpenFile(QWidget *parent, const QString &filetoopen, const QString &filepath, const QString &fileparams)
{
    const QString path = QDir(filepath).filePath(filetoopen);
    bool ok = false;
    if (g_openDocument)
        ok = g_openDocument(path);
    else
        ok = QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!ok) {
        QString text = QStringLiteral("Cannot open the file [%1] at [%2]").arg(filetoopen, filepath);
        if (!fileparams.isEmpty())
            text += QStringLiteral(" with the parameters [%1]").arg(fileparams);
        text += QLatin1Char('.');
        MessageBox::critical(parent, QStringLiteral("Unable to open file"), text);
    }
    return ok;
}

}  // namespace kor
