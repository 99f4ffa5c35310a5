// The save and retrieve windows driven in the sales order creator: orders saved, saved again,
// saved as new ones, refused, retrieved with today's prices, deleted and picked; the database,
// the order window, the product table and the status bar are checked.
#include "data/Clock.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "OrdersFixture.h"
#include "orders/ui/frmOrder.h"
#include "savedorders/SavedOrders.h"
#include "savedorders/ui/frmRetrieveOrder.h"
#include "savedorders/ui/frmSaveOrder.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kor;
using kortest::actionEnabled;
using kortest::findAction;
using kortest::triggerAction;
using kortest::OrdersTest;

namespace {

// Fixture for the save and retrieve windows, built on the order creator fixture. Its helpers use
// the creator, so they work only after openCreator.
class SavedOrderWindows : public OrdersTest {
protected:
    // Saves the current order through the save window under `orderNo`; returns its key.
    qint32 saveThroughWindow(const QString &orderNo, const QString &comments = QString())
    {
        // The window lives on the stack over the creator's order and is destroyed when the helper
        // returns. The save click is handled before mouseClick returns.
        frmSaveOrder w(creator->order(), creator);
        w.show();
        // For a null number the box keeps what the window filled in. Otherwise its text is
        // selected, so the typed number replaces it.
        if (!orderNo.isNull()) {
            w.orderNoBox()->selectAll();
            QTest::keyClicks(w.orderNoBox(), orderNo);
        }
        if (!comments.isEmpty()) {
            w.commentsBox()->clear();
            QTest::keyClicks(w.commentsBox(), comments);
        }
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        // Returns 0 when the window refused or failed the save. Otherwise it returns the key the
        // order is now linked to, which the tests expect to be above zero.
        return w.saved() ? order().savedOrderId() : 0;
    }

    // Runs `drive` on the modal window a command opens, once it is up.
    template <typename W>
    void whenModal(std::function<void(W *)> drive)
    {
        // The timer is queued before the command that opens the window and fires from within that
        // window's event loop. A failed ASSERT there returns only from the lambda, so drive is
        // skipped and the failure is recorded.
        QTimer::singleShot(0, creator, [drive] {
            W *w = qobject_cast<W *>(QApplication::activeModalWidget());
            // When the window is not the active modal widget, the first visible top-level widget
            // of type W is used instead.
            if (!w) {
                for (QWidget *t : QApplication::topLevelWidgets())
                    if ((w = qobject_cast<W *>(t)) && w->isVisible())
                        break;
            }
            ASSERT_NE(w, nullptr) << "the window did not open";
            drive(w);
        });
    }

    // The creator's order-number status panel, which the tests expect to read "Order no = "
    // followed by the number.
    QString panel() { return creator->statusPanelText(StatusPanel::OrderNumber); }

    // A double click on a list row.
    static void doubleClickRow(KorTableView *list, int row)
    {
        // The source row is mapped to its view index at the list's current column, and the double
        // click lands on the centre of that cell's rectangle.
        const QModelIndex index = list->tableModel()->viewIndex(row, list->currentSourceColumn());
        kortest::doubleClick(list->viewport(), list->visualRect(index).center());
    }
    // Counts the saved orders; the brackets quote the table name Order.
    int orderCount() { return int(scalar(QStringLiteral("SELECT COUNT(*) FROM [Order]"))); }
};

TEST_F(SavedOrderWindows, SavingTwiceUpdatesOneRowReplacesItsLinesAndKeepsItsCreationDate)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    typeQuantity(3, QStringLiteral("2"));
    ASSERT_TRUE(order().changed());

    frmSaveOrder first(creator->order(), creator);
    first.show();
    EXPECT_EQ(first.windowTitle(), QStringLiteral("Save Order"));
    EXPECT_TRUE(first.orderNoBox()->text().isEmpty());
    // A new order is stamped with the fixture's clock, 2 March 2026 09:30:00, shown day first as
    // "2/3/2026".
    EXPECT_EQ(first.createdBox()->text(), QStringLiteral("2/3/2026 09:30:00"));
    QTest::keyClicks(first.orderNoBox(), QStringLiteral("A100"));
    QTest::keyClicks(first.commentsBox(), QStringLiteral("Deliver Friday"));
    // Enter in the order number saves.
    QTest::keyClick(first.orderNoBox(), Qt::Key_Return);
    ASSERT_TRUE(first.saved());
    EXPECT_FALSE(first.isVisible());

