// The catalogue merge on a price list that holds user-defined items added as the item window adds
// them: they are not obsolete, and the merge leaves every field of theirs as it was.
#include "catalogsync/CatalogSync.h"
#include "SyncFixture.h"
#include "userproducts/UserProducts.h"

#include <gtest/gtest.h>

using namespace synctest;
using namespace kor::userproducts;

namespace {

QStringList itemRow(Catalogue &c, qint64 itemId)
{
    const kor::db::ResultSet rows = c.list().query(QStringLiteral("SELECT * FROM Item WHERE ItemID=?1"), {itemId});
    QStringList cells;
    if (rows.isEmpty())
        return cells;
    for (int col = 0; col < rows.columnCount(); ++col)
        cells << rows.columns().at(col) + QLatin1Char('=') + rows.at(0, col).toString();
    return cells;
}

TEST(UserItemsInTheCatalogueMerge, AreLeftAsTheWindowStoredThem)
{
    Catalogue c;
    const qint64 own = c.product(c.category("Own Range"), "Own Brackets");
    const qint64 shared = c.product(c.category("Brackets"), "Angle Brackets");
    c.item({.productId = shared, .code = "AB10"});
    c.item({.productId = shared, .code = "AB-OLD"});  // obsolete: the update no longer lists it
    c.updateRow({.code = "AB10", .price = 12.0, .category = "Brackets", .productName = "Angle Brackets"});

    // Two items typed into the item window: list 20.00 less 30 % and 50 % on top, and one under a
    // catalogue product name whose other item goes.
    UserProductStore store(c.list());
    ItemBoxes boxes = ItemBoxes::forNewItem();
    for (const auto &[box, text] : std::vector<std::pair<int, QString>>{{ArticleBox, "3\" nail, O'Brien's"},
                                                                       {CodeBox, "MY-1"},
                                                                       {PackedNumberBox, "50"},
                                                                       {PackedFormBox, "Box"},
                                                                       {IdNumberBox, "9001"},
                                                                       {retailMarkupBox(1), "50"},
                                                                       {DiscountBox, "30"},
                                                                       {ListPriceBox, "20.00"}})
        boxes.typed(box, text);
    ASSERT_EQ(boxes.text(CostPriceBox), "14.00");
    const qint64 mine = store.add(boxes.item(0, own));
    boxes.typed(CodeBox, "AB-OLD");  // the code of the obsolete catalogue item
    const qint64 mineShared = store.add(boxes.item(0, shared));
    const QStringList mineBefore = itemRow(c, mine);
    const QStringList sharedBefore = itemRow(c, mineShared);

    RecordingUi ui;
    kor::sync::CatalogSync sync(ui);
    sync.setUpdateDatabasePath(c.updatePath);
    sync.setPriceListPath(c.listPath);
    ASSERT_EQ(sync.RunUpdate(), kor::sync::RunOutcome::Updated) << ui.lastMessage().toStdString();

    EXPECT_EQ(c.listValue("SELECT count(*) FROM Item WHERE ProductCode='AB-OLD'").toInt(), 1);
    EXPECT_EQ(itemRow(c, mine), mineBefore);
    EXPECT_EQ(itemRow(c, mineShared), sharedBefore);
    EXPECT_EQ(c.listValue("SELECT ProductName FROM Product WHERE ProductID=?1", {own}), "Own Brackets");
}

}  // namespace
