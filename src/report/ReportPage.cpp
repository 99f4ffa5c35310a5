/*
 * Lays out report text, tables, rules and pictures on pages measured in twips, and records each
 * page as a list of drawing operations that ReportDocument later replays onto a painter, printer,
 * PDF or image. ReportPage is used between StartDoc and EndDoc: text and table calls move a cursor
 * (x_, y_) down the page and start a new page at the bottom margin. finishPage adds the running
 * text, then either keeps the page in the document or, when a sink is set, hands it to the sink
 * and reuses its storage. Fonts are sized in twips, so widths measured during layout agree with
 * drawing through the painter's twip scale.
 */
#include "report/ReportPage.h"

#include "report/ReportWriter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(korReport, "kor.report")

namespace kor {

namespace {

// A twip is a twentieth of a point, so 12 pt is 240 twips.
constexpr double kTwipsPerPoint = 20.0;
constexpr double kCellPadY = 30;    // twips above and below a cell's text
constexpr double kThinLine = 10;    // twips (half a point)
constexpr double kRunningPoints = 8;
constexpr double kRunningGap = 120;  // twips between the running text and the top margin
const QColor kHeadingBack(225, 225, 225);

// A4 in whole twips (210 by 297 mm).
QSizeF a4Twips()
{
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return {std::round(mm.width() * kTwipsPerMm), std::round(mm.height() * kTwipsPerMm)};
}

QString normalisedBreaks(QString text)
{
    // "\r\n" is replaced first so a Windows break becomes one "\n" and not two; any lone "\r" left
    // afterwards also becomes "\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

// ---- Measures ----------------------------------------------------------------------------------

std::optional<double> twipsOf(const QString &measure)
{
    // A number with an optional unit, in any case and with surrounding spaces; no unit means
    // twips. E.g. " 2.5 CM " is read as 25 mm, "12pt" gives 240, and "-5mm" or "1e3" do not match
    // and give nullopt.
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]*\\.?[0-9]+)\\s*(mm|cm|in|pt|tw)?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(measure);
    if (!m.hasMatch())
        return std::nullopt;
    const double value = m.captured(1).toDouble();
    const QString unit = m.captured(2).toLower();
    if (unit == QLatin1String("mm"))
        return value * kTwipsPerMm;
    if (unit == QLatin1String("cm"))
        return value * kTwipsPerMm * 10;
    if (unit == QLatin1String("in"))
        return value * kTwipsPerInch;
    if (unit == QLatin1String("pt"))
        return value * kTwipsPerPoint;
    return value;
}

Measure::Measure(const QString &text)
{
    // An unreadable measure leaves twips_ as its initialiser set it and only logs a warning.
    if (const auto t = twipsOf(text))
        twips_ = *t;
    else
        qCWarning(korReport) << "not a measure:" << text;
}

Measure::Measure(const char *text) : Measure(QString::fromUtf8(text)) {}

// ---- The document ------------------------------------------------------------------------------

QStringList ReportDocument::pageTexts(int page) const { return pageTexts(pages_.at(size_t(page))); }

QStringList ReportDocument::pageTexts(const Page &page)
{
    // Only Text operations, ordered top to bottom and then left to right on one baseline;
    // stable_sort keeps the order of emission for texts at the same point. Lines, fills and
    // pictures are left out.
    std::vector<const Text *> texts;
    for (const Operation &op : page.operations)
        if (const auto *t = std::get_if<Text>(&op))
            texts.push_back(t);
    std::stable_sort(texts.begin(), texts.end(), [](const Text *a, const Text *b) {
        return a->baseline != b->baseline ? a->baseline < b->baseline : a->x < b->x;
    });
    QStringList out;
    for (const Text *t : texts)
        out << t->text;
    return out;
}

void ReportDocument::drawPage(QPainter &painter, int page) const { drawPage(painter, pages_.at(size_t(page))); }

void ReportDocument::drawPage(QPainter &painter, const Page &page, ReportTextRuns *texts) const
{
    painter.save();
    // Twips to device units: with 1440 twips to the inch, at 96 logical dpi the scale is 96/1440,
    // so 1440 twips span 96 device units.
    const double sx = painter.device()->logicalDpiX() / kTwipsPerInch;
    const double sy = painter.device()->logicalDpiY() / kTwipsPerInch;
    painter.scale(sx, sy);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // -1 forces setFont on the first Text; after that the font changes only when a text's font
    // index differs from the one before.
    int font = -1;
    QPen pen(Qt::black);
    // Flat caps end each rule at its exact end points, so table rules meet without running over.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (const Operation &op : page.operations) {
        if (const auto *t = std::get_if<Text>(&op)) {
            if (t->font != font) {
                font = t->font;
                painter.setFont(fonts_[size_t(font)]);
            }
            // With a ReportTextRuns, each text goes to it with its font and font index instead of
            // being drawn here.
            if (texts)
                texts->draw(painter, fonts_[size_t(font)], font, QPointF(t->x, t->baseline), t->text);
            else
                painter.drawText(QPointF(t->x, t->baseline), t->text);
        } else if (const auto *l = std::get_if<Line>(&op)) {
            if (pen.widthF() != l->width) {
                pen.setWidthF(l->width);
                painter.setPen(pen);
            }
            painter.drawLine(l->line);
        } else if (const auto *f = std::get_if<Fill>(&op)) {
            painter.fillRect(f->rect, f->colour);
        } else if (const auto *p = std::get_if<Picture>(&op)) {
            painter.drawImage(p->rect, pictures_[size_t(p->picture)]);
        }
    }
    painter.restore();
}

