// Favourites from every route: by product name from the Product Name panel, by selected rows of
// the table, deleted by name from the Favourites panel or by rows in the favourites view, cleared;
// the questions and messages, the lists and the Favourites table are checked.
#include "creator/Favourites.h"
#include "creator/ui/SidePanel.h"
#include "data/Database.h"
#include "EditingFixture.h"
#include "gui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace kor;
using namespace kortest;

namespace {

// Fixture built on EditingFixture, with helpers that read the Favourites table and the panel's
// list, and that pick names and table rows the way a user would.
class FavouritesTest : public EditingFixture {
protected:
    // Counts Favourites rows straight from the file through the shared connection. A non-empty
    // where is appended after " WHERE " as raw SQL, so callers pass conditions such as "ProductID
    // = 3".
    qint64 favourites(const QString &where = QString())
    {
        return sharedConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Favourites") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toLongLong();
    }
    QStringList panelNames() const
    {
        QStringList names;
        // Reads the panel list in its shown order, so comparing with a QStringList also checks the
        // order of the names.
        for (int i = 0; i < creator->favouritesList()->count(); ++i)
            names << creator->favouritesList()->item(i)->text();
        return names;
    }
    void pickName(QListWidget *list, const QString &name)
    {
        const auto found = list->findItems(name, Qt::MatchExactly);
        // Exactly one exact match is required. On failure only this helper returns; the test is
        // still marked failed.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
    }
    void selectItems(std::initializer_list<int> items)
    {
        // The first item sets the current cell in the NoReqd column, which starts a new selection.
        // Each later item's source row is added with Select, so the order passed decides which row
        // is current.
        bool first = true;
        for (int item : items) {
            if (first)
                table->setCurrentCell(rowOfItem(item), col("NoReqd"));
            else
                table->selectSourceRow(rowOfItem(item), QItemSelectionModel::Select);
            first = false;
        }
    }
};

TEST_F(FavouritesTest, AddingAProductByNameAddsEachOfItsItemsOnceAndRefusesItAgain)
{
    open();
    // Shows the Product Name panel so that its list holds the name to pick.
    triggerAction(creator, "actionProductNamesList");
    pickName(creator->productNamesList(), QStringLiteral("Joist Hanger"));
    // The first question is answered No, so the message can be checked and nothing may be written.
    MessageBox::setNextAnswer(QMessageBox::No);
    triggerAction(creator, "actionAddToFavourites");
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Add to favourites"));
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Add all products with the product name 'Joist Hanger' to Favourites list?"));
    EXPECT_EQ(MessageBox::lastShown().icon, QMessageBox::Information);
    EXPECT_EQ(favourites(), 0);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // The Yes answer goes through the tool rather than the menu action, so both routes to the add
    // are covered.
    creator->tool(creator::Tool::AddToFavourites)->trigger();
    // Joist Hanger is product 3 with items 4, 5 and 6. Each gets one row, and the in-memory lists
    // hold the same item ids in that order.
    EXPECT_EQ(favourites(QStringLiteral("ProductID = 3")), 3);
    EXPECT_EQ(favourites(), 3);
    EXPECT_EQ(panelNames(), QStringList{QStringLiteral("Joist Hanger")});
    EXPECT_EQ(creator->favouriteLists().itemIds(), (QVector<qint64>{4, 5, 6}));

    // Once the name is listed, even with only some of its items, it is refused.
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (1, 1)"));
    triggerAction(creator, "actionAddToFavourites");  // re-reads nothing by itself
    pickName(creator->productNamesList(), QStringLiteral("Korvo Nail Plate"));
    creator->favourites().DeleteFromFavourites();  // outside the favourites view and panel: nothing happens
    creator->favourites().ShowProductNamesList();
    pickName(creator->productNamesList(), QStringLiteral("Joist Hanger"));
    // Counting the shown messages before the call proves the refused add shows one message and
    // only one.
    const int before = int(MessageBox::shown().size());
    creator->favourites().AddToFavourites();
    ASSERT_EQ(MessageBox::shown().size(), before + 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Already Exist!"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("'Joist Hanger' already exist in the favourites list."));
    // Four rows: the three added above plus the one inserted by hand. The refused name adds
    // nothing.
    EXPECT_EQ(favourites(), 4);
}

TEST_F(FavouritesTest, AddingSelectedRowsTwiceMakesNoDuplicates)
{
    open();
    // Items 1 and 3 belong to different products (1 and 2), as the checks below show.
    selectItems({1, 3});
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Ctrl+A on the table reaches the same add as the menu action.
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Add the selected products (2) to Favourites list?"));
    EXPECT_EQ(favourites(), 2);
    EXPECT_EQ(favourites(QStringLiteral("ItemID = 1 AND ProductID = 1")), 1);
    EXPECT_EQ(favourites(QStringLiteral("ItemID = 3 AND ProductID = 2")), 1);
    // Only the first selected row stays selected.
    EXPECT_EQ(table->selectedSourceRows().size(), 1);

    // Items 3 and 1 are already favourites, so only item 4 is new. The question still counts all
    // three selected rows, but the table ends with just one more row.
    selectItems({3, 1, 4});
    MessageBox::setNextAnswer(QMessageBox::Yes);
    triggerAction(creator, "actionAddToFavourites");
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Add the selected products (3) to Favourites list?"));
    EXPECT_EQ(favourites(), 3);
    EXPECT_EQ(favourites(QStringLiteral("ItemID = 4")), 1);
    EXPECT_EQ(panelNames(), (QStringList{QStringLiteral("Joist Hanger"), QStringLiteral("Korvo Nail Plate"),
                                         QStringLiteral("Stainless Nail Plate")}));
    // Item 3 was picked first, so it is the row that stays selected.
    EXPECT_EQ(table->selectedSourceRows(), QVector<int>{rowOfItem(3)});

    // The favourites view shows exactly those items; adding there does nothing.
    creator->viewOption(ProductView::Favourites)->click();
    EXPECT_EQ(creator->session().view(), ProductView::Favourites);
    // Three shown rows, one for each favourite item. Item 5 of Joist Hanger is hidden because only
    // item 4 of that product was added.
    EXPECT_EQ(model->shownRowCount(), 3);
    EXPECT_FALSE(model->isRowHidden(rowOfItem(4)));
    EXPECT_TRUE(model->isRowHidden(rowOfItem(5)));
    const int before = int(MessageBox::shown().size());
    creator->favourites().AddToFavourites();
    // No new message means the add in the favourites view stops before asking.
    EXPECT_EQ(MessageBox::shown().size(), before);
    EXPECT_EQ(favourites(), 3);
}

TEST_F(FavouritesTest, DeletingRowsInTheFavouritesViewRemovesOnlyThoseItems)
{
    // Items 4 and 5 of product 3 and item 1 of product 1 start as favourites.
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (3, 4), (3, 5), (1, 1)"));
    open();
    // The Delete key outside the favourites view leaves the favourites alone.
    selectItems({4});
    // Outside the favourites view, Delete must neither ask nor write.
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(favourites(), 3);
    EXPECT_TRUE(MessageBox::shown().isEmpty());

    triggerAction(creator, "actionShowFavourites");
    ASSERT_EQ(model->shownRowCount(), 3);
    // Items 4 and 1 are chosen, so item 5 must be the one that survives.
    selectItems({4, 1});
    // Answering No first shows that the question comes before any delete.
    MessageBox::setNextAnswer(QMessageBox::No);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Delete favourite item"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Delete the selected products (2) from the Favourites list?"));
    EXPECT_EQ(favourites(), 3);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(favourites(), 1);
    EXPECT_EQ(favourites(QStringLiteral("ItemID = 5")), 1);
    // The view is applied again.
    EXPECT_EQ(model->shownRowCount(), 1);
    EXPECT_FALSE(model->isRowHidden(rowOfItem(5)));
}