    const qint64 id = order().savedOrderId();
    ASSERT_GT(id, 0);
    EXPECT_FALSE(order().changed());
    EXPECT_EQ(panel(), QStringLiteral("Order no = A100"));
    EXPECT_EQ(orderCount(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT OrderNo FROM [Order]")), QStringLiteral("A100"));
    EXPECT_EQ(text(QStringLiteral("SELECT Comments FROM [Order]")), QStringLiteral("Deliver Friday"));
    // savedLines lists each stored line as item:quantity, here item 4 with 3 and item 3 with 2.
    EXPECT_EQ(savedLines(id), (QStringList{"4:3", "3:2"}));

    // Later: one quantity changed, one product removed, one added.
    Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(16, 45, 10)));
    typeQuantity(4, QStringLiteral("5"));
    typeQuantity(3, QStringLiteral("0"));
    typeQuantity(5, QStringLiteral("1"));
    frmSaveOrder again(creator->order(), creator);
    again.show();
    EXPECT_EQ(again.orderNoBox()->text(), QStringLiteral("A100"));
    EXPECT_EQ(again.commentsBox()->toPlainText(), QStringLiteral("Deliver Friday"));
    EXPECT_EQ(again.createdBox()->text(), QStringLiteral("2/3/2026 09:30:00"));
    // The modified box shows the first save's time, which is also the creation time.
    EXPECT_EQ(again.modifiedBox()->text(), QStringLiteral("2/3/2026 09:30:00"));
    // The window is over an order that is already saved, so it updates that order rather than
    // creating one.
    EXPECT_FALSE(again.createsOrder());
    QTest::mouseClick(again.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(again.saved());

    EXPECT_EQ(order().savedOrderId(), id);
    EXPECT_EQ(orderCount(), 1);
    // One row with the same key: OrderDate keeps the first save and LastModified takes the new
    // clock. The lines are replaced: item 3, set to 0, is gone and item 5 is added.
    EXPECT_EQ(text(QStringLiteral("SELECT OrderDate FROM [Order]")), QStringLiteral("2026-03-02 09:30:00"));
    EXPECT_EQ(text(QStringLiteral("SELECT LastModified FROM [Order]")), QStringLiteral("2026-03-04 16:45:10"));
    EXPECT_EQ(savedLines(id), (QStringList{"4:5", "5:1"}));
}

TEST_F(SavedOrderWindows, AnEmptyOrderNumberIsRefusedAndTheWindowStaysOpen)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    frmSaveOrder w(creator->order(), creator);
    w.show();
    // Three spaces count as no number. The window stays open, nothing is written and the order is
    // still unsaved and changed.
    QTest::keyClicks(w.orderNoBox(), QStringLiteral("   "));
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    EXPECT_FALSE(w.saved());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Order Number missing"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("You must enter an order number!"));
    EXPECT_EQ(orderCount(), 0);
    EXPECT_EQ(order().savedOrderId(), 0);
    EXPECT_TRUE(order().changed());
    // The number box takes at most 20 characters.
    EXPECT_EQ(w.orderNoBox()->maxLength(), 20);
}

TEST_F(SavedOrderWindows, SaveAsThenCloseKeepsTheOrderLinkedToItsSavedOrder)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    const qint32 id = saveThroughWindow(QStringLiteral("A100"));
    ASSERT_GT(id, 0);

    QAction *saveAs = findAction(creator, "actionSaveOrderAs");
    ASSERT_NE(saveAs, nullptr);
    ASSERT_TRUE(saveAs->isEnabled());
    // Save As opens empty even though the order is saved as A100. Typing B200 and then closing
    // leaves the link, the panel and the single stored order unchanged.
    whenModal<frmSaveOrder>([](frmSaveOrder *w) {
        // A new saved order: nothing filled in.
        EXPECT_TRUE(w->createsOrder());
        EXPECT_TRUE(w->orderNoBox()->text().isEmpty());
        QTest::keyClicks(w->orderNoBox(), QStringLiteral("B200"));
        QTest::mouseClick(w->closeButton(), Qt::LeftButton);
    });
    saveAs->trigger();
    EXPECT_EQ(order().savedOrderId(), id);
    EXPECT_EQ(orderCount(), 1);
    EXPECT_EQ(panel(), QStringLiteral("Order no = A100"));

    // Save As, saved: a second order; the first one stays as it was.
    typeQuantity(5, QStringLiteral("2"));
    // This time Save As saves, under B200: a second row with item 5 added. The order now links to
    // it, and A100 keeps only its 4:3 line.
    whenModal<frmSaveOrder>([](frmSaveOrder *w) {
        QTest::keyClicks(w->orderNoBox(), QStringLiteral("B200"));
        QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    });
    saveAs->trigger();
    const qint64 second = order().savedOrderId();
    EXPECT_NE(second, id);
    EXPECT_EQ(orderCount(), 2);
    EXPECT_EQ(panel(), QStringLiteral("Order no = B200"));
    EXPECT_EQ(savedLines(id), (QStringList{"4:3"}));
    EXPECT_EQ(savedLines(second), (QStringList{"4:3", "5:2"}));
}

