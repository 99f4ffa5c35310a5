// The updater's full run on generated catalogues of 25,000 and 50,000 items (or half of
// KOR_BENCH_ITEMS and KOR_BENCH_ITEMS; 10 % of the prices
// changed, 2 % new items, 2 % obsolete), timed against a set-based reference merge
// (reference_merge.sql) that the sqlcipher shell runs on copies of the same files in the same run.
//
// Each iteration copies the generated files twice, runs the reference on one pair and the updater
// on the other, and reports the updater's time with the reference time and their ratio. The first
// iteration of each size also checks that both merges gave the same price list. The summary at
// the end gives the ratios the updater must keep: at most 3x the reference, and the larger run at
// most 2.3x the run of half as many items.
//
// The database key reaches the shell on its standard input at run time; it is never stored.
#include "BenchCounts.h"
#include "catalogsync/CatalogSync.h"
#include "CatalogueGenerator.h"
#include "data/Database.h"
#include "data/Sqlite.h"
#include "data/Upgrade.h"
#include "Median.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using kor::db::Connection;
using kor::db::OpenMode;

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korsync-bench-XXXXXX"));
    // KORSYNC_BENCH_KEEP keeps the generated and merged files for a closer look.
    static const bool keep = [] {
        if (qEnvironmentVariableIsSet("KORSYNC_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            std::printf("Files kept in %s\n", qPrintable(dir.path()));
        }
        return true;
    }();
    (void)keep;
    return dir;
}

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void createFromSchema(Connection &conn, const QString &path, const char *schema)
{
    QFile::remove(path);
    conn.open(path, kor::databasePassword(), OpenMode::ReadWriteCreate);
    conn.execScript(readFile(QStringLiteral(KOR_SOURCE_DIR "/db/") + QString::fromLatin1(schema)));
    conn.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

struct Generated {
    QString list;
    QString update;
};

// The generated pair of a size, made once per run.
const Generated &generated(int items)
{
    static QMap<int, Generated> made;
    auto it = made.find(items);
    if (it != made.end())
        return *it;
    Generated g{workFolder().filePath(QStringLiteral("list-%1.db").arg(items)),
                workFolder().filePath(QStringLiteral("products-%1.db").arg(items))};
    kor::catalogue::Options options;
    options.items = items;
    const auto catalogue = kor::catalogue::generateCatalogue(options);
    kor::catalogue::UpdateOptions updateOptions;
    updateOptions.changedPercent = 10;
    updateOptions.newPercent = 2;
    updateOptions.obsoletePercent = 2;
    const auto update = kor::catalogue::generateUpdate(catalogue, updateOptions);
    {
        Connection conn;
        createFromSchema(conn, g.list, "schema.sql");
        conn.exec(QStringLiteral("BEGIN"));
        kor::catalogue::DatabaseSink sink(conn);
        kor::catalogue::writePriceList(catalogue, sink);
        conn.exec(QStringLiteral("COMMIT"));
    }
    {
        Connection conn;
        createFromSchema(conn, g.update, "products_schema.sql");
        conn.exec(QStringLiteral("BEGIN"));
        kor::catalogue::DatabaseSink sink(conn);
        kor::catalogue::writeUpdate(update, sink);
        conn.exec(QStringLiteral("COMMIT"));
    }
    return *made.insert(items, g);
}

void copyFile(const QString &from, const QString &to)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(to + QString::fromLatin1(suffix));
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString());
}

