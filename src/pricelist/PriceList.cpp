/*
 * Turns the product table's shown rows into plain PriceListRow values, lays them out as the
 * printed price list on a ReportPage, and builds the fixed-width discount/mark-up export.
 * PriceListRowReader looks up the column indexes once and then builds each row on demand.
 * layPriceList does the layout for both writePriceList overloads, which hand pages to a sink, and
 * for buildPriceList, which keeps the whole document. ListCells makes each repeated pack or price
 * text once per list. The export passes through exportPrices, exportColumns, exportLines and
 * writeExportFile, each taking the previous step's result.
 */
#include "pricelist/PriceList.h"

#include "data/Clock.h"
#include "data/Csv.h"
#include "data/Database.h"
#include "data/NumericValue.h"
#include "data/Rounding.h"
#include "data/SpreadsheetText.h"
#include "orderoutput/OrderDocument.h"
#include "orderoutput/OrderFiles.h"
#include "table/KorTableModel.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kor {

namespace {

const QString kFont = QStringLiteral("Arial");
// 1120 twips is 1120/1440 of an inch, about 19.8 mm, and the same value is used for all four
// margins.
constexpr double kMarginTwips = 1120;
// How often the progress callback hears of the rows while the document is built.
constexpr int kProgressStep = 250;

// A stored price or percentage is a single-precision number: its text has at most seven digits.
QString singleText(double value) { return QString::number(double(float(value)), 'g', 7); }

// A stored price to the cent, as the product table, the order and its documents show it.
QString currencyText(double value, const QLocale &locale) { return centsCurrencyText(wholeCents(value), locale); }

}  // namespace

// Every column index is resolved here once, so row() does no name lookups; a negative index means
// the column is absent and later reads as an empty text or 0.
PriceListRowReader::PriceListRowReader(const KorTableModel &model) : model_(model)
{
    auto col = [&model](const QString &key) { return model.colIndex(key); };
    id_ = col(QStringLiteral("IDNumber"));
    code_ = col(QStringLiteral("ProductCode"));
    name_ = col(QStringLiteral("ProductName"));
    number_ = col(QStringLiteral("PackedNumber"));
    form_ = col(QStringLiteral("PackedForm"));
    // A table without the column has no item priced on application.
    showPrice_ = model.findColumn(QStringLiteral("ShowPrice"));
    // The key order is the basis order of PriceListRow::prices (list, cost, retail 1..5) and of
    // percents (cost, retail 1..5); exportColumns' price(level + 1) and percent(level) depend on
    // it.
    static const char *const priceKeys[] = {"Price",        "CostPrice",    "Retail1Price", "Retail2Price",
                                            "Retail3Price", "Retail4Price", "Retail5Price"};
    static const char *const percentKeys[] = {"CostPercent",    "Retail1Percent", "Retail2Percent",
                                              "Retail3Percent", "Retail4Percent", "Retail5Percent"};
    // The loops run to the array sizes, 7 and 6, which match the two key tables entry for entry.
    for (size_t i = 0; i < price_.size(); ++i)
        price_[i] = col(QString::fromLatin1(priceKeys[i]));
    for (size_t i = 0; i < percent_.size(); ++i)
        percent_[i] = col(QString::fromLatin1(percentKeys[i]));
}

int PriceListRowReader::rowCount() const { return model_.shownRowCount(); }

PriceListRow PriceListRowReader::row(int shown) const
{
    // Maps the shown index to the model's own row, so rows hidden or filtered out are skipped
    // without being read.
    const int r = model_.sourceRowOf(shown);
    auto text = [this, r](int c) { return c < 0 ? QString() : model_.rawText(r, c); };
    auto number = [this, r](int c) { return c < 0 ? 0.0 : model_.number(r, c); };
    PriceListRow row;
    row.IDNumber = text(id_);
    row.ProductCode = text(code_);
    row.ProductName = text(name_);
    row.PackedNumber = text(number_);
    row.PackedForm = text(form_);
    for (size_t i = 0; i < price_.size(); ++i)
        row.prices[i] = number(price_[i]);
    for (size_t i = 0; i < percent_.size(); ++i)
        row.percents[i] = number(percent_[i]);
    // Without a ShowPrice column every price is shown; with one, a stored 0 marks the row as price
    // on application.
    row.showPrice = showPrice_ < 0 || model_.number(r, showPrice_) != 0;
    return row;
}

