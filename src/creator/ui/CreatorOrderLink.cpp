#include "creator/ui/CreatorOrderLink.h"

#include "creator/ProductTable.h"
#include "creator/CreatorSession.h"
#include "creator/ui/CreatorBasis.h"
#include "creator/ui/CreatorParts.h"
#include "creator/ui/ProductTableEditing.h"
#include "creator/ui/ProductViews.h"
#include "gui/Dialogs.h"
#include "pricing/PriceRules.h"
#include "savedorders/ui/frmSaveOrder.h"
#include "table/ui/KorTableView.h"

#include <QMainWindow>

namespace kor {

using namespace kor::creator;

CreatorOrderLink::CreatorOrderLink(CreatorSession &session, CreatorParts &parts, ProductViews &views, CreatorBasis &basis,
                                   std::function<void()> exitToSystem)
    : session_(session), parts_(parts), views_(views), basis_(basis), exitToSystem_(std::move(exitToSystem))
{
}

KorTableModel *CreatorOrderLink::productModel() const { return &session_.productModel(); }

KorTableView *CreatorOrderLink::productTable() const { return parts_.table; }

Order &CreatorOrderLink::order() { return session_.order(); }

void CreatorOrderLink::ShowProducts(ProductView view) { views_.ShowProducts(view); }

ProductView CreatorOrderLink::currentView() const { return views_.currentView(); }

bool CreatorOrderLink::setQuantity(int row, int quantity) { return parts_.editing->setQuantity(row, quantity); }

void CreatorOrderLink::chooseBasis(int basis) { basis_.ChoosePriceBasis(basis); }

void CreatorOrderLink::exitToSystem() { exitToSystem_(); }

void CreatorOrderLink::PrintSaveEmailOrder()
{
    if (parts_.order)
        parts_.order->PrintSaveEmailOrder();
}

bool CreatorOrderLink::saveOrder() { return ShowSaveOrder(order(), parts_.window); }

void CreatorOrderLink::AddToTheOrder() { AddRowToTheOrder(parts_.table->currentSourceRow()); }

void CreatorOrderLink::AddRowToTheOrder(int row)
{
    const KorTableModel &model = session_.productModel();
    if (row < 0 || row >= model.count())
        return;
    const ProductColumns &k = session_.columns();
    OrderRecord rec;
    rec.IDNumber = model.rawText(row, k.idNumber);
    rec.ProductCode = model.rawText(row, k.productCode);
    rec.PackedNumber = model.cellText(row, k.packedNumber);
    rec.PackedForm = model.rawText(row, k.packedForm);
    const bool showPrice = model.number(row, k.showPrice) != 0;
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        rec.PriceCents[size_t(b)] = wholeCents(orderLinePrice(showPrice, model.number(row, k.price[size_t(b)])));
    rec.NoReq = quantityOfNumber(model.number(row, k.noReqd)).value_or(0);
    rec.ItemID = qint32(model.number(row, k.itemId));
    rec.Row = row;
    order().addRecord(rec);
}

int CreatorOrderLink::CreateNewOrder()
{
    if (order().changed()) {
        const auto answer = MessageBox::show(parts_.window, QMessageBox::Question, QStringLiteral("Save order?"),
                                             QStringLiteral("Do you want to save changes to the current order?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // A save that did not happen is a Cancel: the order stays as it was.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveOrder()))
            return 2;
    }
    // The quantities go first, in one write, so a write that fails leaves the order as it was.
    // The order's own quantity signals then find every row at 0 already.
    if (!parts_.editing->clearQuantities())
        return 2;
    order().clear();
    if (views_.currentView() == ProductView::OrderedProducts)
        views_.ShowProducts(ProductView::OrderedProducts);
    const int first = session_.productModel().sourceRowOf(0);
    if (first >= 0) {
        parts_.table->setCurrentCell(first, session_.columns().noReqd);
        parts_.table->scrollRowToTop(first);
    }
    return 1;
}

void CreatorOrderLink::readAllProducts() { session_.finishLoading(); }

int CreatorOrderLink::orderFromQuantities()
{
    // The order is made from every row's quantity.
    session_.finishLoading();
    const KorTableModel &model = session_.productModel();
    const ProductColumns &k = session_.columns();
    for (int row = 0; row < model.count(); ++row) {
        const qint16 quantity = quantityOfNumber(model.number(row, k.noReqd)).value_or(0);
        if (quantity == 0 || order().findLine(model.rawText(row, k.productCode)) >= 0)
            continue;
        // The rows that share the code show the line's quantity.
        if (!parts_.editing->setQuantity(row, quantity))
            break;
        AddRowToTheOrder(row);
    }
    return order().lineCount();
}

void CreatorOrderLink::followOrderQuantity(qint32 itemId, const QString &productCode, int quantity)
{
    // The line's own item decides, and rows that share its product code share its line. One
    // write covers every row of a code, so the rows after the first written show it already.
    const KorTableModel &model = session_.productModel();
    const int cCode = session_.columns().productCode;
    const int cQty = session_.columns().noReqd;
    QVector<int> rows;
    if (const int r = session_.products().rowOfItem(itemId); r >= 0)
        rows << r;
    if (!productCode.isEmpty())
        for (int r = model.findRow(cCode, productCode); r >= 0; r = model.findRow(cCode, productCode, r + 1))
            rows << r;
    // Rows a table still being read has not shown yet come with what the file holds: the item and
    // its code are written whether their rows are in or not.
    if (session_.loading()) {
        (void)parts_.editing->setItemQuantity(itemId, productCode, quantity);  // a failure was told
        return;
    }
    for (int r : rows)
        if (model.number(r, cQty) != quantity && !parts_.editing->setQuantity(r, quantity))
            return;  // the user was told; the rows show what the file holds
}

void CreatorOrderLink::gotoProduct(const QString &productCode)
{
    const KorTableModel &model = session_.productModel();
    int row = model.findRow(session_.columns().productCode, productCode);
    if (row < 0 && session_.loading()) {
        session_.finishLoading();
        row = model.findRow(session_.columns().productCode, productCode);
    }
    if (row < 0 || session_.productModel().isRowHidden(row))
        return;
    parts_.table->setCurrentCell(row, session_.columns().noReqd);
    parts_.table->scrollRowToTop(row);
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
        if (session_.productModel().isRowHidden(r))
            continue;
        if (!parts_.editing->setQuantity(r, 0))
            break;
        parts_.table->setCurrentCell(r, session_.columns().noReqd);
        AddToTheOrder();
    }
    views_.ShowProducts(ProductView::OrderedProducts);
}

}  // namespace kor
