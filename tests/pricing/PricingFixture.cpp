/*
 * Builds a fresh database for each test from the source tree's schema script, reopens the
 * process-wide shared connection on it, seeds one Settings row and saves the default settings into
 * it. PricingWindowTest makes one in SetUp and, in TearDown, drops it before resetting message
 * boxes, the clock and the global settings. Its destructor closes the shared connection, so the
 * next fixture can reopen it on a new file.
 */
#include "PricingFixture.h"

#include "data/Clock.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"

#include <QFile>
#include <stdexcept>

namespace kortest {

PricingDatabase::PricingDatabase() : path_(folder_.file(QStringLiteral("KorList.db")))
{
    QFile schema(QStringLiteral(KOR_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read db/schema.sql");
    kor::db::Connection &conn = kor::sharedConnection();
    // The shared connection may still be open on an earlier test's file, so it is closed before
    // the path is switched and it is reopened.
    conn.close();
    kor::setDatabasePath(path_);
    conn.open(path_, kor::databasePassword(), kor::db::OpenMode::ReadWriteCreate);
    conn.execScript(QString::fromUtf8(schema.readAll()));
    conn.exec(QStringLiteral("INSERT INTO Settings (IDVisible) VALUES (0)"));
    kor::settings() = kor::defaultSettings();
    EXPECT_TRUE(kor::SaveSettings(conn, kor::settings()));
}

PricingDatabase::~PricingDatabase() { kor::sharedConnection().close(); }

kor::db::Connection &PricingDatabase::connection() { return kor::sharedConnection(); }

QString PricingDatabase::storedPassword()
{
    return connection().scalar(QStringLiteral("SELECT [Password] FROM Settings")).toString();
}

int PricingDatabase::storedInt(const char *column)
{
    return connection().scalar(QStringLiteral("SELECT [%1] FROM Settings").arg(QLatin1String(column))).toInt();
}

void PricingWindowTest::SetUp()
{
    kor::MessageBox::setTestMode(true);
    kor::MessageBox::clearShown();
    db = std::make_unique<PricingDatabase>();
}

void PricingWindowTest::TearDown()
{
    db.reset();
    kor::MessageBox::clearShown();
    kor::Clock::reset();
    kor::settings() = kor::SettingsRecord{};
}

}  // namespace kortest
