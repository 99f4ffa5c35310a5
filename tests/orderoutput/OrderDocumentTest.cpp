// The order form and the order listing, written as PDF and read back as a reader sees them
// (pdftotext -layout): the six layouts of the table, lines priced on application, the total, the
// form block, the refused password, a long order over several pages; and where the logo and the
// rules stand on the page.
#include "data/NumericValue.h"
#include "orderoutput/OrderDocument.h"
#include "orders/CurrentOrder.h"
#include "OutputTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <set>
#include <gtest/gtest.h>

using namespace kor;

namespace {

class OrderDocumentTest : public ::testing::Test {
protected:
    OrderDocumentTest()
    {
        options.showIdNumbers = true;
        options.pricesAllowed = true;
        options.pricesAsAt = QStringLiteral("01-Jan-2005");
        options.version = QStringLiteral("1.0.0");
        options.orderTotalCents = 1140;
        options.now = QDateTime(QDate(2005, 3, 3), QTime(9, 5));
        // NP0410: 12 at 0.50 list, 5.40 in the basis (10 % off); JH-SPEC priced on application.
        lines = {kortest::pricedLine(QStringLiteral("NP0410"), QStringLiteral("12"), QStringLiteral("0.5"),
                                     QStringLiteral("5.4"), QStringLiteral("1001")),
                 kortest::poaLine(QStringLiteral("JH-SPEC"), QStringLiteral("3"), QStringLiteral("1006")),
                 kortest::pricedLine(QStringLiteral("JH4590"), QStringLiteral("3"), QStringLiteral("2"),
                                     QStringLiteral("6"), QStringLiteral("1004"))};
    }

    QString formText(const OrderDetailsInputs &in)
    {
        const QString pdf = dir.file(QStringLiteral("form.pdf"));
        EXPECT_TRUE(buildOrderForm(in, company, lines, options).writePdf(pdf));
        return kortest::pdfLayoutText(pdf);
    }
    QString listingText()
    {
        const QString pdf = dir.file(QStringLiteral("listing.pdf"));
        EXPECT_TRUE(buildOrderListing(lines, options).writePdf(pdf));
        return kortest::pdfLayoutText(pdf);
    }

    kortest::TempFolder dir;
    CompanyRecord company = kortest::sampleCompany();
    OrderDetailsInputs inputs = kortest::sampleInputs();
    OrderDocumentOptions options;
    std::vector<OrderOutputLine> lines;
};

struct LayoutCase {
    bool id, prices, discounts;
    const char *heading, *format;
    QStringList priced, poa;  // the rows of NP0410 and JH-SPEC
};

TEST_F(OrderDocumentTest, TheSixLayoutsOfTheForm)
{
    const QStringList ids{QStringLiteral("1001")}, poaIds{QStringLiteral("1006")};
    const QStringList base{QStringLiteral("NP0410"), QStringLiteral("12"), QStringLiteral("100"), QStringLiteral("Box")};
    const QStringList poaBase{QStringLiteral("JH-SPEC"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("Each")};
    const QStringList withDiscounts{QStringLiteral("$6.00"), QStringLiteral("10.00%"), QStringLiteral("$5.40")};
    const QStringList poaDiscounts{QStringLiteral("POA"), QStringLiteral("N/A"), QStringLiteral("POA")};
    const QStringList total{QStringLiteral("$5.40")}, poaTotal{QStringLiteral("POA")};
    const LayoutCase cases[] = {
        {true, true, true, "ID Number|Product Code|Quantity|Pack Quantity|Pack Form|List Price|Discount|Price",
         ">+20mm|<+25mm|^+15mm|>+15mm|<+20mm|>+25mm|>+15mm|>+25mm", ids + base + withDiscounts,
         poaIds + poaBase + poaDiscounts},
        {true, true, false, "ID Number|Product Code|Quantity|Pack Quantity|Pack Form|Price",
         ">+25mm|<+35mm|^+25mm|>+25mm|<+25mm|>+25mm", ids + base + total, poaIds + poaBase + poaTotal},
        {true, false, false, "ID Number|Product Code|Quantity|Pack Quantity|Pack Form",
         ">+25mm|<+45mm|^+25mm|>+25mm|<+40mm", ids + base, poaIds + poaBase},
        {false, true, true, "Product Code|Quantity|Pack Quantity|Pack Form|List Price|Discount|Price",
         "<+30mm|^+20mm|>+20mm|<+20mm|>+25mm|>+20mm|>+25mm", base + withDiscounts, poaBase + poaDiscounts},
        {false, true, false, "Product Code|Quantity|Pack Quantity|Pack Form|Price", "<+47mm|^+28mm|>+28mm|<+32mm|>+25mm",
         base + total, poaBase + poaTotal},
        {false, false, false, "Product Code|Quantity|Pack Quantity|Pack Form", "<+52mm|^+33mm|>+33mm|<+42mm", base,
         poaBase},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " prices " << c.prices << " discounts " << c.discounts);
        options.showIdNumbers = c.id;
        inputs.ShowPrices = c.prices;
        inputs.ShowDiscounts = c.discounts;
        const OrderTableLayout layout = orderTableLayout(orderFormColumns(inputs, options), false);
        EXPECT_EQ(layout.heading, QString::fromLatin1(c.heading));
        EXPECT_EQ(layout.format, QString::fromLatin1(c.format));
        const QString text = formText(inputs);
        EXPECT_TRUE(kortest::hasRow(text, c.priced)) << text.toStdString();
        EXPECT_TRUE(kortest::hasRow(text, c.poa));
        EXPECT_EQ(text.contains(QStringLiteral("1001")), c.id);
        EXPECT_EQ(text.contains(QStringLiteral("Discount")), c.discounts);
        EXPECT_EQ(text.contains(QStringLiteral("N/A")), c.discounts);
        // JH-SPEC is priced on application: the total says so, as the order window's does.
        EXPECT_EQ(text.contains(QStringLiteral("Total price = POA")), c.prices);
        EXPECT_FALSE(text.contains(QStringLiteral("Total price = $")));
        EXPECT_EQ(text.contains(QLatin1Char('$')), c.prices);
        EXPECT_TRUE(text.contains(QStringLiteral("Product")));
    }
    // "Show Discounts" alone shows nothing more.
    inputs.ShowPrices = false;
    inputs.ShowDiscounts = true;
    const OrderTableColumns none = orderFormColumns(inputs, options);
    EXPECT_FALSE(none.prices || none.discounts);
}

TEST_F(OrderDocumentTest, ARefusedPasswordHidesPricesDiscountsAndTheTotal)
{
    inputs.ShowPrices = true;
    inputs.ShowDiscounts = true;
    options.pricesAllowed = false;
    const QString text = formText(inputs);
    EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("1001"), QStringLiteral("NP0410"), QStringLiteral("12"),
                                       QStringLiteral("100"), QStringLiteral("Box")}));
    for (const char *hidden : {"Discount", "Total price", "$", "POA", "N/A", "10.00%"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(hidden))) << hidden;
}

