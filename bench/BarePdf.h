#pragma once
// What the document benchmarks measure the page component against: a bare QPdfWriter loop that
// draws the same cell texts at fixed positions on as many pages, with no measuring, no layout and
// no rules; and how it is timed.
#include "Median.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace korbench {

// Where the bare loop puts its texts, in twips.
struct BareLayout {
    int pixelSize = 200;  // the font's size in twips
    bool bold = false;
    QPointF origin;       // the first cell's baseline
    double rowPitch = 300;
    double columnPitch = 1200;
};

// Draws `rows` onto `pages` A4 pages at 1200 dots per inch into memory; the bytes written.
inline qint64 drawBarePdf(const std::vector<QStringList> &rows, int pages, const BareLayout &layout)
{
    const int count = int(rows.size());
    const int perPage = std::max(1, (count + std::max(1, pages) - 1) / std::max(1, pages));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter p(&writer);
    p.scale(1200.0 / 1440, 1200.0 / 1440);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(layout.pixelSize);
    font.setBold(layout.bold);
    p.setFont(font);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % perPage == 0)
            writer.newPage();
        const double y = layout.origin.y() + (i % perPage) * layout.rowPitch;
        double x = layout.origin.x();
        for (const QString &cell : rows[size_t(i)]) {
            p.drawText(QPointF(x, y), cell);
            x += layout.columnPitch;
        }
    }
    p.end();
    return out.data().size();
}

// Times the bare loop once per benchmark iteration: each run's seconds go to the benchmark and to
// `seconds`, the bytes written to the "bytes" counter.
inline void timeBarePdf(benchmark::State &state, const std::vector<QStringList> &rows, int pages,
                        const BareLayout &layout, std::vector<double> &seconds)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint64 bytes = drawBarePdf(rows, pages, layout);
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        seconds.push_back(s);
        state.counters["bytes"] = double(bytes);
    }
}

}  // namespace korbench