bool ReportDocument::print(QPrinter &printer, ReportError *error,
                           const std::function<void(int done, int total)> &pageDone) const
{
    // A document name already set on the printer is kept; otherwise the report title names the
    // print job.
    if (printer.docName().isEmpty())
        printer.setDocName(title_);
    // Page numbers are 1-based; with a page range, a toPage of 0 means up to the last page. E.g.
    // from 3 and to 0 on 10 pages gives first 3, last 10, and a total of 8 passed to pageDone.
    int first = 1, last = pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    ReportPrinterWriter writer(printer, [&pageDone, first, last](int sent) {
        if (pageDone)
            pageDone(sent, last - first + 1);
    });
    sendPages(writer);
    return writer.finish(error);
}

bool ReportDocument::sendPages(ReportPageSink &sink) const
{
    // The sink gets 1-based page numbers; the first false from takePage stops the rest and makes
    // the result false.
    for (int p = 0; p < pageCount(); ++p)
        if (!sink.takePage(*this, p + 1, pages_[size_t(p)]))
            return false;
    return true;
}

bool ReportDocument::writePdf(QIODevice &device, ReportError *error) const
{
    return writeReportPdf([this](ReportPageSink &sink) { return sendPages(sink); }, device, error);
}

bool ReportDocument::writePdf(const QString &path, ReportError *error) const
{
    return writeReportPdf([this](ReportPageSink &sink) { return sendPages(sink); }, path, error);
}

QImage ReportDocument::pageImage(int page, double dotsPerInch) const
{
    // Pixel size from the twip page size; e.g. 14400 twips at 150 dpi gives lround(14400 * 150 /
    // 1440) = 1500 pixels.
    const QSize size(int(std::lround(pageSize_.width() * dotsPerInch / kTwipsPerInch)),
                     int(std::lround(pageSize_.height() * dotsPerInch / kTwipsPerInch)));
    QImage image(size, QImage::Format_RGB32);
    // Dots per metre from dots per inch (0.0254 m to the inch); 300 dpi gives 11811.
    const int dpm = int(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // Filled white first, because a new QImage's pixels are uninitialised.
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, page);
    return image;
}

// ---- Building ----------------------------------------------------------------------------------

struct ReportPage::FontEntry {
    QString name;
    double points = 0;
    bool bold = false;
    int index = 0;  // into the document's fonts
    QFont font;
    QFontMetricsF metrics{QFont()};
    double spacing = 0;
    double ascent = 0;
    // Widths already measured: a long order repeats the same few texts (packs, forms, prices).
    QHash<QString, double> widths;

    // Width of one line of text, cached by text; past 50000 entries the cache is emptied whole,
    // which bounds its memory on very long reports.
    double width(const QString &text)
    {
        if (const auto it = widths.constFind(text); it != widths.cend())
            return *it;
        const double w = metrics.horizontalAdvance(text);
        if (widths.size() > 50000)
            widths.clear();
        widths.insert(text, w);
        return w;
    }
};

ReportPage::ReportPage(ReportPageSink *sink) : sink_(sink), paper_(a4Twips()) {}
ReportPage::~ReportPage() = default;

void ReportPage::setPaperA4() { paper_ = a4Twips(); }

void ReportPage::setMargins(Measure left, Measure right, Measure top, Measure bottom)
{
    left_ = left.twips();
    right_ = right.twips();
    top_ = top.twips();
    bottom_ = bottom.twips();
}

void ReportPage::setTitle(const QString &title)
{
    title_ = title;
    // Also written into the document at once; EndDoc writes it again so the finished document
    // always carries the latest title.
    doc_.title_ = title;
}