TEST_F(FavouritesTest, DeletingByNameFromThePanelRemovesEveryFavouriteOfTheProduct)
{
    // Two items each of products 3 and 1.
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (3, 4), (3, 5), (1, 1), (1, 2)"));
    open();
    EXPECT_EQ(creator->favouritesList()->currentRow(), 0);  // first name selected at opening
    triggerAction(creator, "actionViewFavourites");
    ASSERT_TRUE(creator->favouritesPanel()->isVisible());
    EXPECT_FALSE(creator->productNamesPanel()->isVisible());
    pickName(creator->favouritesList(), QStringLiteral("Korvo Nail Plate"));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Delete on the panel list works by name, so both items of product 1 go at once.
    QTest::keyClick(creator->favouritesList(), Qt::Key_Delete);
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Delete all products with the product name 'Korvo Nail Plate' from the Favourites list?"));
    EXPECT_EQ(favourites(QStringLiteral("ProductID = 1")), 0);
    EXPECT_EQ(favourites(), 2);
    EXPECT_EQ(panelNames(), QStringList{QStringLiteral("Joist Hanger")});

    // While the panel is shown, the table's Delete key in the favourites view works on the name.
    creator->viewOption(ProductView::Favourites)->click();
    // With the panel shown, the table's Delete asks about the product name of the selected row
    // rather than about the rows.
    creator->favourites().ShowFavouritesList();
    selectItems({4});
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Delete all products with the product name 'Joist Hanger' from the Favourites list?"));
    EXPECT_EQ(favourites(), 0);
    // With no favourites left, the favourites view shows no rows.
    EXPECT_EQ(model->shownRowCount(), 0);
}

