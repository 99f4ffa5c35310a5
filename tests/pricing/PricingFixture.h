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

}  // namespace kortest