std::vector<PriceListRow> collectPriceListRows(const KorTableModel &model)
{
    const PriceListRowReader reader(model);
    std::vector<PriceListRow> rows;
    const int shown = reader.rowCount();
    // Reserving the shown count up front means the vector allocates once even for a long table.
    rows.reserve(size_t(shown));
    for (int v = 0; v < shown; ++v)
        rows.push_back(reader.row(v));
    return rows;
}

// ---- Padding -------------------------------------------------------------------------------------

QString PadL(const QString &str, int chars, int iLeft)
{
    // The length check comes first, so a longer string is returned unchanged. Otherwise, for
    // example, PadL("ab", 5) gives "ab   " and PadL("ab", 5, 1) gives " ab  ". The left spaces are
    // added before the length is compared, so PadL("ab", 3, 2) gives "  ab", four characters.
    if (str.size() > chars)
        return str;
    QString out = QString(std::max(0, iLeft), QLatin1Char(' ')) + str;
    if (out.size() < chars)
        out += QString(chars - out.size(), QLatin1Char(' '));
    return out;
}

QString PadR(const QString &str, int chars, int right)
{
    // For example, PadR("7", 4) gives "   7" and PadR("7", 4, 1) gives "  7 ": the trailing spaces
    // are added first and the leading ones fill the rest.
    if (str.size() > chars)
        return str;
    const QString tail = str + QString(std::max(0, right), QLatin1Char(' '));
    return tail.size() < chars ? QString(chars - tail.size(), QLatin1Char(' ')) + tail : tail;
}

// ---- The printed list ----------------------------------------------------------------------------

QString packedText(const QString &packedNumber, const QString &packedForm)
{
    QString out = packedNumber + QLatin1Char(' ') + packedForm;
    // The plural needs the text to read back exactly: "25" with "box" gives "25 boxes" and "3"
    // with "bag" gives "3 bags". "2.50" prints back as "2.5" and "1" is not above 1, so neither
    // gets an ending.
    const double n = numericValue(packedNumber);
    const bool plainNumber = QString::number(n, 'g', 15) == packedNumber;
    if (plainNumber && n > 1)
        out += packedForm.endsWith(QLatin1Char('s')) || packedForm.endsWith(QLatin1Char('x')) ? QStringLiteral("es")
                                                                                               : QStringLiteral("s");
    return out;
}

PriceListLayout priceListLayout(bool withPrices)
{
    // Both layouts total 160 mm of column width, so the table is the same width with or without
    // prices. The empty first heading entry is the row-number column, and the six or five headings
    // match rowCells' six or five cells.
    if (withPrices)
        return {QStringLiteral("|Product Code|Packed Number/Form|Price|Ordered Product|Comments"),
                QStringLiteral("^+10mm|<+30mm|>+30mm|>+20mm|^+20mm|<+50mm")};
    return {QStringLiteral("|Product Code|Packed Number/Form|Ordered Product|Comments"),
            QStringLiteral("^+10mm|<+35mm|>+35mm|^+25mm|<+55mm")};
}

namespace {

// The price cell of a row: the price of `basis` to the cent, or "POA".
QString priceCellText(const PriceListRow &row, int basis, const QLocale &locale)
{
    // at() bounds-checks the basis; layPriceList clamps it to 0..6 before any row gets here.
    return row.showPrice ? currencyText(row.prices.at(size_t(basis)), locale) : QStringLiteral("POA");
}

// The cells of printed row `n` from its packed text and its price text (none without prices).
QStringList rowCells(int n, const PriceListRow &row, const QString &packed, const QString *price)
{
    // Six cells with a price and five without, which is the count of the matching layout's
    // headings.
    QStringList cells;
    cells.reserve(6);
    cells << QString::number(n) << row.ProductCode << packed;
    if (price)
        cells << *price;
    cells << QString() << QString();
    return cells;
}

// The cells of the rows of one list. A long list repeats a few dozen packs and a few thousand
// prices: each of their texts is made once.
class ListCells {
public:
    // One instance lives for one layout run, so its caches never mix lists with different bases or
    // locales.
    ListCells(bool withPrices, int basis, const QLocale &locale)
        : withPrices_(withPrices), basis_(basis), locale_(locale)
    {
    }