TEST_F(OrderDocumentTest, TheHeaderTheFormBlockAndTheRunningText)
{
    inputs.DeliverTo = QStringLiteral("Yard 4\r\nLog Lane\r\nX");
    inputs.DeliveryInstructions = QStringLiteral("Leave at the gate\r\nCall first on 0400 111 222\r\nthen wait");
    const QString text = formText(inputs);
    const std::pair<QStringList, const char *> rows[] = {
        {{QStringLiteral("Korvo Price List (v1.0.0)")}, "running text"},
        {{QStringLiteral("Page 1"), QStringLiteral("Date: 03-Mar-2005 09:05")}, "page and date"},
        {{QStringLiteral("Price List Prices as at 01-Jan-2005")}, "prices as at"},
        {{QStringLiteral("Date: ") + QLocale().toString(QDate(2005, 3, 3), QLocale::ShortFormat)}, "date"},
        {{QStringLiteral("Timber Trusses Pty Ltd")}, "company"},
        {{QStringLiteral("Sawtown NSW 2000")}, "company address"},
        {{QStringLiteral("Tel: 02 9999 0000 fax: 02 9999 0001 email: orders@trusses.example")}, "company contact"},
        {{QStringLiteral("ABN: 12 345 678 901")}, "ABN"},
        {{QStringLiteral("Customer Order Form")}, "title"},
        {{QStringLiteral("To: Korvo Vuruzezaz")}, "to"},
        {{QStringLiteral("Sydney Office")}, "office"},
        {{QStringLiteral("Tel: 02 8888 0000 fax: 02 8888 0001 email: sydney@korvo.example")}, "office contact"},
        {{QStringLiteral("Invoice to:"), QStringLiteral("Accounts"), QStringLiteral("Deliver to:"), QStringLiteral("Yard 4")}, "line 1"},
        {{QStringLiteral("12 Mill Street"), QStringLiteral("Log Lane")}, "line 2"},
        // A one-character line after the last line break.
        {{QStringLiteral("Sawtown NSW 2000"), QStringLiteral("X")}, "line 3"},
        {{QStringLiteral("Order No:"), QStringLiteral("55"), QStringLiteral("Company:"), QStringLiteral("Timber Trusses")}, "line 5"},
        {{QStringLiteral("Ordered by:"), QStringLiteral("Pat Brown"), QStringLiteral("Phone No:"), QStringLiteral("0400 111 222")}, "line 6"},
        {{QStringLiteral("Signature:")}, "line 7"},
        {{QStringLiteral("Delivery"), QStringLiteral("Leave at the gate")}, "instructions 1"},
        {{QStringLiteral("Instructions:"), QStringLiteral("Call first on 0400 111 222 then wait")}, "instructions 2"},
    };
    for (const auto &[cells, what] : rows)
        EXPECT_TRUE(kortest::hasRow(text, cells)) << what << "\n" << text.toStdString();

    // Without a line break the instructions stand on the first line alone.
    EXPECT_EQ(splitInstructions(QStringLiteral("Leave at the gate")),
              (std::pair<QString, QString>{QStringLiteral("Leave at the gate"), QString()}));
    EXPECT_EQ(addressLines(QStringLiteral("A\r\nB"), 4),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString(), QString()}));
}

