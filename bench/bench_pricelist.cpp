// The creator's printed price list of a generated 50,000-item catalogue written as PDF, beside a
// bare QPdfWriter loop that draws the same cell texts at fixed positions in the same font on as
// many pages.
//
//   PriceList  the product table's rows read one by one from the loaded table model as the
//              document is laid out (layout, table breaks with the heading repeated, shading,
//              running text), each page drawn onto the PDF through the page component as soon as
//              it is made.
//   Bare       one drawText per cell on a QPdfWriter, no measuring, no layout, no rules.
//   Layout     the rows and the pages laid out and counted, nothing drawn.
//
// Both write into memory, so the disk does not count. Limits: the price list at most twice the
// bare loop, and the memory the process takes while the price list is written (its peak resident
// size, counted from the start of the write) at most 300 MB.
#include "BenchCounts.h"
#include "BarePdf.h"
#include "CatalogueGenerator.h"
#include "creator/ProductTable.h"
#include "creator/ProductTableController.h"
#include "data/Database.h"
#include "data/Sqlite.h"
#include "pricelist/PriceList.h"
#include "report/ReportWriter.h"
#include "table/KorTableModel.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

namespace {

const int kItems = korbench::itemCount(50000);

std::vector<double> g_list, g_bare;
int g_pages = 0;
int g_rows = 0;
double g_peakMb = 0;  // the largest peak resident size of a price list write

// Linux: the process's peak resident size starts again from its present size.
void resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The process's peak resident size (VmHWM) in megabytes; 0 where it cannot be read.
double peakResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

using korbench::median;

// The product table of the generated catalogue, loaded as the creator loads it.
struct Table {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/korpricelist-bench-XXXXXX")};
    kor::db::Connection conn;
    kor::KorTableModel model;
    std::unique_ptr<kor::creator::ProductTableController> products;

    Table()
    {
        const QString file = dir.filePath(QStringLiteral("KorList.db"));
        QFile schema(QStringLiteral(KOR_SOURCE_DIR "/db/schema.sql"));
        schema.open(QIODevice::ReadOnly);
        conn.open(file, kor::databasePassword(), kor::db::OpenMode::ReadWriteCreate);
        {
            kor::db::Transaction tx(conn);
            conn.execScript(QString::fromUtf8(schema.readAll()));
            kor::catalogue::Options options;
            options.items = kItems;
            kor::catalogue::DatabaseSink sink(conn);
            kor::catalogue::writePriceList(kor::catalogue::generateCatalogue(options), sink);
            tx.commit();
        }
        products = std::make_unique<kor::creator::ProductTableController>(model, conn);
        products->startLoad(kor::creator::sortClause(kor::creator::SortByName));
        products->finishLoad();
    }
};

Table &table()
{
    static Table t;
    return t;
}

kor::PriceListOptions options()
{
    kor::PriceListOptions o;
    o.withPrices = true;
    o.basis = 1;
    o.version = QStringLiteral("3.1.7");
    o.now = QDateTime(QDate(2005, 3, 3), QTime(9, 5));
    return o;
}

void BM_PriceListPdf(benchmark::State &state)
{
    const kor::KorTableModel &model = table().model;
    const kor::PriceListOptions o = options();
    for (auto _ : state) {
        resetPeakResident();
        QElapsedTimer timer;
        timer.start();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        kor::ReportPdfWriter pdf(out);
        if (!kor::writePriceList(model, o, pdf) || !pdf.finish()) {
            state.SkipWithError("the price list was not written");
            return;
        }
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        g_list.push_back(s);
        g_pages = pdf.pageCount();
        g_rows = model.shownRowCount();
        g_peakMb = std::max(g_peakMb, peakResidentMb());
        state.counters["pages"] = pdf.pageCount();
        state.counters["bytes"] = double(out.data().size());
        state.counters["peak_MB"] = peakResidentMb();
    }
}

void BM_PriceListLayout(benchmark::State &state)
{
    const kor::KorTableModel &model = table().model;
    const kor::PriceListOptions o = options();
    for (auto _ : state) {
        kor::ReportPageCounter pages;
        benchmark::DoNotOptimize(kor::writePriceList(model, o, pages));
        benchmark::DoNotOptimize(pages.pageCount());
    }
}

// The same texts at fixed positions: no measuring, no layout, one drawText per cell.
void BM_BareQPdfWriter(benchmark::State &state)
{
    const kor::PriceListOptions o = options();
    std::vector<QStringList> cells;
    const std::vector<kor::PriceListRow> rows = kor::collectPriceListRows(table().model);
    for (size_t i = 0; i < rows.size(); ++i)
        cells.push_back(kor::priceListCells(int(i) + 1, rows[i], true, o.basis, o.locale));
    const korbench::BareLayout layout{200, true, QPointF(1120, 1400), 290, 1600};
    korbench::timeBarePdf(state, cells, g_pages, layout, g_bare);
}

BENCHMARK(BM_PriceListPdf)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPdfWriter)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceListLayout)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    table();  // the catalogue is generated and loaded before anything is timed
    resetPeakResident();
    const double loadedMb = peakResidentMb();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double list = median(g_list), bare = median(g_bare);
    if (list <= 0 || bare <= 0)
        return 1;
    const bool ratioOk = list <= 2.0 * bare, memoryOk = g_peakMb <= 300;
    std::printf("\nSummary (medians, %d rows, %d pages):\n", g_rows, g_pages);
    std::printf("  price list %.3f s, bare QPdfWriter loop %.3f s, ratio %.2f (limit 2.00) %s\n", list, bare,
                list / bare, ratioOk ? "ok" : "OVER");
    std::printf("  peak resident while the price list is written %.0f MB (limit 300) %s; %.0f MB with the table "
                "loaded before\n",
                g_peakMb, memoryOk ? "ok" : "OVER", loadedMb);
    return ratioOk && memoryOk ? 0 : 1;
}
