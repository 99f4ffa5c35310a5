// The start-up preferences and the table colours window as the sales order creator opens them:
// what the creator applies at once, what waits for its next opening, and what survives a restart.
#include "appearance/ui/frmGridColor.h"
#include "appearance/ui/frmOrderPrefs.h"
#include "creator/ui/CellTip.h"
#include "CreatorTestBase.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "orders/ui/frmOrder.h"
#include "stock/ui/frmStockControl.h"
#include "table/KorTableModel.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kor;

namespace {

class StartupPreferencesInCreator : public kortest::CreatorTestBase {
protected:
    // Opens the preferences from the View menu; `act` answers the window (and must close it).
    void preferences(std::function<void(frmOrderPrefs *)> act)
    {
        bool shown = false;
        whenShown<frmOrderPrefs>([act, &shown](frmOrderPrefs *w) {
            shown = true;
            act(w);
        });
        ASSERT_TRUE(kortest::triggerAction(creator, "actionStartupPreferences"));
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        kortest::pumpEvents();
    }
    // A click near the left edge: an option or check box stretched across its group takes clicks
    // only on its indicator and caption.
    static void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(10, w->width() / 2), w->height() / 2));
    }
    template <class W>
    static void press(W *window, const char *name)
    {
        auto *b = window->template findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        click(b);
    }
    bool hidden(const char *key) const { return model->isColumnHidden(col(key)); }
    // Closes the creator as the user would and opens it again, with the settings read afresh
    // from the file.
    void reopenCreator()
    {
        MessageBox::setNextAnswer(QMessageBox::No);
        creator->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settings() = SettingsRecord{};
        openCreator();
    }
};

TEST_F(StartupPreferencesInCreator, ColumnsAndIdCommandsFollowTheChoicesAtOnce)
{
    openCreator();
    EXPECT_TRUE(available("actionStartupPreferences"));
    EXPECT_FALSE(hidden("IDNumber"));
    EXPECT_FALSE(hidden("ProductName"));
    EXPECT_TRUE(hidden("StockOnHand"));
    EXPECT_TRUE(available("actionEnterById"));
    // The current cell sits in a column that is about to go.
    table->setCurrentCell(rowOfItem(4), col("ProductName"));

    preferences([](frmOrderPrefs *w) {
        EXPECT_TRUE(w->isModal());
        click(w->idOption(1));       // "Don't show or print"
        click(w->productBox(1));     // "Product name" off
        click(w->stockBox(0));       // stock on hand
        click(w->stockBox(2));       // stock difference
        press(w, "cmdClose");
    });
    EXPECT_EQ(settings().IDVisible, 1);
    EXPECT_FALSE(settings().ShowProductName);
    EXPECT_TRUE(hidden("IDNumber"));
    EXPECT_TRUE(hidden("ProductName"));
    EXPECT_FALSE(hidden("Category"));
    EXPECT_FALSE(available("actionEnterById"));
    EXPECT_FALSE(creator->tool(creator::Tool::EnterById)->isEnabled());
    // The shown stock columns stand right after NoReqd, in their order.
    const QVector<int> &shownCols = model->shownColumns();
    const int q = int(shownCols.indexOf(col("NoReqd")));
    ASSERT_GE(q, 0);
    ASSERT_GT(shownCols.size(), q + 2);
    EXPECT_EQ(shownCols[q + 1], col("StockOnHand"));
    EXPECT_EQ(shownCols[q + 2], col("StockDiff"));
    EXPECT_TRUE(hidden("MinimumStock"));
    // The table is refitted over the shown columns, and the current cell moved to a shown one.
    EXPECT_EQ(table->columnWidthTwips(col("ProductName")), 0);
    EXPECT_GT(table->columnWidthTwips(col("StockDiff")), 0);
    EXPECT_EQ(table->currentSourceRow(), rowOfItem(4));
    EXPECT_EQ(table->currentSourceColumn(), col("NoReqd"));
    EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT ShowProductName FROM Settings")).toInt(), 0);
    // Stock control shows the product columns the same way.
    {
        stock::frmStockControl stock(*creator->session().changeScope(), creator->orderLink(), creator);
        ASSERT_TRUE(stock.prepare());
        EXPECT_TRUE(stock.model()->isColumnHidden(stock.stockTable().columns().productName));
        EXPECT_FALSE(stock.model()->isColumnHidden(stock.stockTable().columns().category));
    }

    // Ticked again, the columns come back; the ID commands with them.
    preferences([](frmOrderPrefs *w) {
        EXPECT_TRUE(w->idOption(1)->isChecked());
        EXPECT_FALSE(w->productBox(1)->isChecked());
        click(w->idOption(0));
        click(w->productBox(1));
        press(w, "cmdClose");
    });
    EXPECT_FALSE(hidden("IDNumber"));
    EXPECT_FALSE(hidden("ProductName"));
    EXPECT_TRUE(available("actionEnterById"));
}

TEST_F(StartupPreferencesInCreator, StockWarningsFollowTheChoiceAtOnce)
{
    sql(QStringLiteral("UPDATE Item SET StockOnHand = 3, MinimumStock = 5 WHERE ItemID = 4"));
    openCreator();
    const int row = rowOfItem(4);
    const int cStock = col("StockOnHand");
    preferences([](frmOrderPrefs *w) {
        click(w->stockBox(0));
        click(w->stockBox(3));  // warnings on
        press(w, "cmdClose");
    });
    EXPECT_EQ(model->cellBackground(row, model->viewRowOf(row), cStock), QColor(255, 0, 0));
    EXPECT_EQ(model->cellForeground(row, cStock), QColor(Qt::white));
    preferences([](frmOrderPrefs *w) {
        click(w->stockBox(3));  // warnings off
        press(w, "cmdClose");
    });
    EXPECT_EQ(model->cellBackground(row, model->viewRowOf(row), cStock), model->look().tableBack);
}