TEST_F(SavedOrderWindows, TheCommandsAndToolBarButtonsOpenTheWindows)
{
    openCreator();
    struct Command {
        const char *action;
        const char *shortcut;
        const char *tool;
    };
    // Each command must exist, be enabled and carry its shortcut. Save As has an empty shortcut,
    // which compares equal to an empty key sequence, and it has no tool to check.
    for (const Command c : {Command{"actionSaveOrder", "Ctrl+Q", "toolSaveOrder"},
                            Command{"actionRetrieveOrder", "Ctrl+R", "toolRetrieveOrder"},
                            Command{"actionSaveOrderAs", "", nullptr},
                            Command{"actionEnterByCode", "Ctrl+E", "toolEnterByCode"},
                            Command{"actionEnterById", "Ctrl+I", "toolEnterById"}}) {
        QAction *a = findAction(creator, c.action);
        ASSERT_NE(a, nullptr) << c.action;
        EXPECT_TRUE(a->isEnabled()) << c.action;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.action;
        if (c.tool) {
            EXPECT_TRUE(actionEnabled(creator, c.tool)) << c.tool;
        }
    }
    // Tool-bar button 8 and Ctrl+Q: the save window.
    typeQuantity(4, QStringLiteral("3"));
    // The save tool opens the window, and Return in the number box saves the order as T8.
    whenModal<frmSaveOrder>([](frmSaveOrder *w) {
        QTest::keyClicks(w->orderNoBox(), QStringLiteral("T8"));
        QTest::keyClick(w->orderNoBox(), Qt::Key_Return);
    });
    creator->tool(creator::Tool::SaveOrder)->trigger();
    EXPECT_EQ(text(QStringLiteral("SELECT OrderNo FROM [Order]")), QStringLiteral("T8"));
    QStringList problems;
    // Ctrl+Q opens the window again, now for T8. keyboardProblems gathers what cannot be reached
    // from the keyboard, and Escape closes the window without saving.
    whenModal<frmSaveOrder>([&problems](frmSaveOrder *w) {
        problems << kortest::keyboardProblems(w);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // The creator is made active so Ctrl+Q reaches it.
    QApplication::setActiveWindow(creator);
    QTest::keyClick(creator, Qt::Key_Q, Qt::ControlModifier);
    // Tool-bar button 7: the retrieve window.
    bool listed = false;
    whenModal<frmRetrieveOrder>([&listed, &problems](frmRetrieveOrder *w) {
        // The retrieve list holds exactly the one order saved as T8.
        listed = w->orderModel()->count() == 1;
        problems << kortest::keyboardProblems(w);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    creator->tool(creator::Tool::RetrieveOrder)->trigger();
    EXPECT_TRUE(listed);
    // Both windows are reached from the keyboard.
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
}

TEST_F(SavedOrderWindows, TheNewOrderPromptsYesOpensTheSaveWindow)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    // Yes is queued for the question New Order asks. The queued save then stores N1 with item 4's
    // line before the order is cleared.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    whenModal<frmSaveOrder>([](frmSaveOrder *w) {
        QTest::keyClicks(w->orderNoBox(), QStringLiteral("N1"));
        QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    });
    triggerAction(creator, "actionNewOrder");
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Do you want to save changes to the current order?"));
    EXPECT_EQ(text(QStringLiteral("SELECT OrderNo FROM [Order]")), QStringLiteral("N1"));
    // The only stored OrderID is read and used for the lines check.
    EXPECT_EQ(savedLines(scalar(QStringLiteral("SELECT OrderID FROM [Order]"))), (QStringList{"4:3"}));
    // The new order is empty and unsaved.
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(order().savedOrderId(), 0);
    EXPECT_EQ(panel(), QStringLiteral("Order no = "));
}

TEST_F(SavedOrderWindows, ClosingTheCreatorWithYesSavesTheOrderFirst)
{
    openCreator();
    typeQuantity(5, QStringLiteral("4"));
    // Closing the creator asks its own question. Answered Yes, it opens the save window, which
    // stores C9.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    whenModal<frmSaveOrder>([](frmSaveOrder *w) {
        QTest::keyClicks(w->orderNoBox(), QStringLiteral("C9"));
        QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    });
    creator->close();
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Do you want to save changes to the order?"));
    EXPECT_EQ(text(QStringLiteral("SELECT OrderNo FROM [Order]")), QStringLiteral("C9"));
}

TEST_F(SavedOrderWindows, RetrievingAfterAPriceChangeShowsTheNewPrices)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    typeQuantity(1, QStringLiteral("10"));
    // Item 4 is priced 2 when ordered; the order is saved as A100 and then replaced by an empty
    // new one.
    ASSERT_EQ(line(lineOf(QStringLiteral("JH4590")), "Price"), QStringLiteral("2"));
    const qint32 id = saveThroughWindow(QStringLiteral("A100"));
    ASSERT_GT(id, 0);
    creator->orderLink().CreateNewOrder();
    ASSERT_EQ(lineCount(), 0);
    ASSERT_EQ(shownQuantity(4), QStringLiteral("0"));

    // The price list changes meanwhile (another program, or the prices update).
    sharedConnection().exec(QStringLiteral("UPDATE Item SET Price = 2.2 WHERE ItemID = 4"));

    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Retrieve or Delete Saved Order"));
    ASSERT_EQ(w.orderModel()->count(), 1);
    EXPECT_TRUE(w.retrieveButton()->isEnabled());
    // Return on the list retrieves the current, and only, order and closes the window.
    QTest::keyClick(w.orderList(), Qt::Key_Return);
    EXPECT_TRUE(w.retrieved());
    EXPECT_FALSE(w.isVisible());

    ASSERT_EQ(lineCount(), 2);
    const int l = lineOf(QStringLiteral("JH4590"));
    ASSERT_GE(l, 0);
    // The line takes the current price, so 3 at 2.2 totals 6.6.
    EXPECT_EQ(line(l, "Price"), QStringLiteral("2.2"));
    EXPECT_EQ(line(l, "NoReqd"), QStringLiteral("3"));
    EXPECT_EQ(line(l, "TotalPrice"), QStringLiteral("6.6"));
    EXPECT_EQ(line(l, "IDNumber"), QStringLiteral("1004"));
    EXPECT_EQ(line(lineOf(QStringLiteral("NP0410")), "NoReqd"), QStringLiteral("10"));
    // The product table and the creator's connection carry the quantities again.
    EXPECT_EQ(shownQuantity(4), QStringLiteral("3"));
    EXPECT_EQ(shownQuantity(1), QStringLiteral("10"));
    EXPECT_EQ(creator->session().connection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 4")).toInt(), 3);
    EXPECT_EQ(order().savedOrderId(), id);
    EXPECT_FALSE(order().changed());
    EXPECT_EQ(panel(), QStringLiteral("Order no = A100"));
    // The first product row is current.
    EXPECT_EQ(table->currentSourceRow(), model->sourceRowOf(0));
}