// A text literal for the shell's input. Line breaks go in as char() calls: the shell reads its
// input line by line and would drop a carriage return at a line's end.
QString sqlText(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    v.replace(QLatin1Char('\r'), QStringLiteral("' || char(13) || '"));
    v.replace(QLatin1Char('\n'), QStringLiteral("' || char(10) || '"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Runs the reference merge in the sqlcipher shell; returns its wall time in seconds.
double runReference(const QString &list, const QString &update)
{
    kor::upgrade_values::OfficeContact melbourne;
    for (const auto &o : kor::upgrade_values::currentOfficeContacts())
        if (o.office == QLatin1String("Melbourne"))
            melbourne = o;
    const QString password = kor::databasePassword();
    QString input = QStringLiteral(".bail on\n");
    input += QStringLiteral("PRAGMA key=%1;\n").arg(sqlText(password));
    input += QStringLiteral("ATTACH DATABASE %1 AS upd KEY %2;\n").arg(sqlText(update), sqlText(password));
    input += QStringLiteral("CREATE TEMP TABLE OfficeValues (Address TEXT, Telephone TEXT, Fax TEXT, Email TEXT);\n");
    input += QStringLiteral("INSERT INTO OfficeValues VALUES (%1, %2, %3, %4);\n")
                 .arg(sqlText(melbourne.address), sqlText(melbourne.telephone), sqlText(melbourne.fax),
                      sqlText(melbourne.email));
    input += readFile(QStringLiteral(KOR_SOURCE_DIR "/bench/reference_merge.sql"));

    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {list});
    if (!shell.waitForStarted())
        throw std::runtime_error("the sqlcipher shell did not start");
    shell.write(input.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QByteArray errors = shell.readAllStandardError();
    if (shell.exitCode() != 0 || !errors.isEmpty())
        throw std::runtime_error("reference merge failed: " + errors.toStdString());
    return seconds;
}

// Lets events run at most every 40 ms, as the window does.
class BenchUi : public kor::sync::SyncUi {
public:
    void letEventsRun() override
    {
        if (timer_.isValid() && timer_.elapsed() < 40)
            return;
        QCoreApplication::processEvents();
        timer_.start();
    }
    void showMessage(kor::sync::MessageKind kind, const QString &text) override { last = text; }
    bool askYesNo(const QString &, const QString &) override { return true; }
    QString last;

private:
    QElapsedTimer timer_;
};

// Rows on which the two merged price lists differ (prices within one cent count as equal).
qint64 differences(const QString &merged, const QString &reference)
{
    Connection c;
    c.open(merged, kor::databasePassword(), OpenMode::ReadOnly);
    c.exec(QStringLiteral("ATTACH DATABASE ?1 AS ref KEY ?2"), {reference, kor::databasePassword()});
    const QString itemColumns = QStringLiteral(
        "ItemID, ProductID, \"Article&Size\", ProductCode, PackedNumber, PackedForm, IDNumber, Price, CostPercent, "
        "Retail1Percent, Retail2Percent, Retail3Percent, Retail4Percent, Retail5Percent, NoReqd, Repeated, "
        "UserDefined, StockOnHand, MinimumStock, ShowPrice, ProductGroup, ProntoCode, SortOrder");
    qint64 total = 0;
    auto symmetric = [&](const QString &table, const QString &columns) {
        for (const auto &[a, b] : {std::pair{"main", "ref"}, std::pair{"ref", "main"}})
            total += c.scalar(QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM %2.%3 EXCEPT SELECT %1 FROM %4.%3)")
                                  .arg(columns, QString::fromLatin1(a), table, QString::fromLatin1(b)))
                         .toLongLong();
    };
    symmetric(QStringLiteral("Category"), QStringLiteral("*"));
    symmetric(QStringLiteral("Product"), QStringLiteral("*"));
    symmetric(QStringLiteral("Item"), itemColumns);
    symmetric(QStringLiteral("OrderRecord"), QStringLiteral("*"));
    symmetric(QStringLiteral("Favourites"), QStringLiteral("*"));
    symmetric(QStringLiteral("KorvoOffice"), QStringLiteral("*"));
    symmetric(QStringLiteral("Settings"), QStringLiteral("PricesUpdatedOn"));
    // A half cent rounds to the even cent here and away from zero in the shell: the cost price may
    // differ by a cent, and a retail price by that cent marked up plus its own rounding.
    QString priceCheck = QStringLiteral("abs(a.CostPrice - b.CostPrice) > 0.0101");
    for (int k = 1; k <= 5; ++k)
        priceCheck += QStringLiteral(" OR abs(a.Retail%1Price - b.Retail%1Price) > 0.0101 * (2 + a.Retail%1Percent / 100)")
                          .arg(k);
    total += c.scalar(QStringLiteral("SELECT count(*) FROM main.Item a JOIN ref.Item b ON a.ItemID = b.ItemID WHERE ") +
                      priceCheck)
                 .toLongLong();
    return total;
}

struct Figures {
    std::vector<double> merge;
    std::vector<double> reference;
};
QMap<int, Figures> g_figures;

using korbench::median;

void BM_CatalogSyncFullRun(benchmark::State &state)
{
    const int items = static_cast<int>(state.range(0));
    const Generated &g = generated(items);
    const QString folder = workFolder().filePath(QStringLiteral("run-%1").arg(items));
    QDir().mkpath(folder + QStringLiteral("/ref"));
    const QString list = folder + QStringLiteral("/KorList.db");
    const QString update = folder + QStringLiteral("/KorProducts.db");
    const QString refList = folder + QStringLiteral("/ref/KorList.db");
    const QString refUpdate = folder + QStringLiteral("/ref/KorProducts.db");
    bool checked = false;

    for (auto _ : state) {
        copyFile(g.list, list);
        copyFile(g.update, update);
        copyFile(g.list, refList);
        copyFile(g.update, refUpdate);

        const double reference = runReference(refList, refUpdate);

        QElapsedTimer timer;
        timer.start();
        BenchUi ui;
        {
            kor::sync::CatalogSync sync(ui);
            sync.setUpdateDatabasePath(update);
            sync.setPriceListPath(list);
            if (sync.RunUpdate() != kor::sync::RunOutcome::Updated) {
                state.SkipWithError(("the update failed: " + ui.last.toStdString()).c_str());
                return;
            }
        }
        const double merge = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(merge);
        g_figures[items].merge.push_back(merge);
        g_figures[items].reference.push_back(reference);

        if (!checked) {
            const qint64 diff = differences(list, refList);
            if (diff != 0) {
                state.SkipWithError(QStringLiteral("the merges differ on %1 rows").arg(diff).toUtf8().constData());
                return;
            }
            checked = true;
        }
    }
    const Figures &f = g_figures[items];
    state.counters["reference_ms"] = median(f.reference) * 1000;
    state.counters["ratio_to_reference"] = median(f.merge) / median(f.reference);
}


}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int items = korbench::itemCount(50000);
    benchmark::RegisterBenchmark("BM_CatalogSyncFullRun", BM_CatalogSyncFullRun)
        ->Arg(items / 2)
        ->Arg(items)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool ok = true;
    std::printf("\nSummary (medians):\n");
    for (auto it = g_figures.cbegin(); it != g_figures.cend(); ++it) {
        const double m = median(it->merge);
        const double r = median(it->reference);
        const bool within = m <= 3.0 * r;
        ok = ok && within;
        std::printf("  %6d items: updater %.3f s, reference %.3f s, ratio %.2f (limit 3.00) %s\n", it.key(), m, r,
                    m / r, within ? "ok" : "OVER");
    }
    if (g_figures.contains(items / 2) && g_figures.contains(items)) {
        const double growth = median(g_figures[items].merge) / median(g_figures[items / 2].merge);
        const bool within = growth <= 2.3;
        ok = ok && within;
        std::printf("  %d / %d items: %.2f (limit 2.30) %s\n", items, items / 2, growth, within ? "ok" : "OVER");
    }
    return ok ? 0 : 1;
}