void ReportPage::StartDoc()
{
    // Everything from an earlier document is dropped, including the font entries, whose indices
    // point into the old document's font list.
    doc_ = ReportDocument();
    doc_.pageSize_ = paper_;
    doc_.title_ = title_;
    fontEntries_.clear();
    font_ = -1;
    inDoc_ = true;
    inTable_ = false;
    page_ = {};
    pageNumber_ = 1;
    stopped_ = false;
    x_ = left_;
    y_ = top_;
    lineHeight_ = 0;
    lineStarted_ = false;
}

ReportDocument ReportPage::EndDoc()
{
    // An open table gets its closing rules, and the last page is finished unconditionally, so
    // without a sink the document always has at least one page.
    if (inTable_)
        endTable();
    finishPage();
    doc_.title_ = title_;
    inDoc_ = false;
    // Moved out and replaced, so the builder keeps no page data; fontEntries_ is cleared because
    // its indices belong to the returned document.
    ReportDocument done = std::move(doc_);
    doc_ = ReportDocument();
    fontEntries_.clear();
    font_ = -1;
    return done;
}

// ---- Fonts -------------------------------------------------------------------------------------

void ReportPage::setFont(const QString &name, double points, bool bold)
{
    fontName_ = name;
    fontPoints_ = points;
    fontBold_ = bold;
    // Resolution is deferred to the next fontIndex call, so changing name, size and bold one after
    // another creates at most one entry.
    font_ = -1;
}

void ReportPage::setFontName(const QString &name) { setFont(name, fontPoints_, fontBold_); }
void ReportPage::setFontSize(double points) { setFont(fontName_, points, fontBold_); }
void ReportPage::setFontBold(bool bold) { setFont(fontName_, fontPoints_, bold); }

int ReportPage::fontIndex()
{
    if (font_ < 0)
        font_ = fontEntryFor(fontName_, fontPoints_, fontBold_);
    return font_;
}

// Exact match on name, size and bold; a miss builds a new entry and appends its QFont to the
// document, and e.index links the entry to that list position.
int ReportPage::fontEntryFor(const QString &name, double points, bool bold)
{
    for (size_t i = 0; i < fontEntries_.size(); ++i) {
        const FontEntry &e = fontEntries_[i];
        if (e.name == name && e.points == points && e.bold == bold)
            return int(i);
    }
    FontEntry e;
    e.name = name;
    e.points = points;
    e.bold = bold;
    // The size as pixels of one twip: measured here and drawn through the painter's scale, the
    // same text has the same width on every device.
    e.font = QFont(name);
    // E.g. 12 pt gives a 240-pixel size; anything that would round to 0 is raised to 1.
    e.font.setPixelSize(std::max(1, int(std::lround(points * kTwipsPerPoint))));
    e.font.setBold(bold);
    // Without hinting, glyph widths scale in proportion to the size and do not snap to one
    // device's pixel grid.
    e.font.setHintingPreference(QFont::PreferNoHinting);
    e.font.setStyleStrategy(QFont::PreferOutline);
    e.metrics = QFontMetricsF(e.font);
    e.spacing = e.metrics.lineSpacing();
    e.ascent = e.metrics.ascent();
    e.index = int(doc_.fonts_.size());
    doc_.fonts_.push_back(e.font);
    fontEntries_.push_back(std::move(e));
    return int(fontEntries_.size() - 1);
}

const ReportPage::FontEntry &ReportPage::currentFont() { return fontEntries_[size_t(fontIndex())]; }

// Width of the widest line after normalising breaks; measured directly, not through
// FontEntry::width's cache.
double ReportPage::textWidth(const QString &text)
{
    const FontEntry &f = currentFont();
    double widest = 0;
    for (const QString &line : normalisedBreaks(text).split(QLatin1Char('\n')))
        widest = std::max(widest, f.metrics.horizontalAdvance(line));
    return widest;
}

// ---- Text --------------------------------------------------------------------------------------

void ReportPage::touchLine()
{
    const FontEntry &f = currentFont();
    if (!lineStarted_) {
        // A line that would pass the bottom margin starts the next page.
        if (y_ + f.spacing > paper_.height() - bottom_ && (y_ > top_))
            newPage();
        lineStarted_ = true;
    }
    // A line is as tall as the tallest font used on it so far; newLine moves down by that height.
    lineHeight_ = std::max(lineHeight_, f.spacing);
}

void ReportPage::newLine()
{
    // A line with nothing on it moves down by the current font's spacing, so a blank line in the
    // text still takes room.
    y_ += lineHeight_ > 0 ? lineHeight_ : currentFont().spacing;
    x_ = left_;
    lineHeight_ = 0;
    lineStarted_ = false;
}

