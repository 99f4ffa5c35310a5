// The product table read in steps: the creator shows its first rows at once and reads the rest on
// the event loop, a few rows a step (a setting of the session's product table, so that the small
// price list takes several steps). Everything typed while the rest comes lands where it was typed,
// and the rows that come later show what the file holds: a price copied to them, a quantity
// entered for them. Commands that work on every row read the rest first; the filter box applies
// to the rows that come; closing, a reload and a step that fails end the read cleanly.
//
// The rows in the name sort, with the editing fixture's codes (1 and 2 share NP0410, both
// Repeated): 4, 5, 6 (Joist Hanger), 1, 2 (Korvo Nail Plate), 3 (Stainless Nail Plate).
#include "creator/ui/ProductViews.h"
#include "data/Database.h"
#include "EditingFixture.h"
#include "find/ui/FilterBox.h"
#include "gui/Dialogs.h"
#include "orders/CurrentOrder.h"
#include "savedorders/OrderEntry.h"
#include "savedorders/ui/frmOrderBy.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <sqlite3.h>

using namespace kor;
using namespace kortest;

namespace {

class ProductLoadTest : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        // A fixed order within each product.
        sql(QStringLiteral("UPDATE Item SET SortOrder = CASE ItemID WHEN 4 THEN 1 WHEN 5 THEN 2 WHEN 6 THEN 3 "
                           "WHEN 1 THEN 1 WHEN 2 THEN 2 ELSE 1 END"));
    }

    void openReading(int rowsPerStep) { openCreatorReading(rowsPerStep, editingOptions()); }

    // The items of the rows read, in table order.
    QVector<int> itemsInOrder() const
    {
        QVector<int> items;
        for (int r = 0; r < model->count(); ++r)
            items << int(model->number(r, col("ItemID")));
        return items;
    }
    // The items of the rows shown, in view order.
    QVector<int> shownItems() const
    {
        QVector<int> items;
        for (int vr = 0; vr < model->shownRowCount(); ++vr)
            items << int(model->number(model->sourceRowOf(vr), col("ItemID")));
        return items;
    }

    // Types into a cell as the user does, without letting the load's steps run: the read stays
    // where it is while the edit is written (the editor commits through a posted call, which is
    // delivered here; the steps are timer events).
    bool typeWhileReading(int itemId, const char *key, const QString &text)
    {
        if (!table->setCurrentCell(rowOfItem(itemId), col(key)))
            return false;
        QTest::keyClick(table, text.at(0).toLatin1());
        QLineEdit *e = table->editor();
        if (!e)
            return false;
        QTest::keyClicks(e, text.mid(1));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        return true;
    }

    const QLabel *progress() const { return creator->statusBar()->findChild<QLabel *>(QStringLiteral("lblLoadProgress")); }

    // Another connection changes the file: the creator's read, still open, is older than it.
    void anotherConnectionWrites() { sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (2, 3)")); }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const ShownMessage &m : MessageBox::shown())
            texts << m.text;
        return texts;
    }
};

