#pragma once
// A price-list database for the pricing tests: the real schema with one Settings row, opened as
// the shared connection, and the settings record reset to its defaults.
#include "data/Sqlite.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kortest {

class PricingDatabase {
public:
    PricingDatabase();
    ~PricingDatabase();
    QString path() const { return path_; }
    kor::db::Connection &connection();
    // Re-reads the stored Settings row into a fresh record.
    QString storedPassword();
    int storedInt(const char *column);

private:
    TempFolder folder_;
    QString path_;
};

// Tests that use windows, message boxes and the shared database.
class PricingWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<PricingDatabase> db;
};

// Runs `act` on the next modal dialog of type T once it shows. A dialog that never comes is not
// waited for forever: after a while every modal window is rejected so that the test fails
// instead of hanging.
template <class T>
void onDialog(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()); d && d->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(d);
        } else if (++(*ticks) > 1000) {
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
