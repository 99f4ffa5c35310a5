// The creator's session without its window: what opening clears or keeps, the change scope's
// save, undo and close, and the signals the window's commands follow.
#include "creator/CreatorSession.h"
#include "creator/ProductTable.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace kor;

namespace {

class CreatorSessionTest : public ::testing::Test {
protected:
    void SetUp() override { kortest::useNewSharedDatabase(dir.path()); }
    void TearDown() override { CloseDatabase(); }

    // What the file holds for item 1, read on a connection of its own.
    double storedListPrice() { return sharedConnection().scalar(QStringLiteral("SELECT Price FROM Item WHERE ItemID = 1")).toDouble(); }
    int storedQuantity() { return sharedConnection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 1")).toInt(); }
    static void writePrice(CreatorSession &session, double price)
    {
        session.connection().exec(QStringLiteral("UPDATE Item SET Price = ?1 WHERE ItemID = 1"), {price});
        session.priceChangesMade();
    }

    kortest::TempFolder dir;
};

TEST_F(CreatorSessionTest, OpeningStartsAnEmptyOrderUnlessItBringsOneBack)
{
    struct Case {
        bool keep;
        int quantityAfter;
    } cases[] = {{false, 0}, {true, 7}};
    for (const Case &c : cases) {
        sharedConnection().exec(QStringLiteral("UPDATE Item SET NoReqd = 7 WHERE ItemID = 1"));
        CreatorSession session;
        ASSERT_TRUE(session.open(c.keep, [] {}));
        EXPECT_TRUE(session.isOpen());
        EXPECT_EQ(storedQuantity(), c.quantityAfter) << c.keep;
        session.close();
    }
}

TEST_F(CreatorSessionTest, PriceChangesStayPendingUntilSavedOrUndoneAndTheCommandsHearOfItOnce)
{
    const double before = storedListPrice();
    CreatorSession session;
    ASSERT_TRUE(session.open(false, [] {}));
    QSignalSpy pending(&session, &CreatorSession::priceChangesPendingChanged);
    QSignalSpy commands(&session, &CreatorSession::commandStateChanged);

    writePrice(session, 12.34);
    writePrice(session, 23.45);  // already pending: nothing new to say
    EXPECT_TRUE(session.priceChangesPending());
    ASSERT_EQ(pending.count(), 1);
    EXPECT_TRUE(pending.at(0).at(0).toBool());
    EXPECT_EQ(commands.count(), 1);

    session.undoPriceChanges();
    EXPECT_DOUBLE_EQ(storedListPrice(), before);
    EXPECT_FALSE(session.priceChangesPending());
    ASSERT_EQ(pending.count(), 2);
    EXPECT_FALSE(pending.at(1).at(0).toBool());

    // The next level starts at once: a change after the undo is undone or kept on its own.
    writePrice(session, 34.56);
    session.savePriceChanges();
    EXPECT_FALSE(session.priceChangesPending());
    writePrice(session, 45.67);
    session.undoPriceChanges();
    EXPECT_DOUBLE_EQ(storedListPrice(), 34.56);
    EXPECT_EQ(pending.count(), 6);
    session.close();
}

TEST_F(CreatorSessionTest, ClosingKeepsEveryLevelAndGoingAwayWithoutClosingKeepsNothing)
{
    const double before = storedListPrice();
    struct Case {
        bool close;
        bool kept;
    } cases[] = {{true, true}, {false, false}};
    for (const Case &c : cases) {
        {
            CreatorSession session;
            ASSERT_TRUE(session.open(false, [] {}));
            writePrice(session, 12.34);
            session.savePriceChanges();  // an inner level, and one still open above it
            writePrice(session, 56.78);
            if (c.close) {
                session.close();
                EXPECT_FALSE(session.isOpen());
            }
        }
        EXPECT_DOUBLE_EQ(storedListPrice(), c.kept ? 56.78 : 12.34) << c.close;
        sharedConnection().exec(QStringLiteral("UPDATE Item SET Price = ?1 WHERE ItemID = 1"), {before});
    }
}

// The product table still being read holds a read of the file open; after another connection
// changed the file, the scope could not write beside it. Each way the scope ends or keeps its
// changes ends that read first.
TEST_F(CreatorSessionTest, TheTableStillBeingReadEndsItsReadBeforeTheScopeKeepsOrUndoes)
{
    const double before = storedListPrice();
    const struct Case {
        const char *name;
        std::function<void(CreatorSession &)> end;
        bool kept;
    } cases[] = {
        {"close", [](CreatorSession &s) { s.close(); }, true},
        {"gone without closing", [](CreatorSession &) {}, false},
        {"save, then close", [](CreatorSession &s) { s.savePriceChanges(); s.close(); }, true},
        {"undo, then close", [](CreatorSession &s) { s.undoPriceChanges(); s.close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            CreatorSession session;
            session.products().setRowsPerStep(2);
            ASSERT_TRUE(session.open(false, [] {}));
            session.loadProducts(creator::sortClause(creator::SortByName));
            ASSERT_TRUE(session.loading());
            writePrice(session, 12.34);
            sharedConnection().exec(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (1, 1)"));
            EXPECT_NO_THROW(c.end(session));
        }
        EXPECT_DOUBLE_EQ(storedListPrice(), c.kept ? 12.34 : before);
        EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
        sharedConnection().exec(QStringLiteral("UPDATE Item SET Price = ?1 WHERE ItemID = 1"), {before});
    }
}

TEST_F(CreatorSessionTest, BasisViewAndCommandStateSignalOnlyWhatChanged)
{
    CreatorSession session;
    QSignalSpy basis(&session, &CreatorSession::basisChanged);
    QSignalSpy view(&session, &CreatorSession::viewChanged);
    QSignalSpy commands(&session, &CreatorSession::commandStateChanged);

    session.setBasis(int(Retail2Basis));
    session.setBasis(int(Retail2Basis));
    session.setBasis(42);  // not a basis: the list basis
    ASSERT_EQ(basis.count(), 2);
    EXPECT_EQ(basis.at(0).at(0).toInt(), int(Retail2Basis));
    EXPECT_EQ(basis.at(1).at(0).toInt(), int(ListBasis));

    session.setView(ProductView::AllProducts);  // the view it starts in
    session.setView(ProductView::OrderedProducts);
    ASSERT_EQ(view.count(), 1);
    EXPECT_EQ(session.view(), ProductView::OrderedProducts);

    session.setIdNumbersShown(true);  // as it starts
    session.setPercentColumnCurrent(true);
    session.setPercentColumnCurrent(true);
    session.setPercentCopied();
    EXPECT_EQ(commands.count(), 2);
    EXPECT_TRUE(session.commandState().percentColumnCurrent);
    EXPECT_TRUE(session.commandState().percentCopied);
}

}  // namespace
