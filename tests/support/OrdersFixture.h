#pragma once
// The sales order creator on a small price list, for the saved-order and order-entry windows:
//   1 NP0410   ID 1001  list 0.50
//   2 NP0615   ID 1002  list 1.00
//   3 SSNP0410 ID 1003  list 1.50
//   4 JH4590   ID 1004  list 2.00
//   5 JH45140  ID 1005  list 2.50
//   6 JH-SPEC  ID 1006  list 9.00
#include "creator/ui/frmOrderCreator.h"
#include "CreatorTestBase.h"
#include "data/Sqlite.h"
#include "orders/CurrentOrder.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"
#include "TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace kortest {

class OrdersTest : public CreatorTestBase {
protected:
    void SetUp() override;

    // Opens the creator (shown, windows arranged) with an empty current order.
    void openCreator() { CreatorTestBase::openCreator(); }

    // Types a quantity into the product table's row of an item and presses Enter.
    void typeQuantity(int itemId, const QString &text);
    QString shownQuantity(int itemId) const;

    // The order window's line table, as the user sees the order.
    kor::KorTableModel &lines() const { return *creator->orderWindow()->lineModel(); }
    int lineCount() const { return order().lineCount(); }
    // A cell of the order window's line table.
    QString line(int row, const char *key) const;
    // The line of a product code; -1 when the order has none.
    int lineOf(const QString &code) const { return order().findLine(code); }

    // A number the shared connection reads.
    qint64 scalar(const QString &sql, const kor::db::Params &params = {});
    QString text(const QString &sql, const kor::db::Params &params = {});
    // The saved lines of an order as "ItemID:NoReq" in the order they were stored.
    QStringList savedLines(qint64 orderId);

};

// Types `text` into a table cell editor opened by its first character and presses Enter.
void typeIntoTable(kor::KorTableView *table, const QString &text);

}  // namespace kortest