TEST_F(ProductLoadTest, TheFirstRowsShowAtOnceAndTheRestComeStepByStepWithTheirProgressShown)
{
    openReading(2);
    ASSERT_TRUE(reading());
    EXPECT_EQ(itemsInOrder(), (QVector<int>{4, 5}));
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->currentSourceRow(), rowOfItem(4));
    ASSERT_NE(progress(), nullptr);
    // The rows the query gives are counted once the first rows are shown.
    EXPECT_TRUE(progress()->isVisible());
    EXPECT_EQ(progress()->text(), QStringLiteral("Loading products: 2"));
    EXPECT_EQ(progress()->accessibleDescription(), progress()->text());

    QStringList texts;
    QObject::connect(&creator->session(), &CreatorSession::loadProgress, progress(),
                     [this, &texts] { texts << progress()->text(); });
    readTheRest();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), QStringLiteral("Loading products: 2 of 6"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Loading products: 4 of 6")));
    EXPECT_EQ(itemsInOrder(), (QVector<int>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(shownItems(), itemsInOrder());
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_TRUE(progress()->text().isEmpty());
    EXPECT_TRUE(progress()->accessibleDescription().isEmpty());
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(ProductLoadTest, AQuantityTypedWhileRowsComeLandsOnItsItemItsCodeAndTheOrder)
{
    // Item 1 shares its code with item 2, which has not come yet when the quantity is typed.
    const struct Case {
        const char *name;
        int rowsPerStep;
        int item;
        const char *code;
        bool otherConnectionWroteFirst;
        QVector<int> itemsWithIt;
    } cases[] = {
        {"a row of its own", 2, 5, "JH45140", false, {5}},
        {"after another connection wrote", 2, 5, "JH45140", true, {5}},
        {"a code whose other row comes later", 4, 1, "NP0410", false, {1, 2}},
        {"a code whose other row comes later, after another connection wrote", 4, 1, "NP0410", true, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        openReading(c.rowsPerStep);
        if (c.otherConnectionWroteFirst)
            anotherConnectionWrites();
        ASSERT_TRUE(typeWhileReading(c.item, "NoReqd", QStringLiteral("3")));
        EXPECT_TRUE(reading());
        EXPECT_TRUE(MessageBox::shown().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_DOUBLE_EQ(number(c.item, "NoReqd"), 3.0);
        ASSERT_EQ(order().lineCount(), 1);
        EXPECT_EQ(order().line(0).productCode, QString::fromLatin1(c.code));
        EXPECT_EQ(order().line(0).quantity, 3);

        readTheRest();
        for (int item = 1; item <= 6; ++item) {
            const double expected = c.itemsWithIt.contains(item) ? 3.0 : 0.0;
            EXPECT_DOUBLE_EQ(number(item, "NoReqd"), expected) << item;
            EXPECT_DOUBLE_EQ(stored("NoReqd", item), expected) << item;
        }
        EXPECT_EQ(order().lineCount(), 1);
    }
}

TEST_F(ProductLoadTest, APriceCopiedToARowStillToComeShowsWhenItComes)
{
    openReading(4);
    ASSERT_EQ(itemsInOrder(), (QVector<int>{4, 5, 6, 1}));
    // A cost price typed into item 1 goes to item 2, which shares its code.
    ASSERT_TRUE(typeWhileReading(1, "CostPrice", QStringLiteral("0.45")));
    ASSERT_TRUE(reading());
    ASSERT_DOUBLE_EQ(stored("CostPrice", 2), 0.45);

    readTheRest();
    EXPECT_DOUBLE_EQ(number(2, "CostPrice"), 0.45);
    EXPECT_NEAR(number(2, "CostPercent"), 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(number(2, "Retail1Price"), 0.45);
    // Its own list price stays its own.
    EXPECT_DOUBLE_EQ(number(2, "Price"), 1.0);
    EXPECT_DOUBLE_EQ(number(3, "CostPrice"), 1.2);
}

TEST_F(ProductLoadTest, AQuantityForAnItemStillToComeShowsWhenItComes)
{
    // A saved order retrieved while the rows come: its line's item has not come yet.
    openReading(2);
    OrderRecord line;
    line.ProductCode = QStringLiteral("SSNP0410");
    line.ItemID = 3;
    line.NoReq = 4;
    line.PriceCents = {150, 120, 120, 120, 120, 120, 120};
    order().addRetrievedRecords({line});
    ASSERT_TRUE(reading());
    ASSERT_EQ(rowOfItem(3), -1);
    EXPECT_DOUBLE_EQ(stored("NoReqd", 3), 4.0);
    readTheRest();
    EXPECT_DOUBLE_EQ(number(3, "NoReqd"), 4.0);
    EXPECT_EQ(order().lineCount(), 1);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(ProductLoadTest, ACodeEnteredWhileRowsComeFindsAProductStillToCome)
{
    openReading(2);
    frmOrderBy entry(creator->orderLink(), EntryByCode, creator);
    entry.show();
    KorTableView *et = entry.entryTable();
    // Typed as the user types; the entry window looks the code up once the editor has closed
    // (a posted call), which runs here without the load's next step.
    auto type = [et](const QString &text) {
        QTest::keyClick(et, text.at(0).toLatin1());
        ASSERT_NE(et->editor(), nullptr);
        QTest::keyClicks(et->editor(), text.mid(1));
        QTest::keyClick(et->editor(), Qt::Key_Return);
        // The commit, then the look-up it posts.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    };
    ASSERT_TRUE(reading());
    type(QStringLiteral("ssnp0410"));
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();
    type(QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(number(3, "NoReqd"), 4.0);
    EXPECT_DOUBLE_EQ(stored("NoReqd", 3), 4.0);
    ASSERT_EQ(order().lineCount(), 1);
    EXPECT_EQ(order().line(0).productCode, QStringLiteral("SSNP0410"));
    entry.reject();
    readTheRest();
    EXPECT_DOUBLE_EQ(number(3, "NoReqd"), 4.0);
}

TEST_F(ProductLoadTest, AnOrderKeptAfterACrashComesBackFromEveryRow)
{
    sql(QStringLiteral("UPDATE Item SET NoReqd = 5 WHERE ItemID = 3"));
    CreatorOptions o = editingOptions();
    o.bringBackOrder = true;
    openCreatorReading(1, o);
    EXPECT_FALSE(reading());
    EXPECT_DOUBLE_EQ(number(3, "NoReqd"), 5.0);
    ASSERT_EQ(order().lineCount(), 1);
    EXPECT_EQ(order().line(0).productCode, QStringLiteral("SSNP0410"));
    EXPECT_EQ(order().line(0).quantity, 5);
}

TEST_F(ProductLoadTest, CommandsOnEveryRowReadTheRestFirst)
{
    const struct Case {
        const char *name;
        int rowsPerStep;
        bool readsAgain;
        std::function<void()> before;
        std::function<void()> command;
        std::function<void()> check;
    } cases[] = {
        {"sort by code", 1, false, {}, [this] { ASSERT_TRUE(triggerAction(creator, "actionSortByCode")); },
         [this] { EXPECT_EQ(itemsInOrder(), (QVector<int>{6, 5, 4, 1, 2, 3})); }},
        {"the current order view", 1, false,
         [this] {
             OrderRecord line;
             line.ProductCode = QStringLiteral("SSNP0410");
             line.ItemID = 3;
             line.NoReq = 2;
             order().addRetrievedRecords({line});
         },
         [this] { ASSERT_TRUE(triggerAction(creator, "actionShowOrderedProducts")); },
         [this] { EXPECT_EQ(shownItems(), (QVector<int>{3})); }},
        {"the favourites view", 1, false, [this] { anotherConnectionWrites(); },
         [this] {
             creator->favourites().reread();
             ASSERT_TRUE(triggerAction(creator, "actionShowFavourites"));
         },
         [this] { EXPECT_EQ(shownItems(), (QVector<int>{3})); }},
        {"restrict table", 1, false, {},
         [this] {
             whenShown<QDialog>([](QDialog *d) { d->reject(); });
             ASSERT_TRUE(triggerAction(creator, "actionRestrictTable"));
         },
         [this] { EXPECT_EQ(shownItems(), (QVector<int>{4, 5, 6, 1, 2, 3})); }},
        {"save price changes", 1, true,
         [this] { ASSERT_TRUE(typeWhileReading(4, "CostPrice", QStringLiteral("1.6"))); },
         [this] { ASSERT_TRUE(triggerAction(creator, "actionSavePriceChanges")); },
         [this] {
             EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 1.6);
             EXPECT_FALSE(available("actionUndoPriceChanges"));
         }},
        {"undo price changes, a row still to come among them", 4, true,
         [this] { ASSERT_TRUE(typeWhileReading(1, "CostPrice", QStringLiteral("0.45"))); },
         [this] { ASSERT_TRUE(triggerAction(creator, "actionUndoPriceChanges")); },
         [this] {
             for (int item : {1, 2}) {
                 EXPECT_NEAR(stored("CostPrice", item), 0.4 * item, 1e-9) << item;
                 EXPECT_NEAR(number(item, "CostPrice"), 0.4 * item, 1e-9) << item;
             }
         }},
        {"the letter jump to a row still to come", 1, false, {},
         [this] { QTest::keyClick(table, 's'); },
         [this] { EXPECT_EQ(table->currentSourceRow(), rowOfItem(3)); }},
        {"a copy of every row", 1, false, {},
         [this] {
             table->selectAll();
             creator->views().CopyToClipboard();
         },
         [this] {
             const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
             EXPECT_EQ(lines.size(), 7);  // the headings and six rows
             EXPECT_EQ(table->selectedSourceRows().size(), 6);
         }},
        {"export of the discounts", 1, false, {},
         [this] {
             whenShown<QDialog>([](QDialog *d) { d->reject(); });  // the export's choices, cancelled
             ASSERT_TRUE(triggerAction(creator, "actionExportDiscounts"));
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        openReading(c.rowsPerStep);
        if (c.before)
            c.before();
        ASSERT_TRUE(reading());
        c.command();
        // Saving and undoing read the table again afterwards, from its first rows on.
        if (!c.readsAgain) {
            EXPECT_FALSE(reading());
        }
        readTheRest();
        EXPECT_EQ(model->count(), 6);
        if (c.check)
            c.check();
        EXPECT_TRUE(MessageBox::shown().isEmpty()) << messageTexts().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ProductLoadTest, FilterTextTypedWhileRowsComeAppliesToTheRowsThatCome)
{
    openReading(2);
    QTest::keyClicks(creator->filterBox()->edit(), QStringLiteral("nail"));
    ASSERT_TRUE(reading());
    EXPECT_TRUE(shownItems().isEmpty());  // the Joist Hangers read so far
    readTheRest();
    EXPECT_EQ(shownItems(), (QVector<int>{1, 2, 3}));
    creator->filterBox()->edit()->clear();
    EXPECT_EQ(shownItems(), (QVector<int>{4, 5, 6, 1, 2, 3}));
}

TEST_F(ProductLoadTest, ClosingWhileRowsComeKeepsEverythingAsAClosedCreatorDoes)
{
    for (bool otherConnectionWrote : {false, true}) {
        SCOPED_TRACE(otherConnectionWrote ? "after another connection wrote" : "alone");
        TearDown();
        SetUp();
        openReading(1);
        ASSERT_TRUE(typeWhileReading(4, "NoReqd", QStringLiteral("2")));
        ASSERT_TRUE(typeWhileReading(4, "CostPrice", QStringLiteral("1.6")));
        if (otherConnectionWrote)
            anotherConnectionWrites();
        ASSERT_TRUE(reading());
        MessageBox::setNextAnswer(QMessageBox::No);  // the order is not saved
        EXPECT_TRUE(creator->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(creator.isNull());
        EXPECT_DOUBLE_EQ(stored("NoReqd", 4), 2.0);
        EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 1.6);
        // Every change kept: nothing is left to undo.
        EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
        const QList<ShownMessage> shown = MessageBox::shown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().caption, QStringLiteral("Save order?"));
    }
}

TEST_F(ProductLoadTest, AReloadReadsThroughTheRowThatWasCurrentAndTheRestComeOn)
{
    openReading(1);
    readTheRest();
    table->setCurrentCell(rowOfItem(2), col("NoReqd"));
    creator->views().reloadTable();
    EXPECT_TRUE(reading());
    EXPECT_EQ(itemsInOrder(), (QVector<int>{4, 5, 6, 1, 2}));
    EXPECT_EQ(table->currentSourceRow(), rowOfItem(2));
    // A reload while rows still come starts again.
    creator->views().reloadTable();
    readTheRest();
    EXPECT_EQ(itemsInOrder(), (QVector<int>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(table->currentSourceRow(), rowOfItem(2));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(ProductLoadTest, AStepThatFailsIsToldOnceAndLeavesTheRowsRead)
{
    openReading(2);
    // The engine stops the statement at its next step.
    sqlite3_interrupt(creator->session().connection().handle());
    readTheRest();
    EXPECT_EQ(itemsInOrder(), (QVector<int>{4, 5}));
    const QList<ShownMessage> shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().icon, QMessageBox::Critical);
    EXPECT_TRUE(shown.first().text.contains(QStringLiteral("could not be read to its end"))) << shown.first().text.toStdString();
    EXPECT_FALSE(progress()->isVisible());
    // The creator goes on: a sort reads the table again, whole.
    ASSERT_TRUE(triggerAction(creator, "actionSortByCode"));
    readTheRest();
    EXPECT_EQ(model->count(), 6);
}

}  // namespace