    QStringList cells(int n, const PriceListRow &row)
    {
        // The pack text is keyed by both number and form, because the plural ending depends on
        // each.
        const QString &packed = remembered(packs_, std::make_pair(row.PackedNumber, row.PackedForm),
                                           [&row] { return packedText(row.PackedNumber, row.PackedForm); });
        if (!withPrices_)
            return rowCells(n, row, packed, nullptr);
        const double price = row.prices.at(size_t(basis_));
        // A NaN price is never equal to itself, so as a hash key it would never be found and would
        // add a new entry on every row; such prices, like POA rows, are made without the cache.
        if (!row.showPrice || std::isnan(price)) {
            const QString text = priceCellText(row, basis_, locale_);
            return rowCells(n, row, packed, &text);
        }
        // packs_ and prices_ are separate hashes, so inserting a price here cannot move the pack
        // text that `packed` still refers to.
        const QString &text = remembered(prices_, price, [&] { return priceCellText(row, basis_, locale_); });
        return rowCells(n, row, packed, &text);
    }

private:
    // The text kept under `key`, made by `make` the first time; a store that grows past a bound
    // starts again.
    template <class Key, class Make>
    static const QString &remembered(QHash<Key, QString> &store, const Key &key, Make &&make)
    {
        // The returned reference stays valid only until the next insert into the same store;
        // callers copy it into the cell list before that happens.
        if (const auto it = store.constFind(key); it != store.cend())
            return *it;
        // Clearing at 50000 entries bounds memory on a list with very many distinct prices, at the
        // cost of making some texts again.
        if (store.size() >= 50000)
            store.clear();
        return *store.insert(key, make());
    }

    bool withPrices_;
    int basis_;
    QLocale locale_;
    QHash<std::pair<QString, QString>, QString> packs_;
    QHash<double, QString> prices_;
};

}  // namespace

QStringList priceListCells(int n, const PriceListRow &row, bool withPrices, int basis, const QLocale &locale)
{
    // The single-row form builds its texts every time; it gives the same cells as ListCells
    // without the cache.
    const QString packed = packedText(row.PackedNumber, row.PackedForm);
    if (!withPrices)
        return rowCells(n, row, packed, nullptr);
    const QString price = priceCellText(row, basis, locale);
    return rowCells(n, row, packed, &price);
}

QString priceListRunningText(const QString &version, const QDateTime &now, const QLocale &locale)
{
    // The three parts are separated by "|", and "%d" is passed on as literal text. The date and
    // time use the locale's month names with two spaces between them.
    return QStringLiteral("Korvo Price List (v") + version + QStringLiteral(")|Page %d|") +
           locale.toString(now, QStringLiteral("dd-MMM-yyyy  hh:mm"));
}