TEST_F(SavedOrderWindows, RetrievingAnOrderWhoseItemsAreGoneNamesThem)
{
    // Order 7 is inserted directly, with lines for item 4 and for items 77 and 78, which the table
    // checked below shows as no longer present.
    sql(QStringLiteral("INSERT INTO \"Order\" (OrderID, OrderNo, OrderDate) VALUES (7, 'PO-7', '2024-05-01 10:00:00')"));
    sql(QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (7, 4, 3), (7, 77, 2), (7, 78, 1)"));
    openCreator();
    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    ASSERT_TRUE(w.selectOrder(7));
    // Cleared so that exactly one message, the one naming both missing items, is counted.
    kor::MessageBox::clearShown();
    w.retrieveButton()->click();
    ASSERT_TRUE(w.retrieved());
    // Only item 4's line is loaded.
    EXPECT_EQ(lineCount(), 1);
    ASSERT_EQ(kor::MessageBox::shown().size(), 1);
    EXPECT_EQ(kor::MessageBox::lastShown().text,
              QStringLiteral("2 line(s) of the order \"PO-7\" are for products that are no longer in the price list "
                             "and were left out:\nitem number 77, item number 78"));
}

TEST_F(SavedOrderWindows, RetrievingWithUnsavedChangesAsksAndCancelLeavesEverything)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    const qint32 id = saveThroughWindow(QStringLiteral("A100"));
    typeQuantity(5, QStringLiteral("2"));
    ASSERT_TRUE(order().changed());

    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    MessageBox::clearShown();
    // Cancel to the save question stops the retrieve: the window stays open, and the order keeps
    // its two lines, its link and its changed state.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    QTest::mouseClick(w.retrieveButton(), Qt::LeftButton);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Save order?"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Do you want to save changes to the current order?"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.retrieved());
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(shownQuantity(5), QStringLiteral("2"));
    EXPECT_TRUE(order().changed());
    EXPECT_EQ(order().savedOrderId(), id);
    EXPECT_EQ(panel(), QStringLiteral("Order no = A100"));

    // No: the changes are dropped and the saved order comes back.
    MessageBox::setNextAnswer(QMessageBox::No);
    // Answered No, the unsaved item 5 is dropped and the saved A100 comes back with item 4 alone.
    QTest::mouseClick(w.retrieveButton(), Qt::LeftButton);
    EXPECT_TRUE(w.retrieved());
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(shownQuantity(5), QStringLiteral("0"));
    EXPECT_EQ(shownQuantity(4), QStringLiteral("3"));
}

TEST_F(SavedOrderWindows, AnOrderThatCannotBeReadIsReportedAndNotLinked)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    saveThroughWindow(QStringLiteral("A100"));
    creator->orderLink().CreateNewOrder();
    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    // The lines table is renamed while the window is open, so reading the order fails. The message
    // starts with a fixed prefix.
    sharedConnection().exec(QStringLiteral("ALTER TABLE OrderRecord RENAME TO OrderRecordGone"));
    QTest::mouseClick(w.retrieveButton(), Qt::LeftButton);
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("Error retrieving the order!.\n1: ")))
        << MessageBox::lastShown().text.toStdString();
    // After the failure the window closes, the order is not linked and the panel shows no number.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(order().savedOrderId(), 0);
    EXPECT_EQ(panel(), QStringLiteral("Order no = "));
}

