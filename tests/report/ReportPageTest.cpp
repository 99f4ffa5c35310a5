// The page component: measures and formats, the flow of text from the current position, tables
// breaking across pages with their heading again, the running text, and the ways out (PDF,
// printer, preview) including PDF writes that fail.
#include "gui/Dialogs.h"
#include "OutputTestSupport.h"
#include "report/ReportPage.h"
#include "report/ReportWriter.h"
#include "report/ui/ReportPrinting.h"
#include "TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace kor;

namespace {

using Text = ReportDocument::Text;
using Line = ReportDocument::Line;

// Collects only the Text operations of one page, in the order the page records them; lines,
// pictures and other operations are skipped, so callers can compare positions and strings without
// caring what else was drawn.
std::vector<Text> textsOf(const ReportDocument &doc, int page)
{
    std::vector<Text> out;
    for (const auto &op : doc.pages()[size_t(page)].operations)
        if (const auto *t = std::get_if<Text>(&op))
            out.push_back(*t);
    return out;
}

// Returns the first text on the page whose string matches exactly, or nothing; a text split by
// wrapping, or containing a newline, will not match its whole string.
std::optional<Text> textNamed(const ReportDocument &doc, int page, const QString &text)
{
    for (const Text &t : textsOf(doc, page))
        if (t.text == text)
            return t;
    return std::nullopt;
}

// Each case pairs an input with its expected twips, or with nothing when the text must be
// rejected: a unit without a number, or an unknown unit. Worked figures are 1440 twips to the
// inch, 20 to the point and 1440 / 2.54 = 566.93 to the centimetre, so 30mm gives 1700.79; a bare
// number or "tw" is taken as twips, and surrounding spaces are accepted.
TEST(ReportMeasures, UnitsAndFormats)
{
    struct Case {
        const char *text;
        std::optional<double> twips;
    } cases[] = {
        {"1cm", 566.93}, {"1.5cm", 850.39}, {"30mm", 1700.79}, {"1in", 1440}, {"12pt", 240},
        {"567", 567},    {"567tw", 567},    {" 2 cm ", 1133.86}, {"cm", std::nullopt}, {"1 furlong", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto got = twipsOf(QString::fromLatin1(c.text));
        // The presence check comes first so that a case expected to fail never reaches the
        // dereference below.
        ASSERT_EQ(got.has_value(), c.twips.has_value()) << c.text;
        if (got) {
            EXPECT_NEAR(*got, *c.twips, 0.01) << c.text;
        }
    }
    EXPECT_NEAR(Measure("1.5cm").twips(), 850.39, 0.01);
    EXPECT_EQ(Measure(720).twips(), 720);

    // A column format is a bar-separated list: ^, < or > chooses centre, left or right, then + and
    // a measure gives the width; a bare number such as 500 is a width in twips and its column
    // aligns left.
    const auto cols = ReportPage::parseFormat(QStringLiteral("^+10mm|<+30mm|>+30mm|500"));
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].align, ReportPage::Align::Centre);
    EXPECT_EQ(cols[1].align, ReportPage::Align::Left);
    EXPECT_EQ(cols[2].align, ReportPage::Align::Right);
    EXPECT_EQ(cols[3].align, ReportPage::Align::Left);
    EXPECT_NEAR(cols[0].width, 566.93, 0.01);
    EXPECT_NEAR(cols[2].width, 1700.79, 0.01);
    EXPECT_EQ(cols[3].width, 500);
}

