#pragma once
// What the saved-order and order-entry windows need from the sales order creator: its product
// table, its current order and the order procedures it offers to other windows.
#include "orders/ProductView.h"
#include "table/KorTableModel.h"

#include <QString>

namespace kor {

class KorTableView;
class Order;

// The columns of the creator's product table that the order windows read and write, resolved
// once per product table handed over; a table without one of them stops the program.
struct LinkedProductColumns {
    int itemId = -1, idNumber = -1, productCode = -1, noReqd = -1;
};
inline LinkedProductColumns linkedProductColumns(const KorTableModel &products)
{
    return {products.colIndex(QStringLiteral("ItemID")), products.colIndex(QStringLiteral("IDNumber")),
            products.colIndex(QStringLiteral("ProductCode")), products.colIndex(QStringLiteral("NoReqd"))};
}

class OrderCreatorLink {
public:
    virtual ~OrderCreatorLink() = default;
    virtual KorTableModel *productModel() const = 0;
    virtual KorTableView *productTable() const = 0;
    // The current order: its lines, total, saved order and number. The creator owns it.
    virtual Order &order() = 0;
    // Builds an order record from the product table's current row and passes it to the order.
    virtual void AddToTheOrder() = 0;
    // The same for a given product row, whether or not the table shows it (a view, the restrict
    // window or the filter box may hide it): commands that look products up see every item.
    virtual void AddRowToTheOrder(int row) = 0;
    // Empties the current order; 2 when its save prompt was answered Cancel.
    virtual int CreateNewOrder() = 0;
    virtual void ShowProducts(ProductView view) = 0;
    virtual ProductView currentView() const = 0;
    // Sets a row's quantity in the database and the product table (no order update). False when
    // the write did not reach the file (the user has been told).
    virtual bool setQuantity(int row, int quantity) = 0;
    // The order window's "&Print / Save / Email Order...", the window shown first.
    virtual void PrintSaveEmailOrder() = 0;
    // The product table shows its first rows while it reads the rest: a window that walks every
    // row, or finds no product among the rows read, has the rest read first (at once, under the
    // busy pointer).
    virtual void readAllProducts() = 0;
};

}  // namespace kor