TEST_F(SavedOrderWindows, TheLoadedOrderCannotBeDeletedAnyOtherCan)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    const qint32 loaded = saveThroughWindow(QStringLiteral("A100"));
    // The clock is set to 3 March, later than A100's 2 March, so B200 is newer and listed first.
    Clock::setNow(QDateTime(QDate(2026, 3, 3), QTime(8, 0, 0)));
    SaveOrderRequest other;
    other.orderNo = QStringLiteral("B200");
    other.lines = {{5, 1}};
    // writeSavedOrder stores an order directly, without any window.
    const qint32 b = writeSavedOrder(other);

    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    ASSERT_EQ(w.orderModel()->count(), 2);
    // Newest first: B200 is current.
    EXPECT_EQ(w.orderIdOfRow(w.orderList()->currentSourceRow()), b);

    ASSERT_TRUE(w.selectOrder(loaded));
    // The Delete key on the list acts as the Delete button does. The loaded order is refused and
    // both orders remain.
    QTest::keyClick(w.orderList(), Qt::Key_Delete);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Can't delete"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("You can not delete this order as it is already loaded!"));
    EXPECT_EQ(orderCount(), 2);

    // The question defaults to No.
    ASSERT_TRUE(w.selectOrder(b));
    // No answer is queued here, and both orders are still there after the click.
    QTest::mouseClick(w.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Delete Order?"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Are you sure you want to delete the order no. B200"));
    EXPECT_EQ(orderCount(), 2);
    EXPECT_EQ(w.orderModel()->count(), 2);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Yes deletes B200 from the database and from the list, leaving the loaded order.
    QTest::mouseClick(w.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(orderCount(), 1);
    EXPECT_EQ(w.orderModel()->count(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderID FROM [Order]")), loaded);
}

TEST_F(SavedOrderWindows, DeletingTheLastOrderDisablesBothButtons)
{
    openCreator();
    SaveOrderRequest r;
    r.orderNo = QStringLiteral("Only");
    writeSavedOrder(r);
    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // With the only order deleted, the list is empty and both buttons are disabled.
    QTest::keyClick(w.orderList(), Qt::Key_Delete);
    EXPECT_EQ(w.orderModel()->count(), 0);
    EXPECT_FALSE(w.retrieveButton()->isEnabled());
    EXPECT_FALSE(w.deleteButton()->isEnabled());
}

TEST_F(SavedOrderWindows, TheListShowsEveryOrderNewestFirstWithItsFlags)
{
    openCreator();
    // Both rows are inserted directly. P-77 was created later, so it is listed first.
    sharedConnection().exec(QStringLiteral(
        "INSERT INTO [Order] (OrderNo, OrderDate, LastModified, Printed, Emailed, ToPDF, Comments) VALUES "
        "('AutoOrder', '2026-01-05 10:00:00', '2026-01-06 11:00:00', 0, 0, 0, NULL), "
        "('P-77', '2026-02-01 09:15:30', '2026-02-01 09:20:00', 1, 0, 1, 'Site 4')"));
    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    KorTableModel *m = w.orderModel();
    ASSERT_EQ(m->count(), 2);
    auto cell = [m](int viewRow, const char *key) {
        return m->cellText(m->sourceRowOf(viewRow), m->colIndex(QString::fromLatin1(key)));
    };
    EXPECT_EQ(cell(0, "OrderNo"), QStringLiteral("P-77"));
    // Dates are shown day first, and flags 1 and 0 are shown as Yes and No.
    EXPECT_EQ(cell(0, "OrderDate"), QStringLiteral("1/2/2026 09:15:30"));
    EXPECT_EQ(cell(0, "Printed"), QStringLiteral("Yes"));
    EXPECT_EQ(cell(0, "Emailed"), QStringLiteral("No"));
    EXPECT_EQ(cell(0, "ToPDF"), QStringLiteral("Yes"));
    EXPECT_EQ(cell(0, "Comments"), QStringLiteral("Site 4"));
    EXPECT_EQ(cell(1, "OrderNo"), QStringLiteral("AutoOrder"));
    EXPECT_TRUE(m->isColumnHidden(m->colIndex(QStringLiteral("OrderID"))));
    // Headings, in order.
    QStringList headings;
    // headerData lists only the shown columns, as the seven headings without OrderID show. Each
    // line break in a heading is turned into '/' so the list can be compared.
    for (int v = 0; v < m->columnCount(); ++v)
        headings << m->headerData(v, Qt::Horizontal, Qt::DisplayRole).toString().replace(QLatin1Char('\n'), QLatin1Char('/'));
    EXPECT_EQ(headings, (QStringList{"Order/Number", "Created/Date", "Last/Modified on", "Printed", "Emailed",
                                     "Saved/as PDF", "Comments"}));
    // A click on a heading sorts by it.
    const int noCol = m->viewColumnOf(m->colIndex(QStringLiteral("OrderNo")));
    QTest::mouseClick(w.orderList()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w.orderList()->horizontalHeader()->sectionViewportPosition(noCol) + 5, 5));
    EXPECT_EQ(cell(0, "OrderNo"), QStringLiteral("AutoOrder"));

    QWidget *screen = &w;
    kortest::saveScreenshot(screen, QStringLiteral("retrieve-order"));
}

TEST_F(SavedOrderWindows, WithNoSavedOrdersRetrieveAndDeleteAreUnavailable)
{
    openCreator();
    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    // With no saved orders both buttons are disabled, and Return on the empty list leaves the
    // window open.
    EXPECT_FALSE(w.retrieveButton()->isEnabled());
    EXPECT_FALSE(w.deleteButton()->isEnabled());
    QTest::keyClick(w.orderList(), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SavedOrderWindows, PickModeReturnsTheChosenOrderOrMinusOne)
{
    openCreator();
    SaveOrderRequest r;
    r.orderNo = QStringLiteral("S1");
    r.lines = {{4, 2}};
    const qint32 id = writeSavedOrder(r);

    // In pick mode the close button reads "&Cancel" and Delete is hidden. Cancelling makes
    // RetrieveOrderID return -1.
    whenModal<frmRetrieveOrder>([](frmRetrieveOrder *w) {
        EXPECT_TRUE(w->pickMode());
        EXPECT_EQ(w->closeButton()->text(), QStringLiteral("&Cancel"));
        EXPECT_FALSE(w->deleteButton()->isVisible());
        QTest::mouseClick(w->closeButton(), Qt::LeftButton);
    });
    EXPECT_EQ(RetrieveOrderID(creator->orderLink(), creator), -1);

    // Return on the list picks the only order, and RetrieveOrderID returns its key.
    whenModal<frmRetrieveOrder>([](frmRetrieveOrder *w) { QTest::keyClick(w->orderList(), Qt::Key_Return); });
    EXPECT_EQ(RetrieveOrderID(creator->orderLink(), creator), id);
    // Picking does not load the order.
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(order().savedOrderId(), 0);
}

TEST_F(SavedOrderWindows, TwoOrdersSavedWithinOneSecondAreBothRetrievable)
{
    openCreator();
    // The clock stands still: both orders are created in the same second.
    typeQuantity(4, QStringLiteral("3"));
    const qint32 a = saveThroughWindow(QStringLiteral("A"));
    creator->orderLink().CreateNewOrder();
    typeQuantity(5, QStringLiteral("7"));
    const qint32 b = saveThroughWindow(QStringLiteral("B"));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_NE(a, b);
    // Both rows carry the same OrderDate, so telling the two orders apart rests on their keys
    // alone.
    EXPECT_EQ(text(QStringLiteral("SELECT OrderDate FROM [Order] WHERE OrderID = ?1"), {a}),
              text(QStringLiteral("SELECT OrderDate FROM [Order] WHERE OrderID = ?1"), {b}));

    for (const auto &[id, code, qty] : {std::tuple{a, "JH4590", "3"}, std::tuple{b, "JH45140", "7"}}) {
        frmRetrieveOrder w(creator->orderLink(), false, creator);
        w.show();
        // Events are pumped before the double click, which aims at the row's on-screen rectangle.
        kortest::pumpEvents();
        ASSERT_TRUE(w.selectOrder(id));
        // Each order is retrieved by a double click on its selected row and must come back with
        // its own single line.
        doubleClickRow(w.orderList(), w.orderList()->currentSourceRow());
        ASSERT_TRUE(w.retrieved()) << id;
        ASSERT_EQ(lineCount(), 1) << id;
        EXPECT_EQ(line(0, "ProductCode"), QString::fromLatin1(code));
        EXPECT_EQ(line(0, "NoReqd"), QString::fromLatin1(qty));
        EXPECT_EQ(order().savedOrderId(), id);
    }
}

TEST_F(SavedOrderWindows, ABusyDatabaseIsReportedAndTheStoredOrderStaysAsItWas)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    typeQuantity(5, QStringLiteral("1"));
    const qint32 id = saveThroughWindow(QStringLiteral("A100"), QStringLiteral("first"));
    ASSERT_GT(id, 0);

    Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0)));
    typeQuantity(4, QStringLiteral("9"));
    // A second connection takes the write lock with BEGIN IMMEDIATE. The shared connection waits
    // only 50 ms, so the save gives up quickly.
    db::Connection other;
    kortest::openDatabase(other, dbPath);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    sharedConnection().setBusyTimeout(50);

    frmSaveOrder w(creator->order(), creator);
    w.show();
    w.commentsBox()->setPlainText(QStringLiteral("second"));
    MessageBox::clearShown();
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    // The save is refused with one message that mentions "busy". The window stays open and the
    // order is still changed.
    EXPECT_FALSE(w.saved());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Order not saved"));
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("busy"))) << MessageBox::lastShown().text.toStdString();
    EXPECT_TRUE(order().changed());
    // Once the lock is released, the stored order is found as the first save left it: its lines,
    // the comment "first" and the first LastModified.
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(savedLines(id), (QStringList{"4:3", "5:1"}));
    EXPECT_EQ(text(QStringLiteral("SELECT Comments FROM [Order]")), QStringLiteral("first"));
    EXPECT_EQ(text(QStringLiteral("SELECT LastModified FROM [Order]")), QStringLiteral("2026-03-02 09:30:00"));

    // Once the other program is done, the same window saves.
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(w.saved());
    EXPECT_EQ(savedLines(id), (QStringList{"4:9", "5:1"}));
    EXPECT_EQ(text(QStringLiteral("SELECT Comments FROM [Order]")), QStringLiteral("second"));
    // The default timeout is restored for the rest of the run.
    sharedConnection().setBusyTimeout(db::Connection::kDefaultBusyTimeoutMs);
}