// Positions are in twips from the page's top-left corner. With the left and top margins at 1000
// and 2000, a started document begins at (1000, 2000).
TEST(ReportFlow, TextKeepsTheLineParagraphEndsItAndXCanBeSet)
{
    ReportPage page;
    page.setMargins(1000, 1000, 2000, 2000);
    page.StartDoc();
    page.setFont(QStringLiteral("Arial"), 10, false);
    EXPECT_EQ(page.currentX(), 1000);
    EXPECT_EQ(page.currentY(), 2000);
    // Text advances x by its own width and leaves y alone, so two calls build one line with a
    // shared baseline.
    page.text(QStringLiteral("Date: "));
    const double afterDate = page.currentX();
    EXPECT_NEAR(afterDate, 1000 + page.textWidth(QStringLiteral("Date: ")), 0.01);
    EXPECT_EQ(page.currentY(), 2000);  // the line goes on
    page.text(QStringLiteral("today"));
    page.paragraph();
    // The line height is measured rather than assumed. A 10-point font is 200 twips, so the range
    // 200 to 300 admits the roughly 1.15 spacing.
    const double line = page.currentY() - 2000;
    EXPECT_GT(line, 200);  // about 1.15 x 10 points
    EXPECT_LT(line, 300);
    EXPECT_EQ(page.currentX(), 1000);
    page.paragraph();  // an empty paragraph is a blank line
    EXPECT_NEAR(page.currentY(), 2000 + 2 * line, 0.01);
    // A newline inside text behaves like a paragraph end: "two" starts at the left margin one line
    // lower, and y stays on that line.
    page.text(QStringLiteral("one\ntwo"));
    EXPECT_NEAR(page.currentY(), 2000 + 3 * line, 0.01);
    page.setCurrentX(5000);
    page.text(QStringLiteral("right"));
    EXPECT_GT(page.textWidth(QStringLiteral("wide\nw")), page.textWidth(QStringLiteral("w")));
    // 11906 twips is the 210 mm width of an A4 page.
    EXPECT_NEAR(page.pageWidth(), 11906, 1);
    const ReportDocument doc = page.EndDoc();
    ASSERT_EQ(doc.pageCount(), 1);
    const auto date = textNamed(doc, 0, QStringLiteral("Date: ")), today = textNamed(doc, 0, QStringLiteral("today")),
               two = textNamed(doc, 0, QStringLiteral("two")), right = textNamed(doc, 0, QStringLiteral("right"));
    ASSERT_TRUE(date && today && two && right);
    EXPECT_EQ(date->baseline, today->baseline);
    EXPECT_NEAR(today->x, afterDate, 0.01);
    EXPECT_EQ(two->x, 1000);
    // setCurrentX moves only x: "right" shares the baseline of "two", which was the line still
    // open.
    EXPECT_EQ(right->x, 5000);
    EXPECT_EQ(right->baseline, two->baseline);
}

TEST(ReportFlow, LongTextWrapsAtTheRightMarginAndRunsOntoTheNextPage)
{
    ReportPage page;
    // The right margin is 1000, so no wrapped line may end beyond 11906 - 1000 twips; the half
    // twip absorbs rounding of the measured widths.
    page.setMargins(1000, 1000, 1000, 1000);
    page.StartDoc();
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    page.paragraph(words.trimmed());
    // One long paragraph of 40 words must come back as more than two separate texts, one per
    // wrapped line.
    const std::vector<Text> wrapped = textsOf(page.EndDoc(), 0);
    EXPECT_GT(wrapped.size(), 2u);
    // The width check runs after StartDoc, the same order the table test below uses before calling
    // textWidth.
    page.StartDoc();
    for (const Text &t : wrapped)
        EXPECT_LE(t.x + page.textWidth(t.text), 11906 - 1000 + 0.5) << t.text.toStdString();

    page.StartDoc();
    for (int i = 0; i < 200; ++i)
        page.paragraph(QStringLiteral("line %1").arg(i));
    const ReportDocument doc = page.EndDoc();
    ASSERT_GE(doc.pageCount(), 3);
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const Text &t : textsOf(doc, p))
            EXPECT_LE(t.baseline, 16838 - 1000) << "page " << p;
    EXPECT_TRUE(textNamed(doc, 1, QStringLiteral("line %1").arg(textsOf(doc, 0).size())));
}

