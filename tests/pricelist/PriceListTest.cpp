// The printed price list and the discount/mark-up export, built from plain rows without windows.
#include "OutputTestSupport.h"
#include "pricelist/PriceList.h"
#include "report/ReportWriter.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// Australian English gives the "$" currency symbol and comma grouping that the expected strings
// use.
const QLocale kAustralia(QLocale::English, QLocale::Australia);

// Builds one row. The prices are in this order: list 1.50, cost 1.20, then retail 1 to 5 (1.80,
// 2.00, 2.25, 2.50, 3.00). The percents are cost 20, then retail 1 to 5. These orders are borne
// out by the exported cells further down.
PriceListRow row(const QString &id, const QString &code, const QString &number, const QString &form,
                 const QString &name = QStringLiteral("Korvo Nail Plate"))
{
    PriceListRow r;
    r.IDNumber = id;
    r.ProductCode = code;
    r.ProductName = name;
    r.PackedNumber = number;
    r.PackedForm = form;
    r.prices = {1.5, 1.2, 1.8, 2.0, 2.25, 2.5, 3.0};
    r.percents = {20, 50, 66.5, 87.5, 108.33333, 150};
    return r;
}

// Two plain counts that take the plural, and one "25/ctn" that is not a plain number and so stays
// singular.
std::vector<PriceListRow> sampleRows()
{
    return {row(QStringLiteral("1001"), QStringLiteral("NP0410"), QStringLiteral("25"), QStringLiteral("box")),
            row(QStringLiteral("1002"), QStringLiteral("SS100"), QStringLiteral("100"), QStringLiteral("pc")),
            row(QStringLiteral("1003"), QStringLiteral("JH-SPEC"), QStringLiteral("25/ctn"), QStringLiteral("box"))};
}

// ---- Padding and the packed text ------------------------------------------------------------------

TEST(PriceListText, PadKeepsLongTextsAndFillsShortOnes)
{
    // PadL left-aligns the text in the width, after an optional count of leading spaces. "NP0410"
    // at 12 with 2 gives 2 spaces, 6 characters, then 4 spaces. PadR right-aligns, with an
    // optional count of trailing spaces.
    EXPECT_EQ(PadL(QStringLiteral("NP0410"), 12), QStringLiteral("NP0410      "));
    EXPECT_EQ(PadL(QStringLiteral("NP0410"), 12, 2), QStringLiteral("  NP0410    "));
    EXPECT_EQ(PadR(QStringLiteral("1001"), 10), QStringLiteral("      1001"));
    EXPECT_EQ(PadR(QStringLiteral("1001"), 10, 1), QStringLiteral("     1001 "));
    // Text as long as or longer than the width comes back unchanged, even when a lead count is
    // given.
    EXPECT_EQ(PadL(QStringLiteral("exactly"), 7), QStringLiteral("exactly"));
    EXPECT_EQ(PadR(QStringLiteral("longer text"), 4), QStringLiteral("longer text"));
    EXPECT_EQ(PadL(QStringLiteral("longer text"), 4, 3), QStringLiteral("longer text"));
    EXPECT_EQ(PadL(QString(), 3), QStringLiteral("   "));
}

// One packed-text case: the number text, the form text, and the printed text expected from them.
struct PackedCase {
    const char *number;
    const char *form;
    const char *printed;
};

class PackedTextCases : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedTextCases, PluralOnlyForAPlainNumberAboveOne)
{
    const PackedCase &c = GetParam();
    EXPECT_EQ(packedText(QString::fromUtf8(c.number), QString::fromUtf8(c.form)), QString::fromUtf8(c.printed));
}