TEST_F(SavedOrderWindows, ASilentSaveUsesTheGivenNumberWithoutShowingTheWindow)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    // The order is saved under the given number and linked, and the panel shows it.
    const qint32 id = SaveOrderSilently(creator->order(), QStringLiteral("PO-1"), creator);
    ASSERT_GT(id, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT OrderNo FROM [Order]")), QStringLiteral("PO-1"));
    EXPECT_EQ(panel(), QStringLiteral("Order no = PO-1"));
    // Again with another number: the same saved order, renumbered.
    EXPECT_EQ(SaveOrderSilently(creator->order(), QStringLiteral("PO-2"), creator), id);
    EXPECT_EQ(orderCount(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT OrderNo FROM [Order]")), QStringLiteral("PO-2"));
}

// The outputs' save, without any window: a write that fails is told and leaves the order unsaved
// and changed, with the number panel as it was; once the file is free the same call saves it.
TEST_F(SavedOrderWindows, ASilentSaveThatFailsLeavesTheOrderUnsaved)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    db::Connection other;
    kortest::openDatabase(other, dbPath);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    sharedConnection().setBusyTimeout(50);
    // Top-level widgets are counted before the call, to show afterwards that no window opened.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    MessageBox::clearShown();
    // Failure returns 0, shows one message and leaves the order unsaved and changed.
    EXPECT_EQ(SaveOrderSilently(creator->order(), QStringLiteral("PO-9"), creator), 0);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Order not saved"));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
    EXPECT_TRUE(order().changed());
    EXPECT_EQ(order().savedOrderId(), 0);
    EXPECT_EQ(panel(), QStringLiteral("Order no = "));
    other.exec(QStringLiteral("ROLLBACK"));
    sharedConnection().setBusyTimeout(db::Connection::kDefaultBusyTimeoutMs);
    EXPECT_EQ(orderCount(), 0);

    const qint32 id = SaveOrderSilently(creator->order(), QStringLiteral("PO-9"), creator);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(order().changed());
    EXPECT_EQ(order().savedOrderId(), id);
    EXPECT_EQ(panel(), QStringLiteral("Order no = PO-9"));
    EXPECT_EQ(savedLines(id), (QStringList{"4:3"}));
    // A blank number is refused as the save window refuses it.
    EXPECT_EQ(SaveOrderSilently(creator->order(), QStringLiteral("  "), creator), 0);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("You must enter an order number!"));
}

