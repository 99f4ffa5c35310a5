// The find, restrict and alternative names windows and the filter box, driven on the sales order
// creator's product table as a user drives them: commands by their object names, keys and clicks.
//
// The small price list in the creator's name sort: items 4, 5, 6 (Joist Hanger), 1, 2 (Korvo Nail
// Plate), 3 (Stainless Nail Plate).
#include "AccessibilityWalk.h"
#include "CreatorTestBase.h"
#include "data/Database.h"
#include "find/ui/FilterBox.h"
#include "find/ui/frmAlternativeNames.h"
#include "find/ui/frmFind.h"
#include "find/ui/frmRestrictTable.h"
#include "gui/Dialogs.h"
#include "savedorders/ui/frmOrderBy.h"
#include "KeyboardWalk.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kor;
using namespace kortest;

namespace {

class FindWindowsTest : public CreatorTestBase {
protected:
    // Triggers the creator's command and runs `f` in the modal window of type W it opens, which
    // is then closed (rejected) unless `f` closed it.
    template <class W>
    void inWindow(const char *actionName, std::function<void(W *)> f)
    {
        bool ran = false;
        whenShown<W>([&](W *w) {
            f(w);
            ran = true;
            if (w->isVisible())
                w->reject();
        });
        triggerAction(creator, actionName);
        EXPECT_TRUE(ran) << "no window opened for " << actionName;
    }
    QString currentCode() const { return model->rawText(table->currentSourceRow(), col("ProductCode")); }
    QString currentName() const { return model->rawText(table->currentSourceRow(), col("ProductName")); }
    // The item IDs of the shown rows, top to bottom.
    std::vector<int> shownItems() const
    {
        std::vector<int> items;
        for (int vr = 0; vr < model->shownRowCount(); ++vr)
            items.push_back(int(model->number(model->sourceRowOf(vr), col("ItemID"))));
        return items;
    }
    // The window over the table leaves the table's row `viewRow` (the top row, where a find or a
    // restriction brings what it found) in sight.
    void expectRowInSight(const QWidget *window, int viewRow) const
    {
        const int top = table->rowViewportPosition(viewRow);
        ASSERT_GE(top, 0);
        const QRect shown(table->viewport()->mapToGlobal(QPoint(0, top)),
                          QSize(table->viewport()->width(), table->rowHeight(viewRow)));
        EXPECT_FALSE(window->frameGeometry().intersects(shown))
            << "window at " << window->frameGeometry().y() << ", row at " << shown.y();
    }
    // The find window's message is shown whole: its label is as tall as its lines and inside the
    // window.
    static void expectMessageWhole(frmFind *f)
    {
        pumpEvents();
        QLabel *l = f->messageLabel();
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
        EXPECT_TRUE(f->rect().contains(l->geometry())) << l->text().toStdString();
    }
    void alternativeName(const char *productName, const char *alternative)
    {
        sql(QStringLiteral("INSERT INTO AlternativeName (ProductName, AlternativeName) VALUES (?1, ?2)"),
            {QString::fromUtf8(productName), QString::fromUtf8(alternative)});
    }
};

TEST_F(FindWindowsTest, FindByCodeHitsA120BeforeB12AndGoesOnFromTheRowAfterTheHit)
{
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'A120' WHERE ItemID = 4"));
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'B12' WHERE ItemID = 1"));
    openCreator();
    inWindow<frmFind>("actionFindByCode", [&](frmFind *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Find Product by Code"));
        EXPECT_FALSE(f->alternativeNamesButton()->isVisible());
        QStringList problems = accessibilityProblems(f);
        problems << keyboardProblems(f);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
        QTest::keyClicks(f->searchBox(), QStringLiteral("12"));
        QTest::keyClick(f->searchBox(), Qt::Key_Return);  // the default button
        EXPECT_EQ(currentCode(), QStringLiteral("A120"));
        expectRowInSight(f, table->currentIndex().row());
        // The percentage column (ninth place) is hidden on the list basis: the next shown one.
        EXPECT_EQ(table->currentSourceColumn(), col("NoReqd"));
        EXPECT_EQ(f->findButton()->text(), QStringLiteral("&Find Again"));
        EXPECT_EQ(f->messageLabel()->text(), QString::fromLatin1(kFoundText));
        f->findButton()->click();
        EXPECT_EQ(currentCode(), QStringLiteral("B12"));
        MessageBox::clearShown();
        f->findButton()->click();
        EXPECT_EQ(MessageBox::lastShown().caption, QString::fromLatin1(kFindErrorCaption));
        EXPECT_EQ(MessageBox::lastShown().text,
                  QStringLiteral("The Product Code you entered was not found.\n\nTry another entry or Close"));
        EXPECT_EQ(currentCode(), QStringLiteral("B12"));
        // A new text starts from the top again.
        QTest::keyClick(f->searchBox(), Qt::Key_Backspace);
        EXPECT_EQ(f->findButton()->text(), QStringLiteral("&Find Now"));
        f->findButton()->click();
        EXPECT_EQ(currentCode(), QStringLiteral("A120"));
    });
}

TEST_F(FindWindowsTest, FindShowsAProductTheFilterOrTheRestrictedViewHidesAndSaysWhatItLifted)
{
    openCreator();
    QTest::keyClicks(creator->filterBox()->edit(), QStringLiteral("NP04"));
    ASSERT_EQ(shownItems(), (std::vector<int>{1, 3}));
    inWindow<frmFind>("actionFindByCode", [&](frmFind *f) {
        QTest::keyClicks(f->searchBox(), QStringLiteral("JH45140"));
        MessageBox::clearShown();
        f->findButton()->click();
        EXPECT_TRUE(MessageBox::shown().isEmpty());
        EXPECT_EQ(currentCode(), QStringLiteral("JH45140"));
        EXPECT_TRUE(creator->filterBox()->edit()->text().isEmpty());
        EXPECT_EQ(model->shownRowCount(), 6);
        EXPECT_EQ(f->messageLabel()->text(), QStringLiteral("The table hid the found item, so the filter was cleared. ") +
                                                 QString::fromLatin1(kFoundText));
        expectMessageWhole(f);
    });

    // The restricted view: all products are shown again, and the view's button says so.
    whenShown<frmRestrictTable>([](frmRestrictTable *r) {
        r->codeBox()->setText(QStringLiteral("NP"));
        r->findCodeButton()->click();
        r->closeButton()->click();
    });
    triggerAction(creator, "actionRestrictTable");
    ASSERT_EQ(shownItems(), (std::vector<int>{1, 2, 3}));
    inWindow<frmFind>("actionFindByName", [&](frmFind *f) {
        QTest::keyClicks(f->searchBox(), QStringLiteral("hanger"));
        f->findButton()->click();
        EXPECT_EQ(currentCode(), QStringLiteral("JH4590"));
        EXPECT_EQ(model->shownRowCount(), 6);
        EXPECT_TRUE(f->messageLabel()->text().startsWith(
            QStringLiteral("The table hid the found item, so all products are shown.")));
        expectMessageWhole(f);
    });
    EXPECT_TRUE(creator->findChild<QAction *>(QStringLiteral("actionShowAllProducts"))->isChecked());
}

// After a find the user goes on with the keyboard: the table has the focus, on the found row's
// quantity cell (whatever the basis shows in the ninth place), and digits order the found item.
// Before, the focus went back where it had been and digits went nowhere.
TEST_F(FindWindowsTest, DigitsTypedAfterAFindOrderTheFoundItem)
{
    const struct {
        const char *name;
        int basis;
        bool fromFilterBox;  // where the focus was before the find
    } cases[] = {{"list basis, from the table", 0, false},
                 {"cost basis, from the table", 1, false},
                 {"cost basis, from the filter box", 1, true}};
    openCreator(CreatorOptions{2, 2, 1, 0, 0});
    int quantity = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        creator->basisAction(c.basis)->trigger();
        QWidget *start = c.fromFilterBox ? static_cast<QWidget *>(creator->filterBox()->edit()) : table;
        start->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), start);
        inWindow<frmFind>("actionFindByCode", [&](frmFind *f) {
            QTest::keyClicks(f->searchBox(), QStringLiteral("JH45140"));
            QTest::keyClick(f->searchBox(), Qt::Key_Return);
            EXPECT_EQ(f->messageLabel()->text(), QString::fromLatin1(kFoundText));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        // The window system gives the creator back its activation, as a desktop does.
        QApplication::setActiveWindow(creator);
        pumpEvents();
        ASSERT_EQ(QApplication::focusWidget(), table);
        EXPECT_EQ(currentCode(), QStringLiteral("JH45140"));
        EXPECT_EQ(table->currentSourceColumn(), col("NoReqd"));
        ++quantity;
        QTest::keyClick(QApplication::focusWidget(), char('0' + quantity));
        ASSERT_NE(table->editor(), nullptr);
        QTest::keyClick(table->editor(), Qt::Key_Return);
        pumpEvents();
        EXPECT_DOUBLE_EQ(stored("NoReqd", 5), quantity);
    }
}

