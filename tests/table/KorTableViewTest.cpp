// The table component's view over its model: what the view shows and selects stays in step
// with the model through hiding, sorting, removing rows and batches with drawing off. The model
// is watched by Qt's model tester in fatal mode throughout.
#include "table/ui/KorTableView.h"

#include "gui/Gui.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kor;

namespace {

class TableViewTest : public ::testing::Test {
protected:
    TableViewTest()
        : tester_(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        code = model.addColumn(QStringLiteral("Code"));
        qty = model.addColumn(QStringLiteral("Qty"), CellKind::Number);
        for (const char *c : {"C", "A", "D", "B"}) {
            const int r = model.appendRow();
            model.setText(r, code, QString::fromLatin1(c));
            model.setNumber(r, qty, r);
        }
        view.setTableModel(&model);
        view.resize(400, 300);
        view.show();
    }
    // The view's rows against the model's.
    void expectInStep()
    {
        EXPECT_EQ(view.verticalHeader()->count(), model.rowCount());
        EXPECT_EQ(view.horizontalHeader()->count(), model.columnCount());
    }

    KorTableModel model;
    KorTableView view;
    int code = -1, qty = -1;

private:
    QAbstractItemModelTester tester_;
};

TEST_F(TableViewTest, CurrentCellAndSelectionAreBySourceRow)
{
    ASSERT_TRUE(view.setCurrentCell(2, qty));
    EXPECT_EQ(view.currentSourceRow(), 2);
    EXPECT_EQ(view.currentSourceColumn(), qty);
    view.selectSourceRow(0, QItemSelectionModel::Select);
    EXPECT_EQ(view.selectedSourceRows(), (QVector<int>{2, 0}));  // in the order they were selected
    model.setRowHidden(1, true);
    expectInStep();
    EXPECT_FALSE(view.setCurrentCell(1, code));  // hidden
    ASSERT_TRUE(view.setCurrentCell(3, code));
    EXPECT_EQ(view.currentSourceRow(), 3);
    EXPECT_EQ(view.cellRect(3, code), view.visualRect(model.index(2, 0)));
}

TEST_F(TableViewTest, SortAndRemovalKeepTheViewInStep)
{
    model.sortByColumn(code, Qt::AscendingOrder);
    expectInStep();
    ASSERT_TRUE(view.setCurrentCell(3, code));
    EXPECT_EQ(view.currentIndex().data().toString(), QStringLiteral("D"));
    model.removeSourceRow(0);
    expectInStep();
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("B"));
    model.setColumnHidden(code, true);
    expectInStep();
    EXPECT_EQ(view.horizontalHeader()->count(), 1);
}

TEST_F(TableViewTest, ABatchWithDrawingOffReachesTheViewWhenDrawingComesBack)
{
    ASSERT_TRUE(view.setCurrentCell(1, code));
    model.setRedraw(false);
    model.removeAllRows();
    for (int i = 0; i < 6; ++i)
        model.setText(model.appendRow(), code, QString::number(i));
    model.setRowHidden(0, true);
    model.setRedraw(true);
    expectInStep();
    EXPECT_EQ(model.rowCount(), 5);
    ASSERT_TRUE(view.setCurrentCell(5, code));
    EXPECT_EQ(view.currentIndex().data().toString(), QStringLiteral("5"));
    EXPECT_EQ(view.selectedSourceRows(), (QVector<int>{5}));
}

TEST_F(TableViewTest, AnEmptyTableTakesColoursAndLook)
{
    model.removeAllRows();
    model.clearCellColours(code);
    model.clearAllCellColours();
    view.applyLook(TableLook{}, 0);
    view.fitColumns(5760);
    expectInStep();
    EXPECT_EQ(view.currentSourceRow(), -1);
    EXPECT_TRUE(view.selectedSourceRows().isEmpty());
    EXPECT_GT(view.columnWidthTwips(code), 0);
}

TEST_F(TableViewTest, AStyleIsKeptAsStoredAndItsSystemColoursFollowTheApplication)
{
    QSignalSpy changed(&view, &KorTableView::tableStyleChanged);
    TableStyle style;
    style.colours[TableBackground] = rgbValue(1, 2, 3);
    style.tableFont = QStringLiteral("Courier New; 11 cp; Italic;");
    view.setMinimumRowHeight(400);
    // Applied twice: the second time the view's own palette already holds the table colours,
    // which must not stand in for the system colours.
    view.applyTableStyle(style);
    view.applyTableStyle(style);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(view.tableStyle(), style);
    const QPalette app = QGuiApplication::palette();
    EXPECT_EQ(model.look().textBack, app.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(model.look().selectedBack, app.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(model.look().tableBack, QColor(1, 2, 3));
    EXPECT_EQ(model.look().tableFont.family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(view.font().italic());
    // The row height set before the style stays, and reaches the rows there are.
    EXPECT_EQ(view.minimumRowHeightTwips(), 400);
    EXPECT_EQ(view.rowHeight(0), view.rowHeightPixels());
    view.setMinimumRowHeight(0);
    EXPECT_LT(view.rowHeightPixels(), twipsToPixelsY(400));
    EXPECT_EQ(view.rowHeight(0), view.rowHeightPixels());
}

// Every cell takes an edit, written as typed.
class EveryCellStore : public TableEditStore {
public:
    bool editable(int, int) const override { return true; }
    EditWrite writeEdit(int, int, const QString &) override { return EditWrite::Written; }
};

// A read-only table hands Tab on to the next input of its window; a table that can be edited
// keeps Tab for its cells; Ctrl+Tab and Ctrl+Shift+Tab leave either.
TEST(TableViewKeys, TabLeavesAReadOnlyTableAndCtrlTabLeavesAnyTable)
{
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        QWidget window;
        KorTableModel model;
        const int code = model.addColumn(QStringLiteral("Code"));
        model.addColumn(QStringLiteral("Name"));
        model.setText(model.appendRow(), code, QStringLiteral("TB150"));
        auto *before = new QPushButton(QStringLiteral("&Before"), &window);
        auto *view = new KorTableView(&window);
        auto *after = new QPushButton(QStringLiteral("&After"), &window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(view), static_cast<QWidget *>(after)})
            layout->addWidget(w);
        view->setTableModel(&model);
        EveryCellStore store;
        if (editable)
            model.setEditStore(&store);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        ASSERT_TRUE(view->setCurrentCell(0, 0));

        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), editable ? static_cast<QWidget *>(view) : after);
        if (editable) {
            EXPECT_EQ(view->currentIndex().column(), 1);
        }

        view->setFocus();
        QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), after);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), before);
    }
}

}  // namespace
