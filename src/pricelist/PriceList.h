#pragma once
// The price list as the sales order creator prints it, and the fixed-width text export of its
// discounts and mark-ups. Both are built from plain rows (the product table's shown rows as they
// are stored), so nothing here reads a window or the database.
#include "report/ReportPage.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kor {

class KorTableModel;

// One row of the product table as the outputs read it: its texts and its stored prices and
// percentages. The printed list shows a price on application as the table does ("POA"); the
// export writes the stored prices.
struct PriceListRow {
    QString IDNumber;
    QString ProductCode;
    QString ProductName;
    QString PackedNumber;
    QString PackedForm;
    std::array<double, 7> prices{};    // by basis: list, cost, retail 1..5
    std::array<double, 6> percents{};  // cost, retail 1..5
    bool showPrice = true;             // false: price on application
};

// Reads the rows the product table shows (neither hidden by its view nor filtered out), in table
// order, one at a time: a long table is read without a copy of it.
class PriceListRowReader {
public:
    explicit PriceListRowReader(const KorTableModel &productModel);
    int rowCount() const;
    // Shown row `shown`, counting from 0.
    PriceListRow row(int shown) const;

private:
    const KorTableModel &model_;
    int id_, code_, name_, number_, form_, showPrice_;
    std::array<int, 7> price_{};
    std::array<int, 6> percent_{};
};

// Every shown row at once.
std::vector<PriceListRow> collectPriceListRows(const KorTableModel &productModel);

// ---- Padding -------------------------------------------------------------------------------------

// Left alignment: `iLeft` spaces, `str`, and spaces up to `chars` in all; `str` unchanged when it
// is longer than `chars`.
QString PadL(const QString &str, int chars, int iLeft = 0);
// Right alignment: spaces, `str` and `right` spaces, `chars` in all; `str` unchanged when it is
// longer than `chars`.
QString PadR(const QString &str, int chars, int right = 0);

// ---- The printed list ----------------------------------------------------------------------------

// The packed number, a space and the packed form, with a plural ending when the packed number is
// a plain number above 1 written exactly as the number reads back ("25", not "25/ctn" nor " 25"):
// "es" after a form ending in a lower-case "s" or "x", otherwise "s".
QString packedText(const QString &packedNumber, const QString &packedForm);

struct PriceListLayout {
    QString heading;
    QString format;
};
PriceListLayout priceListLayout(bool withPrices);

// The cells of printed row `n` (counting from 1): the number, the code, the packed text, the
// price of `basis` in the currency format to the cent the table shows ("POA" for a price on
// application; with prices), and the two empty cells the customer fills in.
QStringList priceListCells(int n, const PriceListRow &row, bool withPrices, int basis, const QLocale &locale);

// The background of the odd-numbered printed rows.
inline QColor priceListShade() { return {192, 192, 192}; }

struct PriceListOptions {
    bool withPrices = false;
    int basis = 0;      // the price printed, when prices are printed
    QString version;    // "major.minor.revision"; empty: the program's
    QDateTime now;      // the date and time printed; empty: the program clock
    QLocale locale;     // currency, month names
    // Called every few hundred rows while the document is built; returning false cancels it.
    std::function<bool(int done, int total)> progress;
};

// "Korvo Price List (vX.Y.Z)|Page %d|DD-MMM-YYYY  HH:NN".
QString priceListRunningText(const QString &version, const QDateTime &now, const QLocale &locale);

// The printed price list, each page handed to `sink` as soon as it is made (a printer or a PDF
// writer draws it then and lets it go), so a list of any length holds one page in memory. False
// when the progress callback cancelled it or the sink stopped taking pages.
[[nodiscard]] bool writePriceList(const std::vector<PriceListRow> &rows, const PriceListOptions &options,
                                  ReportPageSink &sink);
// The same for the rows the product table shows, each read as it is laid out.
[[nodiscard]] bool writePriceList(const KorTableModel &productModel, const PriceListOptions &options,
                                  ReportPageSink &sink);
// The printed price list with every page kept; nothing when the progress callback cancelled it.
std::optional<ReportDocument> buildPriceList(const std::vector<PriceListRow> &rows, const PriceListOptions &options);

// ---- The discount/mark-up export -----------------------------------------------------------------

// What the columns-to-display dialog chose.
struct ExportChoices {
    bool productId = false;
    bool productCode = true;
    bool productName = false;
    bool packedForm = false;
    bool packedNumber = false;
    bool cost = true;
    std::array<bool, 5> retail{true, true, true, true, true};
    bool showListPrice = false;
    bool showAllPrices = false;
    QString separator;  // one character, or empty

    // Whether any box that names a column is ticked.
    bool anyColumn() const;
    // Whether the choice needs the prices password: some price could be written.
    bool asksPassword() const { return showListPrice || showAllPrices; }
};

// Which prices the password allows. With "Show all selected prices" the check decides the cost and
// retail prices and the list price follows its box; without it no cost or retail price is written
// and the check decides the list price.
struct ExportPrices {
    bool listPrice = false;
    bool otherPrices = false;
};
ExportPrices exportPrices(const ExportChoices &choices, bool passwordGiven);

// Two spaces, the separator character and two spaces; five spaces without a character.
QString exportSeparator(const QString &separatorCharacter);

struct ExportColumn {
    QString heading;
    int width = 0;
    bool right = false;
    // The value of a row, before padding.
    std::function<QString(const PriceListRow &)> value;
};
// The columns written, in file order.
std::vector<ExportColumn> exportColumns(const ExportChoices &choices, const ExportPrices &prices,
                                        const QLocale &locale);

// The heading line and one line per row, without their line ends. A text (left-aligned) cell that
// a spreadsheet would take for a formula is written as spreadsheetSafeText makes it; a value that
// holds the separating character, a quote or a line break is quoted by csvField before it is
// padded.
QStringList exportLines(const std::vector<PriceListRow> &rows, const std::vector<ExportColumn> &columns,
                        const QString &separator);

// Writes the lines, each ended by a carriage return and line feed, in the Windows-1252 code page.
// The file appears whole or not at all: a failure leaves what stood at `path` before, and `error`
// says why.
[[nodiscard]] bool writeExportFile(const QString &path, const QStringList &lines, QString *error = nullptr);

}  // namespace kor