TEST_F(OrderDocumentTest, OverLongStoredValuesWrapInTheirCellsUpToFourLinesAndTheFormKeepsItsShape)
{
    // Values stored before the boxes had bounds: each wraps inside its own cell to at most four
    // lines, the fourth cut where its cell ends, and the next row of the form follows straight
    // after them.
    const QString longWords = QStringLiteral("Accounts ") + QStringLiteral("Payable ").repeated(375);  // 3,009 characters
    inputs.InvoiceTo = longWords + QStringLiteral("\r\n12 Mill Street");
    inputs.Company = QString(500, QLatin1Char('C'));
    inputs.OrderedBy = QStringLiteral("Pat ") + QString(3000, QLatin1Char('B'));
    inputs.DeliveryInstructions = QStringLiteral("Gate ").repeated(600) + QStringLiteral("\r\nCall first");
    const QString text = formText(inputs);
    const QStringList lines = kortest::squeezedLines(text);
    const auto lineOf = [&lines](const QString &start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed().startsWith(start))
                return i;
        return -1;
    };
    // The k-th line with text after line i (the layout may leave empty lines between the form's
    // lines).
    const auto after = [&lines](int i, int k) {
        for (; k > 0; --k) {
            do
                ++i;
            while (i < lines.size() && lines[i].isEmpty());
        }
        return lines.value(i);
    };
    const int invoice = lineOf(QStringLiteral("Invoice to:"));
    ASSERT_GE(invoice, 0) << text.toStdString();
    EXPECT_TRUE(lines[invoice].contains(QStringLiteral("Accounts Payable"))) << lines[invoice].toStdString();
    EXPECT_TRUE(lines[invoice].contains(QStringLiteral("Deliver to: Yard 4"))) << lines[invoice].toStdString();
    EXPECT_TRUE(after(invoice, 3).endsWith(QStringLiteral("Payable..."))) << text.toStdString();
    EXPECT_EQ(after(invoice, 4), QStringLiteral("12 Mill Street Log Lane")) << text.toStdString();
    const int orderNo = lineOf(QStringLiteral("Order No:"));
    ASSERT_GE(orderNo, 0);
    EXPECT_TRUE(lines[orderNo].contains(QStringLiteral("Company: CCC"))) << lines[orderNo].toStdString();
    EXPECT_TRUE(after(orderNo, 3).endsWith(QStringLiteral("CCC..."))) << text.toStdString();
    const QString orderedBy = after(orderNo, 4);
    EXPECT_EQ(orderedBy, QStringLiteral("Ordered by: Pat Phone No: 0400 111 222")) << text.toStdString();
    EXPECT_TRUE(after(lineOf(QStringLiteral("Ordered by:")), 3).endsWith(QStringLiteral("BBB..."))) << text.toStdString();
    const int delivery = lineOf(QStringLiteral("Delivery"));
    ASSERT_GE(delivery, 0);
    EXPECT_TRUE(after(delivery, 3).endsWith(QStringLiteral("Gate..."))) << text.toStdString();
    EXPECT_EQ(after(delivery, 4), QStringLiteral("Instructions: Call first"));
    EXPECT_EQ(kortest::pdfPages(dir.file(QStringLiteral("form.pdf"))).size(), 1);
}

// The texts of page 1 drawn at x (within half a twip) with their baselines in [from, to), top
// to bottom, and where each ends.
struct PlacedText {
    QString text;
    double right;
};
std::vector<PlacedText> textsAt(const ReportDocument &doc, double x, double from, double to)
{
    std::vector<std::pair<double, PlacedText>> found;
    for (const auto &op : doc.pages()[0].operations)
        if (const auto *t = std::get_if<ReportDocument::Text>(&op);
            t && std::abs(t->x - x) < 0.5 && t->baseline >= from && t->baseline < to)
            found.push_back({t->baseline, {t->text, t->x + QFontMetricsF(doc.fonts()[size_t(t->font)]).horizontalAdvance(t->text)}});
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<PlacedText> out;
    for (const auto &f : found)
        out.push_back(f.second);
    return out;
}
double baselineOf(const ReportDocument &doc, const QString &text)
{
    for (const auto &op : doc.pages()[0].operations)
        if (const auto *t = std::get_if<ReportDocument::Text>(&op); t && t->text == text)
            return t->baseline;
    return -1;
}

