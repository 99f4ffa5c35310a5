/*
 * Shows the modal print preview of the order listing. ShowOrderPrint collects the order's lines,
 * refuses an empty order with a message, runs the company check, then builds frmOrderPrint with
 * options from currentListingOptions and runs it until closed. The dialog builds the listing
 * document once, in its constructor, and both the preview and the Print button work from that same
 * document_.
 */
#include "orderoutput/ui/frmOrderPrint.h"

#include "data/Clock.h"
#include "data/Settings.h"
#include "data/Sqlite.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "orderoutput/ui/OrderOutputDialogs.h"
#include "orders/CurrentOrder.h"
#include "report/ui/ReportPrinting.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(korOrderPrint, "kor.orderprint")

namespace kor {

frmOrderPrint::frmOrderPrint(std::vector<OrderOutputLine> lines, const OrderDocumentOptions &options, QWidget *parent)
    : QDialog(parent), document_(buildOrderListing(lines, options))
{
    setObjectName(QStringLiteral("frmOrderPrint"));
    setWindowTitle(QStringLiteral("Created Order Print Preview"));
    setModal(true);
    setMinimumSize(twipsToPixelsX(3000), twipsToPixelsY(3000));

    auto *layout = new QVBoxLayout(this);
    const int mx = twipsToPixelsX(50), my = twipsToPixelsY(50);
    layout->setContentsMargins(mx, my, mx, my);
    preview_ = newReportPreview(document_, this);
    preview_->setObjectName(QStringLiteral("vsPrinter"));
    preview_->setAccessibleName(QStringLiteral("Order listing preview"));
    layout->addWidget(preview_, 1);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    row->addWidget(cmdPrint);
    row->addWidget(cmdClose);
    layout->addLayout(row);
    connect(cmdPrint, &QPushButton::clicked, this, &frmOrderPrint::PrintListing);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Close is the default button, so pressing Enter closes the preview rather than printing.
    cmdClose->setDefault(true);
}

void frmOrderPrint::PrintListing() { printReport(document_, this); }

OrderDocumentOptions currentListingOptions(bool pricesHidden, qint64 orderTotalCents)
{
    OrderDocumentOptions options;
    options.showIdNumbers = settings().IDVisible == 0;
    options.pricesAllowed = !pricesHidden;
    options.pricesAsAt = settings().PricesUpdatedOn;
    options.orderTotalCents = orderTotalCents;
    // The time is read once here, so the whole listing carries a single time.
    options.now = Clock::now();
    return options;
}

void ShowOrderPrint(const Order &order, bool pricesHidden, QWidget *parent,
                    const std::function<void(QWidget *parent)> &openCompanyWindow)
{
    std::vector<OrderOutputLine> lines = collectOrderLines(order);
    // An empty order stops here: no company check and no window.
    if (lines.empty()) {
        MessageBox::information(parent, QString::fromLatin1(kEmptyOrderCaption), emptyOrderText());
        return;
    }
    // complete starts false, so a database error while reading the company counts as incomplete
    // details; the error itself is only logged.
    bool complete = false;
    try {
        complete = firstMissingCompanyItem(readCompany(), orderPrintRequiredItems()).isEmpty();
    } catch (const db::DbError &e) {
        qCWarning(korOrderPrint) << "company details unreadable:" << e.message();
    }
    // Incomplete details do not stop the preview: the message shows, the company window opener
    // runs when given, and the listing still opens.
    if (!complete) {
        showCompanyDetailsIncomplete(parent);
        if (openCompanyWindow)
            openCompanyWindow(parent);
    }
    // The options are taken now, after the company check, with the order's total as it stands.
    frmOrderPrint window(std::move(lines), currentListingOptions(pricesHidden, order.totalCents()), parent);
    // Maximised is added to the window's existing state; exec blocks until the dialog closes, and
    // the dialog lives on the stack.
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

}  // namespace kor

#include "moc_frmOrderPrint.cpp"
