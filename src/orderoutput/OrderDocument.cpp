#include "orderoutput/OrderDocument.h"

#include "data/Clock.h"
#include "data/Database.h"
#include "data/NumericValue.h"
#include "orders/Order.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#ifndef KORLIST_VERSION_MAJOR
#define KORLIST_VERSION_MAJOR 1
#define KORLIST_VERSION_MINOR 0
#define KORLIST_VERSION_PATCH 0
#endif

namespace kor {

namespace {

const QString kPoa = QStringLiteral("POA");
const QString kFont = QStringLiteral("Arial");

// x positions of the order form, twips from the left margin.
constexpr double kRuleRight = 9100;  // the form's right edge, where margins leave room for it
constexpr double kLogoGap = 50;      // between the logo and a title rule that stops short of it
// Room between a table cell's edges and its text on the form, so figures and codes stand clear
// of the rules; the eight columns of the widest layout still fit their headings and figures of
// millions at 11 points within the form's 9100 twips.
constexpr double kFormCellPadding = 70;
constexpr double kLeftValue = 1380;
constexpr double kLeftValueEnd = 4450;
constexpr double kRightLabel = 4850;
constexpr double kRightValue = 6100;
constexpr double kUnderlineBelow = 250;
constexpr double kMarginTwipsPerMm = 56;  // the order form's own millimetre
// No value cell of the form shows more characters than this, whatever the font, nor more lines.
constexpr qsizetype kCellCharacters = 400;
constexpr int kFormValueLines = 4;

QDateTime nowOr(const QDateTime &when) { return when.isValid() ? when : Clock::now(); }

QString dateTimeText(const QDateTime &when, const QLocale &locale)
{
    return locale.toString(when, QStringLiteral("dd-MMM-yyyy hh:mm"));
}

const QRegularExpression &lineBreak()
{
    static const QRegularExpression re(QStringLiteral("\r\n|\r|\n"));
    return re;
}

}  // namespace

std::vector<OrderOutputLine> collectOrderLines(const Order &order)
{
    std::vector<OrderOutputLine> out;
    out.reserve(size_t(order.lineCount()));
    for (const OrderLine &l : order.lines())
        out.push_back({l.idNumber, l.productCode, l.packedNumber, l.packedForm, QString::number(l.quantity), l.poa(),
                       l.priceIn(0), l.totalCents});
    return out;
}

QString korlistVersion()
{
    return QStringLiteral("%1.%2.%3").arg(KORLIST_VERSION_MAJOR).arg(KORLIST_VERSION_MINOR).arg(KORLIST_VERSION_PATCH);
}

// ---- The table of lines ------------------------------------------------------------------------

OrderTableColumns orderFormColumns(const OrderDetailsInputs &inputs, const OrderDocumentOptions &options)
{
    OrderTableColumns c;
    c.idNumbers = options.showIdNumbers;
    c.prices = inputs.ShowPrices && options.pricesAllowed;
    c.discounts = c.prices && inputs.ShowDiscounts;
    return c;
}

OrderTableColumns orderListingColumns(const OrderDocumentOptions &options)
{
    OrderTableColumns c;
    c.idNumbers = options.showIdNumbers;
    c.prices = options.pricesAllowed;
    c.discounts = c.prices;
    return c;
}

OrderTableLayout orderTableLayout(const OrderTableColumns &c, bool listing)
{
    const QString pack = listing ? QStringLiteral("Packed Number|Packed Form") : QStringLiteral("Pack Quantity|Pack Form");
    const QString lead = c.idNumbers ? QStringLiteral("ID Number|Product Code|Quantity|")
                                     : QStringLiteral("Product Code|Quantity|");
    QString heading = lead + pack;
    if (c.discounts)
        heading += QStringLiteral("|List Price|Discount");
    if (c.prices)
        heading += QStringLiteral("|Price");
    // The widths of each layout, as the printed form has always had them.
    QString format;
    if (c.idNumbers) {
        if (c.discounts)
            format = QStringLiteral(">+20mm|<+25mm|^+15mm|>+15mm|<+20mm|>+25mm|>+15mm|>+25mm");
        else if (c.prices)
            format = QStringLiteral(">+25mm|<+35mm|^+25mm|>+25mm|<+25mm|>+25mm");
        else
            format = QStringLiteral(">+25mm|<+45mm|^+25mm|>+25mm|<+40mm");
    } else {
        if (c.discounts)
            format = QStringLiteral("<+30mm|^+20mm|>+20mm|<+20mm|>+25mm|>+20mm|>+25mm");
        else if (c.prices)
            format = QStringLiteral("<+47mm|^+28mm|>+28mm|<+32mm|>+25mm");
        else
            format = QStringLiteral("<+52mm|^+33mm|>+33mm|<+42mm");
    }
    return {heading, format};
}

QStringList orderTableCells(const OrderOutputLine &line, const OrderTableColumns &c, const QLocale &locale)
{
    QStringList cells;
    if (c.idNumbers)
        cells << line.IDNumber;
    cells << line.ProductCode << line.NoReqd << line.PackedNumber << line.PackedForm;
    const bool poa = line.poa();
    if (c.discounts) {
        if (poa) {
            cells << kPoa << QStringLiteral("N/A");
        } else {
            const qint64 quantity = qint64(std::nearbyint(numericValue(line.NoReqd)));
            const qint64 listAmount = timesCents(line.listPriceCents, quantity);
            cells << centsCurrencyText(listAmount, locale);
            if (listAmount == 0) {
                cells << QStringLiteral("N/A");
            } else {
                // Rounded to the hundredth shown first: a discount of nothing computed in binary
                // would otherwise be able to read "-0.00%". Adding 0.0 turns a negative zero into
                // zero.
                const double discount =
                    std::round((100.0 - double(line.totalCents) * 100.0 / double(listAmount)) * 100.0) / 100.0 + 0.0;
                QLocale plain = locale;
                plain.setNumberOptions(QLocale::OmitGroupSeparator);
                cells << plain.toString(discount, 'f', 2) + QLatin1Char('%');
            }
        }
    }
    if (c.prices)
        cells << (poa ? kPoa : centsCurrencyText(line.totalCents, locale));
    return cells;
}

QString orderDocumentTotalText(const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options)
{
    const bool anyPoa = std::any_of(lines.begin(), lines.end(), [](const OrderOutputLine &l) { return l.poa(); });
    return QStringLiteral("Total price = ") +
           (anyPoa ? kPoa : centsCurrencyText(options.orderTotalCents, options.locale));
}

// The table of lines, laid out as a whole: each column is as wide as its widest figure or code
// needs (the others giving up what they can spare), so no figure is set smaller while the table
// has room; `width` twips wide when above 0, else as wide as its format; `padding` twips inside
// the cells' edges when above 0, else the page's own.
static void addLineTable(ReportPage &page, const std::vector<OrderOutputLine> &lines, const OrderTableColumns &columns,
                         bool listing, const QLocale &locale, double width = 0, double padding = 0)
{
    const OrderTableLayout layout = orderTableLayout(columns, listing);
    const QStringList heading = layout.heading.split(QLatin1Char('|'));
    std::vector<QStringList> rows;
    rows.reserve(lines.size());
    for (const OrderOutputLine &line : lines)
        rows.push_back(orderTableCells(line, columns, locale));
    if (padding > 0)
        page.setTableCellPadding(padding);
    page.addTableRows(layout.format, heading, rows, width);
    page.endTable();
}

// ---- The form's pieces -------------------------------------------------------------------------

QStringList addressLines(const QString &text, int count)
{
    const QStringList pieces = text.split(lineBreak());
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << pieces.value(i);
    return out;
}

std::pair<QString, QString> splitInstructions(const QString &text)
{
    const QRegularExpressionMatch m = lineBreak().match(text);
    if (!m.hasMatch())
        return {text, QString()};
    QString rest = text.mid(m.capturedEnd());
    rest.replace(lineBreak(), QStringLiteral(" "));
    return {text.left(m.capturedStart()), rest};
}

QImage brandLogo() { return QImage(QStringLiteral(":/korlist/brandlogo.png")); }

QImage orderFormLogo(const OrderDetailsInputs &inputs, const CompanyRecord &company)
{
    // The price list is never read as a picture: closing it again would drop the program's locks.
    if (inputs.CompanyLogo && !company.Logo.isEmpty() && !isPriceListFile(company.Logo)) {
        const QImage own(company.Logo);
        if (!own.isNull())
            return own;
    }
    return brandLogo();
}

QSizeF orderFormLogoSize(const QImage &logo)
{
    if (logo.isNull())
        return {};
    const double dpiX = logo.dotsPerMeterX() > 0 ? logo.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = logo.dotsPerMeterY() > 0 ? logo.dotsPerMeterY() * 0.0254 : 96.0;
    double w = std::round(logo.width() * kTwipsPerInch / dpiX);
    double h = std::round(logo.height() * kTwipsPerInch / dpiY);
    if (w > kLogoMaxWidth) {
        h = std::round(h * kLogoMaxWidth / w);
        w = kLogoMaxWidth;
    }
    return {w, h};
}

QString orderFormRunningText(const OrderDocumentOptions &options)
{
    return QStringLiteral("Korvo Price List (v") + options.version + QStringLiteral(")\n|Page %d|Date: ") +
           dateTimeText(nowOr(options.now), options.locale) + QStringLiteral("\nPrice List Prices as at ") +
           options.pricesAsAt;
}

QString formValue(ReportPage &page, const QString &value, double width)
{
    QString text = value.left(kCellCharacters + 1);
    text.replace(lineBreak(), QStringLiteral(" "));
    if (text.size() <= kCellCharacters && page.textWidth(text) <= width)
        return text;
    const QString cut = QStringLiteral("...");
    // The longest start of the value that fits together with the mark.
    qsizetype fits = 0, tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (page.textWidth(text.left(middle) + cut) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return text.left(fits).trimmed() + cut;
}

QStringList formValueLines(ReportPage &page, const QString &value, double width, int maxLines)
{
    QString text = value.left(kCellCharacters + 1);
    text.replace(lineBreak(), QStringLiteral(" "));
    QStringList lines = page.wrapText(text.trimmed(), width);
    const bool cut = text.size() > kCellCharacters || lines.size() > maxLines;
    if (lines.size() > maxLines)
        lines.resize(maxLines);
    if (cut && !lines.isEmpty())
        lines.last() = formValue(page, lines.last() + QStringLiteral("..."), width);
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

namespace {

// One label and its value in a row of the form block: the label at labelX (on the row's first
// line), the value from valueX to underlineTo, each of its lines underlined.
struct FormCell {
    double labelX;
    QString label;
    double valueX;
    QString value;
    double underlineTo;
};

// A row of the form block, its cells side by side. Each value stays inside its own column: it
// wraps there, and the row is as deep as its deepest value; a value takes at most
// kFormValueLines lines (more is cut and ends in "..."), so whatever the inputs hold (also values
// stored before the boxes were bounded) the form keeps its shape. The row's last line is left
// open, as a text is.
void formRow(ReportPage &page, double left, const std::vector<FormCell> &cells)
{
    const double rightEdge = page.pageWidth() - page.marginRight();
    auto endOf = [&](const FormCell &cell) { return std::min(left + cell.underlineTo, rightEdge); };
    std::vector<QStringList> values;
    int depth = 1;
    page.setFontBold(false);
    for (const FormCell &cell : cells) {
        // Nothing passes the right margin, wherever the margins put the column's end.
        values.push_back(formValueLines(page, cell.value, endOf(cell) - (left + cell.valueX), kFormValueLines));
        depth = std::max(depth, int(values.back().size()));
    }
    for (int line = 0; line < depth; ++line) {
        if (line > 0)
            page.paragraph();
        const double y = page.currentY();
        for (size_t c = 0; c < cells.size(); ++c) {
            const FormCell &cell = cells[c];
            if (line == 0) {
                page.setFontBold(true);
                page.setCurrentX(left + cell.labelX);
                page.text(cell.label);
                page.setFontBold(false);
            }
            if (line >= values[c].size())
                continue;
            page.setCurrentX(left + cell.valueX);
            page.text(values[c][line]);
            page.drawLine(left + cell.valueX, y + kUnderlineBelow, endOf(cell), y + kUnderlineBelow);
        }
    }
}

void formBlock(ReportPage &page, const OrderDetailsInputs &inputs)
{
    const double L = page.marginLeft();
    page.setFont(kFont, 11, false);
    const QStringList invoice = addressLines(inputs.InvoiceTo, 4);
    const QStringList delivery = addressLines(inputs.DeliverTo, 4);
    for (int i = 0; i < 4; ++i) {
        formRow(page, L,
                {{0, i == 0 ? QStringLiteral("Invoice to: ") : QString(), kLeftValue, invoice[i], kLeftValueEnd},
                 {kRightLabel, i == 0 ? QStringLiteral("Deliver to: ") : QString(), kRightValue, delivery[i],
                  kRuleRight}});
        page.paragraph();
    }
    page.paragraph();
    formRow(page, L,
            {{0, QStringLiteral("Order No:"), kLeftValue, inputs.OrderNo, kLeftValueEnd},
             {kRightLabel, QStringLiteral("Company:"), kRightValue, inputs.Company, kRuleRight}});
    page.paragraph();
    formRow(page, L,
            {{0, QStringLiteral("Ordered by:"), kLeftValue, inputs.OrderedBy, kLeftValueEnd},
             {kRightLabel, QStringLiteral("Phone No:"), kRightValue, inputs.Telephone, kRuleRight}});
    page.paragraph();
    page.paragraph();
    formRow(page, L, {{0, QStringLiteral("Signature:"), kLeftValue, QString(), kLeftValueEnd}});
    page.paragraph();
    page.paragraph();
    const auto [first, rest] = splitInstructions(inputs.DeliveryInstructions);
    formRow(page, L, {{0, QStringLiteral("Delivery"), kLeftValue, first, kRuleRight}});
    page.paragraph();
    formRow(page, L, {{0, QStringLiteral("Instructions:"), kLeftValue, rest, kRuleRight}});
    page.paragraph();
    page.paragraph();
}

}  // namespace

namespace {

// Lays the order form out on `page`, from StartDoc to the order's total.
void layOrderForm(ReportPage &page, const OrderDetailsInputs &inputs, const CompanyRecord &company,
                  const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options)
{
    const QDateTime now = nowOr(options.now);
    const QLocale &locale = options.locale;
    page.setTitle(QStringLiteral("Customer Order Form"));
    OrderDocumentOptions timed = options;
    timed.now = now;
    page.setRunningText(orderFormRunningText(timed));
    const double top = inputs.MarginTop * kMarginTwipsPerMm;
    const double side = inputs.MarginLeft * kMarginTwipsPerMm;
    // One right edge for the whole form: the running text, the logo, the rules, the underlines,
    // the table and the total end where the form's width ends, or at the right margin when the
    // margins leave less room than that.
    const double right = std::min(side + kRuleRight, page.pageWidth() - side);
    page.setMargins(side, page.pageWidth() - right, top, top);
    page.StartDoc();
    const double L = page.marginLeft();
    const double R = right;

    page.setFont(kFont, 10, false);
    page.paragraph(QStringLiteral("Date: ") + locale.toString(now.date(), QLocale::ShortFormat));

    // The user's company.
    page.setFont(kFont, 12, true);
    page.text(company.Name + QLatin1Char('\n'));
    page.setFont(kFont, 10, false);
    page.text(company.Address + QStringLiteral("\n\n"));
    page.text(QStringLiteral("Tel: ") + company.Telephone + QStringLiteral("  fax: ") + company.Fax +
              QStringLiteral(" email: ") + company.Email + QLatin1Char('\n'));
    page.text(QStringLiteral("ABN: ") + company.ABN + QStringLiteral("\n\n"));

    // The logo, top right.
    const QImage logo = orderFormLogo(inputs, company);
    const QSizeF logoSize = orderFormLogoSize(logo);
    const QRectF logoRect(R - logoSize.width(), page.marginTop(), logoSize.width(), logoSize.height());
    page.drawPicture(logo, logoRect.left(), logoRect.top(), logoRect.width(), logoRect.height());

    page.setFont(kFont, 14, true);
    page.text(QStringLiteral("Customer Order Form\n"));
    const double y = page.currentY();
    // The title rules run to the right edge, or stop short of a logo that reaches down to them.
    auto titleRule = [&](double at) {
        const bool underLogo = !logo.isNull() && at <= logoRect.bottom() + kLogoGap;
        page.drawLine(L, at, underLogo ? logoRect.left() - kLogoGap : R, at);
    };
    if (inputs.CompanyDetails) {
        titleRule(y - 400);
        titleRule(y - 420);
    }
    titleRule(y + 150);
    titleRule(y + 170);

    // The office the order goes to.
    page.setFont(kFont, 12, true);
    page.text(QStringLiteral("\nTo: Korvo Vuruzezaz\n"));
    if (inputs.officeTableHasRows && inputs.office) {
        const KorvoOfficeRecord &office = *inputs.office;
        page.text(office.Office + QLatin1Char('\n'));
        page.setFont(kFont, 10, false);
        page.text(office.Address + QStringLiteral("\n\n"));
        page.text(QStringLiteral("Tel: ") + office.Telephone + QStringLiteral("  fax: ") + office.Fax +
                  QStringLiteral("  email: ") + office.Email + QStringLiteral("\n\n"));
    }
    page.drawLine(L, page.currentY() - 100, R, page.currentY() - 100);

    formBlock(page, inputs);

    const OrderTableColumns columns = orderFormColumns(inputs, options);
    addLineTable(page, lines, columns, false, locale, R - L, kFormCellPadding);

    if (columns.prices) {
        page.setFont(kFont, 8, true);
        page.text(QStringLiteral("\n "));
        page.setFont(kFont, 12, true);
        const QString total = orderDocumentTotalText(lines, options);
        page.setCurrentX(R - page.textWidth(total));
        page.text(total);
    }
}

}  // namespace

ReportDocument buildOrderForm(const OrderDetailsInputs &inputs, const CompanyRecord &company,
                              const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options)
{
    ReportPage page;
    layOrderForm(page, inputs, company, lines, options);
    return page.EndDoc();
}

bool writeOrderForm(ReportPageSink &sink, const OrderDetailsInputs &inputs, const CompanyRecord &company,
                    const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options)
{
    ReportPage page(&sink);
    layOrderForm(page, inputs, company, lines, options);
    page.EndDoc();
    return !page.stopped();
}

ReportDocument buildOrderListing(const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options)
{
    const QDateTime now = nowOr(options.now);
    const QLocale &locale = options.locale;
    ReportPage page;
    page.setTitle(QStringLiteral("Order Created"));
    page.setPaperA4();
    page.setMargins(850, 567, "1cm", "1.5cm");
    page.StartDoc();
    page.setFont(kFont, 8, false);
    page.paragraph(QStringLiteral("Korvo Price List (v") + options.version + QLatin1Char(')'));
    page.paragraph(QStringLiteral("Date: ") + dateTimeText(now, locale) + QStringLiteral("\nPrice List Prices as at ") +
                   options.pricesAsAt);
    page.setFont(kFont, 12, true);
    page.paragraph();
    page.paragraph(QStringLiteral("Order Created"));
    page.paragraph();
    page.setFont(kFont, 10, false);
    const OrderTableColumns columns = orderListingColumns(options);
    addLineTable(page, lines, columns, true, locale);
    page.setFont(kFont, 10, false);
    page.paragraph();
    if (columns.prices)
        page.paragraph(orderDocumentTotalText(lines, options));
    return page.EndDoc();
}

}  // namespace kor
