// Shared main() of every test executable: a QApplication on the offscreen platform, the C locale
// for numbers and a fixed UTC time zone, so what the windows show does not depend on the machine.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>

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
    return RUN_ALL_TESTS();
}
