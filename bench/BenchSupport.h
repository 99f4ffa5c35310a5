#pragma once
// What the benchmarks that time korlist beside the sqlcipher shell share: a generated price list
// in a temporary folder opened as the shared connection, the shell run on the same file, medians.
#include "CatalogueGenerator.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "data/Sqlite.h"
#include "Median.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace korbench {

// A text as an SQL literal (for the shell, which binds nothing).
inline QString sqlText(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Creates `path` from the schema (in WAL mode) with a generated catalogue of `items` items and
// whatever `more` writes in the same transaction, then makes it the shared connection with the
// settings record loaded.
inline void createPriceList(const QString &path, const QString &schemaFile, int items,
                            const std::function<void(kor::db::Connection &)> &more = {})
{
    QFile schema(schemaFile);
    schema.open(QIODevice::ReadOnly);
    kor::db::Connection conn;
    conn.open(path, kor::databasePassword(), kor::db::OpenMode::ReadWriteCreate);
    conn.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    {
        kor::db::Transaction tx(conn);
        conn.execScript(QString::fromUtf8(schema.readAll()));
        kor::catalogue::Options options;
        options.items = items;
        kor::catalogue::DatabaseSink sink(conn);
        kor::catalogue::writePriceList(kor::catalogue::generateCatalogue(options), sink);
        if (more)
            more(conn);
        tx.commit();
    }
    conn.exec(QStringLiteral("UPDATE Settings SET TradePrices = 1, RetailPrices = 1, ShowStartupPrices = 1, "
                             "PricesBasis = 0, SortBy = 1, ListBoxVisible = 0"));
    conn.close();
    kor::setDatabasePath(path);
    kor::sharedConnection().open(path, kor::databasePassword());
    kor::prepareConnection(kor::sharedConnection());
    const kor::WorkArea wa{0, 0, 28800, 16200};
    kor::LoadSettings(kor::sharedConnection(), kor::settings(), wa, wa);
}

// The sqlcipher shell on `path`: the key, then `statement` with its rows to /dev/null. Seconds of
// wall time, start and key derivation included; -1 when the shell did not start. The key reaches
// the shell on its standard input; it is never stored.
inline double shellSeconds(const QString &path, const QString &statement)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlcipher"), {path});
    if (!shell.waitForStarted())
        return -1;
    const QString input =
        QStringLiteral("PRAGMA key=%1;\n").arg(sqlText(kor::databasePassword())) + statement + QStringLiteral(";\n");
    shell.write(input.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return t.nsecsElapsed() / 1e9;
}

}  // namespace korbench