TEST_F(OrderDocumentTest, LongValuesWrapInsideTheirOwnColumn)
{
    // As long as the boxes let them be: a company of 50 characters and a first instruction line
    // of 70 in capitals. Neither fits its underline on one line at 11 points.
    inputs.Company = QStringLiteral("Timber Trusses and Engineered Roof Systems Pty Ltd");
    inputs.DeliveryInstructions =
        QStringLiteral("DELIVER TO THE REAR GATE BESIDE THE BLUE MACHINERY SHED AND RING AHEAD\r\nSecond line");
    ASSERT_EQ(inputs.Company.size(), 50);
    inputs.MarginLeft = 20;
    const double L = 20 * 56;
    const ReportDocument doc = buildOrderForm(inputs, company, lines, options);
    struct Cell {
        const char *label, *nextLabel;
        double valueX, end;
        QString value;
    } cells[] = {
        {"Company:", "Phone No:", 6100, 9100, inputs.Company},
        {"Delivery", "Instructions:", 1380, 9100, splitInstructions(inputs.DeliveryInstructions).first},
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.label);
        const double from = baselineOf(doc, QString::fromLatin1(c.label));
        const double to = baselineOf(doc, QString::fromLatin1(c.nextLabel));
        ASSERT_GT(from, 0);
        ASSERT_GT(to, from);
        const std::vector<PlacedText> parts = textsAt(doc, L + c.valueX, from, to);
        ASSERT_GE(parts.size(), 2u) << "the value wraps";
        QStringList joined;
        for (const PlacedText &p : parts) {
            EXPECT_LE(p.right, L + c.end + 0.5) << p.text.toStdString();
            joined << p.text;
        }
        EXPECT_EQ(joined.join(QLatin1Char(' ')), c.value);
    }
    // Nothing of the values went back under the labels at the left margin.
    for (const auto &op : doc.pages()[0].operations)
        if (const auto *t = std::get_if<ReportDocument::Text>(&op); t && std::abs(t->x - L) < 0.5) {
            EXPECT_FALSE(t->text.contains(QStringLiteral("Systems")) || t->text.contains(QStringLiteral("AHEAD")))
                << t->text.toStdString();
        }
}

TEST_F(OrderDocumentTest, TheHeadingRowIsSetInOneSizeWithEveryWordWhole)
{
    inputs.ShowPrices = true;
    inputs.ShowDiscounts = true;
    options.showIdNumbers = true;
    for (const bool listing : {false, true}) {
        SCOPED_TRACE(listing ? "listing" : "form");
        const ReportDocument doc = listing ? buildOrderListing(lines, options) : buildOrderForm(inputs, company, lines, options);
        QRectF band;
        for (const auto &op : doc.pages()[0].operations)
            if (const auto *f = std::get_if<ReportDocument::Fill>(&op)) {
                band = f->rect;
                break;
            }
        ASSERT_FALSE(band.isEmpty());
        std::set<int> sizes;
        QStringList words;
        double right = 0;
        for (const auto &op : doc.pages()[0].operations)
            if (const auto *t = std::get_if<ReportDocument::Text>(&op); t && band.contains(QPointF(t->x + 1, t->baseline))) {
                const QFont &font = doc.fonts()[size_t(t->font)];
                sizes.insert(font.pixelSize());
                EXPECT_TRUE(font.bold());
                words << t->text.split(QLatin1Char(' '));
                right = std::max(right, t->x + QFontMetricsF(font).horizontalAdvance(t->text));
            }
        // The table's own size: 11 points on the form, 10 in the listing (20 twips a point).
        EXPECT_EQ(sizes, (std::set<int>{listing ? 200 : 220}));
        for (const char *w : {"ID", "Number", "Product", "Code", "Quantity", "Pack", "Packed", "Form", "List", "Price", "Discount"})
            if (listing ? qstrcmp(w, "Pack") != 0 : qstrcmp(w, "Packed") != 0) {
                EXPECT_TRUE(words.contains(QString::fromLatin1(w))) << w << " in " << words.join(QLatin1Char('|')).toStdString();
            }
        // The table kept its width: 160 mm in the listing, the form's 9100 twips on the form.
        const double width = listing ? 160 * kTwipsPerMm : 9100;
        EXPECT_LE(right, band.left() + width + 0.5);
        EXPECT_NEAR(band.width(), width, 0.5);
    }
}

