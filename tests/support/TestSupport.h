#pragma once
// Small helpers shared by the tests: a temporary folder per test and event pumping.
#include <QByteArray>
#include <QDir>

class QAction;
class QPoint;
class QObject;
class QWidget;
#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kortest {

// A fresh folder that is removed when the object goes away.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Sets (or, given a null value, removes) an environment variable for the life of the object and
// then puts back what the variable held before, so a test does not depend on the environment it
// started in nor leave it changed.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char *name, const QByteArray &value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    const char *name_;
    bool wasSet_;
    QByteArray before_;
};

// The action named `objectName` among `window`'s children (menus, tool bars, its own actions);
// null, with a test failure, when there is none.
QAction *findAction(QObject *window, const char *objectName);
// Triggers the action named `objectName` after checking that it exists and is enabled, as a user
// could; false (with a test failure) otherwise.
bool triggerAction(QObject *window, const char *objectName);
// Whether the action exists and is enabled.
bool actionEnabled(QObject *window, const char *objectName);

// Saves a picture of `widget` as <name>.png in the folder KOR_SCREENSHOT_DIR names; nothing when
// the variable is not set.
void saveScreenshot(QWidget *widget, const QString &name);

// A double click at `pos` of `widget` as the window system delivers it: press, release, press,
// double click, release.
void doubleClick(QWidget *widget, const QPoint &pos);

// Lets queued events (deferred dialogs, timers at 0 ms) run.
void pumpEvents(int rounds = 3);

// Shows `window` and waits until it is the active window, so its shortcuts and focus work as a
// user's would; a test failure when it does not become active.
void showActive(QWidget *window);

// Text of a file, or empty when it cannot be read.
QString readTextFile(const QString &path);

// Runs `act` on the next modal dialog of type T once it shows. A dialog that never comes is not
// waited for forever: after about 30 seconds (long enough for a loaded machine) every modal
// window is rejected so that the test fails instead of hanging.
// Parent of the timers that wait for dialogs; a wait still pending when a test ends is dropped
// (cancelDialogWaits), so it cannot act on a dialog of the next test.
QObject *dialogWaits();
// Drops the waits still pending; true when there were any.
bool cancelDialogWaits();

// Alt and `key` sent to `widget` once its window is the active one, as a user's press of an
// underlined letter reaches it: a window that has only just opened may not be active yet.
void pressAlt(QWidget *widget, Qt::Key key);

// Waits until every button of `window` that a mnemonic or Space holds down has been released and
// clicked (a button shows its press for a moment before it acts); false (with a test failure)
// when one is still down after five seconds.
bool waitForButtonClicks(QWidget *window);

template <class T>
void onDialog(std::function<void(T *)> act)
{
    auto *timer = new QTimer(dialogWaits());
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()); d && d->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(d);
        } else if (++(*ticks) > 3000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "expected dialog " << T::staticMetaObject.className() << " did not appear";
            while (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                w->reject();
        }
    });
    timer->start(10);
}

}  // namespace kortest