TEST(ReportTable, BreaksAcrossPagesWithItsHeadingOnEveryPage)
{
    ReportPage page;
    // The margins mix twips with measure strings, and the bottom margin of 1.5cm is the limit
    // every baseline is checked against below.
    page.setMargins(850, 567, "1cm", "1.5cm");
    page.StartDoc();
    page.paragraph(QStringLiteral("Before"));
    const QString format = QStringLiteral("^+10mm|<+30mm|>+30mm");
    page.startTable();
    // Each row passes the format and the heading again, together with its bar-separated cells. Row
    // r shows r, "C" followed by r, and r*3 with two decimals, so the Code column identifies each
    // row uniquely.
    for (int r = 0; r < 300; ++r)
        page.addTableRow(format, QStringLiteral("No|Code|Amount"),
                         QStringLiteral("%1|C%1|%2.00").arg(r).arg(r * 3));
    page.endTable();
    page.paragraph(QStringLiteral("After"));
    const ReportDocument doc = page.EndDoc();
    ASSERT_GE(doc.pageCount(), 3);
    // next steps through C0, C1 and so on as the pages are read in order. It reaches 300 only if
    // every row appears once and in sequence, because a skipped row would stop the count there.
    int next = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList texts = doc.pageTexts(p);
        // The heading heads every page's part of the table.
        ASSERT_GE(texts.size(), 3);
        // The heading's three cells must appear together and in column order on each page, not
        // just somewhere in the page's text.
        const int at = int(texts.indexOf(QStringLiteral("No")));
        ASSERT_GE(at, 0) << "page " << p;
        EXPECT_EQ(texts.mid(at, 3), (QStringList{QStringLiteral("No"), QStringLiteral("Code"), QStringLiteral("Amount")}));
        for (const QString &t : texts)
            if (t == QStringLiteral("C%1").arg(next))
                ++next;
        for (const Text &t : textsOf(doc, p))
            EXPECT_LE(t.baseline, 16838 - Measure("1.5cm").twips()) << "page " << p;
    }
    EXPECT_EQ(next, 300);  // every row once, in order
    EXPECT_TRUE(textNamed(doc, doc.pageCount() - 1, QStringLiteral("After")));

    // Cells stand by their column's alignment.
    const auto code = textNamed(doc, 0, QStringLiteral("C0")), amount = textNamed(doc, 0, QStringLiteral("0.00"));
    ASSERT_TRUE(code && amount);
    // The Code column starts after the 10mm first column. A left-aligned cell is expected to begin
    // 40 twips inside its column, so C0 lies at 850 + 566.93 + 40.
    EXPECT_NEAR(code->x, 850 + Measure("10mm").twips() + 40, 0.5);
    page.StartDoc();
    const double amountWidth = page.textWidth(QStringLiteral("0.00"));
    // A right-aligned cell's right edge is expected 40 twips before its column ends. That end is
    // 850 + 10mm + 30mm + 30mm, which is where the 70mm comes from.
    EXPECT_NEAR(amount->x + amountWidth, 850 + Measure("70mm").twips() - 40, 0.5);
}

TEST(ReportTable, AHeadingStartingWithABarHasAnEmptyFirstHeadingAndCellsWrap)
{
    ReportPage page;
    page.StartDoc();
    // The heading begins with a bar, so its first cell is empty and "Second" heads the second
    // column. The third cell is too long for a 15mm column.
    page.addTableRow(QStringLiteral("<+20mm|<+20mm|<+15mm"), QStringLiteral("|Second|Third"),
                     QStringLiteral("a|b|a very long cell text that cannot fit"));
    page.endTable();
    const ReportDocument doc = page.EndDoc();
    const QStringList texts = doc.pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Second")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Third")));
    // The long cell never appears as one text, but its words are there, which means it was broken
    // across several lines inside its cell.
    EXPECT_FALSE(texts.contains(QStringLiteral("a very long cell text that cannot fit")));
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("very")));
    const auto second = textNamed(doc, 0, QStringLiteral("Second"));
    const auto b = textNamed(doc, 0, QStringLiteral("b"));
    ASSERT_TRUE(second && b);
    // The default left margin is expected to be 1440 twips (one inch). "Second" lying beyond the
    // first 20mm column shows that the empty string took the first heading.
    EXPECT_GT(second->x, 1440 + Measure("20mm").twips());  // the first heading is the empty one
    // Every text on or below b's baseline that starts in the third column must start before that
    // column ends at 40 + 15 = 55mm. This shows the wrapped pieces stay inside their cell.
    for (const Text &t : textsOf(doc, 0))
        if (t.baseline > b->baseline - 1 && t.x > 1440 + Measure("40mm").twips()) {
            EXPECT_LE(t.x, 1440 + Measure("55mm").twips()) << t.text.toStdString();
        }
}