TEST_F(OrderDocumentTest, AddressBlocksAreEvenlySpaced)
{
    company.Address = QStringLiteral("12 Mill Street\r\nSawtown NSW 2000\r\nAustralia");
    const ReportDocument doc = buildOrderForm(inputs, company, lines, options);
    const KorvoOfficeRecord office = kortest::sampleOffice();
    const QStringList officeLines = office.Address.split(QStringLiteral("\r\n"));
    ASSERT_GE(officeLines.size(), 2);
    struct Block {
        QString name;
        QStringList lines;
    } blocks[] = {{company.Name, company.Address.split(QStringLiteral("\r\n"))}, {office.Office, officeLines}};
    // The address's own line spacing: 10 points regular.
    QFont regular(QStringLiteral("Arial"));
    regular.setPixelSize(200);
    regular.setHintingPreference(QFont::PreferNoHinting);
    regular.setStyleStrategy(QFont::PreferOutline);
    const double spacing = QFontMetricsF(regular).lineSpacing();
    for (const Block &b : blocks) {
        SCOPED_TRACE(b.name.toStdString());
        double previous = baselineOf(doc, b.name);
        ASSERT_GT(previous, 0);
        std::vector<double> gaps;
        for (const QString &line : b.lines) {
            const double y = baselineOf(doc, line);
            ASSERT_GT(y, previous) << line.toStdString();
            gaps.push_back(y - previous);
            previous = y;
        }
        // Below the bold name the first line stands a line of its own size lower, give or take
        // the larger name's own depth; each further line one line lower.
        for (size_t i = 1; i < gaps.size(); ++i)
            EXPECT_NEAR(gaps[i], spacing, 0.5) << i;
        EXPECT_NEAR(gaps[0], spacing, spacing * 0.2);
    }
}

TEST_F(OrderDocumentTest, RulesUnderlinesTheTotalAndTheLogoWhereTheyBelong)
{
    inputs.MarginLeft = 20;
    inputs.MarginTop = 12;
    const double L = 20 * 56;
    const ReportDocument doc = buildOrderForm(inputs, company, lines, options);
    EXPECT_EQ(doc.pageCount(), 1);
    int title = 0, office = 0, left = 0, right = 0, wide = 0;
    for (const auto &op : doc.pages()[0].operations) {
        const auto *l = std::get_if<ReportDocument::Line>(&op);
        if (!l || l->line.y1() != l->line.y2())
            continue;
        const double from = l->line.x1() - L, to = l->line.x2() - L;
        // The title rules stand above the office's name, the office rule below its address.
        if (from == 0 && to == 9100 && l->line.y1() < baselineOf(doc, kortest::sampleOffice().Office))
            ++title;
        else if (from == 0 && to == 9100 && l->line.y1() < baselineOf(doc, QStringLiteral("Invoice to: ")))
            ++office;
        else if (from == 1380 && to == 4450)
            ++left;
        else if (from == 6100 && to == 9100)
            ++right;
        else if (from == 1380 && to == 9100)
            ++wide;
    }
    EXPECT_EQ(title, 4);   // two above and two below the title with "Details (Header)"
    EXPECT_EQ(office, 1);
    EXPECT_EQ(left, 7);    // invoice 1-4, order number, ordered by, signature
    EXPECT_EQ(right, 6);   // delivery 1-4, company, phone
    EXPECT_EQ(wide, 2);    // the instructions

    // The total ends at L + 9100.
    bool totalSeen = false;
    for (const auto &op : doc.pages()[0].operations)
        if (const auto *t = std::get_if<ReportDocument::Text>(&op); t && t->text.startsWith(QStringLiteral("Total price"))) {
            const double width = QFontMetricsF(doc.fonts()[size_t(t->font)]).horizontalAdvance(t->text);
            EXPECT_NEAR(t->x + width, L + 9100, 0.5);
            EXPECT_TRUE(doc.fonts()[size_t(t->font)].bold());
            totalSeen = true;
        }
    EXPECT_TRUE(totalSeen);

    // The logo: the brand logo at its own 2250 twips, right edge on the form's right edge, top on
    // the top margin.
    std::vector<QRectF> pictures;
    for (const auto &op : doc.pages()[0].operations)
        if (const auto *p = std::get_if<ReportDocument::Picture>(&op))
            pictures.push_back(p->rect);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0].right(), L + 9100, 0.5);
    EXPECT_NEAR(pictures[0].top(), 12 * 56, 0.5);
    EXPECT_NEAR(pictures[0].width(), 2250, 0.5);

    inputs.CompanyDetails = false;
    int without = 0;
    const ReportDocument plain = buildOrderForm(inputs, company, lines, options);
    for (const auto &op : plain.pages()[0].operations)
        if (const auto *l = std::get_if<ReportDocument::Line>(&op);
            l && l->line.x2() - L == 9100 && l->line.y1() < baselineOf(plain, kortest::sampleOffice().Office))
            ++without;
    EXPECT_EQ(without, 2);
}

