/*
 * Builds PDF documents from HTML: a product guide and a help book from template files, a trade
 * price list and an office contact sheet from the database. Each public writer first reads its
 * template or opens the database, then builds or fills in an HTML string. It loads that string
 * into a QTextDocument set up by prepare, and by addPictures when pictures are shown, before
 * setHtml, because the default style sheet only applies to HTML set after it. renderPdf then cuts
 * the document into A4 pages. Failures return false with a message in *error.
 */
#include "AssetDocuments.h"

#include "AssetPictures.h"
#include "data/Database.h"
#include "data/Sqlite.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <cmath>

namespace korassets {

namespace {

// A fixed locale, so currency and month names come out the same on every machine, whatever its own
// locale.
const QLocale kLocale(QLocale::English, QLocale::Australia);
constexpr const char *kRed = "#d10000";

QString esc(const QString &text) { return text.toHtmlEscaped(); }

// For example 1234.5 gives "$1,234.50"; the symbol and two decimals are always forced.
QString money(double v) { return kLocale.toCurrencyString(v, QStringLiteral("$"), 2); }

// "2016-02-01 00:00:00" as "1 February 2016".
QString longDate(const QString &stored)
{
    // The stored format is tried first, then ISO; if neither parses, the text is returned
    // unchanged, so an empty value stays empty.
    QDateTime dt = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(stored, Qt::ISODate);
    return dt.isValid() ? kLocale.toString(dt.date(), QStringLiteral("d MMMM yyyy")) : stored;
}

// Reads the whole file as UTF-8; on failure only *error is set and *text is left as it was.
bool readFile(const QString &path, QString *text, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    *text = QString::fromUtf8(f.readAll());
    return true;
}

// A missing file is reported with its own message before any open is tried; open failures arrive
// as DbError and become "path: message".
bool openDatabase(kor::db::Connection &conn, const QString &path, QString *error)
{
    if (!QFile::exists(path)) {
        *error = QStringLiteral("no database at %1").arg(path);
        return false;
    }
    try {
        // Read-write so that closing cleans up the journal files; nothing is written.
        conn.open(path, kor::databasePassword(), kor::db::OpenMode::ReadWrite);
        return true;
    } catch (const kor::db::DbError &e) {
        *error = QStringLiteral("%1: %2").arg(path, e.message());
        return false;
    }
}

// Default style sheet for every document; the lead, note, code and key classes are what the
// generated and template HTML refer to, and the heading red matches kRed.
const char *kStyle = R"(
  body { font-family: 'DejaVu Sans', sans-serif; font-size: 9.5pt; color: #222222; }
  h1 { font-size: 20pt; color: #d10000; margin-top: 0px; margin-bottom: 6px; }
  h2 { font-size: 13.5pt; color: #d10000; margin-top: 14px; margin-bottom: 4px; }
  h3 { font-size: 10.5pt; color: #333333; margin-top: 10px; margin-bottom: 3px; }
  p { margin-top: 3px; margin-bottom: 5px; }
  li { margin-bottom: 2px; }
  td, th { font-size: 8.8pt; padding: 2px 4px; }
  th { background-color: #3a3d40; color: #ffffff; text-align: left; }
  .lead { font-size: 11pt; color: #444444; }
  .note { font-size: 8.5pt; color: #555555; }
  .code { font-family: 'DejaVu Sans Mono', monospace; }
  .key { font-family: 'DejaVu Sans Mono', monospace; font-weight: bold; }
)";

// Lays the document out on A4 pages and writes it with a running head (logo and title) and a
// foot (document name and page number).
bool renderPdf(QTextDocument &doc, const QString &outPdf, const QString &title, const QString &footer, QString *error)
{
    QPdfWriter writer(outPdf);
    // At 96 dpi one writer unit is one screen pixel, so mmPx = 96 / 25.4 ≈ 3.78 units per
    // millimetre, and an A4 page is about 794 units wide.
    writer.setResolution(96);
    // Zero paper margins put (0,0) at the corner of the sheet; the body margins are applied by
    // hand below, so the head and foot can be drawn outside the body.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Korvo Timber Connectors"));

    const QRectF page(0, 0, writer.width(), writer.height());
    const double mmPx = 96 / 25.4;
    // 16 mm at the sides, 24 mm at the top for the head and 18 mm at the bottom for the foot; the
    // body is then about (210 - 32) mm ≈ 673 units wide.
    const QMarginsF margin(16 * mmPx, 24 * mmPx, 16 * mmPx, 18 * mmPx);
    const QRectF body = page.marginsRemoved(margin);

    QPainter p;
    if (!p.begin(&writer)) {
        *error = QStringLiteral("cannot write %1").arg(outPdf);
        return false;
    }
    // The layout measures fonts on the writer, so the page count and line breaks match what is
    // painted.
    doc.documentLayout()->setPaintDevice(&writer);
    // A page size equal to the body makes the document paginate into body-height slices, and
    // pageCount then gives the number of PDF pages.
    doc.setPageSize(body.size());
    // With no root frame margin, slice i starts at exactly i * body.height() in document
    // coordinates, which the drawing loop relies on.
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setMargin(0);
    doc.rootFrame()->setFrameFormat(root);

    const QImage logo = drawLogo(3.0);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        // Running head.
        p.drawImage(QRectF(margin.left(), 7 * mmPx, 120 / 1.0, 30), logo);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(8.5);
        f.setStyleStrategy(QFont::PreferNoShaping);
        p.setFont(f);
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(margin.left(), 7 * mmPx, body.width(), 30), Qt::AlignRight | Qt::AlignVCenter, title);
        p.setPen(QPen(QColor(kRed), 1.2));
        // Red rule under the head, 34 units below the head's top edge.
        p.drawLine(QPointF(margin.left(), 7 * mmPx + 34), QPointF(page.width() - margin.right(), 7 * mmPx + 34));
        // Foot.
        p.setPen(QPen(QColor(170, 170, 170), 0.6));
        // The foot rule sits 6 mm below the body's bottom edge, inside the 18 mm bottom margin.
        const double footY = page.height() - margin.bottom() + 6 * mmPx;
        p.drawLine(QPointF(margin.left(), footY), QPointF(page.width() - margin.right(), footY));
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(margin.left(), footY + 2, body.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, footer);
        p.drawText(QRectF(margin.left(), footY + 2, body.width(), 20), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
        // The page's part of the document.
        p.save();
        // Shifts the document up by i body heights so that slice i lands at the body's top left;
        // for example, on the second page (i = 1) the content from y = body.height() is drawn at
        // body.top(). drawContents only paints that slice's rectangle.
        p.translate(body.left(), body.top() - i * body.height());
        doc.drawContents(&p, QRectF(0, i * body.height(), body.width(), body.height()));
        p.restore();
    }
    p.end();
    return true;
}

// Must run before setHtml, since the default style sheet only affects HTML set after it.
void prepare(QTextDocument &doc)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(9.5);
    // No ligatures, so that the PDF's text searches and copies as typed ("Office", not a glyph).
    f.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(f);
    doc.setDefaultStyleSheet(QString::fromLatin1(kStyle));
    doc.setDocumentMargin(0);
}

// The pictures, sharper than the launcher's copies, for documents that show them.
void addPictures(QTextDocument &doc)
{
    // Image sources named slide0.png up to slide(kSlideCount-1).png, and logo.png, resolve to
    // these images.
    for (int i = 0; i < kSlideCount; ++i)
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("slide%1.png").arg(i)), drawSlide(i, 3.0));
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")), drawLogo(3.0));
}

// Any database error, such as a missing table or column, gives an empty date instead of failing
// the document; a null value also ends up empty through longDate.
QString pricesDate(kor::db::Connection &conn)
{
    try {
        return longDate(conn.scalar(QStringLiteral("SELECT PricesUpdatedOn FROM Settings")).toString());
    } catch (const kor::db::DbError &) {
        return {};
    }
}

// Collapses the query's rows into one table row per category and product. The ORDER BY makes those
// rows adjacent. The category name is shown only on its first row, and the row colours alternate.
// A query error propagates as DbError to the caller.
QString rangeOverview(kor::db::Connection &conn)
{
    const kor::db::ResultSet rs = conn.query(QStringLiteral(
        "SELECT Category.Category, Product.ProductName, Item.ProductCode FROM (Category INNER JOIN Product ON "
        "Category.CategoryID = Product.CategoryID) INNER JOIN Item ON Product.ProductID = Item.ProductID "
        "ORDER BY Category.CategoryID, Product.ProductName, Item.SortOrder, Item.ItemID"));
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">"
                                  "<tr><th>Category</th><th>Product name</th><th>Items</th><th>Codes</th></tr>");
    QString lastCategory;
    int row = 0;
    for (int i = 0; i < rs.rowCount();) {
        const QString category = rs.at(i, 0).toString();
        const QString product = rs.at(i, 1).toString();
        QStringList codes;
        int j = i;
        // The row at i always matches itself, so j ends past i and the outer loop always advances.
        for (; j < rs.rowCount() && rs.at(j, 0).toString() == category && rs.at(j, 1).toString() == product; ++j)
            codes << rs.at(j, 2).toString();
        // Four or fewer codes are listed in full; A, B, C, D, E becomes "A, B, C ... E", with 5 in
        // the Items column.
        const QString shown = codes.size() <= 4 ? codes.join(QStringLiteral(", "))
                                                : codes.mid(0, 3).join(QStringLiteral(", ")) +
                                                      QStringLiteral(" ... ") + codes.last();
        html += QStringLiteral("<tr bgcolor=\"%1\"><td><b>%2</b></td><td>%3</td><td align=\"right\">%4</td>"
                               "<td><span class=\"code\">%5</span></td></tr>")
                    .arg(row++ % 2 ? QStringLiteral("#f2f3f4") : QStringLiteral("#ffffff"),
                         category == lastCategory ? QString() : esc(category), esc(product))
                    .arg(codes.size())
                    .arg(esc(shown));
        lastCategory = category;
        i = j;
    }
    return html + QStringLiteral("</table>");
}

}  // namespace

// Reads the template before opening the database, so a missing template fails first; every
// {{RANGE}} and {{PRICES_DATE}} placeholder is replaced. The range HTML goes in unescaped because
// it is markup whose fields are already escaped.
bool writeProductGuide(const QString &templatePath, const QString &databasePath, const QString &outPdf, QString *error)
{
    QString html;
    if (!readFile(templatePath, &html, error))
        return false;
    kor::db::Connection conn;
    if (!openDatabase(conn, databasePath, error))
        return false;
    try {
        html.replace(QStringLiteral("{{RANGE}}"), rangeOverview(conn));
        html.replace(QStringLiteral("{{PRICES_DATE}}"), esc(pricesDate(conn)));
    } catch (const kor::db::DbError &e) {
        *error = e.message();
        return false;
    }
    QTextDocument doc;
    prepare(doc);
    addPictures(doc);
    doc.setHtml(html);
    return renderPdf(doc, outPdf, QStringLiteral("Product Information and Price List Guide"),
                     QStringLiteral("Korvo Timber Connectors - Product Guide"), error);
}

// Writes one h2 per category and, under it, one h3 heading and table per product, with each item's
// price or POA.
bool writeTradePriceList(const QString &databasePath, const QString &outPdf, QString *error)
{
    kor::db::Connection conn;
    if (!openDatabase(conn, databasePath, error))
        return false;
    kor::db::ResultSet rs;
    QString date;
    try {
        date = pricesDate(conn);
        rs = conn.query(QStringLiteral(
            "SELECT Category.Category, Product.ProductName, Item.ProductCode, Item.[Article&Size], Item.IDNumber, "
            "Item.PackedNumber, Item.PackedForm, Item.Price, Item.ShowPrice FROM (Category INNER JOIN Product ON "
            "Category.CategoryID = Product.CategoryID) INNER JOIN Item ON Product.ProductID = Item.ProductID "
            "ORDER BY Category.CategoryID, Product.ProductName, Item.SortOrder, Item.ItemID"));
    } catch (const kor::db::DbError &e) {
        *error = e.message();
        return false;
    }

    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h1>Fabricators and Licensees Price List</h1>");
    html += QStringLiteral("<p class=\"lead\">Trade list prices for plates, fixings and framing hardware, effective "
                           "<b>%1</b>.</p>")
                .arg(esc(date));
    html += QStringLiteral(
        "<p>Prices are list prices in Australian dollars and exclude GST. Your account's trade discount applies to "
        "every price shown. <b>Pack</b> is the quantity and form in which an item is supplied; order in whole packs. "
        "Connectors are priced per item; nails, screws and bolts are priced per box, carton or pack. "
        "<b>POA</b> means price on application: ask your Korvo sales office for a quote. The <b>ID No.</b> lets you "
        "enter an item by number in the Sales Order Creator.</p>");
    html += QStringLiteral("<p class=\"note\">Your own cost and retail prices, worked out from your discounts and "
                           "mark-ups, are shown in the Sales Order Creator; this list shows Korvo's list prices "
                           "only.</p>");

    QString lastCategory, lastProduct;
    int rowIndex = 0;
    bool tableOpen = false;
    // The tableOpen guard keeps the first heading from emitting a closing tag before any table
    // exists, and lets the final call close the last table.
    auto closeTable = [&] {
        if (tableOpen)
            html += QStringLiteral("</table>");
        tableOpen = false;
    };
    for (int i = 0; i < rs.rowCount(); ++i) {
        const QString category = rs.at(i, 0).toString();
        const QString product = rs.at(i, 1).toString();
        if (category != lastCategory) {
            closeTable();
            html += QStringLiteral("<h2>%1</h2>").arg(esc(category));
            lastCategory = category;
            // Clearing lastProduct makes a product name that repeats under a new category still
            // start its own heading and table.
            lastProduct.clear();
        }
        if (product != lastProduct) {
            closeTable();
            html += QStringLiteral("<h3>%1</h3>").arg(esc(product));
            html += QStringLiteral(
                "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"
                "<tr><th width=\"17%\">Code</th><th width=\"49%\">Description</th><th width=\"9%\">ID No.</th>"
                "<th width=\"12%\">Pack</th><th width=\"13%\" align=\"right\">List Price</th></tr>");
            tableOpen = true;
            lastProduct = product;
            // Each product's table starts again with a white row.
            rowIndex = 0;
        }
        const double price = rs.at(i, 7).toDouble();
        // A price is shown only when ShowPrice is non-zero and the price is non-zero; ShowPrice 1
        // with Price 0 still gives POA.
        const bool shown = rs.at(i, 8).toLongLong() != 0 && price != 0;
        html += QStringLiteral("<tr bgcolor=\"%1\"><td><span class=\"code\">%2</span></td><td>%3</td><td>%4</td>"
                               "<td>%5 %6</td><td align=\"right\">%7</td></tr>")
                    .arg(rowIndex++ % 2 ? QStringLiteral("#f2f3f4") : QStringLiteral("#ffffff"),
                         esc(rs.at(i, 2).toString()), esc(rs.at(i, 3).toString()), esc(rs.at(i, 4).toString()),
                         esc(rs.at(i, 5).toString()), esc(rs.at(i, 6).toString()),
                         shown ? money(price) : QStringLiteral("<b>POA</b>"));
    }
    closeTable();
    // The count is every query row, POA items included.
    html += QStringLiteral("<p class=\"note\" style=\"margin-top: 12px\">%1 items. Prices and specifications may "
                           "change without notice; the prices in force on the day of dispatch apply. Update the "
                           "Sales Order Creator with \"- Update Product Data\" on the launcher when Korvo sends a new "
                           "price list.</p></body></html>")
                .arg(rs.rowCount());

    QTextDocument doc;
    prepare(doc);
    doc.setHtml(html);
    return renderPdf(doc, outPdf, QStringLiteral("Fabricators and Licensees Price List"),
                     QStringLiteral("Korvo Timber Connectors - Trade Price List, prices effective %1").arg(date), error);
}

// Lists the offices by name, each with its address, telephone, fax and e-mail. The sales e-mail
// line is added only when that setting is not empty.
bool writeOfficeContacts(const QString &databasePath, const QString &outPdf, QString *error)
{
    kor::db::Connection conn;
    if (!openDatabase(conn, databasePath, error))
        return false;
    kor::db::ResultSet offices;
    QString salesEmail;
    try {
        offices = conn.query(QStringLiteral("SELECT Office, Address, Telephone, Fax, Email FROM KorvoOffice "
                                            "ORDER BY Office"));
        salesEmail = conn.scalar(QStringLiteral("SELECT SalesEmail FROM Settings")).toString();
    } catch (const kor::db::DbError &e) {
        *error = e.message();
        return false;
    }

    QString html = QStringLiteral("<html><body><h1>Korvo Office Contacts</h1>"
                                  "<p class=\"lead\">Our sales offices take orders, quote special items and "
                                  "answer product and installation questions.</p>");
    if (!salesEmail.isEmpty())
        html += QStringLiteral("<p>General sales enquiries: <b>%1</b></p>").arg(esc(salesEmail));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\">");
    for (int i = 0; i < offices.rowCount(); ++i) {
        const QString office = offices.at(i, 0).toString();
        const QString address = offices.at(i, 1).toString();
        // An office that shares its address with one listed before it is served from there.
        QStringList sharing;
        // Scans all earlier rows, and only the first match is named; an empty address never counts
        // as shared. With offices A and B at the same address, B's cell reads "B is served from
        // the A office."
        for (int j = 0; j < i; ++j)
            if (offices.at(j, 1).toString() == address && !address.isEmpty())
                sharing << offices.at(j, 0).toString();
        // Escaping comes before the newline replacement so that the inserted br tags survive. CRLF
        // is replaced before the lone LF so that no stray carriage return is left behind.
        QString lines = esc(address);
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        lines.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // A single multi-argument arg call fills %1 to %7 in one pass, so a % sequence inside an
        // inserted field is not substituted again.
        html += QStringLiteral("<tr><td width=\"30%\" bgcolor=\"#3a3d40\"><span style=\"color:#ffffff; "
                               "font-size:14pt; font-weight:bold\">%1</span></td>"
                               "<td bgcolor=\"%2\">%3<br><br>"
                               "Telephone: <b>%4</b><br>Fax: <b>%5</b><br>E-mail: <b>%6</b>%7</td></tr>"
                               "<tr><td colspan=\"2\" height=\"6\"></td></tr>")
                    .arg(esc(office), i % 2 ? QStringLiteral("#f2f3f4") : QStringLiteral("#f8f8f8"), lines,
                         esc(offices.at(i, 2).toString()), esc(offices.at(i, 3).toString()),
                         esc(offices.at(i, 4).toString()),
                         sharing.isEmpty() ? QString()
                                           : QStringLiteral("<br><span class=\"note\">%1 is served from the %2 "
                                                            "office.</span>")
                                                 .arg(esc(office), esc(sharing.first())));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral(
        "<h2>Sending orders</h2>"
        "<p>In the Sales Order Creator, choose your nearest office under \"Nearest Korvo office /Agent\" in the "
        "Order Details window. \"E-mail Order\" then sends the order form (PDF) and the order file to that "
        "office's e-mail address. Orders can also be printed and faxed to the office's fax number.</p>"
        "<p>Please quote your Korvo account code and your order number in every enquiry about an order.</p>"
        "<p class=\"note\">Office hours: Monday to Friday, 7:30 am to 4:30 pm local time, except public "
        "holidays.</p></body></html>");

    QTextDocument doc;
    prepare(doc);
    doc.setHtml(html);
    return renderPdf(doc, outPdf, QStringLiteral("Office Contacts"), QStringLiteral("Korvo Timber Connectors - Office Contacts"),
                     error);
}

// The template is used as it stands, with no database and no placeholders, and the pictures are
// added for it.
bool writeCreatorHelp(const QString &templatePath, const QString &outPdf, QString *error)
{
    QString html;
    if (!readFile(templatePath, &html, error))
        return false;
    QTextDocument doc;
    prepare(doc);
    addPictures(doc);
    doc.setHtml(html);
    return renderPdf(doc, outPdf, QStringLiteral("Sales Order Creator - Help"),
                     QStringLiteral("Korvo Timber Connectors - Sales Order Creator Help"), error);
}

}  // namespace korassets
