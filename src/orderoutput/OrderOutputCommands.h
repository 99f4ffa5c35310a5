#pragma once
// The order's outputs as commands: "&Print Order" and "&Save Order" of the order details window,
// and the pieces the e-mail sends (the order form as PDF, the order file). The commands ask
// their questions through OrderOutputUi, so the window only gathers its inputs and calls them,
// and a test drives them without any window.
#include "company/Company.h"
#include "orderdetails/OrderDetailsInputs.h"
#include "orderoutput/OrderDocument.h"
#include "report/ReportPage.h"
#include "report/ReportWriter.h"

#include <QString>
#include <vector>

class QPrinter;

namespace kor {

class Order;

// Everything an output of the order is built from.
struct OrderOutputData {
    OrderDetailsInputs inputs;
    CompanyRecord company;
    std::vector<OrderOutputLine> lines;
    OrderDocumentOptions options;
};

// The order's data as it stands: the order's lines and total, the company record (read from the database; errors pass to the caller), the settings'
// ID-number option and prices-as-at date and the program clock's time. `pricesAllowed` is the
// result of the prices password check, which the caller asks.
OrderOutputData currentOrderOutput(const OrderDetailsInputs &inputs, const Order &order, bool pricesAllowed);

// What the commands ask of the user and of the window that runs them.
class OrderOutputUi {
public:
    enum class Icon { Information, Warning, Critical };
    virtual ~OrderOutputUi() = default;
    virtual void showMessage(Icon icon, const QString &caption, const QString &text) = 0;
    // The save dialog; the chosen file, empty when cancelled.
    virtual QString askPdfFileName(const QString &caption, const QString &proposedPath, const QString &filter) = 0;
    // The print dialog on `printer`; whether the user chose to print.
    virtual bool askPrinter(QPrinter &printer) = 0;
    // The company details are incomplete: tell the user and open the company details window.
    virtual void companyDetailsIncomplete() = 0;
    // Saves the current order under `orderNo` without a window. Returns the saved order's key, or 0
    // when it was not saved (the user has been told why).
    virtual qint32 saveOrder(const QString &orderNo) = 0;
    // The window is disabled with the busy pointer while the document is built.
    virtual void setBusy(bool busy) { Q_UNUSED(busy) }
};

// Messages of the commands.
constexpr const char *kSelectOfficeCaption = "Select Korvo Office";
QString selectOfficeText();  // "Select the nearest Korvo office"
constexpr const char *kPdfErrorCaption = "Error!";
// "Error creating the PDF file.", a line break, the error number, ": " and the description.
QString pdfErrorText(const ReportError &error);
constexpr const char *kSavePdfCaption = "Save the order to a PDF file";
constexpr const char *kPdfFilter = "PDF Files (*.pdf);;All Files (*)";

// An order without lines has no output: it is not printed, written as PDF or order file, e-mailed,
// saved or marked. The user is told ("The order has no lines. ...").
constexpr const char *kEmptyOrderCaption = "Empty Order";
QString emptyOrderText();
bool orderHasLines(const OrderOutputData &data);
// Whether the order has lines; when not, the user is told.
bool checkOrderHasLines(const OrderOutputData &data, OrderOutputUi &ui);

// Whether an office is chosen; when not, the user is told ("Select the nearest Korvo office").
bool checkOfficeChosen(const OrderDetailsInputs &inputs, OrderOutputUi &ui);

// The order form of the data, laid out afresh each time it is printed or written.
ReportLayout orderFormLayoutOf(const OrderOutputData &data);
// Writes the order form as PDF to `path`, each page drawn as soon as it is made; the file appears
// only when complete. An order without lines writes nothing (false, `error` says why).
[[nodiscard]] bool writeOrderFormPdf(const OrderOutputData &data, const QString &path, ReportError *error = nullptr);
// Writes the order file for the data (an empty `path`: the writable folder under the order's file
// name). The written path, or empty (then `error` says why; an order without lines writes nothing).
QString writeOrderFile(const OrderOutputData &data, const QString &path = QString(), QString *error = nullptr);

enum class OutputOutcome {
    Done,               // printed / written, and the order saved and marked
    Cancelled,          // the user cancelled a dialog: nothing happened
    CompanyIncomplete,  // the company check failed: nothing happened
    NoOffice,           // no office chosen: nothing happened
    Failed,             // printing or writing failed (the user was told); the order was still saved
    NotSaved,           // the output was made but the order could not be saved (the user was told)
    NoLines,            // the order has no lines (the user was told): nothing happened
};

struct PrintOrderResult {
    OutputOutcome outcome = OutputOutcome::Cancelled;
    qint32 savedOrderId = 0;
};
// "&Print Order": the lines check, the company check, the office check, the form built, the print dialog; when
// confirmed, printed, the order saved under its number and marked printed. A failed print still
// saves the order but does not mark it printed.
PrintOrderResult PrintOrder(const OrderOutputData &data, OrderOutputUi &ui);

struct SaveOrderResult {
    OutputOutcome outcome = OutputOutcome::Cancelled;
    QString pdfPath;        // the PDF written, empty when none
    QString orderFilePath;  // the order file written, empty when none
    qint32 savedOrderId = 0;
};
// "&Save Order": the lines check, the save dialog ("Save the order to a PDF file"), the office check, the form
// written as PDF and, when that worked, the order file beside it; then the order is saved under
// its number in every case, and marked as saved to PDF only when the PDF was written.
SaveOrderResult SaveOrderToPdf(const OrderOutputData &data, OrderOutputUi &ui);

}  // namespace kor
