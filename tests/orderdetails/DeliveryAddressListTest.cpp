// The delivery addresses the order details window holds: rows known by their key while others
// come and go, and what the list writes when the window closes.
#include "data/Database.h"
#include "DbFixture.h"
#include "orderdetails/DeliveryAddressList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kor;

namespace {

class DeliveryAddresses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        kortest::useNewSharedDatabase(dir.path());
        sharedConnection().exec("INSERT INTO DeliveryAddresses (DeliveryAddr, Telephone, Fax, PostCode) VALUES "
                                "('Yard 1', '1', '', '4000'), ('Yard 2', '2', '', '4001'), ('Yard 3', '3', '', '4002')");
    }
    void TearDown() override { CloseDatabase(); }

    QTemporaryDir dir;
};

TEST_F(DeliveryAddresses, NewRowsHaveKeysOfTheirOwnAndRowsAreFoundByKey)
{
    DeliveryAddressList list;
    list.load();
    ASSERT_EQ(list.count(), 3);
    const qint64 second = list.keyAt(1);
    EXPECT_GT(second, 0);
    EXPECT_EQ(list.at(1).DeliveryAddr, "Yard 2");

    const qint64 first = list.add();
    const qint64 next = list.add();
    EXPECT_LT(first, 0);
    EXPECT_LT(next, 0);
    EXPECT_NE(first, next);
    list.remove(next);
    // A key once given is not given again, even after its row went.
    const qint64 third = list.add();
    EXPECT_NE(third, next);
    EXPECT_NE(third, first);

    // With the first row taken out, the others are still found by their keys.
    list.remove(list.keyAt(0));
    EXPECT_EQ(list.rowOf(second), 0);
    EXPECT_EQ(list.rowOf(first), 2);
    EXPECT_EQ(list.rowOf(next), -1);
    list.set(next, DeliveryAddressField::Address, "Gone");  // no longer listed: nothing changes
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.listed()[2].DeliveryAddr, "");
    EXPECT_EQ(list.listed()[2].ID, 0);
}

TEST_F(DeliveryAddresses, AnAddressLeftEmptyIsNotKept)
{
    DeliveryAddressList list;
    list.load();
    const qint64 typed = list.add();
    list.set(typed, DeliveryAddressField::Address, "Site 9");
    const qint64 blank = list.add();
    list.set(blank, DeliveryAddressField::Address, "   ");
    EXPECT_FALSE(list.removeIfEmpty(typed));
    EXPECT_TRUE(list.removeIfEmpty(blank));
    EXPECT_EQ(list.rowOf(blank), -1);
    // A stored address emptied goes as well.
    const qint64 stored = list.keyAt(0);
    list.set(stored, DeliveryAddressField::Address, "");
    EXPECT_TRUE(list.removeIfEmpty(stored));
    EXPECT_EQ(list.count(), 3);
}

TEST_F(DeliveryAddresses, AddedEditedAndDeletedAddressesAreWrittenTogether)
{
    DeliveryAddressList list;
    list.load();
    list.set(list.keyAt(0), DeliveryAddressField::Telephone, "11");  // edited
    list.remove(list.keyAt(1));                                     // deleted
    const qint64 added = list.add();                                // added
    list.set(added, DeliveryAddressField::Address, "O'Neil's yard\r\nLot 9");
    list.set(added, DeliveryAddressField::Fax, "07 6");
    list.set(added, DeliveryAddressField::PostCode, "4009");
    list.add();  // added but never typed: not written

    // Nothing is stored before the list is written.
    EXPECT_EQ(loadDeliveryAddresses().size(), 3);
    EXPECT_EQ(list.write(), 3);

    const QVector<DeliveryAddress> now = loadDeliveryAddresses();
    ASSERT_EQ(now.size(), 3);
    EXPECT_EQ(now[0].DeliveryAddr, "Yard 1");
    EXPECT_EQ(now[0].Telephone, "11");
    EXPECT_EQ(now[0].PostCode, "4000");
    EXPECT_EQ(now[1].DeliveryAddr, "Yard 3");
    EXPECT_EQ(now[1].Telephone, "3");
    EXPECT_EQ(now[2].DeliveryAddr, "O'Neil's yard\r\nLot 9");
    EXPECT_EQ(now[2].Telephone, "");
    EXPECT_EQ(now[2].Fax, "07 6");
    EXPECT_EQ(now[2].PostCode, "4009");

    // Loaded again and left alone: nothing to write.
    DeliveryAddressList again;
    again.load();
    EXPECT_EQ(again.write(), 0);
}

}  // namespace