namespace {

// Lays the list of `total` rows out on `page`, from StartDoc to the end of its table; `rowAt(i)`
// gives row i. False when the progress callback cancelled it or the page's sink stopped taking
// pages.
template <class RowAt>
bool layPriceList(ReportPage &page, int total, RowAt &&rowAt, const PriceListOptions &options)
{
    // An invalid time falls back to Clock::now() and an empty version to korlistVersion(), so
    // callers can leave both unset.
    const QDateTime now = options.now.isValid() ? options.now : Clock::now();
    const QString version = options.version.isEmpty() ? korlistVersion() : options.version;
    const PriceListLayout layout = priceListLayout(options.withPrices);
    const QStringList heading = layout.heading.split(QLatin1Char('|'));
    // A basis outside 0..6 prints the list price (basis 0) instead of failing in at().
    const int basis = options.basis >= 0 && options.basis < 7 ? options.basis : 0;

    // All page settings are given before StartDoc; the font and the table start after it.
    page.setTitle(QStringLiteral("Korvo Price List"));
    page.setPaperA4();
    page.setRunningText(priceListRunningText(version, now, options.locale));
    page.setMargins(kMarginTwips, kMarginTwips, kMarginTwips, kMarginTwips);
    page.StartDoc();
    page.setFont(kFont, 10, true);
    page.startTable();
    ListCells cells(options.withPrices, basis, options.locale);
    for (int i = 0; i < total; ++i) {
        // Cancellation and the sink's stop are checked only every kProgressStep rows. With 600
        // rows the callback hears 0, 250 and 500 here, then 600 of 600 at the end. A false from
        // the callback returns before the row is added.
        if (i % kProgressStep == 0 && ((options.progress && !options.progress(i, total)) || page.stopped()))
            return false;
        const int n = i + 1;
        // Rows 1, 3, 5, and so on get the grey shade; even rows get a default QColor.
        page.setTableRowBackground(n % 2 == 1 ? priceListShade() : QColor());
        page.addTableRow(layout.format, heading, cells.cells(n, rowAt(i)));
    }
    // The background is reset after the last row so the shading does not carry past the table.
    page.setTableRowBackground(QColor());
    page.endTable();
    // The final call reports the full count and can still cancel the finished list.
    return !options.progress || options.progress(total, total);
}

}  // namespace

bool writePriceList(const std::vector<PriceListRow> &rows, const PriceListOptions &options, ReportPageSink &sink)
{
    ReportPage page(&sink);
    // The lambda returns a const reference, so no row of the vector is copied as it is laid out.
    const bool laid =
        layPriceList(page, int(rows.size()), [&rows](int i) -> const PriceListRow & { return rows[size_t(i)]; }, options);
    // EndDoc runs even after a cancel, so the sink always receives the end of the document. A stop
    // that happens inside EndDoc also makes the result false.
    page.EndDoc();
    return laid && !page.stopped();
}

bool writePriceList(const KorTableModel &productModel, const PriceListOptions &options, ReportPageSink &sink)
{
    const PriceListRowReader reader(productModel);
    ReportPage page(&sink);
    // Here the row is returned by value, because reader.row builds a fresh row from the model each
    // time.
    const bool laid = layPriceList(page, reader.rowCount(), [&reader](int i) { return reader.row(i); }, options);
    page.EndDoc();
    return laid && !page.stopped();
}

// A page without a sink keeps its pages, and EndDoc returns them as the document; on a cancel
// EndDoc is never reached.
std::optional<ReportDocument> buildPriceList(const std::vector<PriceListRow> &rows, const PriceListOptions &options)
{
    ReportPage page;
    if (!layPriceList(page, int(rows.size()), [&rows](int i) -> const PriceListRow & { return rows[size_t(i)]; },
                      options))
        return std::nullopt;
    return page.EndDoc();
}

// ---- The discount/mark-up export -----------------------------------------------------------------

bool ExportChoices::anyColumn() const
{
    // The separator and "show all prices" do not count as columns, but the list price box does.
    if (productId || productCode || productName || packedForm || packedNumber || cost || showListPrice)
        return true;
    return std::find(retail.begin(), retail.end(), true) != retail.end();
}

// With showAllPrices the list price follows its box alone and the password decides the rest;
// without it only a ticked list price with the password is written, and no other price ever is.
ExportPrices exportPrices(const ExportChoices &choices, bool passwordGiven)
{
    if (choices.showAllPrices)
        return {choices.showListPrice, passwordGiven};
    return {choices.showListPrice && passwordGiven, false};
}

QString exportSeparator(const QString &separatorCharacter)
{
    // Both forms are five characters wide: ";" gives "  ;  ", a longer text keeps only its first
    // character, and an empty text gives five spaces.
    if (separatorCharacter.isEmpty())
        return QString(5, QLatin1Char(' '));
    return QStringLiteral("  ") + separatorCharacter.left(1) + QStringLiteral("  ");
}