// "Yes" to "Save order?" and then no save: the window closed, refused for want of an order
// number, or a write that failed (the file busy). Whatever asked goes no further, as after Cancel:
// the order keeps its lines, quantities and link, the retrieve window stays open and the creator
// stays open.
TEST_F(SavedOrderWindows, YesToTheSavePromptWithoutASaveIsACancel)
{
    // Each of the three questions is combined with each of the three ways the save can fail to
    // happen, nine cases in all.
    enum class Outcome { WindowClosed, NoOrderNumber, WriteFailed };
    enum class Asker { NewOrder, Retrieve, CloseCreator };
    openCreator();
    typeQuantity(5, QStringLiteral("2"));
    const qint32 saved = saveThroughWindow(QStringLiteral("R1"));
    ASSERT_GT(saved, 0);
    db::Connection other;
    kortest::openDatabase(other, dbPath);
    for (const Asker asker : {Asker::NewOrder, Asker::Retrieve, Asker::CloseCreator}) {
        for (const Outcome outcome : {Outcome::WindowClosed, Outcome::NoOrderNumber, Outcome::WriteFailed}) {
            SCOPED_TRACE(testing::Message() << "asker " << int(asker) << ", outcome " << int(outcome));
            // Each case first orders 3 of item 4 so that the order is changed. The last step sets
            // it back to 0.
            typeQuantity(4, QStringLiteral("3"));
            ASSERT_TRUE(order().changed());
            const int linesBefore = lineCount();
            const QString totalBefore = creator->orderWindow()->totalBox()->text();
            MessageBox::clearShown();
            MessageBox::setNextAnswer(QMessageBox::Yes);
            bool driven = false;
            // The save window clears its number, and types N1 unless NoOrderNumber. For
            // WriteFailed the lock is taken just before the save click and released right after
            // it. Every outcome ends unsaved, and the window is closed.
            whenModal<frmSaveOrder>([&](frmSaveOrder *w) {
                driven = true;
                w->orderNoBox()->clear();
                if (outcome != Outcome::NoOrderNumber)
                    QTest::keyClicks(w->orderNoBox(), QStringLiteral("N1"));
                if (outcome == Outcome::WriteFailed) {
                    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
                    sharedConnection().setBusyTimeout(50);
                }
                if (outcome != Outcome::WindowClosed)
                    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
                if (outcome == Outcome::WriteFailed) {
                    other.exec(QStringLiteral("ROLLBACK"));
                    sharedConnection().setBusyTimeout(db::Connection::kDefaultBusyTimeoutMs);
                }
                EXPECT_FALSE(w->saved());
                QTest::mouseClick(w->closeButton(), Qt::LeftButton);
            });
            std::unique_ptr<frmRetrieveOrder> retrieve;
            // Each asker raises "Save order?", answered Yes, and then meets the unsaved window.
            switch (asker) {
            case Asker::NewOrder:
                triggerAction(creator, "actionNewOrder");
                break;
            case Asker::Retrieve:
                retrieve = std::make_unique<frmRetrieveOrder>(creator->orderLink(), false, creator);
                retrieve->show();
                ASSERT_TRUE(retrieve->selectOrder(saved));
                QTest::mouseClick(retrieve->retrieveButton(), Qt::LeftButton);
                EXPECT_FALSE(retrieve->retrieved());
                EXPECT_TRUE(retrieve->isVisible());
                break;
            case Asker::CloseCreator:
                creator->close();
                kortest::pumpEvents();
                // The creator must still exist and stay visible after close().
                ASSERT_TRUE(creator);
                EXPECT_TRUE(creator->isVisible());
                break;
            }
            EXPECT_TRUE(driven);
            ASSERT_FALSE(MessageBox::shown().isEmpty());
            // The first message shown is the save question. The checks after it find lines,
            // quantities, total, link, panel and the stored order all as they were.
            EXPECT_EQ(MessageBox::shown().first().caption, QStringLiteral("Save order?"));
            ASSERT_EQ(lineCount(), linesBefore);
            ASSERT_GE(lineOf(QStringLiteral("JH4590")), 0);
            EXPECT_EQ(line(lineOf(QStringLiteral("JH4590")), "NoReqd"), QStringLiteral("3"));
            EXPECT_EQ(shownQuantity(4), QStringLiteral("3"));
            EXPECT_EQ(creator->session().connection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = 4")).toInt(), 3);
            EXPECT_EQ(creator->orderWindow()->totalBox()->text(), totalBefore);
            EXPECT_TRUE(order().changed());
            EXPECT_EQ(order().savedOrderId(), saved);
            EXPECT_EQ(panel(), QStringLiteral("Order no = R1"));
            EXPECT_EQ(orderCount(), 1);
            EXPECT_EQ(savedLines(saved), (QStringList{"5:2"}));
            // The same order, unchanged, for the next case.
            typeQuantity(4, QStringLiteral("0"));
        }
    }
}

// Two items listed under one product code share one order line: whichever row a quantity is
// typed into, the line holds it and every row of the code shows it, in the table and the file.
TEST_F(SavedOrderWindows, ItemsSharingACodeShowTheQuantityOfTheirOneLine)
{
    // Items 4 and 5 are given the same code, MG45, before the creator opens.
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'MG45', Repeated = 1 WHERE ItemID IN (4, 5)"));
    openCreator();
    typeQuantity(4, QStringLiteral("13"));
    // 27 typed on item 5 replaces the 13 on the code's one line, so 27 at a price of 2 totals 54.
    typeQuantity(5, QStringLiteral("27"));
    ASSERT_EQ(lineCount(), 1);
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("27"));
    EXPECT_EQ(line(0, "TotalPrice"), QStringLiteral("54"));
    for (int item : {4, 5}) {
        EXPECT_EQ(shownQuantity(item), QStringLiteral("27")) << item;
        EXPECT_EQ(creator->session().connection().scalar(QStringLiteral("SELECT NoReqd FROM Item WHERE ItemID = ?1"), {item}).toInt(), 27)
            << item;
    }
    const qint32 id = saveThroughWindow(QStringLiteral("MG"));
    // The shared line is stored once, under item 4.
    EXPECT_EQ(savedLines(id), (QStringList{"4:27"}));
    // "+" on either row steps the line; 0 on either row ends it for both.
    ASSERT_TRUE(table->setCurrentCell(rowOfItem(4), creator->col(QStringLiteral("NoReqd"))));
    // Plus on item 4's quantity raises the line to 28, which item 5's row shows too.
    QTest::keyClick(table, Qt::Key_Plus);
    EXPECT_EQ(line(0, "NoReqd"), QStringLiteral("28"));
    EXPECT_EQ(shownQuantity(5), QStringLiteral("28"));
    // 0 on item 5 ends the line for both items, and no Item row keeps a quantity.
    typeQuantity(5, QStringLiteral("0"));
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(shownQuantity(4), QStringLiteral("0"));
    EXPECT_EQ(creator->session().connection().scalar(QStringLiteral("SELECT count(*) FROM Item WHERE NoReqd <> 0")).toInt(), 0);
}