// The table of lines as a reader sees it: a figure wider than its column as the format gives it
// widens the column (the others give up room they do not need) and is drawn at the table's size,
// not smaller; every figure and code stands clear of its cell's rules; and the running text, the
// logo, the title and office rules, the underlines, the table and the total all end at one right
// edge.
TEST_F(OrderDocumentTest, AWideFigureWidensItsColumnAndTheFormEndsAtOneRightEdge)
{
    inputs.ShowPrices = true;
    inputs.ShowDiscounts = true;
    inputs.CompanyDetails = true;
    const QString wide = QStringLiteral("$9,876,543.12");
    lines.push_back(kortest::pricedLine(QStringLiteral("TB9999"), QStringLiteral("8"), QStringLiteral("1234567.89"),
                                        QStringLiteral("9876543.12"), QStringLiteral("1009")));
    for (const int margin : {10, 20, 45}) {
        SCOPED_TRACE(margin);
        inputs.MarginLeft = margin;
        const double L = margin * 56;
        // The form is 9100 twips wide where the margins leave room for it, else as wide as they do.
        const double R = std::min(L + 9100, 11906 - L);
        const ReportDocument doc = buildOrderForm(inputs, company, lines, options);
        const QString pdf = dir.file(QStringLiteral("form%1.pdf").arg(margin));
        ASSERT_TRUE(doc.writePdf(pdf));

        // The table's column rules (vertical lines) and its rows' texts.
        std::vector<double> columnRules;
        double tableTop = 1e9, tableBottom = 0;
        for (const auto &op : doc.pages()[0].operations)
            if (const auto *l = std::get_if<ReportDocument::Line>(&op); l && l->line.x1() == l->line.x2()) {
                columnRules.push_back(l->line.x1());
                tableTop = std::min(tableTop, std::min(l->line.y1(), l->line.y2()));
                tableBottom = std::max(tableBottom, std::max(l->line.y1(), l->line.y2()));
            }
        std::sort(columnRules.begin(), columnRules.end());
        ASSERT_EQ(columnRules.size(), 9u);  // eight columns
        EXPECT_NEAR(columnRules.front(), L, 0.5);
        EXPECT_NEAR(columnRules.back(), R, 0.5);

        // As a reader sees it: the wide figure at the size of the codes beside it, inside its cell
        // with room to spare; every word of the rows clear of its cell's rules.
        const std::vector<kortest::PdfWord> words = kortest::pdfWords(pdf);
        ASSERT_FALSE(words.empty()) << "pdftotext -bbox read nothing";
        const auto find = [&](const QString &text) -> const kortest::PdfWord * {
            for (const kortest::PdfWord &w : words)
                if (w.text == text)
                    return &w;
            return nullptr;
        };
        const kortest::PdfWord *figure = find(wide), *code = find(QStringLiteral("TB9999"));
        ASSERT_TRUE(figure && code);
        // Margins that leave the table narrower than its format leave it no room to spare.
        if (R - L >= 9100) {
            EXPECT_NEAR(figure->box.height(), code->box.height(), 1) << "the figure is set smaller";
        }
        for (const kortest::PdfWord &w : words) {
            if (w.box.top() < tableTop || w.box.bottom() > tableBottom)
                continue;
            const auto after = std::upper_bound(columnRules.begin(), columnRules.end(), w.box.center().x());
            ASSERT_TRUE(after != columnRules.begin() && after != columnRules.end()) << w.text.toStdString();
            EXPECT_GE(w.box.left() - *(after - 1), 60) << w.text.toStdString() << " touches its cell's left rule";
            EXPECT_GE(*after - w.box.right(), 60) << w.text.toStdString() << " touches its cell's right rule";
        }

        // One right edge.
        std::vector<std::pair<std::string, double>> rights;
        for (const auto &op : doc.pages()[0].operations) {
            if (const auto *l = std::get_if<ReportDocument::Line>(&op); l && l->line.y1() == l->line.y2())
                rights.push_back({"a rule at " + std::to_string(int(l->line.y1())), std::max(l->line.x1(), l->line.x2())});
            else if (const auto *p = std::get_if<ReportDocument::Picture>(&op))
                rights.push_back({"the logo", p->rect.right()});
            else if (const auto *t = std::get_if<ReportDocument::Text>(&op);
                     t && (t->text.startsWith(QStringLiteral("Date: 03-Mar-2005")) ||
                           t->text.startsWith(QStringLiteral("Price List Prices as at")) ||
                           t->text.startsWith(QStringLiteral("Total price"))))
                rights.push_back({t->text.toStdString(),
                                  t->x + QFontMetricsF(doc.fonts()[size_t(t->font)]).horizontalAdvance(t->text)});
        }
        int atTheEdge = 0;
        for (const auto &[what, right] : rights) {
            EXPECT_LE(right, R + 0.5) << what;
            // Only the underlines of the left column end before the edge.
            if (std::abs(right - R) < 0.5)
                ++atTheEdge;
            else
                EXPECT_NEAR(right, std::min(L + 4450, R), 0.5) << what;
        }
        // The running text's two right lines, the logo, four title rules, the office rule, six
        // right and two wide underlines, the table's top and row rules, the total.
        EXPECT_GE(atTheEdge, 2 + 1 + 4 + 1 + 6 + 2 + 1 + 1);
    }
}

