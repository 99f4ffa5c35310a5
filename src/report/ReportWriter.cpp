/*
 * Implements the page sinks: a cache of repeated texts per font, a page counter, a PDF writer, a
 * printer writer, and the layout-to-PDF helpers. Each writer starts its painter only when the
 * first page it keeps arrives, and calls a new page before every later one. Pages come through
 * takePage and end with finish. Once failed_ is set, every later page is refused and finish
 * returns false with the stored error.
 */
#include "report/ReportWriter.h"

#include "data/Database.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(korReport)

namespace kor {

namespace {

// The number -1 marks a painter failure, apart from the file error numbers used for writes.
ReportError painterError(const QString &what) { return {-1, what}; }

}  // namespace

// ---- Texts drawn again and again ----------------------------------------------------------------

void ReportTextRuns::draw(QPainter &painter, const QFont &font, int fontIndex, const QPointF &baseline,
                          const QString &text)
{
    // Only a PDF (a PDF writer, or a printer, which prints through one) is known to draw the glyphs
    // exactly as it draws the text; a line break or a tab is the text drawing's own business.
    if (text.isEmpty() || fontIndex < 0 || painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Pdf ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\t'))) {
        painter.drawText(baseline, text);
        return;
    }
    // The per-font table grows to reach the index: index 5 with two entries resizes it to six.
    if (fonts_.size() <= size_t(fontIndex))
        fonts_.resize(size_t(fontIndex) + 1);
    FontTexts &texts = fonts_[size_t(fontIndex)];
    // Bounded: a document of many different texts starts again rather than keeping them all.
    constexpr qsizetype kKept = 20000;
    // A text's first drawing goes out as plain text and is noted in drawnOnce. Its second drawing
    // moves it to shaped, and from then on it is drawn from glyph runs. So "12 x 1kg" is drawn as
    // text once, then as glyphs on the second and later drawings.
    auto found = texts.shaped.constFind(text);
    if (found == texts.shaped.cend()) {
        if (!texts.drawnOnce.contains(text)) {
            // At 20000 entries the whole set is cleared, so texts seen before count as first
            // drawings again.
            if (texts.drawnOnce.size() >= kKept)
                texts.drawnOnce.clear();
            texts.drawnOnce.insert(text);
            painter.drawText(baseline, text);
            return;
        }
        texts.drawnOnce.remove(text);
        // The text is laid out as a single line whose top is at 0, so the runs sit relative to
        // that top and the ascent is kept to place them.
        QTextLayout layout(text, font);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (texts.shaped.size() >= kKept)
            texts.shaped.clear();
        found = texts.shaped.insert(text, {layout.glyphRuns(), line.ascent()});
    }
    // The stored runs are relative to the line top, so the top is the baseline less the ascent:
    // baseline 3000 and ascent 200 put the origin at 2800.
    const QPointF origin = baseline - QPointF(0, found->ascent);
    for (const QGlyphRun &run : found->runs)
        painter.drawGlyphRun(origin, run);
}

// ---- Counter -----------------------------------------------------------------------------------

bool ReportPageCounter::takePage(const ReportDocument &document, int number, const ReportDocument::Page &)
{
    // Keeps the latest page number, so after the last page this is the number of that page.
    pages_ = number;
    title_ = document.title();
    return true;
}

// ---- PDF ---------------------------------------------------------------------------------------

ReportPdfWriter::ReportPdfWriter(QIODevice &device) : device_(device) {}

ReportPdfWriter::~ReportPdfWriter()
{
    if (painter_.isActive())
        painter_.end();
}

bool ReportPdfWriter::begin(const QString &title)
{
    // The writer is made on the first page, once the document's title is known. Zero margins put
    // the device origin at the paper corner, which drawPage expects.
    writer_ = std::make_unique<QPdfWriter>(&device_);
    writer_->setPageSize(QPageSize(QPageSize::A4));
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_->setResolution(1200);
    writer_->setTitle(title);
    writer_->setCreator(QStringLiteral("korlist"));
    if (!painter_.begin(writer_.get())) {
        failed_ = true;
        error_ = painterError(QStringLiteral("The PDF writer could not be started."));
        return false;
    }
    return true;
}

bool ReportPdfWriter::takePage(const ReportDocument &document, int, const ReportDocument::Page &page)
{
    if (failed_)
        return false;
    // Only the first page starts the painter; every later page needs newPage before it is drawn.
    if (pages_ == 0) {
        if (!begin(document.title()))
            return false;
    } else {
        writer_->newPage();
    }
    document.drawPage(painter_, page, &texts_);
    ++pages_;
    return true;
}

bool ReportPdfWriter::finish(ReportError *error)
{
    // With no page taken, begin runs with an empty title so the PDF holds one empty page; if it
    // fails, failed_ is set and this returns false.
    if (!failed_ && pages_ == 0)
        begin(QString());
    if (painter_.isActive())
        painter_.end();
    if (failed_ && error)
        *error = error_;
    return !failed_;
}

// ---- Printer -----------------------------------------------------------------------------------

ReportPrinterWriter::ReportPrinterWriter(QPrinter &printer, std::function<void(int sent)> pageSent)
    : printer_(printer), pageSent_(std::move(pageSent))
{
    // Full page with zero margins makes the painter's origin the paper's top left corner.
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageOrientation(QPageLayout::Portrait);
    printer_.setFullPage(true);
    printer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    // A range applies only for a page range starting above 0. A toPage of 0 stays 0, meaning to
    // the end. With pages 3 to 5, page 2 is skipped but still returns true, so the layout goes on.
    if (printer_.printRange() == QPrinter::PageRange && printer_.fromPage() > 0) {
        first_ = printer_.fromPage();
        last_ = std::max(0, printer_.toPage());
    }
}

ReportPrinterWriter::~ReportPrinterWriter()
{
    if (painter_.isActive())
        painter_.end();
}

bool ReportPrinterWriter::begin(const QString &title)
{
    if (printer_.docName().isEmpty())
        printer_.setDocName(title);
    if (!painter_.begin(&printer_)) {
        failed_ = true;
        error_ = painterError(QStringLiteral("The printer could not be started."));
        qCWarning(korReport) << "printer did not start:" << printer_.printerName() << printer_.outputFileName();
        return false;
    }
    return true;
}

bool ReportPrinterWriter::takePage(const ReportDocument &document, int number, const ReportDocument::Page &page)
{
    if (failed_)
        return false;
    if (number < first_ || (last_ > 0 && number > last_))
        return true;  // outside the range asked for
    // The job starts on the first page inside the range, so skipped pages start nothing.
    if (!painter_.isActive()) {
        if (!begin(document.title()))
            return false;
    } else if (!printer_.newPage()) {
        // Ending the painter here means abandon will do nothing, and failed_ makes later pages and
        // finish fail.
        painter_.end();
        failed_ = true;
        error_ = painterError(QStringLiteral("The printer did not take page %1.").arg(number));
        return false;
    }
    document.drawPage(painter_, page, &texts_);
    ++sent_;
    if (pageSent_)
        pageSent_(sent_);
    return true;
}

bool ReportPrinterWriter::finish(ReportError *error)
{
    // When no page was sent, a job is still started and ended.
    if (!failed_ && !painter_.isActive())
        begin(QString());
    // A painter that does not end, or a printer left in its error state, counts as a failure.
    if (!failed_ && (!painter_.end() || printer_.printerState() == QPrinter::Error)) {
        failed_ = true;
        error_ = painterError(QStringLiteral("The printer reported an error."));
    }
    if (failed_ && error)
        *error = error_;
    return !failed_;
}

void ReportPrinterWriter::abandon()
{
    // An inactive painter means no job is running, or finish already ended it, so there is nothing
    // to stop.
    if (!painter_.isActive())
        return;
    printer_.abort();
    painter_.end();
    failed_ = true;
    error_ = painterError(QStringLiteral("The printing was stopped."));
    // Output printed into a file is deleted along with the stopped job.
    const QString file = printer_.outputFileName();
    if (!file.isEmpty() && QFile::exists(file) && !QFile::remove(file))
        qCWarning(korReport) << "the stopped printout was not removed:" << file;
}

// ---- A layout as PDF --------------------------------------------------------------------------

bool writeReportPdf(const ReportLayout &layout, QIODevice &device, ReportError *error)
{
    ReportPdfWriter writer(device);
    // The result comes from the writer's own failure state, not from the layout's return value.
    layout(writer);
    return writer.finish(error);
}

bool writeReportPdf(const ReportLayout &layout, const QString &path, ReportError *error)
{
    // Made in memory, then written whole by the one file writer: a failed write leaves no partial
    // file and no temporary behind, and an earlier file as it was.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReportError writeError;
    if (!writeReportPdf(layout, buffer, &writeError)) {
        qCWarning(korReport) << "PDF not made:" << path << writeError.description;
        if (error)
            *error = writeError;
        return false;
    }
    QString why;
    if (!writeWholeFile(path, buffer.data(), &why)) {
        qCWarning(korReport) << "PDF not written:" << path << why;
        if (error)
            *error = {int(QFileDevice::WriteError), why};
        return false;
    }
    return true;
}

}  // namespace kor