// The plural follows a number above one, including "2.5". "0", "1", "025", " 25" and "25/ctn" stay
// singular. A form ending in a lowercase "s" takes "es", while "BoS" just gets "s". An empty
// number still leaves the space.
INSTANTIATE_TEST_SUITE_P(Packs, PackedTextCases,
                         ::testing::Values(PackedCase{"25", "box", "25 boxes"}, PackedCase{"100", "pc", "100 pcs"},
                                           PackedCase{"1", "box", "1 box"}, PackedCase{"25/ctn", "box", "25/ctn box"},
                                           PackedCase{"10", "BoS", "10 BoSs"}, PackedCase{"6", "glass", "6 glasses"},
                                           PackedCase{"2", "Carton", "2 Cartons"}, PackedCase{"0", "box", "0 box"},
                                           PackedCase{"2.5", "m", "2.5 ms"}, PackedCase{"025", "box", "025 box"},
                                           PackedCase{" 25", "box", " 25 box"}, PackedCase{"", "box", " box"}));

// ---- The printed list -----------------------------------------------------------------------------

TEST(PriceListRows, BothLayoutsNumberTheRowsAndLeaveTwoCellsToFillIn)
{
    const std::vector<PriceListRow> rows = sampleRows();
    // The cells are: row number, code, packed text, price, then two empty cells for the ordered
    // amount and comments. Basis 0 picks the list price, $1.50.
    EXPECT_EQ(priceListCells(1, rows[0], true, 0, kAustralia).join(QLatin1Char('|')),
              QStringLiteral("1|NP0410|25 boxes|$1.50||"));
    // The price of the basis asked for: retail 2 here.
    EXPECT_EQ(priceListCells(2, rows[1], true, 3, kAustralia).join(QLatin1Char('|')),
              QStringLiteral("2|SS100|100 pcs|$2.00||"));
    // Without prices the price cell is gone, so five cells remain.
    EXPECT_EQ(priceListCells(3, rows[2], false, 3, kAustralia).join(QLatin1Char('|')),
              QStringLiteral("3|JH-SPEC|25/ctn box||"));

    // Each format entry matches a heading cell. Both layouts add up to 160 mm (10+30+30+20+20+50
    // and 10+35+35+25+55), so the columns widen when the price column is dropped.
    const PriceListLayout with = priceListLayout(true), without = priceListLayout(false);
    EXPECT_EQ(with.heading, QStringLiteral("|Product Code|Packed Number/Form|Price|Ordered Product|Comments"));
    EXPECT_EQ(with.format, QStringLiteral("^+10mm|<+30mm|>+30mm|>+20mm|^+20mm|<+50mm"));
    EXPECT_EQ(without.heading, QStringLiteral("|Product Code|Packed Number/Form|Ordered Product|Comments"));
    EXPECT_EQ(without.format, QStringLiteral("^+10mm|<+35mm|>+35mm|^+25mm|<+55mm"));
}

// The printed price is the one the product table shows: to the cent, halves to the even cent,
// every price up to the largest one accepted, and "POA" for an item priced on application.
TEST(PriceListRows, ThePriceIsTheOneTheTableShows)
{
    // Halves round to the even cent: 1.005 gives $1.00, 0.015 gives $0.02, and 2.675 gives $2.68.
    // 9,999,999.99 is the largest price accepted. With showPrice off the cell reads "POA" whatever
    // the price.
    struct Case {
        double price;
        bool showPrice;
        const char *printed;
    } cases[] = {
        {1.005, true, "$1.00"},         {0.005, true, "$0.00"},          {0.015, true, "$0.02"},
        {2.675, true, "$2.68"},         {100000.01, true, "$100,000.01"}, {1234567.89, true, "$1,234,567.89"},
        {9999999.99, true, "$9,999,999.99"}, {0.0, false, "POA"},         {2.5, false, "POA"},
    };
    for (const Case &c : cases) {
        PriceListRow r = row(QStringLiteral("1001"), QStringLiteral("TB200"), QStringLiteral("1"), QStringLiteral("Each"));
        // prices[1] is the cost price, which basis 1 below prints.
        r.prices[1] = c.price;
        r.showPrice = c.showPrice;
        EXPECT_EQ(priceListCells(1, r, true, 1, kAustralia).value(3), QString::fromLatin1(c.printed)) << c.price;
    }
}

