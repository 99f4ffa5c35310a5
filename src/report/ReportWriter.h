#pragma once
// Where a document's pages go as they are made. A ReportPage given a sink hands each page over as
// soon as the next one begins (the last one at EndDoc), its running text included, and forgets
// it: a document of any length holds one page in memory. The writers here draw each page on a PDF
// or a printer the moment it arrives; the counter only counts them, for a print dialog that wants
// the page range before anything is printed (the document is then laid out twice: once to count,
// once to print).
#include "report/ReportPage.h"

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPdfWriter;
class QPrinter;

namespace kor {

class ReportPageSink {
public:
    virtual ~ReportPageSink() = default;
    // Page `number` (counting from 1) is finished. Its operations name fonts and pictures of
    // `document`, which holds no pages of its own while they are handed over. False stops the
    // document: the writer failed, and no further page is handed over.
    virtual bool takePage(const ReportDocument &document, int number, const ReportDocument::Page &page) = 0;
};

// The texts a long document draws again and again (packs, prices, headings), shaped once and then
// drawn as glyphs: on a PDF this draws exactly what drawing the text draws, without shaping it
// again. A text is kept from its second drawing on; a text drawn once (a row number, a code) is
// simply drawn as text. A writer keeps one for the document it draws.
class ReportTextRuns {
public:
    // Draws `text` in `font` (the document's font `fontIndex`) with its baseline at `baseline`.
    void draw(QPainter &painter, const QFont &font, int fontIndex, const QPointF &baseline, const QString &text);

private:
    struct Shaped {
        QList<QGlyphRun> runs;
        double ascent = 0;  // of the line the runs were laid out on, whose top is at 0
    };
    struct FontTexts {
        QSet<QString> drawnOnce;
        QHash<QString, Shaped> shaped;
    };
    std::vector<FontTexts> fonts_;
};

// Counts the pages and draws nothing.
class ReportPageCounter final : public ReportPageSink {
public:
    bool takePage(const ReportDocument &document, int number, const ReportDocument::Page &page) override;
    int pageCount() const { return pages_; }
    // The document's title as its last page had it.
    QString title() const { return title_; }

private:
    int pages_ = 0;
    QString title_;
};

// Draws each page on a PDF as it arrives: A4, 1200 dots per inch, the document's title.
class ReportPdfWriter final : public ReportPageSink {
public:
    explicit ReportPdfWriter(QIODevice &device);
    ~ReportPdfWriter() override;
    ReportPdfWriter(const ReportPdfWriter &) = delete;
    ReportPdfWriter &operator=(const ReportPdfWriter &) = delete;

    bool takePage(const ReportDocument &document, int number, const ReportDocument::Page &page) override;
    // Ends the PDF (one empty page when no page came). Whether every page was written; when not,
    // `error` says why.
    [[nodiscard]] bool finish(ReportError *error = nullptr);
    int pageCount() const { return pages_; }

private:
    bool begin(const QString &title);

    QIODevice &device_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    ReportTextRuns texts_;
    int pages_ = 0;
    bool failed_ = false;
    ReportError error_;
};

// Sends each page it is handed to a printer as it arrives (A4, full page): the pages of the range
// the printer was given, else all. `pageSent` hears of each page sent (a long document keeps its
// window answering).
class ReportPrinterWriter final : public ReportPageSink {
public:
    explicit ReportPrinterWriter(QPrinter &printer, std::function<void(int sent)> pageSent = {});
    ~ReportPrinterWriter() override;
    ReportPrinterWriter(const ReportPrinterWriter &) = delete;
    ReportPrinterWriter &operator=(const ReportPrinterWriter &) = delete;

    bool takePage(const ReportDocument &document, int number, const ReportDocument::Page &page) override;
    // Ends the print job. Whether every page was printed; when not, `error` says why.
    [[nodiscard]] bool finish(ReportError *error = nullptr);
    // Stops a print job half way: the printer is asked to drop it (one that cannot, prints the
    // pages sent so far) and a file it was printing into is removed.
    void abandon();
    int pagesSent() const { return sent_; }

private:
    bool begin(const QString &title);

    QPrinter &printer_;
    std::function<void(int)> pageSent_;
    QPainter painter_;
    ReportTextRuns texts_;
    int first_ = 1;
    int last_ = 0;  // 0: to the document's end
    int sent_ = 0;
    bool failed_ = false;
    ReportError error_;
};

// A document laid out afresh each time it is written: its pages go to the sink it is given as
// they are made. False when it stopped before its end (the sink refused a page).
using ReportLayout = std::function<bool(ReportPageSink &sink)>;

// Lays the document out with each page drawn onto a PDF as soon as it is made. Into `device`:
[[nodiscard]] bool writeReportPdf(const ReportLayout &layout, QIODevice &device, ReportError *error = nullptr);
// Into the file `path`, which appears only once the PDF is complete: a failure leaves whatever
// stood there before (or nothing) and no temporary file.
[[nodiscard]] bool writeReportPdf(const ReportLayout &layout, const QString &path, ReportError *error = nullptr);

}  // namespace kor