TEST_F(StartupPreferencesInCreator, LargeRowsReachBothTablesAtOnce)
{
    sql(QStringLiteral("UPDATE Settings SET RowHeightSmall = 1"));
    openCreator();
    KorTableView *orderTable = creator->orderWindow()->lineTable();
    EXPECT_EQ(table->minimumRowHeightTwips(), 0);
    EXPECT_EQ(orderTable->minimumRowHeightTwips(), 0);

    preferences([](frmOrderPrefs *w) {
        EXPECT_TRUE(w->rowHeightOption(0)->isChecked());
        click(w->rowHeightOption(1));
        press(w, "cmdClose");
    });
    EXPECT_FALSE(settings().RowHeightSmall);
    for (KorTableView *t : {table, orderTable}) {
        EXPECT_EQ(t->minimumRowHeightTwips(), 400);
        EXPECT_GE(t->rowHeightPixels(), twipsToPixelsY(400));
    }
    EXPECT_GE(table->rowHeight(0), twipsToPixelsY(400));
    EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT RowHeightSmall FROM Settings")).toInt(), 0);
}

TEST_F(StartupPreferencesInCreator, SortViewAndBasisWaitForTheNextOpening)
{
    openCreator();
    preferences([](frmOrderPrefs *w) {
        click(w->sortOption(2));   // product code
        click(w->viewOption(1));   // favourites
        click(w->basisOption(1));  // nett
        press(w, "cmdClose");
    });
    // Not now.
    EXPECT_TRUE(kortest::findAction(creator, "actionSortByName")->isChecked());
    EXPECT_EQ(creator->session().view(), ProductView::AllProducts);
    EXPECT_TRUE(creator->basisAction(ListBasis)->isChecked());

    reopenCreator();
    EXPECT_TRUE(kortest::findAction(creator, "actionSortByCode")->isChecked());
    EXPECT_EQ(creator->session().view(), ProductView::Favourites);
    EXPECT_TRUE(creator->basisAction(CostBasis)->isChecked());
}

TEST_F(StartupPreferencesInCreator, TableColoursReachTheTablesAndSurviveARestart)
{
    openCreator();
    const QColor back(30, 60, 90), alternate(200, 220, 180);
    preferences([back, alternate](frmOrderPrefs *w) {
        whenShown<frmGridColor>([back, alternate](frmGridColor *colours) {
            ColourDialog::setNextColour(back);
            click(colours->colourButton(TableBackground));
            ColourDialog::setNextColour(alternate);
            click(colours->colourButton(TextBackAlternative));
            QFont courier(QStringLiteral("Courier New"));
            courier.setPointSizeF(11);
            FontDialog::setNextFont(courier);
            click(colours->findChild<QPushButton *>(QStringLiteral("cmdTableFont")));
            press(colours, "cmdOK");
        });
        press(w, "cmdTableFormat");
        press(w, "cmdClose");
    });
    // The read-only columns are painted in the new table background, both tables look alike,
    // and the cell tip has the table's font.
    const int cCategory = col("Category");
    EXPECT_EQ(model->cellBackground(0, 0, cCategory), back);
    EXPECT_EQ(model->cellBackground(model->sourceRowOf(1), 1, col("NoReqd")), alternate);
    KorTableView *orderTable = creator->orderWindow()->lineTable();
    EXPECT_EQ(orderTable->tableStyle(), table->tableStyle());
    EXPECT_EQ(creator->cellTip()->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(settings().TableFont, QStringLiteral("Courier New; 11 cp;"));

    reopenCreator();
    EXPECT_EQ(table->tableStyle().colours[TableBackground], colourValue(back));
    EXPECT_EQ(table->tableStyle().colours[TextBackAlternative], colourValue(alternate));
    EXPECT_EQ(table->tableStyle().tableFont, QStringLiteral("Courier New; 11 cp;"));
    EXPECT_EQ(model->look().tableBack, back);
    EXPECT_EQ(model->cellBackground(0, 0, col("Category")), back);
    EXPECT_EQ(creator->orderWindow()->lineTable()->tableStyle(), table->tableStyle());
    EXPECT_EQ(creator->orderWindow()->lineModel()->look().alternateBack, alternate);
}

TEST_F(StartupPreferencesInCreator, TableFormatCancelledLeavesEverythingAsItWas)
{
    openCreator();
    const TableStyle before = table->tableStyle();
    const QColor categoryBack = model->cellBackground(0, 0, col("Category"));
    preferences([](frmOrderPrefs *w) {
        whenShown<frmGridColor>([](frmGridColor *colours) {
            ColourDialog::setNextColour(QColor(1, 1, 1));
            click(colours->colourButton(TableBackground));
            press(colours, "cmdPreview");
            press(colours, "cmdCancel");
        });
        press(w, "cmdTableFormat");
        press(w, "cmdClose");
    });
    EXPECT_EQ(table->tableStyle(), before);
    EXPECT_EQ(model->cellBackground(0, 0, col("Category")), categoryBack);
    EXPECT_EQ(creator->orderWindow()->lineTable()->tableStyle(), before);
}

}  // namespace