std::vector<ExportColumn> exportColumns(const ExportChoices &choices, const ExportPrices &prices,
                                        const QLocale &locale)
{
    // The columns come in a fixed order: identity columns, list price, cost, then retail 1 to 5.
    // Each chosen cost or retail level always gets its percent column; its price column depends on
    // otherPrices.
    std::vector<ExportColumn> out;
    auto add = [&out](const QString &heading, int width, bool right, std::function<QString(const PriceListRow &)> v) {
        out.push_back({heading, width, right, std::move(v)});
    };
    if (choices.productId)
        add(QStringLiteral("Product ID"), 10, true, [](const PriceListRow &r) { return r.IDNumber; });
    if (choices.productCode)
        add(QStringLiteral("Product Code"), 12, false, [](const PriceListRow &r) { return r.ProductCode; });
    if (choices.productName)
        add(PadL(QStringLiteral("Product Name"), 30), 30, false, [](const PriceListRow &r) { return r.ProductName; });
    if (choices.packedForm)
        add(QStringLiteral("Packed Form"), 11, false, [](const PriceListRow &r) { return r.PackedForm; });
    if (choices.packedNumber)
        add(QStringLiteral("Packed Number"), 13, false, [](const PriceListRow &r) { return r.PackedNumber; });
    // The locale and index are captured by value because the returned columns outlive this call.
    auto price = [locale](size_t basis) {
        return [locale, basis](const PriceListRow &r) { return currencyText(r.prices[basis], locale); };
    };
    auto percent = [](size_t index) {
        return [index](const PriceListRow &r) { return singleText(r.percents[index]) + QLatin1Char('%'); };
    };
    if (prices.listPrice)
        add(QStringLiteral("   List Price"), 13, true, price(0));
    if (choices.cost) {
        if (prices.otherPrices)
            add(QStringLiteral("   Cost Price"), 13, true, price(1));
        add(QStringLiteral("   Cost Percent"), 15, true, percent(0));
    }
    for (size_t level = 1; level <= 5; ++level) {
        if (!choices.retail[level - 1])
            continue;
        // Retail level 1 reads prices[2] and percents[1]: the price array has list and cost before
        // retail, while the percent array has only cost.
        if (prices.otherPrices)
            add(QStringLiteral("Retail%1 Price").arg(level), 13, true, price(level + 1));
        add(QStringLiteral("Retail%1 Percent").arg(level), 15, true, percent(level));
    }
    return out;
}

QStringList exportLines(const std::vector<PriceListRow> &rows, const std::vector<ExportColumn> &columns,
                        const QString &separator)
{
    QStringList lines;
    // With no columns nothing is returned, not even a heading line.
    if (columns.empty())
        return lines;
    lines.reserve(qsizetype(rows.size()) + 1);
    // A value that holds the separating character (a code with a semicolon, a price with a
    // thousands comma), a quote or a line break is quoted as spreadsheets read it, then padded.
    const QString separatorCharacter = separator.trimmed();
    // The five-space separator trims to empty, which gives a null QChar as the quote trigger.
    const QChar quoteFor = separatorCharacter.isEmpty() ? QChar() : separatorCharacter.at(0);
    QStringList cells;
    for (const ExportColumn &c : columns)
        cells << csvField(c.heading, quoteFor);
    lines << cells.join(separator);
    for (const PriceListRow &row : rows) {
        cells.clear();
        for (const ExportColumn &c : columns) {
            // Left-aligned columns hold text (codes, names, packs); the right-aligned ones numbers.
            const QString v = csvField(c.right ? c.value(row) : spreadsheetSafeText(c.value(row)), quoteFor);
            // Padding follows quoting, so the quotes count toward the column width.
            cells << (c.right ? PadR(v, c.width) : PadL(v, c.width));
        }
        lines << cells.join(separator);
    }
    return lines;
}

bool writeExportFile(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += toWindows1252(line) + "\r\n";
    return writeWholeFile(path, bytes, error);
}

}  // namespace kor
