// The ordered-products history window on the small price list, opened from the creator's Order
// menu behind the prices password, and driven with the mouse and keys: the dates, the selection
// total, deleting rows, sorting, moving a column, the export file and the printed PDF.
#include "AccessibilityWalk.h"
#include "CreatorTestBase.h"
#include "data/Clock.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "history/ui/frmHistory.h"
#include "KeyboardWalk.h"
#include "OutputTestSupport.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmGetPassword.h"
#include "savedorders/SavedOrders.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace kor;
using kortest::triggerAction;

namespace {

class HistoryWindowTest : public kortest::CreatorTestBase {
protected:
    void SetUp() override
    {
        CreatorTestBase::SetUp();
        // A frozen clock gives the same default date range, and so the same title and rows, on
        // every run; the first order below falls one day before that range's from-date and the
        // second falls inside it.
        Clock::setNow(QDateTime(QDate(2026, 3, 31), QTime(12, 0)));
        // Costs: JH4590 2.50, JH45140 2.00, NP0410 0.40, SSNP0410 1.20.
        sql(QStringLiteral("UPDATE Item SET CostPrice = 2.5 WHERE ItemID = 4"));
        // Only the second order lies in the default range, which gives the three rows 5 × 2.00 =
        // $10.00, 1 × 2.50 = $2.50 and 10 × 0.40 = $4.00, or $16.50 in all. The first order's 7 ×
        // 1.20 = $8.40 shows only once the from-date is moved back.
        order(QStringLiteral("2026-02-27 10:00:00"), {{3, 7}});
        order(QStringLiteral("2026-03-15 10:00:00"), {{5, 5}, {4, 1}, {1, 10}});
    }

    void order(const QString &when, const QVector<SavedOrderLine> &lines)
    {
        SaveOrderRequest r;
        // The order number is the date part of the timestamp, so these two orders, on different
        // days, get different numbers.
        r.orderNo = when.left(10);
        r.orderDate = when;
        r.lines = lines;
        writeSavedOrder(r);
    }

    // The window on the open creator, shown and active.
    std::unique_ptr<frmHistory> openWindow()
    {
        openCreator();
        auto w = std::make_unique<frmHistory>(creator);
        kortest::showActive(w.get());
        return w;
    }