void ReportPage::finishPage()
{
    // Running text is added to every page before it is kept or sent.
    addRunningText(page_, pageNumber_);
    if (!sink_) {
        doc_.pages_.push_back(std::move(page_));
        page_ = {};
        return;
    }
    // After the first refusal no later page is offered; stopped_ also ends the row loop in
    // addTableRows.
    if (!stopped_ && !sink_->takePage(doc_, pageNumber_, page_))
        stopped_ = true;
    // The page's room is kept for the next one.
    page_.operations.clear();
}

void ReportPage::newPage()
{
    finishPage();
    ++pageNumber_;
    y_ = top_;
    lineHeight_ = 0;
    lineStarted_ = false;
}

void ReportPage::addText(double x, double top, const FontEntry &font, const QString &text)
{
    if (text.isEmpty())
        return;
    // Stored by baseline, top plus the font's ascent, which is the point QPainter::drawText takes.
    page().operations.emplace_back(ReportDocument::Text{x, top + font.ascent, font.index, text});
}

void ReportPage::emitRun(const QString &run)
{
    // Nothing printed, nothing to make room for: the break that ends a bold heading's line would
    // otherwise give the next line the heading's height, and a smaller text below it would stand
    // tight under the heading with its second line a heading's line lower.
    if (run.isEmpty())
        return;
    touchLine();
    QString rest = run;
    const double rightEdge = paper_.width() - right_;
    while (!rest.isEmpty()) {
        const FontEntry &f = currentFont();
        const double width = f.metrics.horizontalAdvance(rest);
        // Half a twip of tolerance, so rounding in a measured width does not push text that just
        // fits onto the next line.
        if (x_ + width <= rightEdge + 0.5) {
            addText(x_, y_, f, rest);
            x_ += width;
            return;
        }
        // The longest run of whole words that fits; a single word wider than the line is cut.
        const double room = rightEdge - x_;
        int cut = -1;
        // Spaces are tried left to right and the loop stops at the first prefix too wide. E.g.
        // "Pack of 20 tabs" with room for "Pack of" but not "Pack of 20" gives cut 7. i > 0 skips
        // a leading space.
        for (int i = rest.indexOf(QLatin1Char(' ')); i > 0; i = rest.indexOf(QLatin1Char(' '), i + 1)) {
            if (f.metrics.horizontalAdvance(rest.left(i)) > room)
                break;
            cut = i;
        }
        // No word fits and the line already holds text: go to a fresh line and retry, where the
        // whole width may hold the first word.
        if (cut < 0 && x_ > left_ + 0.5) {
            newLine();
            touchLine();
            continue;
        }
        // At the left margin a word wider than the line is cut by characters: at least one, more
        // while the next still fits.
        if (cut < 0) {
            cut = 1;
            while (cut < rest.size() && f.metrics.horizontalAdvance(rest.left(cut + 1)) <= room)
                ++cut;
            addText(x_, y_, f, rest.left(cut));
            rest = rest.mid(cut);
        } else {
            addText(x_, y_, f, rest.left(cut));
            // mid(cut + 1) drops the space at the break, so the next line does not start with it.
            rest = rest.mid(cut + 1);
        }
        newLine();
        touchLine();
    }
}

void ReportPage::text(const QString &text)
{
    // Each break ends the current line; text after the last break leaves its line open, so a
    // following text call continues on it.
    const QStringList lines = normalisedBreaks(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            newLine();
        emitRun(lines[i]);
    }
}

void ReportPage::paragraph(const QString &text)
{
    this->text(text);
    // Ends the line after the text, leaving the cursor at the left margin of the next line.
    newLine();
}

// ---- Drawing -----------------------------------------------------------------------------------

void ReportPage::drawLine(double x1, double y1, double x2, double y2)
{
    // Every rule drawn here is the half-point thin line.
    page().operations.emplace_back(ReportDocument::Line{QLineF(x1, y1, x2, y2), kThinLine});
}

void ReportPage::drawPicture(const QImage &picture, double x, double y, double width, double height)
{
    if (picture.isNull())
        return;
    // Each call appends the picture again, even one added before; the operation refers to it by
    // index.
    doc_.pictures_.push_back(picture);
    page().operations.emplace_back(
        ReportDocument::Picture{QRectF(x, y, width, height), int(doc_.pictures_.size() - 1)});
}

// ---- Tables ------------------------------------------------------------------------------------

