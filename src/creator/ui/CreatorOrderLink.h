#pragma once
// The sales order creator as the order windows see it: its product table, its order and the
// order procedures (add a row to the order, a new order, go to a product, the creator's price
// basis), and the product table's quantities following the order. The creator owns one and
// hands it to the windows it opens: the order window, the saved-order, order-entry, auto order
// and stock control windows.
#include "orders/ui/frmOrder.h"
#include "orders/ui/OrderCreatorLink.h"

#include <functional>

namespace kor {

class CreatorBasis;
class CreatorSession;
class ProductViews;
struct CreatorParts;

class CreatorOrderLink : public OrderCreatorLink, public OrderProductTable {
public:
    // `exitToSystem` is the creator's "E&xit ...  to system".
    CreatorOrderLink(CreatorSession &session, CreatorParts &parts, ProductViews &views, CreatorBasis &basis,
                     std::function<void()> exitToSystem);

    // ---- OrderCreatorLink --------------------------------------------------------------------
    KorTableModel *productModel() const override;
    KorTableView *productTable() const override;
    Order &order() override;
    void AddToTheOrder() override;
    void AddRowToTheOrder(int row) override;
    int CreateNewOrder() override;
    void ShowProducts(ProductView view) override;
    ProductView currentView() const override;
    bool setQuantity(int row, int quantity) override;
    void PrintSaveEmailOrder() override;
    void readAllProducts() override;

    // ---- OrderProductTable -------------------------------------------------------------------
    void gotoProduct(const QString &productCode) override;
    void chooseBasis(int basis) override;
    void exitToSystem() override;

    // The order changed a product's quantity itself (a line deleted in the order window, a new
    // order, a retrieved order): the product rows of its item and of its code take it, written
    // to the file first. Rows that already show it are left alone; while the table is still being
    // read, the item and its code are written for the rows still to come.
    void followOrderQuantity(qint32 itemId, const QString &productCode, int quantity);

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
    CreatorSession &session_;
    CreatorParts &parts_;
    ProductViews &views_;
    CreatorBasis &basis_;
    std::function<void()> exitToSystem_;
};

}  // namespace kor
