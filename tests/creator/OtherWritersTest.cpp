// The creator's price changes against everything else that writes the file: another program
// changing an item under the open table, a file that stays busy, a full disk, and a prices update
// that fails half-way. Nothing on screen may pretend to be stored, and nothing stored may be lost.
#include "creator/ui/frmPricesUpdate.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "EditingFixture.h"
#include "gui/Dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace kor;
using namespace kortest;

namespace {

// Writes of this process past `bytes` into any file fail, as they do on a full disk, until the
// object goes away.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

class OtherWritersTest : public EditingFixture {
protected:
    void other(const QString &statement, const db::Params &params = {})
    {
        if (!otherConn.isOpen())
            openDatabase(otherConn, dbPath);
        otherConn.exec(statement, params);
    }
    void trigger(const char *actionName) { triggerAction(creator, actionName); }
    // Empties the write-ahead log, so the next change has to grow it.
    void emptyLog() { other(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }
    void reopen()
    {
        MessageBox::setNextAnswer(QMessageBox::No);
        creator->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(creator && creator->isVisible()) << "the creator did not close";
        open();
    }

    db::Connection otherConn;  // another program on the same file
};

TEST_F(OtherWritersTest, ATypedDiscountIsWorkedFromTheItemInTheFileNotTheRowOnScreen)
{
    sql(QStringLiteral("UPDATE Item SET Price = 10, CostPrice = 10, CostPercent = 0 WHERE ItemID = 4"));
    open();
    // A catalogue update changes the list price while the table is open.
    other(QStringLiteral("UPDATE Item SET Price = 20 WHERE ItemID = 4"));
    ASSERT_TRUE(typeInto(4, "CostPercent", QStringLiteral("25")));
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 15.0);
    EXPECT_DOUBLE_EQ(stored("Price", 4), 20.0);
    EXPECT_EQ(shown(4, "Price"), QStringLiteral("$20.00"));
    EXPECT_EQ(shown(4, "CostPrice"), QStringLiteral("$15.00"));
}

TEST_F(OtherWritersTest, UndoLeavesADiscountAnotherProgramWroteMeanwhile)
{
    sql(QStringLiteral("UPDATE Item SET CostPrice = Price, CostPercent = 0 WHERE ItemID IN (4, 5)"));
    open();
    ASSERT_TRUE(typeInto(4, "CostPercent", QStringLiteral("25")));
    ASSERT_TRUE(typeInto(5, "CostPercent", QStringLiteral("30")));
    const double cost5 = stored("CostPrice", 5);
    // The company-discount upload writes item 5 while the creator holds its unsaved edits.
    other(QStringLiteral("UPDATE Item SET CostPercent = 12, CostPrice = 2.2 WHERE ItemID = 5"));
    trigger("actionUndoPriceChanges");
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 0.0);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 5), 12.0);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 5), 2.2);
    EXPECT_NE(stored("CostPrice", 5), cost5);
    EXPECT_EQ(shown(5, "CostPrice"), QStringLiteral("$2.20"));
}

TEST_F(OtherWritersTest, ASaveThatFindsTheFileBusyKeepsTheChangesAndAClosedCreatorStoresThem)
{
    open();
    ASSERT_TRUE(typeInto(4, "CostPercent", QStringLiteral("25")));
    const double typed = stored("CostPrice", 4);
    creator->session().connection().setBusyTimeout(50);
    other(QStringLiteral("BEGIN IMMEDIATE"));
    MessageBox::clearShown();
    trigger("actionSavePriceChanges");
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Save Price Changes"));
    EXPECT_EQ(MessageBox::lastShown().text, busyMessage());
    EXPECT_TRUE(available("actionSavePriceChanges"));
    EXPECT_TRUE(available("actionUndoPriceChanges"));

    // Closing while the file is still busy keeps the creator open with its changes.
    MessageBox::setNextAnswer(QMessageBox::No);
    creator->close();
    EXPECT_TRUE(creator->isVisible());
    other(QStringLiteral("ROLLBACK"));

    // A normal close stores them; the next opening does not take them back.
    reopen();
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), typed);
    EXPECT_EQ(shown(4, "CostPrice"), QStringLiteral("$1.50"));
}

