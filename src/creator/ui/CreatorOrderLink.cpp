#include "creator/ui/CreatorOrderLink.h"

#include "creator/ProductTable.h"
#include "creator/ui/CreatorBasis.h"
#include "creator/ui/CreatorParts.h"
#include "creator/ui/CreatorStatusBar.h"
#include "creator/ui/ProductTableEditing.h"
#include "creator/ui/ProductViews.h"
#include "gui/Dialogs.h"
#include "pricing/PriceRules.h"
#include "savedorders/ui/frmSaveOrder.h"
#include "table/ui/KorTableView.h"

#include <QMainWindow>

namespace kor {

using namespace kor::creator;

CreatorOrderLink::CreatorOrderLink(CreatorParts &parts, ProductViews &views, CreatorBasis &basis,
                                   std::function<void()> exitToSystem)
    : parts_(parts), views_(views), basis_(basis), exitToSystem_(std::move(exitToSystem))
{
}

KorTableModel *CreatorOrderLink::productModel() const { return parts_.model; }

KorTableView *CreatorOrderLink::productTable() const { return parts_.table; }

frmOrder *CreatorOrderLink::orderWindow() const { return parts_.order; }

CurrentOrderState &CreatorOrderLink::currentOrder() { return parts_.currentOrder(); }

void CreatorOrderLink::ShowProducts(ProductView view) { views_.ShowProducts(view); }

ProductView CreatorOrderLink::currentView() const { return views_.currentView(); }

bool CreatorOrderLink::setQuantity(int row, int quantity) { return parts_.editing->setQuantity(row, quantity); }

void CreatorOrderLink::chooseBasis(int basis) { basis_.ChoosePriceBasis(basis); }

void CreatorOrderLink::exitToSystem() { exitToSystem_(); }

int CreatorOrderLink::currentBasis() const { return basis_.current(); }

bool CreatorOrderLink::saveOrder() { return ShowSaveOrder(*this, parts_.window); }

void CreatorOrderLink::AddToTheOrder() { AddRowToTheOrder(parts_.table->currentSourceRow()); }

void CreatorOrderLink::AddRowToTheOrder(int row)
{
    const KorTableModel &model = *parts_.model;
    if (row < 0 || row >= model.count())
        return;
    const ProductColumns &k = parts_.columns();
    OrderRecord rec;
    rec.IDNumber = model.rawText(row, k.idNumber);
    rec.ProductCode = model.rawText(row, k.productCode);
    rec.PackedNumber = model.cellText(row, k.packedNumber);
    rec.PackedForm = model.rawText(row, k.packedForm);
    const bool showPrice = model.number(row, k.showPrice) != 0;
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        rec.PriceCents[size_t(b)] = wholeCents(orderLinePrice(showPrice, model.number(row, k.price[size_t(b)])));
    rec.NoReq = quantityOfText(model.cellText(row, k.noReqd)).value_or(0);
    rec.ItemID = qint32(model.number(row, k.itemId));
    rec.Row = row;
    parts_.order->lines().AddRecToOrder(rec);
}

int CreatorOrderLink::CreateNewOrder()
{
    if (currentOrder().bOrderChanged) {
        const auto answer = MessageBox::show(parts_.window, QMessageBox::Question, QStringLiteral("Save order?"),
                                             QStringLiteral("Do you want to save changes to the current order?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // A save that did not happen is a Cancel: the order stays as it was.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveOrder()))
            return 2;
    }
    // The quantities go first, so a write that fails leaves the order as it was.
    if (!parts_.editing->clearQuantities())
        return 2;
    currentOrder().lCurrentOrderID = 0;
    currentOrder().bOrderChanged = false;
    currentOrder().orderNumber.clear();
    parts_.order->lines().clear();
    parts_.order->lines().UpdateOrderTotal();
    if (views_.currentView() == ProductView::OrderedProducts)
        views_.ShowProducts(ProductView::OrderedProducts);
    const int first = parts_.model->sourceRowOf(0);
    if (first >= 0) {
        parts_.table->setCurrentCell(first, parts_.columns().noReqd);
        parts_.table->scrollRowToTop(first);
    }
    parts_.status->setText(StatusPanel::OrderNumber, orderNumberPanelText(QString()));
    return 1;
}

int CreatorOrderLink::orderFromQuantities()
{
    const KorTableModel &model = *parts_.model;
    const ProductColumns &k = parts_.columns();
    OrderLines &lines = parts_.order->lines();
    for (int row = 0; row < model.count(); ++row) {
        const qint16 quantity = quantityOfText(model.cellText(row, k.noReqd)).value_or(0);
        if (quantity == 0 || lines.findLine(model.rawText(row, k.productCode)) >= 0)
            continue;
        // The rows that share the code show the line's quantity.
        if (!parts_.editing->setQuantity(row, quantity))
            break;
        AddRowToTheOrder(row);
    }
    return lines.lineCount();
}

void CreatorOrderLink::resetQuantity(int row, qint32 itemId, const QString &productCode)
{
    // The row recorded in the line is only a hint: after a re-sort or reload it may hold another
    // product. The line's own item decides.
    const KorTableModel &model = *parts_.model;
    const int target = parts_.products->itemIdOfRow(row) == itemId ? row : parts_.products->rowOfItem(itemId);
    if (target >= 0)
        parts_.editing->setQuantity(target, 0);
    // Rows that share the product code share the line: their quantities go with it.
    const int cCode = parts_.columns().productCode;
    if (!productCode.isEmpty()) {
        for (int r = model.findRow(cCode, productCode); r >= 0; r = model.findRow(cCode, productCode, r + 1))
            if (model.number(r, parts_.columns().noReqd) != 0)
                parts_.editing->setQuantity(r, 0);
    }
}

void CreatorOrderLink::gotoProduct(const QString &productCode)
{
    const int row = parts_.model->findRow(parts_.columns().productCode, productCode);
    if (row < 0 || parts_.model->isRowHidden(row))
        return;
    parts_.table->setCurrentCell(row, parts_.columns().noReqd);
    parts_.table->scrollRowToTop(row);
}

void CreatorOrderLink::setOrderNumberPanel(const QString &number)
{
    currentOrder().orderNumber = number;
    parts_.status->setText(StatusPanel::OrderNumber, orderNumberPanelText(number));
}

void CreatorOrderLink::deleteFromOrder()
{
    const QVector<int> rows = parts_.table->selectedSourceRows();
    if (rows.isEmpty())
        return;
    if (MessageBox::show(parts_.window, QMessageBox::Question, QStringLiteral("Delete from order"),
                         QStringLiteral("Delete the selected items from the order?"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
        return;
    for (int r : rows) {
        if (parts_.model->isRowHidden(r))
            continue;
        if (!parts_.editing->setQuantity(r, 0))
            break;
        parts_.table->setCurrentCell(r, parts_.columns().noReqd);
        AddToTheOrder();
    }
    views_.ShowProducts(ProductView::OrderedProducts);
}

}  // namespace kor