TEST(ReportRunningText, ThreePartsOnEveryPageWithItsNumber)
{
    ReportPage page;
    page.setMargins(1000, 1000, 1200, 1000);
    // The running text has three bar-separated parts: left, centre and right. %d stands for the
    // page number, and a newline inside a part gives it a second line.
    page.setRunningText(QStringLiteral("Left\nsecond|Page %d|Right"));
    page.StartDoc();
    for (int i = 0; i < 120; ++i)
        page.paragraph(QStringLiteral("row"));
    const ReportDocument doc = page.EndDoc();
    ASSERT_GE(doc.pageCount(), 2);
    // The running text is checked on every page, each carrying its own number, and it sits above
    // the 1200-twip top margin.
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto left = textNamed(doc, p, QStringLiteral("Left")), second = textNamed(doc, p, QStringLiteral("second")),
                   number = textNamed(doc, p, QStringLiteral("Page %1").arg(p + 1)),
                   right = textNamed(doc, p, QStringLiteral("Right"));
        ASSERT_TRUE(left && second && number && right) << "page " << p;
        EXPECT_EQ(left->x, 1000);
        EXPECT_GT(second->baseline, left->baseline);
        EXPECT_LT(second->baseline, 1200);  // above the top margin
        // These bounds only place the centre part around the middle of the 11906-twip width, and
        // the right part near the right margin.
        EXPECT_GT(number->x, 4000);
        EXPECT_LT(number->x, 6500);
        EXPECT_GT(right->x, 9000);
        EXPECT_LT(right->x, 11906 - 1000);
    }
}

TEST(ReportOutput, APdfReadsBackAndAPictureAndLinesAreDrawn)
{
    kortest::TempFolder dir;
    ReportPage page;
    page.StartDoc();
    page.setFont(QStringLiteral("Arial"), 12, true);
    page.paragraph(QStringLiteral("Heading Text"));
    page.setFont(QStringLiteral("Arial"), 10, false);
    page.paragraph(QStringLiteral("Body text"));
    page.drawLine(1440, 3000, 9000, 3000);
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    page.drawPicture(red, 1440, 4000, 2000, 1000);
    const ReportDocument doc = page.EndDoc();
    const QString pdf = dir.file(QStringLiteral("doc.pdf"));
    ReportError error;
    // The error's description is printed if the write fails, so a failure explains itself in the
    // test output.
    ASSERT_TRUE(doc.writePdf(pdf, &error)) << error.description.toStdString();
    const QString text = kortest::pdfLayoutText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Heading Text"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Body text")));
    // Only the PDF is left in the folder, with no temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.pdf")});

    // At 72 dpi one pixel is one point, or 20 twips, so an A4 page is 595 by 842 pixels. The point
    // sampled is the picture's centre: x = 1440 + 2000 / 2 and y = 4000 + 1000 / 2, in twips.
    const QImage image = doc.pageImage(0, 72);
    EXPECT_EQ(image.size(), QSize(595, 842));
    EXPECT_EQ(QColor(image.pixel(int(2440 / 20.0), int(4500 / 20.0))), QColor(Qt::red));
}

// Writing a PDF that fails: the user gets a number and a description, and nothing is left behind -
// neither a partial file nor a temporary one, and a file that stood there before is unchanged.
TEST(ReportOutput, APdfWriteThatFailsLeavesNoFile)
{
    kortest::TempFolder dir;
    ReportPage page;
    page.StartDoc();
    // 400 long paragraphs make the PDF well over the 4096-byte file-size limit set further down,
    // so that write is sure to fail partway through.
    for (int i = 0; i < 400; ++i)
        page.paragraph(QStringLiteral("A line of text to make the file larger than a few kilobytes %1").arg(i));
    const ReportDocument doc = page.EndDoc();

    ReportError error;
    const QString missingFolder = dir.file(QStringLiteral("no such folder/order.pdf"));
    EXPECT_FALSE(doc.writePdf(missingFolder, &error));
    EXPECT_NE(error.number, 0);
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_FALSE(QFile::exists(missingFolder));

    // A folder named like the target file makes the write fail on a path that does exist.
    // Afterwards the folder must still hold no files at all.
    QDir(dir.path()).mkdir(QStringLiteral("taken.pdf"));
    error = {};
    EXPECT_FALSE(doc.writePdf(dir.file(QStringLiteral("taken.pdf")), &error));
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    // A write that fails half way (the file-size limit stands in for a full disk).
    const QString existing = dir.file(QStringLiteral("order.pdf"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the earlier order");
    }
    // The original limit is saved so it can be restored. Passing RLIMIT_FSIZE normally sends
    // SIGXFSZ, which would end the test process; with the signal ignored, the write fails with an
    // error instead.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    error = {};
    const bool written = doc.writePdf(existing, &error);
    // The limit and the signal handler are restored before any expectation runs, so a failed check
    // cannot leave the rest of the test run limited.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error.description, QStringLiteral("the file would be larger than the largest file this session may write "
                                                "(a file-size limit)"));
    // The earlier file must keep both its name and its content, so the failed write must not have
    // replaced it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("order.pdf")});
    EXPECT_EQ(kortest::readTextFile(existing), QStringLiteral("the earlier order"));
}