TEST_F(FavouritesTest, ClearAsksFirst)
{
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (3, 4), (1, 1)"));
    open();
    MessageBox::setNextAnswer(QMessageBox::No);
    // Triggered first from the menu action and answered No, then from the tool and answered Yes.
    triggerAction(creator, "actionClearFavourites");
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Clear Favourites list?"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Clear all entries from Favourites list?"));
    EXPECT_EQ(favourites(), 2);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    creator->tool(creator::Tool::ClearFavourites)->trigger();
    EXPECT_EQ(favourites(), 0);
    // The panel list empties together with the table.
    EXPECT_EQ(creator->favouritesList()->count(), 0);
}

TEST_F(FavouritesTest, FavouritesStayWhenPriceChangesAreUndone)
{
    open();
    // Item 4's stored cost becomes 1.75 before the add; the undo below puts back 1.5.
    ASSERT_TRUE(typeInto(4, "CostPrice", QStringLiteral("1.75")));
    selectItems({4, 5});
    MessageBox::setNextAnswer(QMessageBox::Yes);
    creator->favourites().AddToFavourites();
    ASSERT_EQ(favourites(), 2);
    triggerAction(creator, "actionUndoPriceChanges");
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 1.5);
    EXPECT_EQ(favourites(), 2);
    // Items 4 and 5 share one product name, so the panel shows a single entry.
    EXPECT_EQ(creator->favouritesList()->count(), 1);
    // A deletion stays too.
    creator->viewOption(ProductView::Favourites)->click();
    selectItems({5});
    // The price edit comes before the delete, so the undo has something to take back.
    ASSERT_TRUE(typeInto(5, "CostPrice", QStringLiteral("2.2")));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    triggerAction(creator, "actionDeleteFromFavourites");
    creator->priceChanges().UndoPriceChanges();
    // The undo restores item 5's cost of 2.0 yet leaves the favourite deleted: favourites are not
    // among the price changes the undo reverts.
    EXPECT_EQ(favourites(), 1);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 5), 2.0);
}

TEST_F(FavouritesTest, OpensInTheFavouritesViewWhenTheSettingsSaySo)
{
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (2, 3)"));
    CreatorOptions o = editingOptions();
    // A listBoxVisible of 1 makes the creator open in the favourites view.
    o.listBoxVisible = 1;
    open(o);
    EXPECT_EQ(creator->session().view(), ProductView::Favourites);
    EXPECT_EQ(model->shownRowCount(), 1);
    EXPECT_FALSE(model->isRowHidden(rowOfItem(3)));
}

TEST_F(FavouritesTest, ThePanelHeadingReadsFavouritesInBoldWithoutAnAccessKey)
{
    open();
    creator->favourites().ShowFavouritesList();
    // Events are pumped so that the shown panel's widgets are visible before they are checked.
    pumpEvents();
    auto *heading = creator->findChild<QLabel *>(QStringLiteral("lblFavouritesHeading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isVisible());
    // An "&" in a label's text draws the next letter underlined as an access key.
    EXPECT_EQ(heading->text(), QStringLiteral("Favourites"));
    EXPECT_TRUE(heading->font().bold());
}

TEST_F(FavouritesTest, DrawsTheFavouritesPanel)
{
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (2, 3), (3, 4)"));
    open();
    // A set window size gives the grab the same dimensions on each run.
    creator->resize(1200, 600);
    creator->favourites().ShowFavouritesList();
    pumpEvents();
    const QPixmap shot = creator->grab();
    EXPECT_FALSE(shot.isNull());
    // The image is written only when KOR_SCREENSHOT_DIR is set; otherwise the test only checks
    // that the grab produced a picture.
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        shot.save(folder + QStringLiteral("/creator-favourites.png"));
}

}  // namespace