std::vector<ReportPage::Column> ReportPage::parseFormat(const QString &format)
{
    // Each '|'-separated spec is an optional alignment sign ('^' centre, '>' right, '<' or none
    // keeps Column's default), an optional '+', then a measure. E.g. ">2cm|35mm|^1in" gives a
    // right-aligned 2 cm column, a 35 mm column and a centred inch. A spec without a readable
    // width is logged and given an inch.
    std::vector<Column> columns;
    for (QString spec : format.split(QLatin1Char('|'))) {
        Column c;
        spec = spec.trimmed();
        if (spec.startsWith(QLatin1Char('<'))) {
            spec.remove(0, 1);
        } else if (spec.startsWith(QLatin1Char('^'))) {
            c.align = Align::Centre;
            spec.remove(0, 1);
        } else if (spec.startsWith(QLatin1Char('>'))) {
            c.align = Align::Right;
            spec.remove(0, 1);
        }
        if (spec.startsWith(QLatin1Char('+')))
            spec.remove(0, 1);
        if (const auto w = twipsOf(spec)) {
            c.width = *w;
        } else {
            qCWarning(korReport) << "column without a width in" << format;
            c.width = kTwipsPerInch;
        }
        columns.push_back(c);
    }
    return columns;
}

namespace {

constexpr double kSmallestCellPoints = 5;

// The lines of a cell inside `width`: its own line breaks, then words that do not fit moved to the
// next line. A word wider than the cell stays whole unless `cutWords`.
template <class Measure>
QStringList wrapCell(const QString &text, Measure &&measure, const QFontMetricsF &metrics, double width,
                     bool cutWords)
{
    QStringList out;
    // Fast path: a single line that fits comes back as it is, unsplit.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && measure(text) <= width)
        return {text};
    for (const QString &line : normalisedBreaks(text).split(QLatin1Char('\n'))) {
        if (measure(line) <= width) {
            out << line;
            continue;
        }
        QString current;
        for (const QString &word : line.split(QLatin1Char(' '))) {
            // Measured through `measure`, which remembers: a line of one word was measured above.
            const QString tried = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (measure(tried) <= width) {
                current = tried;
                continue;
            }
            if (!current.isEmpty())
                out << current;
            current = word;
            // With cutWords, a word still too wide is split by characters: each piece is the
            // longest prefix that fits, at least one character and never the whole word, and the
            // remainder is measured again.
            while (cutWords && current.size() > 1 && measure(current) > width) {
                int cut = 1;
                while (cut < current.size() - 1 && metrics.horizontalAdvance(current.left(cut + 1)) <= width)
                    ++cut;
                out << current.left(cut);
                current = current.mid(cut);
            }
        }
        // The last partial line is always added, so an empty line gives one empty entry.
        out << current;
    }
    return out;
}

}  // namespace

void ReportPage::startTable()
{
    // A table always starts at the left margin on a line of its own.
    if (lineStarted_ || x_ > left_ + 0.5)
        newLine();
    inTable_ = true;
    columns_.clear();
    formatText_.clear();
    heading_.clear();
    segmentHasRows_ = false;
    // Where the vertical rules of this page's part of the table will begin.
    segmentTop_ = y_;
}

