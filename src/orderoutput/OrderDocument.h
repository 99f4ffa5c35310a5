#pragma once
// The order as a document: the customer order form (printed, written as PDF, attached to the
// e-mail) and the plainer order listing of the print preview window. Both are built from plain
// values - the order details inputs, the company record, the order's lines and a few options - on
// the page component, so nothing here reads a window or the database.
#include "company/Company.h"
#include "orderdetails/OrderDetailsInputs.h"
#include "report/ReportPage.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <vector>

namespace kor {

class Order;

// One line of the order as the outputs print it: the order line's texts, and its list price and
// total in whole cents.
struct OrderOutputLine {
    QString IDNumber;
    QString ProductCode;
    QString PackedNumber;
    QString PackedForm;
    QString NoReqd;               // the quantity, as the order window shows it
    bool priceOnApplication = false;  // every price of the line reads "POA"
    qint64 listPriceCents = 0;    // the list price the line keeps
    qint64 totalCents = 0;        // the line total in the order's basis

    bool poa() const { return priceOnApplication; }
};

// The lines of the order, in its order (as the order window shows them, top to bottom).
std::vector<OrderOutputLine> collectOrderLines(const Order &order);

// The program's version, "major.minor.revision".
QString korlistVersion();

struct OrderDocumentOptions {
    bool showIdNumbers = true;  // the ID-number option is "Show + print"
    // Order form: whether the prices password check passed (the caller asks it; it passes when no
    // password is set). Order listing: whether the order window shows prices.
    bool pricesAllowed = true;
    QString pricesAsAt;         // the settings' prices-as-at date, DD-MMM-YYYY
    QString version = korlistVersion();
    qint64 orderTotalCents = 0;  // the current order's total, in cents
    QDateTime now;              // the date and time printed; empty: the program clock
    QLocale locale;             // currency and the short date
};

// What the table of lines shows.
struct OrderTableColumns {
    bool idNumbers = false;
    bool prices = false;
    bool discounts = false;
};
// Order form: prices when "Show Prices" is ticked and the password check passed; discounts only
// with prices, when "Show Discounts" is ticked. Order listing: prices and discounts together,
// exactly when prices are allowed.
OrderTableColumns orderFormColumns(const OrderDetailsInputs &inputs, const OrderDocumentOptions &options);
OrderTableColumns orderListingColumns(const OrderDocumentOptions &options);

struct OrderTableLayout {
    QString heading;
    QString format;
};
OrderTableLayout orderTableLayout(const OrderTableColumns &columns, bool listing);
// The cells of one line for those columns: list amount and discount ("POA", "N/A" for a line
// priced on application), line total ("POA").
QStringList orderTableCells(const OrderOutputLine &line, const OrderTableColumns &columns, const QLocale &locale);

// "Total price = " and the order's total; "POA" when a line is priced on application, as the
// order window says it.
QString orderDocumentTotalText(const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options);

// The three or four lines cut from an address box at its line breaks: the box's first pieces,
// empty values when it has fewer.
QStringList addressLines(const QString &text, int count);
// The delivery instructions split at their first line break: the first line and the rest (the
// rest on one line).
std::pair<QString, QString> splitInstructions(const QString &text);

// A value as its cell on the form shows it, `width` twips wide in the page's current font: on one
// line (line breaks become spaces), cut and ended with "..." where it would not fit.
QString formValue(ReportPage &page, const QString &value, double width);
// A value as its cell on the form shows it when the cell may take `maxLines` lines: wrapped
// inside `width` twips (line breaks become spaces); where it needs more lines, the last one is
// cut and ends with "...". At least one line, perhaps empty.
QStringList formValueLines(ReportPage &page, const QString &value, double width, int maxLines);

// The logo at the top right of the order form: the company's picture when "Logo" is ticked and
// the file loads, else the built-in brand logo.
QImage orderFormLogo(const OrderDetailsInputs &inputs, const CompanyRecord &company);
QImage brandLogo();
// The logo's size in twips: its own size (from its resolution), no wider than 2250 twips, the
// height scaled in proportion.
QSizeF orderFormLogoSize(const QImage &logo);
constexpr double kLogoMaxWidth = 2250;

// The running text of the order form's pages.
QString orderFormRunningText(const OrderDocumentOptions &options);

// The customer order form. The office block shows `inputs.office` (callers stop before building
// when no office is chosen).
ReportDocument buildOrderForm(const OrderDetailsInputs &inputs, const CompanyRecord &company,
                              const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options);
// The same form with each page handed to `sink` as soon as it is made, so an order of any length
// holds one page in memory. False when the sink stopped taking pages.
bool writeOrderForm(ReportPageSink &sink, const OrderDetailsInputs &inputs, const CompanyRecord &company,
                    const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options);
// The order listing of the print preview window.
ReportDocument buildOrderListing(const std::vector<OrderOutputLine> &lines, const OrderDocumentOptions &options);

}  // namespace kor
