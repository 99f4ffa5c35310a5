/*
 * Helpers shared by the tests: a temporary folder under the system temp path, an environment
 * variable set for one scope and then put back, look-ups and triggers of named actions, synthetic
 * input (double clicks, Alt mnemonics), event pumping, waits for windows to become active, and the
 * registry of pending dialog waits. Problems are reported with ADD_FAILURE, so the test goes on
 * and the helper returns null, false or an empty value. The dialog-wait helpers share one static
 * QObject. Its direct QTimer children are the waits that onDialog creates, and cancelDialogWaits
 * deletes them between tests.
 */
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace kortest {

// QTemporaryDir replaces the XXXXXX tail with random characters, so concurrent test runs get
// folders of their own.
TempFolder::TempFolder() : dir_(QDir::tempPath() + "/korlist-test-XXXXXX") {}

// wasSet_ and before_ are read before anything changes, so the destructor can tell a variable that
// was absent from one that held an empty value.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const QByteArray &value)
    : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name))
{
    // Only a null QByteArray removes the variable; an empty but non-null one sets it to the empty
    // string.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    // Puts back exactly the state seen at construction, removing a variable that did not exist
    // then.
    if (wasSet_)
        qputenv(name_, before_);
    else
        qunsetenv(name_);
}

QAction *findAction(QObject *window, const char *objectName)
{
    // A null window gives a null action and so the failure below, instead of a dereference.
    QAction *a = window ? window->findChild<QAction *>(QString::fromLatin1(objectName)) : nullptr;
    if (!a)
        ADD_FAILURE() << "no action " << objectName;
    return a;
}

bool triggerAction(QObject *window, const char *objectName)
{
    QAction *a = findAction(window, objectName);
    if (!a)
        return false;
    // A disabled action is reported and left alone, because a user could not trigger it either.
    if (!a->isEnabled()) {
        ADD_FAILURE() << "action " << objectName << " is not enabled";
        return false;
    }
    a->trigger();
    return true;
}

bool actionEnabled(QObject *window, const char *objectName)
{
    QAction *a = findAction(window, objectName);
    // A missing action still records a failure through findAction; a disabled one only returns
    // false.
    return a && a->isEnabled();
}

void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
    // Screenshots are opt-in: without the variable, or for a null widget, nothing is written.
    if (folder.isEmpty() || !widget)
        return;
    // mkpath creates any missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void doubleClick(QWidget *widget, const QPoint &pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    // The double-click event is built by hand and sent between the second press and its release;
    // its global position comes from mapping `pos`, so handlers that read either position see the
    // same point.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &dbl);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

void pumpEvents(int rounds)
{
    // Each round processes events for at most 20 ms. Further rounds let events posted by earlier
    // ones run too; the default of 3 rounds takes about 60 ms at most.
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    // Both activation requests are made, then the wait allows up to 2000 ms.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window, 2000))
        ADD_FAILURE() << "the window " << qPrintable(window->objectName()) << " did not become active";
}

QObject *dialogWaits()
{
    // The object is created on first use and lives until the program exits. Every onDialog timer
    // is its child, so findChildren reaches all of them.
    static QObject parent;
    return &parent;
}

bool cancelDialogWaits()
{
    bool pending = false;
    // A wait that has run is stopped and only waits for its deferred deletion.
    for (QTimer *timer : dialogWaits()->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        pending = pending || timer->isActive();
        // Deleting the timer also drops its timeout connection, so the dialog action can no longer
        // run.
        delete timer;
    }
    return pending;
}

void pressAlt(QWidget *widget, Qt::Key key)
{
    QWidget *window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // This wait allows 5000 ms, against 2000 ms in showActive.
    if (!QTest::qWaitForWindowActive(window, 5000))
        ADD_FAILURE() << "the window " << qPrintable(window->objectName()) << " did not become active";
    QTest::keyClick(widget, key, Qt::AltModifier);
}

bool waitForButtonClicks(QWidget *window)
{
    // QPointer turns a button destroyed during the wait into null, which counts as released (for
    // example when the click closes its dialog).
    QList<QPointer<QAbstractButton>> held;
    // Only buttons already down at the call are watched; a button pressed later is not waited for.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isDown())
            held << b;
    // qWaitFor keeps processing events while it polls, so the delayed click can happen during the
    // wait of up to 5000 ms.
    const bool released = QTest::qWaitFor(
        [&held] {
            for (const QPointer<QAbstractButton> &b : held)
                if (b && b->isDown())
                    return false;
            return true;
        },
        5000);
    if (!released)
        ADD_FAILURE() << "a button pressed in " << qPrintable(window->objectName()) << " was not released";
    return released;
}

QString readTextFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives the same empty string as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace kortest