TEST_F(OtherWritersTest, AFullDiskRefusesATypedPriceAtOnceAndASaveKeepsItsChangesPending)
{
    sql(QStringLiteral("UPDATE Item SET CostPrice = Price, CostPercent = 0 WHERE ItemID = 4"));
    open();
    const QString before = shown(4, "CostPrice");
    emptyLog();
    MessageBox::clearShown();
    {
        FileSizeLimit full(512);
        typeInto(4, "CostPercent", QStringLiteral("25"));
    }
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("Your change was not saved")))
        << MessageBox::lastShown().text.toStdString();
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 0.0);
    EXPECT_EQ(shown(4, "CostPrice"), before);
    EXPECT_EQ(shown(4, "CostPercent"), QStringLiteral("0.0"));
    EXPECT_FALSE(available("actionSavePriceChanges"));

    // With space again the edit goes through; a save on a full disk keeps it pending.
    ASSERT_TRUE(typeInto(4, "CostPercent", QStringLiteral("25")));
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 25.0);
    emptyLog();
    MessageBox::clearShown();
    {
        FileSizeLimit full(512);
        trigger("actionSavePriceChanges");
    }
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Save Price Changes"));
    EXPECT_TRUE(available("actionUndoPriceChanges"));
    trigger("actionSavePriceChanges");
    EXPECT_FALSE(available("actionUndoPriceChanges"));
    reopen();
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 25.0);
}

TEST_F(OtherWritersTest, APricesUpdateThatFailsHalfWayChangesNothingAndStaysOpen)
{
    // The retail statement fails after the cost statement went through.
    sql(QStringLiteral("UPDATE Item SET CostPrice = Price, CostPercent = 0 WHERE ProductID = 3"));
    sql(QStringLiteral("CREATE TRIGGER FailRetail BEFORE UPDATE OF Retail1Percent ON Item WHEN new.Retail1Percent = 33 "
                       "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    open();
    const double cost4 = stored("CostPrice", 4);
    table->setCurrentCell(rowOfItem(4), col("NoReqd"));
    bool ran = false;
    whenShown<frmPricesUpdate>([&](frmPricesUpdate *d) {
        ran = true;
        auto typeCell = [d](int row, int column, const QString &text) {
            KorTableView *t = d->table();
            t->setCurrentCell(row - 1, column);
            QTest::keyClick(t, text.at(0).toLatin1());
            if (QLineEdit *e = t->editor()) {
                QTest::keyClicks(e, text.mid(1));
                QTest::keyClick(e, Qt::Key_Return);
            }
            pumpEvents(1);
        };
        typeCell(2, frmPricesUpdate::ColPercent, QStringLiteral("10"));
        typeCell(3, frmPricesUpdate::ColPercent, QStringLiteral("33"));
        MessageBox::clearShown();
        MessageBox::setNextAnswer(QMessageBox::Yes);
        d->updateButton()->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->bPricesUpdated);
        EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("not saved")))
            << MessageBox::lastShown().text.toStdString();
        d->closeButton()->click();
    });
    trigger("actionPricesUpdate");
    ASSERT_TRUE(ran);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), cost4);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 0.0);
}

}  // namespace

namespace {

TEST_F(OtherWritersTest, ASortReadsTheTableAgainWhenAnotherProgramWroteSinceTheLoad)
{
    open();
    // Another program renames a product code; the loaded rows still hold the old one.
    other(QStringLiteral("UPDATE Item SET ProductCode = 'AA0001' WHERE ItemID = 5"));
    creator->views().SortTable(creator::SortByCode);
    EXPECT_EQ(model->rawText(model->sourceRowOf(0), col("ProductCode")), QStringLiteral("AA0001"));
    EXPECT_EQ(shown(5, "ProductCode"), QStringLiteral("AA0001"));
}

TEST_F(OtherWritersTest, AReloadThatFailsAfterASaveIsReported)
{
    open();
    ASSERT_TRUE(typeInto(4, "CostPercent", QStringLiteral("30")));
    // The saved changes stay saved; reading the table again fails and the user is told.
    other(QStringLiteral("ALTER TABLE Category RENAME TO CategoryGone"));
    MessageBox::clearShown();
    trigger("actionSavePriceChanges");
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 30.0);
    ASSERT_FALSE(MessageBox::shown().isEmpty());
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("The price list could not be read again.")))
        << MessageBox::lastShown().text.toStdString();
    other(QStringLiteral("ALTER TABLE CategoryGone RENAME TO Category"));
}

}  // namespace
