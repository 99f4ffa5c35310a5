/*
 * Turns the creator's current order into the order details window's print, save-to-PDF and e-mail
 * actions, and opens the details and print windows for the order window. Every action first builds
 * the output data and stops when the order has no lines. Only after that are prices allowed, and
 * only if requested and the password check passes. Print and save get a dialog UI that can save
 * the order silently under a number. E-mail writes a PDF form and an order file into a folder and
 * marks the saved order as e-mailed once it is sent. The constructor fills outputs_, so the
 * actions exist before detailsOutputs hands them out.
 */
#include "creator/ui/CreatorOrderOutputs.h"

#include "company/ui/frmCompany.h"
#include "email/EmailOrder.h"
#include "email/ui/frmEmail.h"
#include "gui/Dialogs.h"
#include "orderdetails/ui/frmOrderDetails.h"
#include "orderoutput/OrderFiles.h"
#include "orderoutput/OrderOutputCommands.h"
#include "orderoutput/ui/frmOrderPrint.h"
#include "orderoutput/ui/OrderOutputDialogs.h"
#include "orders/CurrentOrder.h"
#include "orders/ui/frmOrder.h"
#include "orders/ui/OrderCreatorLink.h"
#include "pricing/ui/frmGetPassword.h"
#include "savedorders/SavedOrders.h"
#include "savedorders/ui/frmSaveOrder.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCreatorOutput, "kor.creator.output")

namespace kor {

namespace {

// The company details window, for the order windows' messages about incomplete details.
void openCompany(QWidget *parent) { ShowCompany(parent); }

// Prices go on the form only when the user asked for them and gave the prices password.
bool pricesAllowed(const OrderDetailsInputs &inputs, QWidget *parent)
{
    // Short-circuit evaluation means the password is asked only when the inputs request prices.
    return inputs.ShowPrices && CheckPricesUpdatePassword(parent);
}

}  // namespace

CreatorOrderOutputs::CreatorOrderOutputs(OrderCreatorLink &creator) : creator_(creator) { buildDetailsOutputs(); }

OrderOutputData CreatorOrderOutputs::orderOutputData(const OrderDetailsInputs &inputs, bool withPrices) const
{
    return currentOrderOutput(inputs, creator_.order(), withPrices);
}

std::optional<OrderOutputData> CreatorOrderOutputs::outputDataFor(const OrderDetailsInputs &inputs, QWidget *parent) const
{
    // The data is built without prices, and the no-lines check gets a UI with no save step. An
    // empty order therefore returns before the password question.
    OrderOutputData data = orderOutputData(inputs, false);
    DialogOrderOutputUi ui(parent, {}, openCompany);
    if (!checkOrderHasLines(data, ui))
        return std::nullopt;
    data.options.pricesAllowed = pricesAllowed(inputs, parent);
    return data;
}

void CreatorOrderOutputs::showOrderDetails(frmOrder &window)
{
    ShowOrderDetails(outputs_, creator_.order().orderNumber(), &window);
}

void CreatorOrderOutputs::showPrintWindow(frmOrder &window)
{
    ShowOrderPrint(creator_.order(), window.lines().pricesHidden(), &window, openCompany);
}

// The outputs are handed to each order details window the order window opens, which is modal and
// closes before the creator (and so this) can.
void CreatorOrderOutputs::buildDetailsOutputs()
{
    // This factory binds a parent and returns a function that saves the creator's order silently
    // under a given order number. Each action builds its own.
    auto saveSilently = [this](QWidget *parent) {
        return [this, parent](const QString &orderNo) { return SaveOrderSilently(creator_.order(), orderNo, parent); };
    };

    outputs_.printOrder = [this, saveSilently](const OrderDetailsInputs &inputs, QWidget *parent) {
        if (const std::optional<OrderOutputData> data = outputDataFor(inputs, parent)) {
            DialogOrderOutputUi ui(parent, saveSilently(parent), openCompany);
            PrintOrder(*data, ui);
        }
    };
    outputs_.saveOrder = [this, saveSilently](const OrderDetailsInputs &inputs, QWidget *parent) {
        if (const std::optional<OrderOutputData> data = outputDataFor(inputs, parent)) {
            DialogOrderOutputUi ui(parent, saveSilently(parent), openCompany);
            SaveOrderToPdf(*data, ui);
        }
    };
    outputs_.emailOrder = [this](const OrderDetailsInputs &inputs, QWidget *parent) {
        // The prices question is asked once, before the e-mail window opens.
        const std::optional<OrderOutputData> prepared = outputDataFor(inputs, parent);
        if (!prepared)
            return;
        // writeAttachments captures a copy of the data, so it keeps the prepared order data on its
        // own.
        const OrderOutputData data = *prepared;
        EmailOrderSteps steps;
        steps.writeAttachments = [data, parent](const QString &folder) {
            OrderAttachments written;
            const QString name = orderOutputFileName(data.company.Code, data.inputs.OrderNo);
            const QString pdfPath = QDir(folder).filePath(name);
            ReportError error;
            // A failed PDF is logged and reported, but the order file is still written. orderFile
            // stays empty when its write fails.
            if (writeOrderFormPdf(data, pdfPath, &error)) {
                written.orderForm = pdfPath;
            } else {
                qCWarning(lcCreatorOutput) << "order form not written:" << error.description;
                MessageBox::critical(parent, kPdfErrorCaption, pdfErrorText(error));
            }
            QString fileError;
            written.orderFile = writeOrderFile(data, QDir(folder).filePath(orderFileNameFor(name)), &fileError);
            if (written.orderFile.isEmpty())
                qCWarning(lcCreatorOutput) << "order file not written:" << fileError;
            return written;
        };
        steps.orderSent = [this, orderNo = inputs.OrderNo, parent] {
            // An order id of 0 means the order was not saved, so no e-mailed flag is set. A failed
            // flag write is only logged.
            const qint32 orderId = SaveOrderSilently(creator_.order(), orderNo, parent);
            if (orderId != 0 && !setSavedOrderFlag(orderId, OrderFlag::Emailed))
                qCWarning(lcCreatorOutput) << "the e-mailed mark of order" << orderId << "was not stored";
        };
        EmailOrder(parent, inputs, steps);
    };
}

}  // namespace kor
