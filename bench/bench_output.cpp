// The order form of a 1,000-line order written as PDF, beside a bare QPdfWriter loop that draws
// the same cell texts at fixed positions in the same font on as many pages.
//
// The order form is laid out (layout, table breaks with the heading repeated, the running text)
// with each page drawn onto the PDF through the page component as soon as it is made; the bare
// loop does no layout at all. Both write into
// memory, so the disk does not count. The summary gives the limits the order form must keep: at
// most twice the bare loop, and under one second.
#include "BenchCounts.h"
#include "BarePdf.h"
#include "orderoutput/OrderDocument.h"
#include "report/ReportWriter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kLines = korbench::orderLineCount(1000);

std::vector<double> g_form, g_bare;
int g_formPages = 0;

using korbench::median;

std::vector<kor::OrderOutputLine> orderLines()
{
    std::vector<kor::OrderOutputLine> lines;
    for (int i = 0; i < kLines; ++i) {
        const int qty = 1 + i % 40;
        const qint64 listCents = 50 + (i % 17) * 75;
        const bool poa = i % 50 == 7;
        lines.push_back({QString::number(10000 + i), QStringLiteral("NP%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("100"), QStringLiteral("Box"), QString::number(qty), poa, poa ? 0 : listCents,
                         poa ? 0 : listCents * qty * 9 / 10});
    }
    return lines;
}

kor::OrderDetailsInputs inputs()
{
    kor::OrderDetailsInputs in;
    in.InvoiceTo = QStringLiteral("Accounts\r\n12 Mill Street\r\nSawtown NSW 2000");
    in.DeliverTo = QStringLiteral("Yard 4\r\nLog Lane\r\nSawtown");
    in.OrderNo = QStringLiteral("55");
    in.ShowPrices = true;
    in.ShowDiscounts = true;
    in.office = kor::KorvoOfficeRecord{QStringLiteral("Sydney Office"), QStringLiteral("1 Harbour Road"),
                                       QStringLiteral("02 8888 0000"), QStringLiteral("02 8888 0001"),
                                       QStringLiteral("sydney@korvo.example")};
    return in;
}

kor::CompanyRecord company()
{
    kor::CompanyRecord c;
    c.Name = QStringLiteral("Timber Trusses Pty Ltd");
    c.Code = QStringLiteral("XY12345");
    c.Address = QStringLiteral("12 Mill Street\r\nSawtown NSW 2000");
    return c;
}

kor::OrderDocumentOptions options()
{
    kor::OrderDocumentOptions o;
    o.pricesAsAt = QStringLiteral("01-Jan-2005");
    o.orderTotalCents = 1234560;
    o.now = QDateTime(QDate(2005, 3, 3), QTime(9, 5));
    return o;
}

void BM_OrderFormPdf(benchmark::State &state)
{
    const auto lines = orderLines();
    const auto in = inputs();
    const auto c = company();
    const auto o = options();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        kor::ReportPdfWriter pdf(out);
        if (!kor::writeOrderForm(pdf, in, c, lines, o) || !pdf.finish()) {
            state.SkipWithError("the order form was not written");
            return;
        }
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        g_form.push_back(s);
        g_formPages = pdf.pageCount();
        state.counters["pages"] = pdf.pageCount();
        state.counters["bytes"] = double(out.data().size());
    }
}

// The layout alone: the pages laid out and counted, nothing drawn.
void BM_OrderFormLayout(benchmark::State &state)
{
    const auto lines = orderLines();
    const auto in = inputs();
    const auto c = company();
    const auto o = options();
    for (auto _ : state) {
        kor::ReportPageCounter pages;
        benchmark::DoNotOptimize(kor::writeOrderForm(pages, in, c, lines, o));
        benchmark::DoNotOptimize(pages.pageCount());
    }
}

// The same texts at fixed positions: no measuring, no layout, one drawText per cell.
void BM_BareQPdfWriter(benchmark::State &state)
{
    const auto lines = orderLines();
    const kor::OrderTableColumns columns{true, true, true};
    std::vector<QStringList> cells;
    for (const auto &l : lines)
        cells.push_back(kor::orderTableCells(l, columns, QLocale()));
    const korbench::BareLayout layout{220, false, QPointF(850, 1000), 300, 1200};
    korbench::timeBarePdf(state, cells, g_formPages, layout, g_bare);
}

BENCHMARK(BM_OrderFormPdf)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPdfWriter)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderFormLayout)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double form = median(g_form), bare = median(g_bare);
    if (form <= 0 || bare <= 0)
        return 1;
    const bool ratioOk = form <= 2.0 * bare, timeOk = form < 1.0;
    std::printf("\nSummary (medians, %d lines, %d pages):\n", kLines, g_formPages);
    std::printf("  order form %.3f s, bare QPdfWriter loop %.3f s, ratio %.2f (limit 2.00) %s\n", form, bare,
                form / bare, ratioOk ? "ok" : "OVER");
    std::printf("  order form under 1 s: %s\n", timeOk ? "ok" : "OVER");
    return ratioOk && timeOk ? 0 : 1;
}