// The version, time and locale are fixed so that page texts can be compared as exact strings.
PriceListOptions fixedOptions(bool withPrices)
{
    PriceListOptions o;
    o.withPrices = withPrices;
    o.basis = 1;
    o.version = QStringLiteral("3.1.7");
    o.now = QDateTime(QDate(2005, 3, 3), QTime(9, 5));
    o.locale = kAustralia;
    return o;
}

TEST(PriceListDocument, RunningTextShadingAndHeadingOnEveryPage)
{
    std::vector<PriceListRow> rows;
    // 120 rows are enough to need at least two pages.
    for (int i = 0; i < 120; ++i)
        rows.push_back(row(QString::number(2000 + i), QStringLiteral("C%1").arg(i), QStringLiteral("5"),
                           QStringLiteral("box")));
    const std::optional<ReportDocument> doc = buildPriceList(rows, fixedOptions(true));
    ASSERT_TRUE(doc);
    ASSERT_GE(doc->pageCount(), 2);
    for (int p = 0; p < doc->pageCount(); ++p) {
        const QStringList texts = doc->pageTexts(p);
        EXPECT_TRUE(texts.contains(QStringLiteral("Korvo Price List (v3.1.7)"))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1").arg(p + 1))) << p;
        // The date on the page carries the time as well, with two spaces before it.
        EXPECT_TRUE(texts.contains(QStringLiteral("03-Mar-2005  09:05"))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("Product Code"))) << p;
    }
    // Every odd-numbered row on a light grey band, the even ones on none.
    int shaded = 0;
    // Counts the grey fills over all pages. 120 rows give 60 bands, one for each odd-numbered row.
    for (const ReportDocument::Page &page : doc->pages())
        for (const ReportDocument::Operation &op : page.operations)
            if (const auto *fill = std::get_if<ReportDocument::Fill>(&op); fill && fill->colour == QColor(192, 192, 192))
                ++shaded;
    EXPECT_EQ(shaded, 60);
    const QStringList first = doc->pageTexts(0);
    EXPECT_TRUE(first.contains(QStringLiteral("5 boxes")));
    // Basis 1 prints the cost price, $1.20.
    EXPECT_TRUE(first.contains(QStringLiteral("$1.20")));  // the cost price, basis 1
}

TEST(PriceListDocument, BothLayoutsReadBackFromThePdf)
{
    kortest::TempFolder dir;
    const std::vector<PriceListRow> rows = sampleRows();
    // Each layout is written to PDF and read back as laid-out text, so wrapping and column order
    // show up as they would on paper.
    for (const bool withPrices : {true, false}) {
        SCOPED_TRACE(withPrices ? "with prices" : "without prices");
        const std::optional<ReportDocument> doc = buildPriceList(rows, fixedOptions(withPrices));
        ASSERT_TRUE(doc);
        const QString pdf = dir.file(withPrices ? QStringLiteral("with.pdf") : QStringLiteral("without.pdf"));
        ASSERT_TRUE(doc->writePdf(pdf));
        const QString text = kortest::pdfLayoutText(pdf);
        ASSERT_FALSE(text.isEmpty());
        SCOPED_TRACE(qPrintable(text));
        EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("Korvo Price List (v3.1.7)"), QStringLiteral("Page 1")}));
        if (withPrices) {
            // The narrow headings wrap inside their columns.
            EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("Product Code Packed Price Ordered Comments")}));
            // The second line of the wrapped headings "Packed Number/Form" and "Ordered Product".
            EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("Number/Form Product")}));
            EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("1 NP0410 25 boxes $1.20")}));
            EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("2 SS100 100 pcs $1.20")}));
            EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("3 JH-SPEC 25/ctn box $1.20")}));
        } else {
            EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("Product Code Packed Ordered Comments")}));
            EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("1 NP0410 25 boxes")}));
            EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("3 JH-SPEC 25/ctn box")}));
            EXPECT_FALSE(text.contains(QLatin1Char('$')));
            EXPECT_FALSE(text.contains(QStringLiteral("Price Ordered")));
        }
    }
}

