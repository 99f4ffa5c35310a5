// Shared main() of every test executable: a QApplication on the offscreen platform, the C locale
// for numbers and a fixed UTC time zone, so what the windows show does not depend on the machine.
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

// A dialog wait left over from a test that failed before its dialog came must not act on a dialog
// of the next test.
class DialogWaitCleanup : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        if (kortest::cancelDialogWaits() && test.result()->Passed())
            std::fprintf(stderr, "%s.%s left a dialog wait whose dialog never came\n", test.test_suite_name(),
                         test.name());
    }
};

}  // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TZ", "UTC", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    QApplication app(argc, argv);
    QApplication::setApplicationName("korlist-tests");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DialogWaitCleanup);

    // A modal window that a test forgot to answer would wait for ever: after 20 s it fails the
    // running test and is closed, so the rest of the suite still runs.
    QPointer<QWidget> modal;
    int seconds = 0;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget *now = QApplication::activeModalWidget();
        if (now != modal) {
            modal = now;
            seconds = 0;
            return;
        }
        if (now && ++seconds >= 20) {
            ADD_FAILURE() << "a modal window was left open: " << qPrintable(now->objectName()) << " \""
                          << qPrintable(now->windowTitle()) << "\"";
            if (auto *dialog = qobject_cast<QDialog *>(now))
                dialog->reject();
            else
                now->close();
            seconds = 0;
        }
    });
    watchdog.start(1000);
    return RUN_ALL_TESTS();
}
