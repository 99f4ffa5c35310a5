#pragma once
// The sales order creator's commands that open the windows of other modules (find, restrict,
// alternative names, stock control, auto order, the prices update dialog, the user-defined items
// window) and what the product table does after each: a pending edit is written first, and the
// table is read or filtered again when the window changed what it shows.
#include "find/FindRestrict.h"

#include <QString>

namespace kor {

class CreatorBasis;
class CreatorOrderLink;
class CreatorSession;
class ProductViews;
struct CreatorParts;

class CreatorWindowCommands {
public:
    CreatorWindowCommands(CreatorSession &session, CreatorParts &parts, ProductViews &views, CreatorBasis &basis,
                          CreatorOrderLink &link)
        : session_(session), parts_(parts), views_(views), basis_(basis), link_(link)
    {
    }

    void FindProduct(FindType type);
    // Shows a row the table hides (clears the filter box, shows all products); says what it did.
    QString revealRow(int row);
    void AlternativeNames();
    // The stock control window; afterwards the table is read again with the same sort.
    void StockControl();
    // "&Auto Order": the standing re-order list; Create in it makes the current order.
    void AutoOrder();
    // The prices update dialog for the product of the current row / of a product.
    void PricesUpdate();
    void PricesUpdateFor(qint64 productId, const QString &productName);
    // "Add/Edit User Defined Products": the user-defined items window, after the password check.
    void AddEditUserDefinedProducts();

    // Whether the last prices update or user-defined items window changed prices.
    bool bPricesUpdated = false;

private:
    CreatorSession &session_;
    CreatorParts &parts_;
    ProductViews &views_;
    CreatorBasis &basis_;
    CreatorOrderLink &link_;
};

}  // namespace kor