TEST(PriceListDocument, ProgressHearsOfTheRowsAndCanStopTheBuild)
{
    // A thousand copies of one row, enough for several progress reports.
    std::vector<PriceListRow> rows(1000, sampleRows()[0]);
    PriceListOptions o = fixedOptions(false);
    int lastDone = -1, calls = 0;
    // The progress always gets the total of 1000, and its done count strictly rises to 1000 over
    // at least four calls.
    o.progress = [&](int done, int total) {
        EXPECT_EQ(total, 1000);
        EXPECT_GT(done, lastDone);
        lastDone = done;
        ++calls;
        return true;
    };
    EXPECT_TRUE(buildPriceList(rows, o));
    EXPECT_EQ(lastDone, 1000);
    EXPECT_GE(calls, 4);
    // Returning false once 500 rows are done stops the build, and no document comes back.
    o.progress = [](int done, int) { return done < 500; };
    EXPECT_FALSE(buildPriceList(rows, o));
}

// Codes run C0, C1, …, which rowsOn below picks out of a page's texts.
std::vector<PriceListRow> numberedRows(int count)
{
    std::vector<PriceListRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(row(QString::number(2000 + i), QStringLiteral("C%1").arg(i), QStringLiteral("5"),
                           QStringLiteral("box")));
    return rows;
}

// Keeps each page's texts and what the progress had heard of when the page arrived.
struct PageRecorder : ReportPageSink {
    // Must point at the counter the progress callback updates before writing starts, because
    // takePage reads through it for every page.
    const int *progressDone = nullptr;
    struct Taken {
        int number;
        QStringList texts;
        int rowsDone;
    };
    std::vector<Taken> taken;

    bool takePage(const ReportDocument &, int number, const ReportDocument::Page &page) override
    {
        // Records the page texts together with how many rows the progress had reported when the
        // page arrived.
        taken.push_back({number, ReportDocument::pageTexts(page), *progressDone});
        return true;
    }
};

// Written page by page, the list has the pages the kept list has - as many, each with its number,
// its rows and its texts - whether its rows end before, on or after a page's end; and every page
// but the last reaches the writer while rows are still to be laid out.
TEST(PriceListDocument, EachPageReachesTheWriterAsItIsMadeAndIsThePageOfTheList)
{
    // A 200-row sample measures how many rows fit on the first page and on a following full page.
    const std::optional<ReportDocument> sample = buildPriceList(numberedRows(200), fixedOptions(true));
    ASSERT_TRUE(sample);
    ASSERT_GE(sample->pageCount(), 3);
    // Counts the product codes ("C" followed by a digit) among a page's texts.
    auto rowsOn = [](const QStringList &texts) {
        return int(std::count_if(texts.begin(), texts.end(), [](const QString &t) {
            return t.size() > 1 && t.startsWith(QLatin1Char('C')) && t.at(1).isDigit();
        }));
    };
    const int first = rowsOn(sample->pageTexts(0)), full = rowsOn(sample->pageTexts(1));
    // The counts fall one short of, exactly on and one past the first page's end, then exactly on
    // and one past the second page's end, plus a long list of 1000.
    for (const int count : {first - 1, first, first + 1, first + full, first + full + 1, 1000}) {
        SCOPED_TRACE(count);
        const std::vector<PriceListRow> rows = numberedRows(count);
        const std::optional<ReportDocument> kept = buildPriceList(rows, fixedOptions(true));
        ASSERT_TRUE(kept);
        PriceListOptions o = fixedOptions(true);
        int done = 0;
        o.progress = [&done](int rowsDone, int) {
            done = rowsDone;
            return true;
        };
        PageRecorder sink;
        sink.progressDone = &done;
        ASSERT_TRUE(writePriceList(rows, o, sink));
        // Written page by page, the list has as many pages as the kept document, each matching in
        // number and texts.
        ASSERT_EQ(int(sink.taken.size()), kept->pageCount());
        int rowsSoFar = 0;
        for (int p = 0; p < kept->pageCount(); ++p) {
            const PageRecorder::Taken &taken = sink.taken[size_t(p)];
            EXPECT_EQ(taken.number, p + 1);
            EXPECT_EQ(taken.texts, kept->pageTexts(p)) << "page " << p + 1;
            EXPECT_TRUE(taken.texts.contains(QStringLiteral("Page %1").arg(p + 1))) << "page " << p + 1;
            EXPECT_TRUE(taken.texts.contains(QStringLiteral("Product Code"))) << "page " << p + 1;
            rowsSoFar += rowsOn(taken.texts);
            // The progress hears of the rows every few hundred: a page reaches the writer no later
            // than a few hundred rows after its own last row.
            if (p + 1 < kept->pageCount()) {
                EXPECT_LT(taken.rowsDone, count) << "page " << p + 1;
                EXPECT_LE(taken.rowsDone, rowsSoFar) << "page " << p + 1;
            }
        }
        // Across all pages, every row appears exactly once.
        EXPECT_EQ(rowsSoFar, count);
    }
}