std::vector<ReportPage::Cell> ReportPage::layCells(const QStringList &texts)
{
    // A word wider than its column is set smaller until it fits (a figure stays readable), and cut
    // only below the smallest size.
    const int base = fontIndex();
    std::vector<Cell> cells;
    cells.reserve(columns_.size());
    for (size_t c = 0; c < columns_.size(); ++c) {
        const double room = columns_[c].width - 2 * cellPadX_;
        // A row with fewer cells than columns gets empty text for the rest.
        const QString text = texts.value(qsizetype(c));
        FontEntry &f = fontEntries_[size_t(base)];
        // Wrapped first in the base font without cutting, so a word wider than its column shows up
        // as a line wider than the room.
        Cell cell{wrapCell(text, [&f](const QString &t) { return f.width(t); }, f.metrics, room, false), base};
        double widest = 0;
        for (const QString &line : cell.lines)
            widest = std::max(widest, f.width(line));
        if (widest > room && room > 0) {
            // Shrunk in half-point steps, rounded down: 10 pt with 900 twips of room and a
            // 1200-twip widest line gives floor(10 * 0.75 * 2) / 2 = 7.5 pt. Never below 5 pt; at
            // that size the rewrap cuts words.
            const double points =
                std::max(kSmallestCellPoints, std::floor(fontPoints_ * room / widest * 2) / 2);
            cell.font = fontEntryFor(fontName_, points, fontBold_);
            FontEntry &small = fontEntries_[size_t(cell.font)];
            cell.lines =
                wrapCell(text, [&small](const QString &t) { return small.width(t); }, small.metrics, room, true);
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

double ReportPage::rowHeight(const std::vector<Cell> &cells) const
{
    // At least one line of the current font (entry 0 if none is resolved), so an all-empty row
    // keeps a normal height. E.g. two lines at 276 twips spacing make 552 + 60 padding = 612.
    double tallest = fontEntries_[size_t(font_ >= 0 ? font_ : 0)].spacing;
    for (const Cell &cell : cells)
        tallest = std::max(tallest, double(cell.lines.size()) * fontEntries_[size_t(cell.font)].spacing);
    return tallest + 2 * kCellPadY;
}

void ReportPage::drawRow(const std::vector<Cell> &cells, double top, double height, bool centred)
{
    double x = left_;
    for (size_t c = 0; c < columns_.size(); ++c) {
        const Column &col = columns_[c];
        if (c < cells.size()) {
            FontEntry &font = fontEntries_[size_t(cells[c].font)];
            double y = top + kCellPadY;
            for (const QString &line : cells[c].lines) {
                double tx = x + cellPadX_;
                const Align align = centred ? Align::Centre : col.align;
                if (align != Align::Left) {
                    const double w = font.width(line);
                    // Right-aligned text ends cellPadX_ inside the column's right edge; centred
                    // text is centred in the whole column width, padding ignored.
                    tx = align == Align::Right ? x + col.width - cellPadX_ - w : x + (col.width - w) / 2;
                }
                addText(tx, y, font, line);
                y += font.spacing;
            }
        }
        x += col.width;
    }
    // The rule under the row spans all columns; the vertical rules come from closeTableSegment.
    drawLine(left_, top + height, x, top + height);
}

std::vector<double> ReportPage::tableColumnWidths() const
{
    std::vector<double> widths;
    for (const Column &c : columns_)
        widths.push_back(c.width);
    return widths;
}

QStringList ReportPage::wrapText(const QString &text, double width)
{
    FontEntry &f = fontEntries_[size_t(fontIndex())];
    // Wraps in the current font with words cut, using the entry's cached widths.
    return wrapCell(text, [&f](const QString &t) { return f.width(t); }, f.metrics, width, true);
}

namespace {

// The widest word of a text (words split at spaces and line breaks), measured by `measure`.
template <class Measure>
double widestWord(const QString &text, Measure &&measure)
{
    double widest = 0;
    // Split at single spaces and newlines; empty pieces from repeated spaces are skipped.
    for (const QString &word : normalisedBreaks(text).split(QRegularExpression(QStringLiteral("[ \n]")), Qt::SkipEmptyParts))
        widest = std::max(widest, measure(word));
    return widest;
}

}  // namespace

void ReportPage::fitColumns(const std::vector<QStringList> &rows, bool growForRows)
{
    // Resolves the bold heading entry, then restores the caller's bold setting; setFontBold leaves
    // font_ to be found again on the next use.
    const bool bold = fontBold_;
    FontEntry &body = fontEntries_[size_t(fontIndex())];
    setFontBold(true);
    headingFont_ = fontIndex();
    setFontBold(bold);
    FontEntry &head = fontEntries_[size_t(headingFont_)];
    const size_t n = columns_.size();
    // What each column needs: its widest heading word, and room for the rows' words.
    std::vector<double> headingNeed(n), rowNeed(n), need(n);
    for (size_t c = 0; c < n; ++c) {
        // One twip over, so a word exactly as wide as its column's room is not measured out of it.
        headingNeed[c] = heading_.isEmpty() ? 0
                                            : widestWord(heading_.value(qsizetype(c)),
                                                         [&head](const QString &t) { return head.width(t); }) +
                                                  2 * cellPadX_ + 1;
        for (const QStringList &row : rows)
            rowNeed[c] = std::max(rowNeed[c], widestWord(row.value(qsizetype(c)), [&body](const QString &t) {
                                                  return body.width(t);
                                              }) + 2 * cellPadX_ + (growForRows ? 1 : 0));
        need[c] = std::max(headingNeed[c], rowNeed[c]);
    }
    // The columns narrower than `want` grow by what the others can spare above `keep`, in
    // proportion to what each can spare; the table keeps its width. Whether every column got
    // what it wanted.
    auto distribute = [this, n](const std::vector<double> &want, const std::vector<double> &keep) {
        // E.g. widths 1000, 2000 and 3000, want 1500, 0 and 0, keep for the last two 1800 and
        // 2400: deficit 500, slack 200 + 600 = 800, given 500, share 0.625, growth 1. The columns
        // become 1500, 1875 and 2625, still 6000 in all.
        double deficit = 0, slack = 0;
        for (size_t c = 0; c < n; ++c) {
            if (want[c] > columns_[c].width)
                deficit += want[c] - columns_[c].width;
            else
                slack += std::max(0.0, columns_[c].width - keep[c]);
        }
        if (deficit <= 0)
            return true;
        const double given = std::min(deficit, slack);
        const double share = slack > 0 ? given / slack : 0;
        const double growth = given / deficit;
        for (size_t c = 0; c < n; ++c) {
            Column &col = columns_[c];
            if (want[c] > col.width)
                col.width += (want[c] - col.width) * growth;
            else
                col.width -= std::max(0.0, col.width - keep[c]) * share;
        }
        // False when the others could not spare the whole deficit; the narrow columns then grew
        // only by the fraction growth of what each lacked.
        return given >= deficit;
    };
    // The rows' words first (a figure set smaller misleads; a heading set smaller does not), then
    // the headings from what is left.
    if (growForRows)
        distribute(rowNeed, rowNeed);
    // Headings may take only what each column has beyond its own need, so a heading never squeezes
    // a column's row words.
    if (heading_.isEmpty() || distribute(headingNeed, need))
        return;
    // Not room enough: the whole heading row in the one size at which every heading word fits.
    double points = fontPoints_;
    for (size_t c = 0; c < n; ++c) {
        const double word = headingNeed[c] - 2 * cellPadX_;
        const double room = columns_[c].width - 2 * cellPadX_;
        if (word > room && word > 0 && room > 0)
            points = std::min(points, std::floor(fontPoints_ * room / word * 2) / 2);
    }
    headingFont_ = fontEntryFor(fontName_, std::max(kSmallestCellPoints, points), true);
}

std::vector<ReportPage::Cell> ReportPage::layHeading()
{
    // headingFont_ is set by fitColumns; without it the headings are laid out in the current font,
    // like a row.
    if (headingFont_ < 0)
        return layCells(heading_);
    FontEntry &f = fontEntries_[size_t(headingFont_)];
    std::vector<Cell> cells;
    for (size_t c = 0; c < columns_.size(); ++c) {
        const double room = columns_[c].width - 2 * cellPadX_;
        cells.push_back({wrapCell(heading_.value(qsizetype(c)), [&f](const QString &t) { return f.width(t); }, f.metrics,
                                  room, true),
                         headingFont_});
    }
    return cells;
}

void ReportPage::placeTableHeading()
{
    // Each page's part of the table is a new segment: the top rule is drawn here, the vertical
    // rules later from segmentTop_.
    segmentTop_ = y_;
    segmentHasRows_ = false;
    double width = 0;
    for (const Column &c : columns_)
        width += c.width;
    drawLine(left_, y_, left_ + width, y_);
    if (heading_.isEmpty())
        return;
    // Headings: bold, centred over their columns, on a grey band.
    const std::vector<Cell> cells = layHeading();
    const double h = rowHeight(cells);
    // The grey band is recorded before the heading text, so it is painted underneath it.
    page().operations.emplace_back(ReportDocument::Fill{QRectF(left_, y_, width, h), kHeadingBack});
    drawRow(cells, y_, h, true);
    y_ += h;
}

void ReportPage::closeTableSegment()
{
    double x = left_;
    const double bottom = y_;
    // A vertical rule at the left edge and one after each column, from the segment's top rule down
    // to the current y_.
    drawLine(x, segmentTop_, x, bottom);
    for (const Column &c : columns_) {
        x += c.width;
        drawLine(x, segmentTop_, x, bottom);
    }
}

void ReportPage::addTableRow(const QString &format, const QString &heading, const QString &row)
{
    // An empty heading string gives no heading at all, not a single empty cell.
    addTableRow(format, heading.isEmpty() ? QStringList() : heading.split(QLatin1Char('|')),
                row.split(QLatin1Char('|')));
}

void ReportPage::addTableRow(const QString &format, const QStringList &heading, const QStringList &rowCells)
{
    if (!inTable_)
        startTable();
    // True only when no format has been set since startTable: this row opens the table and brings
    // its heading; later rows' heading arguments are ignored.
    const bool first = formatText_.isEmpty() && columns_.empty();
    // A different format parses the columns again in the middle of the table; the heading and the
    // open segment stay.
    if (format != formatText_) {
        formatText_ = format;
        columns_ = parseFormat(format);
    }
    // Resolves the current font now, so font_ is set before layout and rowHeight.
    fontIndex();
    if (first) {
        heading_ = heading;
        headingFont_ = -1;
        if (!heading_.isEmpty())
            fitColumns({rowCells}, false);
    }
    placeRow(rowCells, first);
}

void ReportPage::addTableRows(const QString &format, const QStringList &heading, const std::vector<QStringList> &rows,
                              double width)
{
    if (rows.empty())
        return;
    // A table already in progress is closed first, so each call makes a table of its own.
    if (inTable_ && !columns_.empty())
        endTable();
    if (!inTable_)
        startTable();
    formatText_ = format;
    columns_ = parseFormat(format);
    double total = 0;
    for (const Column &c : columns_)
        total += c.width;
    // Scales the format's widths to the given total: "1in|2in" (1440 and 2880 twips) with width
    // 6000 becomes 2000 and 4000.
    if (width > 0 && total > 0)
        for (Column &c : columns_)
            c.width *= width / total;
    fontIndex();
    heading_ = heading;
    headingFont_ = -1;
    fitColumns(rows, true);
    // Stops early once the sink has refused a page.
    for (size_t r = 0; r < rows.size() && !stopped_; ++r)
        placeRow(rows[r], r == 0);
}

void ReportPage::placeRow(const QStringList &rowCells, bool first)
{
    const std::vector<Cell> cells = layCells(rowCells);
    const double h = rowHeight(cells);
    const double bottomEdge = paper_.height() - bottom_;
    if (first) {
        // The heading and the first row stay together.
        if (y_ > top_ && y_ + 2 * h > bottomEdge)
            newPage();
        placeTableHeading();
    } else if (segmentHasRows_ && y_ + h > bottomEdge) {
        closeTableSegment();
        newPage();
        placeTableHeading();
    }
    if (rowBack_.isValid()) {
        // Inside the rules above and below, so the band leaves them whole.
        double width = 0;
        for (const Column &c : columns_)
            width += c.width;
        page().operations.emplace_back(
            ReportDocument::Fill{QRectF(left_, y_ + kThinLine / 2, width, h - kThinLine), rowBack_});
    }
    drawRow(cells, y_, h, false);
    y_ += h;
    segmentHasRows_ = true;
}

void ReportPage::endTable()
{
    // Calling it outside a table does nothing.
    if (!inTable_)
        return;
    if (!columns_.empty())
        closeTableSegment();
    inTable_ = false;
    columns_.clear();
    formatText_.clear();
    heading_.clear();
    headingFont_ = -1;
    // Leaves the cursor at the left margin on a fresh line, just below the last row's rule.
    x_ = left_;
    lineHeight_ = 0;
    lineStarted_ = false;
}

// ---- Running text ------------------------------------------------------------------------------

void ReportPage::addRunningText(ReportDocument::Page &page, int number)
{
    if (running_.isEmpty())
        return;
    // The caller's font is saved, the running text is set in 8 pt of the same name, and the font
    // is restored afterwards, so the page layout is not disturbed.
    const QString name = fontName_;
    const double points = fontPoints_;
    const bool bold = fontBold_;
    const int current = font_;
    setFont(name, kRunningPoints, false);
    const FontEntry &f = currentFont();
    // Up to three '|' parts, placed left, centred and right; "%d" in any part becomes the page
    // number, e.g. "Order|Price list|Page %d" on page 4 puts "Page 4" at the right margin.
    const QStringList parts = running_.split(QLatin1Char('|'));
    qsizetype lineCount = 1;
    for (const QString &part : parts)
        lineCount = std::max(lineCount, normalisedBreaks(part).split(QLatin1Char('\n')).size());
    // The block ends kRunningGap above the top margin and is as tall as the part with the most
    // lines, held at the paper's top edge: a 1440-twip margin and two lines of 184 twips give 1440
    // - 120 - 368 = 952.
    const double blockTop = std::max(0.0, top_ - kRunningGap - double(lineCount) * f.spacing);
    const double rightEdge = paper_.width() - right_;
    const QString numberText = QString::number(number);
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i) {
        QString part = parts[i];
        part.replace(QStringLiteral("%d"), numberText);
        double y = blockTop;
        for (const QString &line : normalisedBreaks(part).split(QLatin1Char('\n'))) {
            const double w = f.metrics.horizontalAdvance(line);
            const double x = i == 0 ? left_ : i == 1 ? left_ + (rightEdge - left_ - w) / 2 : rightEdge - w;
            if (!line.isEmpty())
                page.operations.emplace_back(ReportDocument::Text{x, y + f.ascent, f.index, line});
            y += f.spacing;
        }
    }
    setFont(name, points, bold);
    font_ = current;  // the same entry as before, found again at once
}

}  // namespace kor