// On desktops whose key scheme gives Ctrl+E to a text box (the end of the line), the box claims the
// key before the window's shortcuts are tried. The offscreen platform's scheme does not, so this
// claims it for the box, first, as the box does there.
class ClaimsEndOfLine : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(e)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_E))
            e->accept();
        return false;
    }
};

// The window's commands win over a text box's own use of their keys: Ctrl+E enters by code from the
// filter box (the box took it to move its cursor), while the keys of the box's own text (select
// all, copy) stay with the box.
TEST_F(FindWindowsTest, TheWindowsCommandsWorkFromTheFilterBoxWhichKeepsItsClipboardKeys)
{
    openCreator();
    QLineEdit *box = creator->filterBox()->edit();
    ClaimsEndOfLine desktopKeys;
    box->installEventFilter(&desktopKeys);
    QTest::keySequence(creator, QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("NP04"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), QStringLiteral("NP04"));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("NP04"));
    bool entered = false;
    whenShown<frmOrderBy>([&](frmOrderBy *w) {
        entered = true;
        w->reject();
    });
    QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(entered) << "Ctrl+E in the filter box did not open the entry by product code";
    EXPECT_EQ(box->text(), QStringLiteral("NP04"));
}

TEST_F(FindWindowsTest, FindByNameFallsBackOnTheAlternativeNamesForFiveLettersOrMore)
{
    sql(QStringLiteral("UPDATE Product SET ProductName = 'O''Brien''s Hanger' WHERE ProductID = 3"));
    alternativeName("Stainless Nail Plate", "TrussMaster plate");
    alternativeName("Korvo Nail Plate", "Smith's gang nail");
    alternativeName("Korvo Nail Plate", "zzzz plate");
    openCreator();
    const struct {
        const char *typed;
        const char *box;   // the box afterwards
        const char *code;  // the row found; null: not found
    } cases[] = {
        {"trussmaster", "Stainless Nail Plate", "SSNP0410"},
        {"SMITH'S", "Korvo Nail Plate", "NP0410"},  // an apostrophe in the look-up
        {"o'brien's", "o'brien's", "JH4590"},        // an apostrophe in a product name
        {"zzzz", "zzzz", nullptr},                   // four letters: no look-up
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        inWindow<frmFind>("actionFindByName", [&](frmFind *f) {
            EXPECT_TRUE(f->alternativeNamesButton()->isVisible());
            table->setCurrentCell(rowOfItem(6), col("NoReqd"));
            MessageBox::clearShown();
            QTest::keyClicks(f->searchBox(), QString::fromUtf8(c.typed));
            f->findButton()->click();
            EXPECT_EQ(f->searchBox()->text(), QString::fromUtf8(c.box));
            if (c.code) {
                EXPECT_EQ(currentCode(), QString::fromLatin1(c.code));
                EXPECT_TRUE(MessageBox::shown().isEmpty());
            } else {
                EXPECT_EQ(MessageBox::lastShown().text, findNotFoundText(FindType::ProductName));
                EXPECT_EQ(currentCode(), QStringLiteral("JH-SPEC"));
            }
        });
    }
}