// A saved order may hold both items of a shared code (saved before they shared it, or by another
// program): retrieved, their quantities add up in the code's one line, and it is saved so again.
TEST_F(SavedOrderWindows, RetrievingItemsThatShareACodeAddsTheirQuantities)
{
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'MG45', Repeated = 1 WHERE ItemID IN (4, 5)"));
    sql(QStringLiteral("INSERT INTO \"Order\" (OrderID, OrderNo, OrderDate) VALUES (7, 'PO-7', '2024-05-01 10:00:00')"));
    // Order 7 holds items 4 and 5 separately under the shared code, with 13 and 27, and item 1
    // with 2.
    sql(QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (7, 4, 13), (7, 1, 2), (7, 5, 27)"));
    openCreator();
    frmRetrieveOrder w(creator->orderLink(), false, creator);
    w.show();
    ASSERT_TRUE(w.selectOrder(7));
    w.retrieveButton()->click();
    ASSERT_TRUE(w.retrieved());
    ASSERT_EQ(lineCount(), 2);
    const int mg = lineOf(QStringLiteral("MG45"));
    ASSERT_GE(mg, 0);
    // 13 and 27 add up to 40 on one line.
    EXPECT_EQ(line(mg, "NoReqd"), QStringLiteral("40"));
    // The line is the first item's, at its price: 40 x 2.00.
    EXPECT_EQ(line(mg, "TotalPrice"), QStringLiteral("80"));
    EXPECT_EQ(line(lineOf(QStringLiteral("NP0410")), "NoReqd"), QStringLiteral("2"));
    EXPECT_EQ(shownQuantity(4), QStringLiteral("40"));
    EXPECT_EQ(shownQuantity(5), QStringLiteral("40"));
    // 40 at 2.00 is 8000 cents, plus 100 for item 1's line, 8100 in all.
    EXPECT_EQ(order().totalCents(), 8100);
    EXPECT_FALSE(order().changed());
    // A silent save with the same number saves order 7 again. Its lines become 4:40 and 1:2.
    EXPECT_EQ(SaveOrderSilently(creator->order(), QStringLiteral("PO-7"), creator), 7);
    EXPECT_EQ(savedLines(7), (QStringList{"4:40", "1:2"}));
}

TEST_F(SavedOrderWindows, Screenshot)
{
    openCreator();
    typeQuantity(4, QStringLiteral("3"));
    frmSaveOrder w(creator->order(), creator);
    w.show();
    QTest::keyClicks(w.orderNoBox(), QStringLiteral("A100"));
    QTest::keyClicks(w.commentsBox(), QStringLiteral("Deliver to site 4, Friday morning"));
    kortest::pumpEvents();
    kortest::saveScreenshot(&w, QStringLiteral("save-order"));
    // Every box has a label that names it.
    for (QWidget *box : {static_cast<QWidget *>(w.orderNoBox()), static_cast<QWidget *>(w.commentsBox()),
                         static_cast<QWidget *>(w.createdBox()), static_cast<QWidget *>(w.modifiedBox())}) {
        // Each box must have a visible label whose buddy it is.
        bool labelled = false;
        for (QLabel *l : w.findChildren<QLabel *>())
            labelled = labelled || (l->buddy() == box && l->isVisible());
        EXPECT_TRUE(labelled) << box->objectName().toStdString();
    }
}

}  // namespace