TEST(ReportOutput, PrintsThroughThePrintDialogAndACancelPrintsNothing)
{
    kortest::TempFolder dir;
    // Test mode keeps message boxes from waiting for a user. setNextPdfFile decides what the print
    // dialog returns: a file name prints into that PDF, and an empty name acts as a cancel, which
    // makes printReport return false.
    MessageBox::setTestMode(true);
    ReportPage page;
    page.StartDoc();
    page.paragraph(QStringLiteral("Printed page"));
    page.setTitle(QStringLiteral("A title"));
    const ReportDocument doc = page.EndDoc();
    const QString pdf = dir.file(QStringLiteral("printed.pdf"));
    PrintDialog::setNextPdfFile(pdf);
    EXPECT_TRUE(printReport(doc, nullptr));
    EXPECT_TRUE(kortest::pdfLayoutText(pdf).contains(QStringLiteral("Printed page")));

    PrintDialog::setNextPdfFile(QString());
    EXPECT_FALSE(printReport(doc, nullptr));
    MessageBox::setTestMode(false);
}

TEST(ReportOutput, PreviewOpensAtOneHundredPercent)
{
    ReportPage page;
    page.StartDoc();
    page.paragraph(QStringLiteral("Previewed"));
    const ReportDocument doc = page.EndDoc();
    double zoom = 0;
    int pages = 0;
    QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::FitInView;
    // previewReport opens a modal dialog. This zero-delay timer runs inside that dialog's event
    // loop, records the preview's zoom, mode and page count, and then rejects the dialog so the
    // call can return.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QPrintPreviewDialog *>(w); d && d->isVisible()) {
                auto *preview = d->findChild<QPrintPreviewWidget *>();
                zoom = preview->zoomFactor();
                mode = preview->zoomMode();
                pages = preview->pageCount();
                d->reject();
            }
    });
    previewReport(doc, nullptr);
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    EXPECT_EQ(mode, QPrintPreviewWidget::CustomZoom);
    EXPECT_EQ(pages, 1);
}

// ---- Pages handed over as they are made ------------------------------------------------------------

// Keeps what it is handed: each page's number, its texts, and how many rows the layout had added
// when the page arrived. Refuses the pages from `refuseFrom` on (0: none).
struct RecordingSink : ReportPageSink {
    // rowsAdded points at the caller's row counter, so each page taken records how far the layout
    // had got when that page arrived. It records -1 when no counter is set.
    const int *rowsAdded = nullptr;
    int refuseFrom = 0;
    int offered = 0;
    struct Taken {
        int number;
        QStringList texts;
        int rowsAdded;
    };
    std::vector<Taken> taken;

    bool takePage(const ReportDocument &, int number, const ReportDocument::Page &page) override
    {
        ++offered;
        // A refused page is still counted in offered but is not kept, which lets the test confirm
        // that no later page is offered.
        if (refuseFrom > 0 && number >= refuseFrom)
            return false;
        taken.push_back({number, ReportDocument::pageTexts(page), rowsAdded ? *rowsAdded : -1});
        return true;
    }
};

// A paragraph, a table of `rows` rows and a paragraph under a running text; `added` counts the
// rows as they are added.
void layTable(ReportPage &page, int rows, int &added)
{
    // The same layout is used both for the kept document and for every sink, so any difference
    // between them comes from how pages are handed over.
    page.setMargins(850, 567, "1cm", "1.5cm");
    page.setRunningText(QStringLiteral("Table|Page %d|Right"));
    page.StartDoc();
    page.paragraph(QStringLiteral("Before"));
    page.startTable();
    for (int r = 0; r < rows; ++r) {
        page.addTableRow(QStringLiteral("^+10mm|<+30mm|>+30mm"), QStringLiteral("No|Code|Amount"),
                         QStringLiteral("%1|C%1|%2.00").arg(r).arg(r * 3));
        ++added;
    }
    page.endTable();
    page.paragraph(QStringLiteral("After"));
}

ReportDocument keptTable(int rows)
{
    ReportPage page;
    int added = 0;
    layTable(page, rows, added);
    return page.EndDoc();
}