TEST_F(OrderDocumentTest, TheLogoRules)
{
    ASSERT_FALSE(brandLogo().isNull());
    const QSizeF brand = orderFormLogoSize(brandLogo());
    EXPECT_NEAR(brand.width(), 2250, 1);

    // A wide picture at 300 dpi: 10 inches, drawn 2250 wide, the height in proportion.
    QImage wide(3000, 600, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    wide.setDotsPerMeterX(11811);
    wide.setDotsPerMeterY(11811);
    const QString widePath = dir.file(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(widePath));
    EXPECT_EQ(orderFormLogoSize(QImage(widePath)), QSizeF(2250, 450));
    // A small one at its own size.
    QImage small(96, 48, QImage::Format_RGB32);
    small.setDotsPerMeterX(3780);
    small.setDotsPerMeterY(3780);
    EXPECT_EQ(orderFormLogoSize(small), QSizeF(1440, 720));

    company.Logo = widePath;
    inputs.CompanyDetails = true;
    inputs.CompanyLogo = true;
    EXPECT_EQ(orderFormLogo(inputs, company).size(), QSize(3000, 600));
    inputs.CompanyLogo = false;
    EXPECT_EQ(orderFormLogo(inputs, company).size(), brandLogo().size());
    inputs.CompanyLogo = true;
    company.Logo = dir.file(QStringLiteral("missing.png"));
    EXPECT_EQ(orderFormLogo(inputs, company).size(), brandLogo().size());
}

TEST_F(OrderDocumentTest, ALongOrderRunsOverPagesWithTheHeadingOnEach)
{
    lines.clear();
    for (int i = 0; i < 300; ++i)
        lines.push_back(kortest::pricedLine(QStringLiteral("CODE%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("2"),
                                            QStringLiteral("1.5"), QStringLiteral("3"), QString::number(5000 + i)));
    const QString pdf = dir.file(QStringLiteral("long.pdf"));
    ASSERT_TRUE(buildOrderForm(inputs, company, lines, options).writePdf(pdf));
    const QStringList pages = kortest::pdfPages(pdf);
    ASSERT_GE(pages.size(), 5);
    int next = 0;
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Product"))) << "page " << p + 1;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Quantity"))) << "page " << p + 1;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1").arg(p + 1)));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Korvo Price List (v1.0.0)")));
        for (const QString &line : kortest::squeezedLines(pages[p]))
            if (line.contains(QStringLiteral("CODE%1 ").arg(next, 3, 10, QLatin1Char('0'))))
                ++next;
    }
    EXPECT_EQ(next, 300);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Total price = $11.40")));
}

TEST_F(OrderDocumentTest, DiscountCellsRoundToTheHundredthShownAndNeverReadMinusZero)
{
    // 30NS315 at 107.85 list: the line keeps 10785 cents and 6 of it total 64710, while
    // 107.85 x 6 is 647.0999999999999 as a double.
    const QString list30 = centsDecimalText(wholeCents(107.85));
    const QString total30 = centsDecimalText(wholeCents(107.85) * 6);
    ASSERT_EQ(total30, QStringLiteral("647.1"));
    struct Case {
        QString qty, list, total, discount;
    } cases[] = {
        {QStringLiteral("6"), list30, total30, QStringLiteral("0.00%")},
        {QStringLiteral("12"), QStringLiteral("0.5"), QStringLiteral("5.4"), QStringLiteral("10.00%")},
        {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("6.6"), QStringLiteral("-10.00%")},
        // A mark-up below half a hundredth of a percent rounds to nothing, not to "-0.00%".
        {QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("1000.04"), QStringLiteral("0.00%")},
    };
    OrderTableColumns columns;
    columns.prices = columns.discounts = true;
    const QLocale au(QLocale::English, QLocale::Australia);
    for (const Case &c : cases) {
        const OrderOutputLine line = kortest::pricedLine(QStringLiteral("30NS315"), c.qty, c.list, c.total);
        EXPECT_EQ(orderTableCells(line, columns, au).value(5), c.discount) << c.list.toStdString();
    }
    lines = {kortest::pricedLine(QStringLiteral("30NS315"), QStringLiteral("6"), list30, total30)};
    options.orderTotalCents = 64710;
    const QString listing = listingText();
    EXPECT_TRUE(kortest::hasRow(listing, {QStringLiteral("$647.10"), QStringLiteral("0.00%"), QStringLiteral("$647.10")}))
        << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("-0.00%")));
    inputs.ShowDiscounts = true;
    EXPECT_FALSE(formText(inputs).contains(QStringLiteral("-0.00%")));
}

