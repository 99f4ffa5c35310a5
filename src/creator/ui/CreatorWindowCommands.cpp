/*
 * Runs the creator commands that open other modules' windows, then brings the product table back
 * in line with what they changed. Most commands finish the session's load first, so the other
 * window sees every row. Several also write any cell being edited and hide the slider panels. The
 * prices update and user-defined items dialogs report a change through bPricesUpdated. Only when
 * it is true is the table reloaded and the change recorded for Save Price Changes.
 */
#include "creator/ui/CreatorWindowCommands.h"

#include "autoorder/ui/frmAutoOrder.h"
#include "creator/ui/CreatorBasis.h"
#include "creator/ui/CreatorOrderLink.h"
#include "creator/ui/CreatorParts.h"
#include "creator/ui/frmPricesUpdate.h"
#include "creator/ui/ProductTableEditing.h"
#include "creator/ui/ProductViews.h"
#include "data/BusyPointer.h"
#include "find/ui/FilterBox.h"
#include "find/ui/frmAlternativeNames.h"
#include "find/ui/frmFind.h"
#include "pricing/ui/frmGetPassword.h"
#include "stock/ui/frmStockControl.h"
#include "table/ui/KorTableView.h"
#include "userproducts/ui/frmAddEdititems.h"

#include <QLineEdit>
#include <QMainWindow>

namespace kor {

void CreatorWindowCommands::FindProduct(FindType type)
{
    // Find looks through every row.
    session_.finishLoading();
    // revealRow is Find's callback: a found row that the filter or the view hides is made visible,
    // and Find gets back the sentence revealRow returns.
    ShowFind(*parts_.table, type, parts_.window, [this](int row) { return revealRow(row); });
    // The find window may have opened the alternative names.
    views_.reapplyFilter();
}

QString CreatorWindowCommands::revealRow(int row)
{
    QStringList lifted;
    // Without a filter box there is nothing to clear, so this step leaves a filtered-out row
    // hidden.
    if (session_.productModel().isRowFilteredOut(row) && parts_.filterBox) {
        parts_.filterBox->edit()->clear();
        lifted << QStringLiteral("the filter was cleared");
    }
    if (session_.productModel().isRowHidden(row)) {
        views_.ShowProducts(ProductView::AllProducts);
        lifted << QStringLiteral("all products are shown");
    }
    if (lifted.isEmpty())
        return QString();
    // For example, when both steps ran, the result is "The table hid the found item, so the filter
    // was cleared and all products are shown."; when neither ran, it is empty.
    return QStringLiteral("The table hid the found item, so ") + lifted.join(QStringLiteral(" and ")) +
           QLatin1Char('.');
}

void CreatorWindowCommands::AlternativeNames()
{
    ShowAlternativeNames(parts_.window);
    views_.reapplyFilter();
}

void CreatorWindowCommands::StockControl()
{
    if (!session_.isOpen())
        return;
    // The windows that write items through the creator's connection open once the table's read
    // of the file has ended (a write could not run beside it after another connection wrote).
    session_.finishLoading();
    // priceChangesMade runs only when ShowStockControl returns true, which leaves that change
    // pending for Save Price Changes.
    if (stock::ShowStockControl(*session_.changeScope(), link_, parts_.window))
        session_.priceChangesMade();
    // The table shows the stock as stored now, in the same sort and view (a restricted table
    // shows every row again).
    views_.reloadTable();
    // reloadTable keeps the current view, so a Restricted table is switched to all products
    // afterwards.
    if (views_.currentView() == ProductView::Restricted)
        views_.ShowProducts(ProductView::AllProducts);
}

void CreatorWindowCommands::AutoOrder()
{
    parts_.commitPendingEdit();
    parts_.editing->hideSliderPanels();
    session_.finishLoading();
    ShowAutoOrder(session_.connection(), link_, parts_.window);
    // The auto order window may have made the current order, so the ordered-products view is shown
    // again. Other views are left as they are.
    if (views_.currentView() == ProductView::OrderedProducts)
        views_.ShowProducts(ProductView::OrderedProducts);
}

void CreatorWindowCommands::PricesUpdate()
{
    const int row = parts_.table->currentSourceRow();
    // With no current row (-1) there is no product to update, so nothing opens.
    if (row < 0)
        return;
    PricesUpdateFor(qint64(session_.productModel().number(row, session_.columns().productId)),
                    session_.productModel().rawText(row, session_.columns().productName));
}

void CreatorWindowCommands::PricesUpdateFor(qint64 productId, const QString &productName)
{
    if (!CheckPricesUpdatePassword(parts_.window))
        return;
    parts_.commitPendingEdit();
    parts_.editing->hideSliderPanels();
    session_.finishLoading();
    bPricesUpdated = false;
    {
        frmPricesUpdate dialog(session_.connection(), parts_.window);
        dialog.lProductID = productId;
        dialog.setWindowTitle(QStringLiteral("Prices Update for: ") + productName);
        // Names changed in the dialog rebuild the price basis menu while the dialog is still open.
        dialog.onNamesChanged = [this] { basis_.ChangePriceBasisMenu(); };
        dialog.exec();
        bPricesUpdated = dialog.bPricesUpdated;
    }
    // The dialog is gone by this point; its result was copied into bPricesUpdated before the block
    // ended.
    if (!bPricesUpdated)
        return;
    BusyPointer busy;
    views_.reloadTable();
    session_.priceChangesMade();
}

void CreatorWindowCommands::AddEditUserDefinedProducts()
{
    if (!session_.isOpen() || !CheckPricesUpdatePassword(parts_.window))
        return;
    parts_.commitPendingEdit();
    parts_.editing->hideSliderPanels();
    session_.finishLoading();
    bPricesUpdated = false;
    bool kept = false;
    {
        // The window is given the session's change scope and the table's current sort string.
        frmAddEdititems dialog(session_.connection(), *session_.changeScope(), views_.sOrderBYStr, parts_.window);
        dialog.exec();
        bPricesUpdated = dialog.bPricesUpdated;
        kept = dialog.changesKept();
    }
    if (!bPricesUpdated)
        return;
    BusyPointer busy;
    views_.reloadTable();
    // What the window kept waits for Save Price Changes like any other price change.
    if (kept)
        session_.priceChangesMade();
}

}  // namespace kor
