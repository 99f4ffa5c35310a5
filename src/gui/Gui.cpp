/*
 * Converts screen geometry to twips from the primary screen's logical DPI, hooks the busy pointer
 * and busy-database warning into the shared message boxes, and places find windows clear of a
 * table's top rows. It also gives inputs window-wide focus keys and opens documents, either
 * through a test hook or through a desktop opener process that is not waited for. Running openers
 * are counted: up after a successful start, down in the finished handler. A refusal found only
 * when the opener ends is reported after OpenFile has already returned true.
 */
#include "gui/Gui.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "gui/Dialogs.h"

#include <QAbstractScrollArea>
#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace kor {

static double twipsPerPixelX()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // 1440 twips make an inch, so at 96 logical dots per inch a pixel is 15 twips; that is also
    // the value used when there is no primary screen.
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

// Rounded to the nearest pixel: at 15 twips per pixel, 1000 twips are 66.67, so 67 pixels.
int twipsToPixelsX(int twips) { return qRound(twips / twipsPerPixelX()); }
int twipsToPixelsY(int twips) { return qRound(twips / twipsPerPixelY()); }

void installGuiHooks()
{
    // Each busy start pushes a wait cursor and each end pops one; Qt stacks override cursors, so
    // an unmatched call would leave the wait cursor up.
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

void tellLogLost(QWidget *parent)
{
    // Found by a write on a timer: the box is shown once that write has returned.
    const QPointer<QWidget> guard(parent);
    // The guard tells a parent destroyed before the box runs (the box is dropped) from no parent
    // given (the active window is used).
    QTimer::singleShot(0, qApp, [guard, hadParent = parent != nullptr] {
        if (hadParent && !guard)
            return;
        MessageBox::critical(guard ? guard.data() : QApplication::activeWindow(), programTitle(), logLostText());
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
    // Before the window is first shown its frame may be no larger than its client area, so the
    // larger of the two sizes is used.
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    const QWidget *rows = table.viewport();
    const QRect area(rows->mapToGlobal(QPoint(0, 0)), rows->size());
    // Below the top rows (two of them: the found row and the one after it), at the lower right.
    const int clearTop = area.top() + 2 * topRowHeight;
    // Example: rows from y=100 to y=599, 20-pixel rows and a 300-high dialog give clearTop 140 and
    // bottom minus height 299, so the dialog sits at 299; a shorter table pushes it down to 140.
    QPoint at(area.right() - size.width(), std::max(clearTop, area.bottom() - size.height()));
    if (const QScreen *screen = rows->screen()) {
        const QRect work = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one when the dialog is
        // wider than the work area, which std::clamp requires; the dialog then starts at the left
        // edge.
        at.setX(std::clamp(at.x(), work.left(), std::max(work.left(), work.right() - size.width())));
        at.setY(std::clamp(at.y(), work.top(), std::max(work.top(), work.bottom() - size.height())));
    }
    dialog->move(at);
}

QAction *setFocusShortcut(QWidget *input, const QKeySequence &key)
{
    auto *action = new QAction(input);
    action->setShortcut(key);
    // The key works anywhere in the input's window, but the lambda ignores it while the input is
    // hidden or disabled.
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
QString g_documentOpener;
int g_openersRunning = 0;

QString documentOpener() { return g_documentOpener.isEmpty() ? QStringLiteral("xdg-open") : g_documentOpener; }

void reportCannotOpen(QWidget *parent, const QString &text)
{
    MessageBox::critical(parent, QStringLiteral("Unable to open file"), text);
}
}  // namespace

void setOpenDocumentHook(std::function<bool(const QString &)> hook) { g_openDocument = std::move(hook); }

void setDocumentOpenerProgram(const QString &program) { g_documentOpener = program; }

int documentOpenersRunning() { return g_openersRunning; }

bool OpenFile(QWidget *parent, const QString &filetoopen, const QString &filepath, const QString &fileparams)
{
    const QString path = QDir(filepath).filePath(filetoopen);
    QString text = QStringLiteral("Cannot open the file [%1] at [%2]").arg(filetoopen, filepath);
    if (!fileparams.isEmpty())
        text += QStringLiteral(" with the parameters [%1]").arg(fileparams);
    text += QLatin1Char('.');
    // A test hook replaces both the file check and the opener; its false still shows the message.
    if (g_openDocument) {
        const bool ok = g_openDocument(path);
        if (!ok)
            reportCannotOpen(parent, text);
        return ok;
    }
    if (!QFileInfo(path).isFile()) {
        reportCannotOpen(parent, text);
        return false;
    }
    // The opener tells only by how it ends whether the desktop has a program for this kind of file
    // (xdg-open ends with 3 or 4 when it has none, as without a PDF viewer), and it may stay until
    // that program closes: it is not waited for. Its own output stays out of the way; its
    // complaints go to the program's error output.
    auto *opener = new QProcess;
    opener->setProgram(documentOpener());
    opener->setArguments({path});
    opener->setWorkingDirectory(filepath);
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QPointer<QWidget> window(parent);
    const QString refused =
        text + QStringLiteral("\n\nThe desktop has no program to open this kind of file. Install one (for a PDF "
                              "file, a PDF viewer), then try again.");
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, window, refused](int code, QProcess::ExitStatus status) {
                         // deleteLater is used because the process is still emitting this signal
                         // when the handler runs.
                         --g_openersRunning;
                         opener->deleteLater();
                         if (status == QProcess::NormalExit && code == 0)
                             return;
                         qWarning("the desktop's opener %s ended with %d", qPrintable(opener->program()), code);
                         // The window may be gone by now; the box then has no parent.
                         reportCannotOpen(window.data(), refused);
                     });
    opener->start();
    // A process that fails to start is deleted here and never counted.
    if (!opener->waitForStarted()) {
        const QString why = opener->errorString();
        delete opener;
        reportCannotOpen(parent, text + QStringLiteral("\n\nThe desktop's opener could not be started (%1).").arg(why));
        return false;
    }
    ++g_openersRunning;
    return true;
}

}  // namespace kor