TEST_F(OrderDocumentTest, TheTotalSaysWhatTheOrderWindowSays)
{
    options.locale = QLocale(QLocale::English, QLocale::Australia);
    options.orderTotalCents = 30000001;
    const std::vector<OrderOutputLine> priced{kortest::pricedLine(QStringLiteral("BEAM"), QStringLiteral("1"),
                                                                  QStringLiteral("300000.01"), QStringLiteral("300000.01"))};
    EXPECT_EQ(orderDocumentTotalText(priced, options), QStringLiteral("Total price = $300,000.01"));
    // A line priced on application: the order window reads "Total Price = POA", and so do the
    // documents, whatever the other lines add up to.
    EXPECT_EQ(orderDocumentTotalText(lines, options), QStringLiteral("Total price = POA"));
}

TEST_F(OrderDocumentTest, TheListing)
{
    struct Case {
        bool id, prices;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " prices " << c.prices);
        options.showIdNumbers = c.id;
        options.pricesAllowed = c.prices;
        const QString text = listingText();
        QStringList poa{QStringLiteral("JH-SPEC"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("Each")};
        if (c.id)
            poa.prepend(QStringLiteral("1006"));
        if (c.prices)
            poa << QStringLiteral("POA") << QStringLiteral("N/A") << QStringLiteral("POA");
        EXPECT_TRUE(kortest::hasRow(text, poa)) << text.toStdString();
        EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("Korvo Price List (v1.0.0)")}));
        EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("Date: 03-Mar-2005 09:05")}));
        EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("Price List Prices as at 01-Jan-2005")}));
        EXPECT_TRUE(kortest::hasRow(text, {QStringLiteral("Order Created")}));
        EXPECT_TRUE(text.contains(QStringLiteral("Packed")));
        EXPECT_FALSE(text.contains(QStringLiteral("Pack Quantity")));
        EXPECT_EQ(text.contains(QStringLiteral("Total price = POA")), c.prices);
        EXPECT_FALSE(text.contains(QStringLiteral("Total price = $")));
        EXPECT_EQ(text.contains(QStringLiteral("Discount")), c.prices);
        EXPECT_EQ(text.contains(QStringLiteral("ID Number")), c.id);
    }
    options.showIdNumbers = false;
    options.pricesAllowed = true;
    const OrderTableLayout layout = orderTableLayout(orderListingColumns(options), true);
    EXPECT_EQ(layout.heading, QStringLiteral("Product Code|Quantity|Packed Number|Packed Form|List Price|Discount|Price"));
    EXPECT_EQ(layout.format, QStringLiteral("<+30mm|^+20mm|>+20mm|<+20mm|>+25mm|>+20mm|>+25mm"));
}

}  // namespace

namespace {

// The order form's first page as a picture (README's docs/order-form.png), kept only when
// KOR_SCREENSHOT_DIR names a folder.
TEST_F(OrderDocumentTest, APictureOfTheFirstPage)
{
    inputs.DeliveryInstructions = QStringLiteral("Deliver to the rear gate\r\nCall Pat on arrival");
    lines.push_back(kortest::pricedLine(QStringLiteral("SSNP0410"), QStringLiteral("4"), QStringLiteral("1.5"),
                                        QStringLiteral("5.4"), QStringLiteral("1003")));
    lines.push_back(kortest::pricedLine(QStringLiteral("JH45140"), QStringLiteral("20"), QStringLiteral("2.5"),
                                        QStringLiteral("45"), QStringLiteral("1005")));
    options.orderTotalCents = 6180;
    const QImage page = buildOrderForm(inputs, company, lines, options).pageImage(0, 60);
    EXPECT_EQ(page.size(), QSize(496, 702));
    const QByteArray folder = qgetenv("KOR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(page.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("order-form.png"))));
    }
}

}  // namespace
