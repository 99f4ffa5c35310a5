// The creator's printed price list of a generated 50,000-item catalogue written as PDF, beside a
// bare QPdfWriter loop that draws the same cell texts at fixed positions in the same font on as
// many pages.
//
//   PriceList  the product table's rows read from the loaded table model, the document built
//              (layout, table breaks with the heading repeated, shading, running text) and
//              written as PDF through the page component.
//   Bare       one drawText per cell on a QPdfWriter, no measuring, no layout, no rules.
//   Build      the rows and the document alone, nothing written.
//
// Both write into memory, so the disk does not count. Limit: the price list at most twice the bare
// loop.
#include "BenchCounts.h"
#include "BarePdf.h"
#include "CatalogueGenerator.h"
#include "creator/ProductTable.h"
#include "creator/ProductTableController.h"
#include "data/Database.h"
#include "data/Sqlite.h"
#include "pricelist/PriceList.h"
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
#include <memory>
#include <vector>

namespace {

const int kItems = korbench::itemCount(50000);

std::vector<double> g_list, g_bare;
int g_pages = 0;
int g_rows = 0;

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
        products->load(kor::creator::sortClause(kor::creator::SortByName));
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
        QElapsedTimer timer;
        timer.start();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const std::vector<kor::PriceListRow> rows = kor::collectPriceListRows(model);
        const std::optional<kor::ReportDocument> doc = kor::buildPriceList(rows, o);
        if (!doc || !doc->writePdf(out)) {
            state.SkipWithError("the price list was not written");
            return;
        }
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        g_list.push_back(s);
        g_pages = doc->pageCount();
        g_rows = int(rows.size());
        state.counters["pages"] = doc->pageCount();
        state.counters["bytes"] = double(out.data().size());
    }
}

void BM_PriceListBuild(benchmark::State &state)
{
    const kor::KorTableModel &model = table().model;
    const kor::PriceListOptions o = options();
    for (auto _ : state) {
        const std::optional<kor::ReportDocument> doc = kor::buildPriceList(kor::collectPriceListRows(model), o);
        benchmark::DoNotOptimize(doc->pageCount());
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
BENCHMARK(BM_PriceListBuild)->Iterations(3)->Unit(benchmark::kMillisecond);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double list = median(g_list), bare = median(g_bare);
    if (list <= 0 || bare <= 0)
        return 1;
    const bool ratioOk = list <= 2.0 * bare;
    std::printf("\nSummary (medians, %d rows, %d pages):\n", g_rows, g_pages);
    std::printf("  price list %.3f s, bare QPdfWriter loop %.3f s, ratio %.2f (limit 2.00) %s\n", list, bare,
                list / bare, ratioOk ? "ok" : "OVER");
    return ratioOk ? 0 : 1;
}