// Counts the table rows on a page by their Code cells, meaning texts of "C" followed by a digit.
// Single-character texts and other texts are not counted.
int tableRowsOn(const QStringList &texts)
{
    int n = 0;
    for (const QString &t : texts)
        n += t.size() > 1 && t.startsWith(QLatin1Char('C')) && t.at(1).isDigit() ? 1 : 0;
    return n;
}

// Each page reaches the sink as soon as the next one begins, not when the document ends, and the
// pages handed over are the pages the kept document has: as many, the same texts, each with its
// own number, whether the table ends just before, on or just after a page's end.
TEST(ReportSink, EachPageReachesTheSinkWhenTheNextBeginsAndTheyAreThePagesOfTheDocument)
{
    const ReportDocument sample = keptTable(300);
    ASSERT_GE(sample.pageCount(), 3);
    // first is the number of rows that fit below "Before" on page 1, and full is the number on a
    // page filled only by the table. The row counts tried below sit one short of, exactly at and
    // one past the end of page 1 and of page 2, with 1 and 300 as the extremes.
    const int first = tableRowsOn(sample.pageTexts(0)), full = tableRowsOn(sample.pageTexts(1));
    ASSERT_GT(first, 5);
    for (const int rows : {1, first - 1, first, first + 1, first + full - 1, first + full, first + full + 1, 300}) {
        SCOPED_TRACE(rows);
        const ReportDocument kept = keptTable(rows);
        RecordingSink sink;
        int added = 0;
        sink.rowsAdded = &added;
        ReportPage page(&sink);
        layTable(page, rows, added);
        // Before EndDoc the last page is still open, so the current page number already equals the
        // final page count.
        EXPECT_EQ(page.currentPage(), kept.pageCount());
        const ReportDocument handed = page.EndDoc();
        // With a sink, EndDoc returns a document with no pages, because every page went to the
        // sink.
        EXPECT_EQ(handed.pageCount(), 0);  // nothing kept
        ASSERT_EQ(int(sink.taken.size()), kept.pageCount());
        int rowsSoFar = 0;
        for (int p = 0; p < kept.pageCount(); ++p) {
            const RecordingSink::Taken &taken = sink.taken[size_t(p)];
            EXPECT_EQ(taken.number, p + 1);
            EXPECT_EQ(taken.texts, kept.pageTexts(p)) << "page " << p + 1;
            EXPECT_TRUE(taken.texts.contains(QStringLiteral("Page %1").arg(p + 1))) << "page " << p + 1;
            // Handed over when the row that did not fit (or the closing paragraph) began the next
            // page: with exactly the rows printed so far added.
            rowsSoFar += tableRowsOn(kept.pageTexts(p));
            EXPECT_EQ(taken.rowsAdded, rowsSoFar) << "page " << p + 1;
        }
        EXPECT_EQ(rowsSoFar, rows);
    }
}

// The sink refuses from page 2 onward. The layout then reports stopped, and page 2 is the last
// page offered.
TEST(ReportSink, ASinkThatRefusesAPageStopsTheDocument)
{
    RecordingSink sink;
    sink.refuseFrom = 2;
    ReportPage page(&sink);
    int added = 0;
    layTable(page, 300, added);
    EXPECT_TRUE(page.stopped());
    page.EndDoc();
    ASSERT_EQ(sink.taken.size(), 1u);
    EXPECT_EQ(sink.offered, 2);  // nothing offered after the refusal

    // The next document starts afresh.
    RecordingSink again;
    // A new ReportPage with its own sink starts without the stopped state. It reuses the added
    // counter from above, which nothing here checks.
    ReportPage next(&again);
    layTable(next, 3, added);
    EXPECT_FALSE(next.stopped());
    next.EndDoc();
    EXPECT_EQ(again.taken.size(), 1u);
}

