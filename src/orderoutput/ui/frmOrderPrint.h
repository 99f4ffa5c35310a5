#pragma once
// The print preview of the current order ("Created Order Print Preview"): the order listing at
// 100 %, with "&Print" and "&Close". Opened maximised and modal by "P&rint Window..." of the order
// window. The listing is built when the window opens, after the company check.
#include "orderoutput/OrderDocument.h"
#include "report/ReportPage.h"

#include <QDialog>
#include <functional>

class QPrintPreviewWidget;
class QPushButton;

namespace kor {

class Order;

class frmOrderPrint : public QDialog {
    Q_OBJECT
public:
    frmOrderPrint(std::vector<OrderOutputLine> lines, const OrderDocumentOptions &options, QWidget *parent = nullptr);

    const ReportDocument &document() const { return document_; }
    QPrintPreviewWidget *preview() const { return preview_; }
    QPushButton *printButton() const { return cmdPrint; }
    QPushButton *closeButton() const { return cmdClose; }

public slots:
    // "&Print": the print dialog, then the listing on the printer chosen.
    void PrintListing();

private:
    ReportDocument document_;
    QPrintPreviewWidget *preview_ = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
};

// The options of the listing as the program stands: the order window's prices hidden or shown, the
// order's total, the settings' ID-number option and prices-as-at date, the clock's time.
OrderDocumentOptions currentListingOptions(bool pricesHidden, qint64 orderTotalCents);
// "P&rint Window...": an order without lines is refused with a message; otherwise the company check
// (incomplete details are reported and `openCompanyWindow` opens the company details window; the
// listing is shown all the same), then the window, maximised and modal. `pricesHidden`: whether
// the order window hides prices.
void ShowOrderPrint(const Order &order, bool pricesHidden, QWidget *parent,
                    const std::function<void(QWidget *parent)> &openCompanyWindow);

}  // namespace kor
