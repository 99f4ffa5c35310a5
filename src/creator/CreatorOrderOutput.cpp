// The order's outputs as the sales order creator offers them: the order details window's
// "&Print Order", "&Save Order" and "&E-mail Order" built from the order window's lines, and the
// company details window reached from the order windows.
#include "catalogue/frmCompany.h"
#include "creator/frmOrderCreator.h"
#include "orders/CurrentOrder.h"
#include "orders/SavedOrders.h"
#include "orders/frmOrder.h"
#include "orders/frmSaveOrder.h"
#include "output/EmailOrder.h"
#include "output/OrderFiles.h"
#include "output/OrderOutputCommands.h"
#include "output/OrderOutputDialogs.h"
#include "output/OrderOutputHooks.h"
#include "output/frmEmail.h"
#include "gui/Dialogs.h"
#include "pricing/frmGetPassword.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCreatorOutput, "kor.creator.output")

namespace kor {

namespace {

// Prices go on the form only when the user asked for them and gave the prices password.
bool pricesAllowed(const OrderDetailsInputs &inputs, QWidget *parent)
{
    return inputs.ShowPrices && CheckPricesUpdatePassword(parent);
}

}  // namespace

OrderOutputData frmOrderCreator::orderOutputData(const OrderDetailsInputs &inputs, bool withPrices) const
{
    return currentOrderOutput(inputs, *order_->lineModel(), withPrices);
}

void frmOrderCreator::installOrderOutputs()
{
    setCompanyWindowHook([](QWidget *parent) { ShowCompany(parent); });

    auto saveSilently = [this](QWidget *parent) {
        return [this, parent](const QString &orderNo) { return SaveOrderSilently(*this, orderNo, parent); };
    };

    OrderOutputHooks hooks;
    hooks.printOrder = [this, saveSilently](const OrderDetailsInputs &inputs, QWidget *parent) {
        DialogOrderOutputUi ui(parent, saveSilently(parent));
        PrintOrder(orderOutputData(inputs, pricesAllowed(inputs, parent)), ui);
    };
    hooks.saveOrder = [this, saveSilently](const OrderDetailsInputs &inputs, QWidget *parent) {
        DialogOrderOutputUi ui(parent, saveSilently(parent));
        SaveOrderToPdf(orderOutputData(inputs, pricesAllowed(inputs, parent)), ui);
    };
    hooks.emailOrder = [this](const OrderDetailsInputs &inputs, QWidget *parent) {
        // The prices question is asked once, before the e-mail window opens.
        const OrderOutputData data = orderOutputData(inputs, pricesAllowed(inputs, parent));
        EmailOrderSteps steps;
        steps.writeAttachments = [data, parent](const QString &folder) {
            OrderAttachments written;
            const QString name = orderOutputFileName(data.company.Code, data.inputs.OrderNo);
            const QString pdfPath = QDir(folder).filePath(name);
            ReportError error;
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
            const qint32 orderId = SaveOrderSilently(*this, orderNo, parent);
            if (orderId != 0 && !setSavedOrderFlag(orderId, OrderFlag::Emailed))
                qCWarning(lcCreatorOutput) << "the e-mailed mark of order" << orderId << "was not stored";
        };
        EmailOrder(parent, inputs, steps);
    };
    setOrderOutputHooks(std::move(hooks));
}

}  // namespace kor
