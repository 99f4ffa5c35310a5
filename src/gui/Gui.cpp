#include "gui/Gui.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "gui/Dialogs.h"

#include <QAbstractScrollArea>
#include <algorithm>
#include <QAction>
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

void placeClearOfTopRows(QWidget *dialog, const QAbstractScrollArea &table, int topRowHeight)
{
    dialog->adjustSize();
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    const QWidget *rows = table.viewport();
    const QRect area(rows->mapToGlobal(QPoint(0, 0)), rows->size());
    // Below the top rows (two of them: the found row and the one after it), at the lower right.
    const int clearTop = area.top() + 2 * topRowHeight;
    QPoint at(area.right() - size.width(), std::max(clearTop, area.bottom() - size.height()));
    if (const QScreen *screen = rows->screen()) {
        const QRect work = screen->availableGeometry();
        at.setX(std::clamp(at.x(), work.left(), std::max(work.left(), work.right() - size.width())));
        at.setY(std::clamp(at.y(), work.top(), std::max(work.top(), work.bottom() - size.height())));
    }
    dialog->move(at);
}

QAction *setFocusShortcut(QWidget *input, const QKeySequence &key)
{
    auto *action = new QAction(input);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, input, [input] {
        if (input->isVisible() && input->isEnabled())
            input->setFocus(Qt::ShortcutFocusReason);
    });
    input->addAction(action);
    input->setProperty("focusShortcut", key);
    return action;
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
