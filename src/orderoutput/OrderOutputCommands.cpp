/*
 * Turns the current order into output. currentOrderOutput takes a snapshot of the inputs, company,
 * lines and settings, and the commands then print it, write it as a PDF plus order file, or write
 * just the order file. PrintOrder and SaveOrderToPdf check the order through OrderOutputUi before
 * any output, then save the order through the UI after the attempt. They mark it printed or saved
 * to PDF only when the output succeeded, and the outcome they return reports both. BusyWindow
 * keeps the window disabled only while output is made, not while dialogs are open.
 */
#include "orderoutput/OrderOutputCommands.h"

#include "data/BusyPointer.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "orderoutput/OrderFiles.h"
#include "orders/Order.h"
#include "savedorders/SavedOrders.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPrinter>

Q_LOGGING_CATEGORY(korOrderOutput, "kor.orderoutput")

namespace kor {

namespace {

// The busy pointer and a disabled window for as long as it lives.
class BusyWindow {
public:
    // pointer_ is built before this body runs and destroyed after the destructor body, so the busy
    // pointer spans the whole disabled period.
    explicit BusyWindow(OrderOutputUi &ui) : ui_(ui) { ui_.setBusy(true); }
    ~BusyWindow() { ui_.setBusy(false); }
    // A copy would call setBusy(false) a second time when it is destroyed.
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    OrderOutputUi &ui_;
    BusyPointer pointer_;
};

// Marks the order just saved; a mark that does not reach the file is reported, the order stays.
void markOrder(OrderOutputUi &ui, qint32 orderId, OrderFlag flag, const char *what)
{
    // A failed mark is logged and reported, but the saved order is neither removed nor resaved.
    if (setSavedOrderFlag(orderId, flag))
        return;
    qCWarning(korOrderOutput) << "saved order" << orderId << "not marked as" << what;
    ui.showMessage(OrderOutputUi::Icon::Warning, QStringLiteral("Order not marked"),
                   QStringLiteral("The order was saved, but it could not be marked as %1.").arg(QLatin1String(what)));
}

QDateTime timeOf(const OrderOutputData &data)
{
    // Because currentOrderOutput sets now, every file name built from one snapshot shares its
    // time.
    return data.options.now.isValid() ? data.options.now : Clock::now();
}

}  // namespace

OrderOutputData currentOrderOutput(const OrderDetailsInputs &inputs, const Order &order, bool pricesAllowed)
{
    OrderOutputData data;
    data.inputs = inputs;
    data.company = readCompany();
    data.lines = collectOrderLines(order);
    // ID numbers are shown only when the IDVisible setting is 0.
    data.options.showIdNumbers = settings().IDVisible == 0;
    data.options.pricesAllowed = pricesAllowed;
    data.options.pricesAsAt = settings().PricesUpdatedOn;
    data.options.orderTotalCents = order.totalCents();
    data.options.now = Clock::now();
    return data;
}

QString selectOfficeText() { return QStringLiteral("Select the nearest Korvo office"); }

QString pdfErrorText(const ReportError &error)
{
    return QStringLiteral("Error creating the PDF file.\n%1: %2").arg(error.number).arg(error.description);
}

QString emptyOrderText()
{
    return QStringLiteral("The order has no lines. Add products to the order before printing, saving or sending it.");
}

bool orderHasLines(const OrderOutputData &data) { return !data.lines.empty(); }

bool checkOrderHasLines(const OrderOutputData &data, OrderOutputUi &ui)
{
    if (orderHasLines(data))
        return true;
    qCInfo(korOrderOutput) << "no output of an order without lines";
    ui.showMessage(OrderOutputUi::Icon::Information, QString::fromLatin1(kEmptyOrderCaption), emptyOrderText());
    return false;
}

bool checkOfficeChosen(const OrderDetailsInputs &inputs, OrderOutputUi &ui)
{
    if (inputs.office)
        return true;
    ui.showMessage(OrderOutputUi::Icon::Information, QString::fromLatin1(kSelectOfficeCaption), selectOfficeText());
    return false;
}

ReportLayout orderFormLayoutOf(const OrderOutputData &data)
{
    // The lambda captures data by reference, so the layout must not outlive data. Running it twice
    // over the same data gives the same pages, which lets PrintOrder count pages before printing
    // them.
    return [&data](ReportPageSink &sink) {
        return writeOrderForm(sink, data.inputs, data.company, data.lines, data.options);
    };
}

bool writeOrderFormPdf(const OrderOutputData &data, const QString &path, ReportError *error)
{
    // The check is repeated here so that callers outside the commands also get the message. Only
    // description is set.
    if (!orderHasLines(data)) {
        if (error)
            error->description = emptyOrderText();
        return false;
    }
    return writeReportPdf(orderFormLayoutOf(data), path, error);
}

QString writeOrderFile(const OrderOutputData &data, const QString &path, QString *error)
{
    if (!orderHasLines(data)) {
        if (error)
            *error = emptyOrderText();
        return {};
    }
    const QString target =
        path.isEmpty() ? QDir(documentsFolder()).filePath(orderFileNameFor(
                             orderOutputFileName(data.company.Code, data.inputs.OrderNo, timeOf(data))))
                       : path;
    return CreateProntoFile(data.inputs, data.lines, data.company, target, error);
}

PrintOrderResult PrintOrder(const OrderOutputData &data, OrderOutputUi &ui)
{
    // The checks run in this order: lines, company, office. A failed check returns with no dialog
    // opened and nothing saved.
    if (!checkOrderHasLines(data, ui))
        return {OutputOutcome::NoLines, 0};
    if (!firstMissingCompanyItem(data.company, orderDetailsRequiredItems()).isEmpty()) {
        ui.companyDetailsIncomplete();
        return {OutputOutcome::CompanyIncomplete, 0};
    }
    if (!checkOfficeChosen(data.inputs, ui))
        return {OutputOutcome::NoOffice, 0};
    // The print dialog offers the form's pages: they are counted by laying it out once without
    // drawing; printed, each page goes to the printer as soon as it is made.
    const ReportLayout form = orderFormLayoutOf(data);
    ReportPageCounter counter;
    {
        BusyWindow busy(ui);
        form(counter);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(counter.title());
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The page range comes from the counting pass, since the printer gets pages only as they are
    // made.
    printer.setFromTo(1, counter.pageCount());
    // Cancelling returns before any save, so a cancelled print leaves no saved order.
    if (!ui.askPrinter(printer))
        return {OutputOutcome::Cancelled, 0};
    ReportError error;
    ReportPrinterWriter printing(printer);
    {
        BusyWindow busy(ui);
        form(printing);
    }
    const bool printed = printing.finish(&error);
    if (!printed)
        ui.showMessage(OrderOutputUi::Icon::Critical, QStringLiteral("Print failed"),
                       QStringLiteral("The order form was not printed.\n%1").arg(error.description));
    // The order is saved even when the printer failed; only a printed order is marked printed.
    const qint32 id = ui.saveOrder(data.inputs.OrderNo);
    if (id != 0 && printed)
        markOrder(ui, id, OrderFlag::Printed, "printed");
    if (!printed)
        return {OutputOutcome::Failed, id};
    // A printed order that was not saved (id 0) gives NotSaved, and a failed print gives Failed
    // with whatever id the save returned.
    return {id != 0 ? OutputOutcome::Done : OutputOutcome::NotSaved, id};
}

SaveOrderResult SaveOrderToPdf(const OrderOutputData &data, OrderOutputUi &ui)
{
    SaveOrderResult result;
    if (!checkOrderHasLines(data, ui)) {
        result.outcome = OutputOutcome::NoLines;
        return result;
    }
    const QString proposed = QDir(documentsFolder()).filePath(
        orderOutputFileName(data.company.Code, data.inputs.OrderNo, timeOf(data)));
    const QString path = ui.askPdfFileName(QString::fromLatin1(kSavePdfCaption), proposed,
                                           QString::fromLatin1(kPdfFilter));
    // An empty path means the dialog was cancelled, so the result is returned before any check or
    // save.
    if (path.isEmpty())
        return result;
    // Unlike PrintOrder, the office is checked only after the file name is chosen, and the company
    // record is not checked.
    if (!checkOfficeChosen(data.inputs, ui)) {
        result.outcome = OutputOutcome::NoOffice;
        return result;
    }
    ReportError error;
    bool written = false;
    {
        BusyWindow busy(ui);
        written = writeOrderFormPdf(data, path, &error);
    }
    if (written) {
        result.pdfPath = path;
        QString why;
        // The order file goes beside the PDF under the same base name. If the PDF failed, no order
        // file is attempted.
        const QString csv = orderFileNameFor(path);
        result.orderFilePath = writeOrderFile(data, csv, &why);
        // Failing to write the order file is only a warning, and the outcome still follows the PDF
        // alone.
        if (result.orderFilePath.isEmpty())
            ui.showMessage(OrderOutputUi::Icon::Warning, QStringLiteral("Order file not written"),
                           QStringLiteral("The PDF file was written, but the order file could not be written:\n%1\n%2")
                               .arg(csv, why));
    } else {
        ui.showMessage(OrderOutputUi::Icon::Critical, QString::fromLatin1(kPdfErrorCaption), pdfErrorText(error));
    }
    // The order is saved after every attempt; it is marked as saved to PDF only when it was.
    result.savedOrderId = ui.saveOrder(data.inputs.OrderNo);
    if (result.savedOrderId != 0 && written)
        markOrder(ui, result.savedOrderId, OrderFlag::ToPDF, "saved to PDF");
    // For example, a PDF that was written but whose save returned 0 gives NotSaved, with pdfPath
    // set.
    result.outcome = !written ? OutputOutcome::Failed
                     : result.savedOrderId != 0 ? OutputOutcome::Done
                                                : OutputOutcome::NotSaved;
    return result;
}

}  // namespace kor