// Written as PDF page by page, the list reads as the kept list's PDF does, page for page.
TEST(PriceListDocument, ThePdfWrittenPageByPageIsTheListsPdf)
{
    kortest::TempFolder dir;
    const std::vector<PriceListRow> rows = numberedRows(300);
    const std::optional<ReportDocument> kept = buildPriceList(rows, fixedOptions(true));
    ASSERT_TRUE(kept);
    const QString keptPdf = dir.file(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(kept->writePdf(keptPdf));
    const QString streamedPdf = dir.file(QStringLiteral("streamed.pdf"));
    // writeReportPdf drives writePriceList with its own sink. The result must read page for page
    // like the kept document's PDF.
    ASSERT_TRUE(writeReportPdf([&rows](ReportPageSink &sink) { return writePriceList(rows, fixedOptions(true), sink); },
                               streamedPdf));
    const QStringList pages = kortest::pdfPages(keptPdf);
    ASSERT_EQ(pages.size(), kept->pageCount());
    EXPECT_EQ(kortest::pdfPages(streamedPdf), pages);
}

// ---- The export -----------------------------------------------------------------------------------

ExportChoices none()
{
    // The code, cost and retail choices start ticked (the next test relies on this), so they are
    // turned off here. The other choices start unticked.
    ExportChoices c;
    c.productCode = false;
    c.cost = false;
    c.retail = {false, false, false, false, false};
    return c;
}

TEST(DiscountExport, ColumnsHaveTheirWidthsAndSeparators)
{
    const std::vector<PriceListRow> rows = {sampleRows()[0]};
    ExportChoices c = none();
    c.productId = true;
    c.productCode = true;
    c.cost = true;
    // With no password, exportPrices allows no price, so only the chosen ID, code and cost percent
    // columns are written.
    const auto columns = exportColumns(c, exportPrices(c, false), kAustralia);

    // A ";" separator is written as "  ;  ".
    QStringList lines = exportLines(rows, columns, exportSeparator(QStringLiteral(";")));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Product ID") + "  ;  " + "Product Code" + "  ;  " + "   Cost Percent");
    EXPECT_EQ(lines[1], QStringLiteral("      1001") + "  ;  " + "NP0410      " + "  ;  " + "            20%");

    // An empty separator is written as five spaces.
    lines = exportLines(rows, columns, exportSeparator(QString()));
    EXPECT_EQ(lines[1], QStringLiteral("      1001") + "     " + "NP0410      " + "     " + "            20%");
}

TEST(DiscountExport, EveryColumnInFileOrderWithPricesAllowed)
{
    ExportChoices c;
    // With the defaults still ticked, every column is chosen.
    c.productId = c.productName = c.packedForm = c.packedNumber = true;
    c.showListPrice = c.showAllPrices = true;
    const auto columns = exportColumns(c, exportPrices(c, true), kAustralia);
    QStringList headings;
    for (const ExportColumn &col : columns) {
        headings << col.heading;
        // Each heading is padded to the width of its column.
        EXPECT_EQ(col.heading.size(), col.width) << qPrintable(col.heading);
    }
    const QStringList expected = {
        "Product ID",      "Product Code",  "Product Name                  ", "Packed Form",   "Packed Number",
        "   List Price",   "   Cost Price", "   Cost Percent",                "Retail1 Price", "Retail1 Percent",
        "Retail2 Price",   "Retail2 Percent", "Retail3 Price",               "Retail3 Percent", "Retail4 Price",
        "Retail4 Percent", "Retail5 Price", "Retail5 Percent"};
    EXPECT_EQ(std::vector<QString>(headings.begin(), headings.end()),
              std::vector<QString>(expected.begin(), expected.end()));

    const QStringList lines = exportLines({sampleRows()[0]}, columns, exportSeparator(QString()));
    ASSERT_EQ(lines.size(), 2);
    // Prices in the currency format, percentages as their single-precision text with "%".
    const QStringList cells = {"      1001",      "NP0410      ",  "Korvo Nail Plate              ", "box        ",
                               "25           ",   "        $1.50", "        $1.20",                  "            20%",
                               "        $1.80",   "            50%", "        $2.00",                "          66.5%",
                               "        $2.25",   "          87.5%", "        $2.50",                "      108.3333%",
                               "        $3.00",   "           150%"};
    EXPECT_EQ(lines[1], cells.join(QStringLiteral("     ")));
}

TEST(DiscountExport, ALongNameIsWrittenWholeAndShiftsTheLine)
{
    // The name is 39 characters against a 30-character column.
    const QString name = QStringLiteral("Korvo Galvanised Nail Plate 40 x 100 mm");  // 39 characters
    ASSERT_GT(name.size(), 30);
    ExportChoices c = none();
    c.productCode = c.productName = c.packedForm = true;
    const auto columns = exportColumns(c, exportPrices(c, false), kAustralia);
    const QStringList lines = exportLines(
        {row(QStringLiteral("1"), QStringLiteral("NP0410"), QStringLiteral("25"), QStringLiteral("Box"), name),
         row(QStringLiteral("2"), QStringLiteral("NP0615"), QStringLiteral("25"), QStringLiteral("Box"))},
        columns, exportSeparator(QString()));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("NP0410      ") + "     " + name + "     " + "Box        ");
    EXPECT_EQ(lines[2], QStringLiteral("NP0615      ") + "     " + "Korvo Nail Plate              " + "     " +
                            "Box        ");
    // The whole name is written, so the next column moves right by 39 − 30 = 9.
    EXPECT_EQ(lines[1].indexOf(QStringLiteral("Box")) - lines[2].indexOf(QStringLiteral("Box")), 9);
}

