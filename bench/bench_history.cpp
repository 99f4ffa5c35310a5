// The ordered-products history over 10,000 saved orders with 200,000 lines (two years of orders on
// a generated catalogue of 20,000 items).
//
//   Load   the history window loading a one-year range: the statement on the shared connection,
//          the model fill, the totals, the column layout and the repaint of the table; timed side
//          by side, in the same run, with the sqlcipher shell running the same aggregate on the
//          same file (key, statement with the same dates, rows written to /dev/null).
//          Limit: at most 1.5x the shell.
//
// The shell's figure includes its start and the key derivation; the same shell with the key and a
// read of the schema alone is timed too, so the statement's own time in the shell can be read off.
// The database key reaches the shell on its standard input at run time; it is never stored.
#include "BenchCounts.h"
#include "BenchSupport.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "data/Sqlite.h"
#include "gui/Dialogs.h"
#include "history/History.h"
#include "history/ui/frmHistory.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

const int kItems = korbench::itemCount(20000);
constexpr int kOrders = 10000;
constexpr int kLinesPerOrder = 20;
const QDate kFirstDay(2025, 1, 1);
const kor::history::Range kYear{QDate(2025, 7, 1), QDate(2026, 6, 30)};

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korhistory-bench-XXXXXX"));
    return dir;
}

QString databaseFile() { return workFolder().filePath(QStringLiteral("KorList.db")); }

// The orders: two years from kFirstDay, one every 105 minutes or so, 20 distinct items each.
void writeOrders(kor::db::Connection &conn)
{
    std::mt19937 random(20260331);
    std::uniform_int_distribution<int> item(1, kItems), quantity(1, 50);
    kor::db::Statement addOrder(conn, QStringLiteral("INSERT INTO [Order] (OrderNo, OrderDate, LastModified) "
                                                     "VALUES (?1, ?2, ?2)"));
    kor::db::Statement addLine(conn, QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (?1, ?2, ?3)"));
    const qint64 span = qint64(kFirstDay.daysTo(kFirstDay.addYears(2))) * 86400;
    for (int o = 0; o < kOrders; ++o) {
        const QDateTime when = QDateTime(kFirstDay, QTime(0, 0)).addSecs(span * o / kOrders);
        addOrder.reset();
        addOrder.bindAll({QStringLiteral("B%1").arg(o), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        addOrder.exec();
        const qint64 orderId = conn.lastInsertRowId();
        std::vector<int> items;
        while (int(items.size()) < kLinesPerOrder) {
            const int i = item(random);
            if (std::find(items.begin(), items.end(), i) == items.end())
                items.push_back(i);
        }
        for (int i : items) {
            addLine.reset();
            addLine.bindAll({orderId, i, quantity(random)});
            addLine.exec();
        }
    }
}

void createDatabase()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    korbench::createPriceList(databaseFile(), QStringLiteral(KOR_SOURCE_DIR "/db/schema.sql"), kItems, writeOrders);
}

// The history statement with its two dates written in, for the shell (which binds nothing).
QString shellHistoryStatement()
{
    const kor::db::Params p = kor::history::historyParams(kYear);
    return kor::history::historyQuery()
        .replace(QStringLiteral("?1"), korbench::sqlText(p[0].toString()))
        .replace(QStringLiteral("?2"), korbench::sqlText(p[1].toString()));
}

double shellSeconds(const QString &statement) { return korbench::shellSeconds(databaseFile(), statement); }

using korbench::median;

struct Figures {
    std::vector<double> load, shell, shellStart;
    int rows = 0;
} g_figures;

void BM_HistoryLoad(benchmark::State &state)
{
    createDatabase();
    kor::frmHistory w;
    w.resize(1000, 800);
    w.show();
    QCoreApplication::processEvents();
    const QString statement = shellHistoryStatement();
    int i = 0;
    for (auto _ : state) {
        const double shell = shellSeconds(statement);
        const double shellStart = shellSeconds(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Alternately a day outside and the one-year range: each load reads the whole year again.
        w.toDate()->setDate(kYear.to.addDays(i % 2 == 0 ? 1 : -1));
        w.fromDate()->setDate(kYear.from);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.toDate()->setDate(kYear.to);
        w.table()->viewport()->repaint();
        QCoreApplication::processEvents();
        const double load = t.nsecsElapsed() / 1e9;
        g_figures.load.push_back(load);
        g_figures.shell.push_back(shell);
        g_figures.shellStart.push_back(shellStart);
        g_figures.rows = w.model()->count();
        state.SetIterationTime(load);
        state.counters["shell_ms"] = shell * 1000;
        state.counters["rows"] = w.model()->count();
        ++i;
    }
    w.reject();
}
BENCHMARK(BM_HistoryLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kor::MessageBox::setTestMode(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double load = median(g_figures.load) * 1000, shell = median(g_figures.shell) * 1000,
                 start = median(g_figures.shellStart) * 1000;
    std::printf("\nOrdered-products history, %d orders, %d lines, %d items; one year: %d rows (medians)\n", kOrders,
                kOrders * kLinesPerOrder, kItems, g_figures.rows);
    std::printf("  load   %8.1f ms   shell %8.1f ms   ratio %.2f (limit 1.50)  %s\n", load, shell,
                shell > 0 ? load / shell : 0, shell > 0 && load <= 1.5 * shell ? "ok" : "OVER");
    std::printf("  shell start, key and schema alone %.1f ms: the statement itself %.1f ms in the shell\n", start,
                shell - start);
    // How the engine runs the statement, for reading the figures.
    const kor::db::ResultSet plan = kor::sharedConnection().query(
        QStringLiteral("EXPLAIN QUERY PLAN ") + kor::history::historyQuery(), kor::history::historyParams(kYear));
    for (int r = 0; r < plan.rowCount(); ++r)
        std::printf("  plan: %s\n", qPrintable(plan.at(r, plan.columnCount() - 1).toString()));
    kor::sharedConnection().close();
    return 0;
}