TEST_F(FindWindowsTest, RestrictByCodeOrNameFromTheViewStripAndTheMenuEveryTime)
{
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'XABC1' WHERE ItemID = 2"));
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'abc-2' WHERE ItemID = 5"));
    openCreator();
    bool ran = false;
    whenShown<frmRestrictTable>([&](frmRestrictTable *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Restrict the Products Table"));
        QStringList problems = accessibilityProblems(w);
        problems << keyboardProblems(w);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
        w->findNameButton()->click();  // an empty name box leaves the table as it is
        EXPECT_EQ(model->shownRowCount(), 6);
        QTest::keyClicks(w->codeBox(), QStringLiteral("abc"));
        QTest::keyClick(w->codeBox(), Qt::Key_Return);  // Enter searches the box typed into
        EXPECT_EQ(shownItems(), (std::vector<int>{5, 2}));
        expectRowInSight(w, 0);
        EXPECT_EQ(w->focusWidget(), w->codeBox());
        EXPECT_EQ(w->codeBox()->selectedText(), QStringLiteral("abc"));
        ran = true;
        w->closeButton()->click();
    });
    QTest::mouseClick(creator->viewOption(ProductView::Restricted), Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_EQ(creator->session().view(), ProductView::Restricted);
    EXPECT_EQ(shownItems(), (std::vector<int>{5, 2}));

    // Again from the menu, though the view is already the restricted one; a name matching
    // nothing leaves no row.
    inWindow<frmRestrictTable>("actionRestrictTable", [&](frmRestrictTable *w) {
        QTest::keyClicks(w->nameBox(), QStringLiteral("hanger"));
        w->findNameButton()->click();
        EXPECT_EQ(shownItems(), (std::vector<int>{4, 5, 6}));
        w->nameBox()->setText(QStringLiteral("no such product"));
        w->findNameButton()->click();
        EXPECT_EQ(model->shownRowCount(), 0);
    });
    triggerAction(creator, "actionShowAllProducts");
    EXPECT_EQ(model->shownRowCount(), 6);
}

TEST_F(FindWindowsTest, TheFilterBoxNarrowsTheViewAsTheUserTypesAndEscShowsTheViewAgain)
{
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (1, 1), (3, 4), (3, 5)"));
    alternativeName("joist hanger", "TrussMaster");
    openCreator();
    FilterBox *box = creator->filterBox();
    ASSERT_TRUE(box);
    QTest::keySequence(creator, QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    ASSERT_EQ(QApplication::focusWidget(), box->edit());
    QTest::keyClicks(box->edit(), QStringLiteral("NP04"));
    EXPECT_EQ(shownItems(), (std::vector<int>{1, 3}));
    EXPECT_EQ(currentCode(), QStringLiteral("NP0410"));

    // Within the favourites view; the view keeps its own rows under the filter.
    triggerAction(creator, "actionShowFavourites");
    EXPECT_EQ(shownItems(), (std::vector<int>{1}));
    box->edit()->setFocus();
    QTest::keyClick(box->edit(), Qt::Key_Escape);
    EXPECT_TRUE(box->edit()->text().isEmpty());
    EXPECT_EQ(shownItems(), (std::vector<int>{4, 5, 1}));

    // Alternative names, and a sort that reads the table again keeps the filter.
    triggerAction(creator, "actionShowAllProducts");
    QTest::keyClicks(box->edit(), QStringLiteral("truss"));
    EXPECT_EQ(shownItems(), (std::vector<int>{4, 5, 6}));
    sql(QStringLiteral("UPDATE Item SET Price = 3 WHERE ItemID = 6"));  // another writer: the sort reads again
    triggerAction(creator, "actionSortByCode");
    EXPECT_EQ(shownItems(), (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(shown(6, "Price"), QStringLiteral("$3.00"));
    box->edit()->clear();
    EXPECT_EQ(model->shownRowCount(), 6);
    EXPECT_DOUBLE_EQ(stored("NoReqd", 4), 0.0);
}

TEST_F(FindWindowsTest, AlternativeNamesAreAddedOnOkDeletedOnYesAndACancelledRowIsNotWritten)
{
    alternativeName("Joist Hanger", "Old name");
    openCreator();
    inWindow<frmAlternativeNames>("actionAlternativeNames", [&](frmAlternativeNames *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Alternative Product Names"));
        QStringList problems = accessibilityProblems(w);
        problems << keyboardProblems(w, TabReach | SharedKeys);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
        KorTableView *t = w->table();
        ASSERT_EQ(w->model()->count(), 1);
        w->addButton()->click();
        ASSERT_TRUE(t->editor());
        QTest::keyClicks(t->editor(), QStringLiteral("Korvo Nail Plate"));
        QTest::keyClick(t->editor(), Qt::Key_Return);
        pumpEvents(1);  // the editor commits from the event loop
        t->setCurrentCell(1, w->alternativeNameColumn());
        QTest::keyClick(t, 'G');
        ASSERT_TRUE(t->editor());
        QTest::keyClicks(t->editor(), QStringLiteral("ang-nail"));
        QTest::keyClick(t->editor(), Qt::Key_Return);
        pumpEvents(1);  // the editor commits from the event loop
        w->okButton()->click();
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT ProductName FROM AlternativeName WHERE AlternativeName = 'Gang-nail'")),
              QVariant(QStringLiteral("Korvo Nail Plate")));

    inWindow<frmAlternativeNames>("actionAlternativeNames", [&](frmAlternativeNames *w) {
        KorTableView *t = w->table();
        ASSERT_EQ(w->model()->count(), 2);
        // Joist Hanger comes first; its change is dropped by Cancel.
        t->setCurrentCell(1, w->alternativeNameColumn());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Delete?"));
        EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Do you want to delete the product name 'Korvo Nail Plate'?"));
        EXPECT_EQ(w->model()->count(), 1);
        t->setCurrentCell(0, w->alternativeNameColumn());
        QTest::keyClick(t, 'N');
        QTest::keyClicks(t->editor(), QStringLiteral("ew name"));
        QTest::keyClick(t->editor(), Qt::Key_Return);
        pumpEvents(1);  // the editor commits from the event loop
        w->cancelButton()->click();
    });
    const db::ResultSet rows = sharedConnection().query(QStringLiteral("SELECT ProductName, AlternativeName FROM AlternativeName"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.at(0, 1).toString(), QStringLiteral("Old name"));
}

}  // namespace