TEST(DiscountExport, AValueHoldingTheSeparatorAQuoteOrALineBreakIsQuotedAsSpreadsheetsReadIt)
{
    ExportChoices c = none();
    c.productCode = c.productName = c.showListPrice = true;
    const auto columns = exportColumns(c, exportPrices(c, true), kAustralia);
    // The code holds a comma, and the name holds quotes and a CRLF.
    PriceListRow big = row(QStringLiteral("1"), QStringLiteral("TB,100"), QStringLiteral("1"), QStringLiteral("Each"),
                           QStringLiteral("Plate \"A\"\r\nwide"));
    big.prices[0] = 1234.5;
    const struct {
        const char *separator;
        QString line;
    } cases[] = {
        // The list price in the currency format holds a comma: quoted when the comma separates.
        {",", QStringLiteral("\"TB,100\"    ") + "  ,  " + "\"Plate \"\"A\"\"\r\nwide\"           " + "  ,  " +
                  "  \"$1,234.50\""},
        {";", QStringLiteral("TB,100      ") + "  ;  " + "\"Plate \"\"A\"\"\r\nwide\"           " + "  ;  " +
                  "    $1,234.50"},
        {"", QStringLiteral("TB,100      ") + "     " + "\"Plate \"\"A\"\"\r\nwide\"           " + "     " +
                 "    $1,234.50"},
    };
    for (const auto &k : cases) {
        const QStringList lines = exportLines({big}, columns, exportSeparator(QString::fromLatin1(k.separator)));
        ASSERT_EQ(lines.size(), 2) << k.separator;
        EXPECT_EQ(lines[1], k.line) << k.separator;
    }
}