    // The rows as the table shows them: "cell|cell|cell" in display order of rows and columns.
    static QStringList shownRows(const frmHistory &w)
    {
        QStringList rows;
        // rowsInOrder gives model rows in the order the sorted view shows them, and columnsInOrder
        // gives model columns in their visual order, so after a sort or a moved column the strings
        // match what the user sees.
        for (int r : w.rowsInOrder()) {
            QStringList cells;
            for (int c : w.columnsInOrder())
                cells << w.model()->cellText(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    static int rowOf(const frmHistory &w, const char *code)
    {
        // The row is found by its product code in the model, so callers can reach a row whatever
        // the current sort.
        return w.model()->findRow(history::CodeColumn, QString::fromLatin1(code));
    }

    static void clickRow(frmHistory &w, const char *code, Qt::KeyboardModifiers mods = {})
    {
        // The click lands on the centre of the row's code cell in viewport coordinates; passing
        // Qt::ControlModifier adds the row to the selection instead of replacing it.
        const QRect cell = w.table()->cellRect(rowOf(w, code), history::CodeColumn);
        QTest::mouseClick(w.table()->viewport(), Qt::LeftButton, mods, cell.center());
    }

    static void clickHeading(frmHistory &w, int col)
    {
        QHeaderView *h = w.table()->horizontalHeader();
        // The model column is mapped to its header section first, and sectionViewportPosition
        // gives that section's current left edge, so the click still hits the right heading after
        // sorting or moving columns.
        const int section = w.model()->viewColumnOf(col);
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    QString exported(frmHistory &w)
    {
        const QString path = dir.file(QStringLiteral("history.csv"));
        // Removing any earlier file means the text read back comes from this export alone.
        QFile::remove(path);
        // The next save prompt is answered with this path, so the click on the export button does
        // not wait on a dialog.
        FileDialog::setNextFileName(path);
        QTest::mouseClick(w.exportButton(), Qt::LeftButton);
        return kortest::readTextFile(path);
    }
};

// The password is compared case by case: "korvo1" against the set "Korvo1" is refused and the
// window never appears, while the exact text opens it.
TEST_F(HistoryWindowTest, OpensFromTheOrderMenuOnlyAfterThePassword)
{
    openCreator();
    setPricesPassword(settings(), QStringLiteral("Korvo1"));
    bool opened = false;
    // The callback fills the password dialog and confirms it as soon as the Order menu's action
    // shows it.
    whenShown<frmGetPassword>([](frmGetPassword *p) {
        p->passwordBox()->setText(QStringLiteral("korvo1"));
        p->OkClicked();
    });
    whenShown<frmHistory>([&opened](frmHistory *w) {
        opened = true;
        w->reject();
    }, 50);
    triggerAction(creator, "actionHistory");
    kortest::pumpEvents();
    // The wrong password ends at a message, and the history callback registered above never ran.
    EXPECT_FALSE(opened);
    EXPECT_EQ(MessageBox::lastShown().text, "Invalid Password!!!");

    whenShown<frmGetPassword>([](frmGetPassword *p) {
        p->passwordBox()->setText(QStringLiteral("Korvo1"));
        p->OkClicked();
    });
    QStringList problems;
    whenShown<frmHistory>([&](frmHistory *w) {
        opened = true;
        EXPECT_EQ(w->windowTitle(), "Ordered Products History - From 28-Feb-2026 To 31-Mar-2026");
        EXPECT_EQ(w->fromDate()->text(), "28-02-2026");
        EXPECT_EQ(w->toDate()->text(), "31-03-2026");
        // These are the rows before any sort, and the cost label starts by counting all three:
        // 10.00 + 2.50 + 4.00 = $16.50.
        EXPECT_EQ(shownRows(*w), (QStringList{"JH45140|5|$10.00", "JH4590|1|$2.50", "NP0410|10|$4.00"}));
        EXPECT_EQ(w->productsLabel()->text(), "Total number of products = 3");
        EXPECT_EQ(w->costLabel()->text(), "Total cost of selected 3 product(s) = $16.50");
        EXPECT_EQ(w->exportButton()->toolTip(), "Export all the products in the table to '.csv' file.");
        EXPECT_EQ(w->printButton()->toolTip(), "Print the table to the selected printer.");
        EXPECT_EQ(w->closeButton()->toolTip(), "Close this window.");
        // The checks run while the window is shown from within triggerAction. Escape then closes
        // it, so the action returns and the results can be asserted below.
        problems = kortest::accessibilityProblems(w);
        problems << kortest::keyboardProblems(w);
        kortest::saveScreenshot(w, QStringLiteral("frmHistory"));
        QTest::keyClick(w->table(), Qt::Key_Escape);
    });
    triggerAction(creator, "actionHistory");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    // Setting the empty password again leaves the prices password unset for what follows.
    setPricesPassword(settings(), QString());
}

TEST_F(HistoryWindowTest, SelectedRowsShowTheirCountAndCost)
{
    auto w = openWindow();
    clickRow(*w, "JH45140");
    clickRow(*w, "JH4590", Qt::ControlModifier);
    // Ctrl+click keeps JH45140 and adds JH4590, giving 10.00 + 2.50 = $12.50 for 2 products, while
    // the products label still counts all three rows.
    EXPECT_EQ(w->costLabel()->text(), "Total cost of selected 2 product(s) = $12.50");
    EXPECT_EQ(w->productsLabel()->text(), "Total number of products = 3");
    // The label's text reaches assistive technology as it changes.
    EXPECT_TRUE(kortest::accessibilityProblems(w.get()).isEmpty());
}

TEST_F(HistoryWindowTest, DeletedRowsLeaveTheLabelsTheExportAndThePrint)
{
    auto w = openWindow();
    clickRow(*w, "NP0410");
    // The answer is queued before the key, so the confirmation returns No at once and its recorded
    // caption, text and buttons can be checked; the row count stays at three.
    MessageBox::setNextAnswer(QMessageBox::No);
    QTest::keyClick(w->table(), Qt::Key_Delete);
    const ShownMessage asked = MessageBox::lastShown();
    EXPECT_EQ(asked.caption, "Delete selected?");
    EXPECT_EQ(asked.text, "Do you want to delete the selected table rows?");
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(w->model()->count(), 3);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::keyClick(w->table(), Qt::Key_Delete);
    // With Yes, the selected NP0410 row leaves the table, the other two keep their order, and the
    // cost label covers both of them: 10.00 + 2.50 = $12.50.
    EXPECT_EQ(shownRows(*w), (QStringList{"JH45140|5|$10.00", "JH4590|1|$2.50"}));
    EXPECT_EQ(w->productsLabel()->text(), "Total number of products = 2");
    EXPECT_EQ(w->costLabel()->text(), "Total cost of selected 2 product(s) = $12.50");

    // The export writes the table as shown, one comma-separated line per row ending in CR LF with
    // no heading line, so the deleted row is absent from the file too.
    EXPECT_EQ(exported(*w), "JH45140,5,$10.00\r\nJH4590,1,$2.50\r\n");

    const QString pdf = dir.file(QStringLiteral("history.pdf"));
    // The next print dialog writes to this PDF file instead of a printer, so its text can be read
    // back.
    PrintDialog::setNextPdfFile(pdf);
    QTest::mouseClick(w->printButton(), Qt::LeftButton);
    const QString text = kortest::pdfLayoutText(pdf);
    EXPECT_TRUE(text.contains("Ordered Products History - From 28-Feb-2026 To 31-Mar-2026")) << qPrintable(text);
    // hasRow checks that the cells appear together on one line of the laid-out text: the headings
    // and each remaining row, with no trace of NP0410.
    EXPECT_TRUE(kortest::hasRow(text, {"Product Code", "Total Quantity", "Total Cost (Nett)"})) << qPrintable(text);
    EXPECT_TRUE(kortest::hasRow(text, {"JH4590", "1", "$2.50"})) << qPrintable(text);
    EXPECT_TRUE(kortest::hasRow(text, {"JH45140", "5", "$10.00"})) << qPrintable(text);
    EXPECT_FALSE(text.contains("NP0410")) << qPrintable(text);
    QProcess info;
    // pdfinfo reports the document's metadata, and its output must carry the date range of the
    // window; the wait gives the tool up to sixty seconds.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains("Ordered Products Histroy: From 28-Feb-2026 To 31-Mar-2026"));

    // The next load brings the rows back: the saved orders were not changed.
    w->toDate()->setDate(QDate(2026, 3, 30));
    // Changing the to-date reloads from the saved orders, so the deleted row returns and the count
    // is three again.
    EXPECT_EQ(w->model()->count(), 3);
}

TEST_F(HistoryWindowTest, SortingAndMovedColumnsAreWhatTheExportWrites)
{
    auto w = openWindow();
    clickRow(*w, "JH45140");
    // A first click on the cost heading sorts ascending (2.50, 4.00, 10.00); the second click
    // below turns the sort to descending.
    clickHeading(*w, history::CostColumn);
    QHeaderView *h = w->table()->horizontalHeader();
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), w->model()->viewColumnOf(history::CostColumn));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(shownRows(*w), (QStringList{"JH4590|1|$2.50", "NP0410|10|$4.00", "JH45140|5|$10.00"}));
    clickHeading(*w, history::CostColumn);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    // The selection stays on its product.
    const QVector<int> selected = w->table()->selectedSourceRows();
    // The selection follows JH45140 through both sorts, so exactly one source row is selected and
    // the label shows its $10.00.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(w->model()->rawText(selected.first(), history::CodeColumn), "JH45140");
    EXPECT_EQ(w->costLabel()->text(), "Total cost of selected 1 product(s) = $10.00");

    // The cost column dragged to the front.
    h->moveSection(h->visualIndex(w->model()->viewColumnOf(history::CostColumn)), 0);
    // The export follows the visual column order, cost first, and lists the rows in the descending
    // cost order of the last sort.
    EXPECT_EQ(exported(*w), "$10.00,JH45140,5\r\n$4.00,NP0410,10\r\n$2.50,JH4590,1\r\n");
}

TEST_F(HistoryWindowTest, TheTablesMenuOffersDeleteOnlyWithASelection)
{
    auto w = openWindow();
    // The point is taken once, so both right-clicks land on the same NP0410 cell, before and after
    // it is selected.
    const QPoint inside = w->table()->cellRect(rowOf(*w, "NP0410"), history::CodeColumn).center();
    auto rightClick = [&] {
        // The context menu event is sent straight to the viewport with its local and global
        // positions, as a right mouse button would raise it.
        QContextMenuEvent e(QContextMenuEvent::Mouse, inside, w->table()->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(w->table()->viewport(), &e);
    };
    rightClick();
    // With nothing selected, the right-click shows no menu.
    EXPECT_FALSE(w->popupMenu()->isVisible());

    clickRow(*w, "NP0410");
    rightClick();
    ASSERT_TRUE(w->popupMenu()->isVisible());
    QAction *del = w->popupMenu()->actions().value(0);
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->text(), "&Delete selected");
    w->popupMenu()->hide();
    // Unanswered, the question takes its default button: No.
    MessageBox::clearShown();
    // With no answer queued, the question raised by the action takes its default, and the check
    // below shows that it was asked.
    del->trigger();
    EXPECT_EQ(MessageBox::lastShown().caption, "Delete selected?");
    // Because the question took No, all three rows remain.
    EXPECT_EQ(w->model()->count(), 3);
}

TEST_F(HistoryWindowTest, ChangingADateLoadsAgainAndAToDateBeforeTheFromDateEmptiesTheTable)
{
    auto w = openWindow();
    // A to-date before the from-date loads nothing: zero rows, a $0.00 total and an export with no
    // lines, while the title still shows the reversed range.
    w->toDate()->setDate(QDate(2026, 2, 27));
    EXPECT_EQ(w->windowTitle(), "Ordered Products History - From 28-Feb-2026 To 27-Feb-2026");
    EXPECT_EQ(w->model()->count(), 0);
    EXPECT_EQ(w->productsLabel()->text(), "Total number of products = 0");
    EXPECT_EQ(w->costLabel()->text(), "Total cost of selected 0 product(s) = $0.00");
    EXPECT_EQ(exported(*w), "");

    // Moving the from-date back takes in only the earlier order, since the to-date still lies
    // before the later one: 7 × 1.20 = $8.40.
    w->fromDate()->setDate(QDate(2026, 2, 1));
    EXPECT_EQ(shownRows(*w), QStringList{"SSNP0410|7|$8.40"});
}

TEST_F(HistoryWindowTest, AnExportThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    auto w = openWindow();
    // The folder in this path does not exist, so the file cannot be created; the failure is
    // reported with the path in its text, and no file appears.
    const QString path = dir.file(QStringLiteral("gone/history.csv"));
    FileDialog::setNextFileName(path);
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, kHistoryExportFailedCaption);
    EXPECT_TRUE(MessageBox::lastShown().text.contains(path));
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
