// korlist from process start to the launcher shown, side by side in the same run with a bare Qt
// program that opens the same encrypted price list and shows an empty window (bare_window).
// Limit: at most 1.5x the bare program, medians.
//
// korlist runs from a copy in a temporary folder with the demo price list (or, with
// KOR_BENCH_ITEMS, a generated catalogue of that many items) and a location file beside it, so the measurement never touches the build's own files; KORLIST_QUIT_WHEN_SHOWN ends
// it once the launcher is painted.
#include "BenchCounts.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Setup {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/korlist-startup-XXXXXX")};
    QString korlist, bare, database;
    bool ok = false;
};

Setup &setup()
{
    static Setup s;
    static bool done = false;
    if (done)
        return s;
    done = true;
    const QString bin = QStringLiteral(KOR_BIN_DIR);
    s.korlist = s.dir.filePath(QStringLiteral("korlist"));
    s.database = s.dir.filePath(QStringLiteral("KorList.db"));
    s.bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window");
    bool priceList = false;
    if (const int items = korbench::itemCount(0); items > 0) {
        korbench::createPriceList(s.database, QStringLiteral(KOR_SOURCE_DIR "/db/schema.sql"), items);
        kor::sharedConnection().close();
        priceList = QFile::exists(s.database);
    } else {
        priceList = QFile::copy(bin + QStringLiteral("/KorList.db"), s.database);
    }
    s.ok = QFile::copy(bin + QStringLiteral("/korlist"), s.korlist) && priceList &&
           QDir().mkpath(s.dir.filePath(QStringLiteral("pictures")));
    for (const QString &p : QDir(bin + QStringLiteral("/pictures")).entryList(QDir::Files))
        QFile::copy(bin + QStringLiteral("/pictures/") + p, s.dir.filePath(QStringLiteral("pictures/") + p));
    QFile location(s.dir.filePath(QStringLiteral("db_location.txt")));
    s.ok = s.ok && location.open(QIODevice::WriteOnly);
    location.write(s.database.toUtf8() + "\r\n");
    return s;
}

double runSeconds(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORLIST_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

std::vector<double> g_korlist, g_bare;

void BM_Startup(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("the start-up folder could not be prepared");
        return;
    }
    for (auto _ : state) {
        const double bare = runSeconds(s.bare, {s.database});
        const double korlist = runSeconds(s.korlist, {});
        if (bare < 0 || korlist < 0) {
            state.SkipWithError("a program did not start and end cleanly");
            return;
        }
        g_bare.push_back(bare);
        g_korlist.push_back(korlist);
        state.SetIterationTime(korlist);
        state.counters["bare_ms"] = bare * 1000;
    }
}
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double korlist = median(g_korlist) * 1000, bare = median(g_bare) * 1000;
    const int items = korbench::itemCount(0);
    if (items > 0)
        std::printf("\nStart-up to the launcher shown (medians, %d generated items)\n", items);
    else
        std::printf("\nStart-up to the launcher shown (medians, demo price list)\n");
    std::printf("  korlist %8.1f ms   bare Qt program %8.1f ms   ratio %.2f (limit 1.50)  %s\n", korlist, bare,
                bare > 0 ? korlist / bare : 0, bare > 0 && korlist <= 1.5 * bare ? "ok" : "OVER");
    return 0;
}