struct PermissionCase {
    bool showList, showAll, password;
    bool asks, listPrice, otherPrices;
};

TEST(DiscountExport, ThePasswordDecidesThePrices)
{
    // Each case gives the list box, the all box, the password result, then whether a password is
    // asked, and whether the list and other prices are written. The password is asked when either
    // box is ticked. The list price needs the list box and either the password or the all box. The
    // other prices need the all box and the password.
    const PermissionCase cases[] = {
        {false, false, false, false, false, false}, {false, false, true, false, false, false},
        {true, false, true, true, true, false},     {true, false, false, true, false, false},
        {false, true, true, true, false, true},     {false, true, false, true, false, false},
        {true, true, true, true, true, true},       {true, true, false, true, true, false},
    };
    for (const PermissionCase &k : cases) {
        SCOPED_TRACE(testing::Message() << "list " << k.showList << " all " << k.showAll << " password " << k.password);
        ExportChoices c;
        c.showListPrice = k.showList;
        c.showAllPrices = k.showAll;
        EXPECT_EQ(c.asksPassword(), k.asks);
        const ExportPrices p = exportPrices(c, k.password);
        EXPECT_EQ(p.listPrice, k.listPrice);
        EXPECT_EQ(p.otherPrices, k.otherPrices);
        // The percentages stay whatever the password says.
        QStringList headings;
        for (const ExportColumn &col : exportColumns(c, p, kAustralia))
            headings << col.heading.trimmed();
        EXPECT_EQ(headings.contains(QStringLiteral("List Price")), k.listPrice);
        EXPECT_EQ(headings.contains(QStringLiteral("Cost Price")), k.otherPrices);
        EXPECT_EQ(headings.contains(QStringLiteral("Retail3 Price")), k.otherPrices);
        // Retail percentages are written in every case.
        EXPECT_TRUE(headings.contains(QStringLiteral("Retail3 Percent")));
    }
}

TEST(DiscountExport, NoColumnsIsNoChoice)
{
    EXPECT_FALSE(none().anyColumn());
    // No chosen column means no lines at all, not even a heading.
    EXPECT_TRUE(exportLines(sampleRows(), exportColumns(none(), {}, kAustralia), exportSeparator(QString())).isEmpty());
    ExportChoices onlyRetail5 = none();
    onlyRetail5.retail[4] = true;
    EXPECT_TRUE(onlyRetail5.anyColumn());
    ExportChoices onlyList = none();
    onlyList.showListPrice = true;
    EXPECT_TRUE(onlyList.anyColumn());
    // A list price the password refused leaves nothing to write.
    EXPECT_TRUE(exportColumns(onlyList, exportPrices(onlyList, false), kAustralia).empty());
}

TEST(DiscountExport, TheFileHasCrLfLinesAndAFailureLeavesNoFile)
{
    kortest::TempFolder dir;
    const QString path = dir.file(QStringLiteral("discounts.txt"));
    QString error;
    // The file is written in Latin-1, "é" becoming byte 0xE9, and every line ends in CRLF,
    // including the last.
    ASSERT_TRUE(writeExportFile(path, {QStringLiteral("Product Code"), QStringLiteral("Caf\u00e9 NP0410")}, &error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Product Code\r\nCaf\xe9 NP0410\r\n"));
    file.close();

    const QString missing = dir.file(QStringLiteral("no such folder/discounts.txt"));
    // A write that cannot open its file returns false, sets the error text, and creates nothing.
    EXPECT_FALSE(writeExportFile(missing, {QStringLiteral("x")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    // Only the earlier file is in the folder, so the failed write left no partial or hidden file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("discounts.txt")});
}

}  // namespace
