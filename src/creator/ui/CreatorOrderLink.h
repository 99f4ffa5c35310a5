#pragma once
// The sales order creator as the order windows see it: its product table, its order window and
// the order procedures (add a row to the order, a new order, a line's quantity reset, go to a
// product, the order-number panel, the creator's price basis). The creator owns one and hands it
// to the windows it opens: the order window, the saved-order, order-entry, auto order and stock
// control windows.
#include "orders/ui/frmOrder.h"
#include "orders/ui/OrderCreatorLink.h"

#include <functional>

namespace kor {

class CreatorBasis;
class ProductViews;
struct CreatorParts;

class CreatorOrderLink : public OrderCreatorLink, public OrderProductTable {
public:
    // `exitToSystem` is the creator's "E&xit ...  to system".
    CreatorOrderLink(CreatorParts &parts, ProductViews &views, CreatorBasis &basis, std::function<void()> exitToSystem);

    // ---- OrderCreatorLink --------------------------------------------------------------------
    KorTableModel *productModel() const override;
    KorTableView *productTable() const override;
    frmOrder *orderWindow() const override;
    CurrentOrderState &currentOrder() override;
    void AddToTheOrder() override;
    void AddRowToTheOrder(int row) override;
    int CreateNewOrder() override;
    void ShowProducts(ProductView view) override;
    ProductView currentView() const override;
    bool setQuantity(int row, int quantity) override;
    void setOrderNumberPanel(const QString &number) override;

    // ---- OrderProductTable -------------------------------------------------------------------
    void resetQuantity(int row, qint32 itemId, const QString &productCode) override;
    void gotoProduct(const QString &productCode) override;
    void chooseBasis(int basis) override;
    void exitToSystem() override;
    int currentBasis() const override;

    // Makes the order of the quantities the product table holds: a line for every product code
    // with a quantity, in table order, at the row's prices; rows of one code take the quantity of
    // the first. Returns the number of lines.
    int orderFromQuantities();
    // Delete in the current order view: the selected rows leave the order, after a question.
    void deleteFromOrder();
    // "Yes" to a save prompt: the save window, modally. True when the order was saved; a save
    // that did not happen (window closed, number refused, write failed) is the prompt's Cancel.
    [[nodiscard]] bool saveOrder();

private:
    CreatorParts &parts_;
    ProductViews &views_;
    CreatorBasis &basis_;
    std::function<void()> exitToSystem_;
};

}  // namespace kor