// The writers draw what they are handed as the kept document draws it: the same PDF pages, and
// on a printer the pages of the range it was given.
TEST(ReportSink, TheWritersDrawThePagesAsTheDocumentDoes)
{
    kortest::TempFolder dir;
    const ReportDocument kept = keptTable(300);
    const QString keptPdf = dir.file(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(kept.writePdf(keptPdf));

    // The streamed PDF is written into memory and then copied to a file, so that its pages can be
    // read back the same way as the kept document's PDF.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    ReportPdfWriter pdf(bytes);
    {
        ReportPage page(&pdf);
        int added = 0;
        layTable(page, 300, added);
        page.EndDoc();
    }
    // finish completes the PDF after EndDoc, and the writer's page count must match the kept
    // document.
    ASSERT_TRUE(pdf.finish());
    EXPECT_EQ(pdf.pageCount(), kept.pageCount());
    const QString streamedPdf = dir.file(QStringLiteral("streamed.pdf"));
    {
        QFile f(streamedPdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data());
    }
    const QStringList keptPages = kortest::pdfPages(keptPdf);
    ASSERT_EQ(keptPages.size(), kept.pageCount());
    EXPECT_EQ(kortest::pdfPages(streamedPdf), keptPages);

    // Pages 2 and 3 of the range, printed into a file.
    const QString printed = dir.file(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    printer.setPrintRange(QPrinter::PageRange);
    // Only pages 2 and 3 are requested. The callback is expected to receive 1 and 2, so it numbers
    // the pages actually sent, and the PDF must hold the kept document's second and third pages.
    printer.setFromTo(2, 3);
    std::vector<int> sent;
    ReportPrinterWriter writer(printer, [&sent](int n) { sent.push_back(n); });
    {
        ReportPage page(&writer);
        int added = 0;
        layTable(page, 300, added);
        page.EndDoc();
    }
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(sent, (std::vector<int>{1, 2}));
    EXPECT_EQ(kortest::pdfPages(printed), keptPages.mid(1, 2));
}

// A writer draws a text met before as the glyphs it shaped then: the PDF reads as one with every
// text drawn afresh, word for word and box for box - kerned pairs, ligatures, bold, a word set
// smaller, each alignment.
TEST(ReportSink, TextsDrawnAgainReadAsWhenTheyWereDrawnAfresh)
{
    kortest::TempFolder dir;
    ReportPage page;
    page.setRunningText(QStringLiteral("Left|Page %d|Right"));
    page.StartDoc();
    // The content is chosen to test glyph shaping: kerned pairs such as AV and WA, ligatures in
    // "office ffi", bold text, and a wide word in a right-aligned column.
    page.setFont(QStringLiteral("Arial"), 10, true);
    page.paragraph(QStringLiteral("AVAWAY Heading"));
    page.setFont(QStringLiteral("Arial"), 10, false);
    for (int r = 0; r < 30; ++r)
        page.addTableRow(QStringLiteral("^+15mm|<+25mm|>+30mm|>+20mm"), QStringLiteral("No|Code|Pack|Price").split(QLatin1Char('|')),
                         QStringList{QString::number(r % 3), r % 2 ? QStringLiteral("AV Wa To") : QStringLiteral("office ffi"),
                          QStringLiteral("25 boxes"), r % 4 ? QStringLiteral("$1,234.50") : QStringLiteral("WAVEWAVEWAVEWAVE")});
    page.endTable();
    const ReportDocument doc = page.EndDoc();
    ASSERT_EQ(doc.pageCount(), 1);

    const QString shapedOnce = dir.file(QStringLiteral("once.pdf"));
    ASSERT_TRUE(doc.writePdf(shapedOnce));
    const QString afresh = dir.file(QStringLiteral("afresh.pdf"));
    {
        QFile file(afresh);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        QPainter painter(&writer);
        // The reference PDF is drawn directly with QPdfWriter at 1200 dpi with no margins, so
        // every text is shaped anew. Its words and boxes must match the writePdf output one for
        // one.
        doc.drawPage(painter, doc.pages()[0]);  // every text drawn as text
    }
    const std::vector<kortest::PdfWord> expected = kortest::pdfWords(afresh), got = kortest::pdfWords(shapedOnce);
    ASSERT_GT(expected.size(), 100u);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, expected[i].text) << i;
        EXPECT_EQ(got[i].box, expected[i].box) << got[i].text.toStdString();
    }
}

// A print stopped half way leaves nothing: a file it was printing into is gone.
TEST(ReportSink, AnAbandonedPrintLeavesNoFile)
{
    kortest::TempFolder dir;
    const QString printed = dir.file(QStringLiteral("stopped.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    ReportPrinterWriter writer(printer);
    ReportPage page(&writer);
    int added = 0;
    layTable(page, 300, added);
    // At least two pages must already have gone to the printer when the print is abandoned. This
    // shows that abandoning removes a file that was already being written.
    EXPECT_GE(writer.pagesSent(), 2);
    writer.abandon();
    page.EndDoc();
    ReportError error;
    // finish after abandon reports failure with a description, and the folder holds no file at
    // all.
    EXPECT_FALSE(writer.finish(&error));
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

}  // namespace
