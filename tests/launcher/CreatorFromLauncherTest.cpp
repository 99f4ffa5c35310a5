// The sales order creator opened from the launcher's "Sales Order Creator" entry as a user opens it:
// there is one creator at a time, and asking for it again brings that one forward.
#include "creator/ui/frmOrderCreator.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "launcher/ui/Startup.h"
#include "launcher/ui/Vizo.h"
#include "orders/ui/frmOrder.h"
#include "table/ui/KorTableView.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTableWidget>
#include <QWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kor;

namespace {

class CreatorFromLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramFolder(dir.path());
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        sharedConnection().close();
        const QString db = dir.file(QStringLiteral("KorList.db"));
        kortest::createDatabase(db);
        FileDialog::setNextFileName(db);
        launcher = runStartProcedure();
        ASSERT_TRUE(launcher);
        launcher->setCreatorFactory([this](bool bringBackOrder) -> QWidget * {
            frmOrderCreator *c = OpenOrderCreator(launcher.get(), bringBackOrder);
            made << c;
            return c;
        });
    }
    void TearDown() override
    {
        for (const QPointer<frmOrderCreator> &c : made)
            if (c) {
                MessageBox::setNextAnswer(QMessageBox::No);
                c->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launcher.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sharedConnection().close();
        setProgramFolder(QString());
        MessageBox::clearShown();
    }

    QPoint creatorEntry() const
    {
        QTableWidget *t = launcher->entryTable();
        return t->visualRect(t->model()->index(6, 1)).center();
    }
    // A double click on the entry as the window system delivers it: press, release, press (the
    // double click), release.
    void doubleClickEntry()
    {
        QTableWidget *t = launcher->entryTable();
        QTest::mouseDClick(launcher->windowHandle(), Qt::LeftButton, {},
                           t->viewport()->mapTo(launcher.get(), creatorEntry()));
    }
    // The top-level windows of type T that are still there.
    template <class T>
    static QList<QWidget *> windowsOf()
    {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<T *>(w))
                out << w;
        return out;
    }

    kortest::TempFolder dir;
    std::unique_ptr<Vizo> launcher;
    QList<QPointer<frmOrderCreator>> made;
};

// A double click opens one creator; the entry chosen again while it is open (a click, a double
// click, Return or Space on the entry) brings that creator forward, restored from the task bar,
// and opens nothing more.
TEST_F(CreatorFromLauncher, ASecondRequestBringsTheOneCreatorForward)
{
    QTableWidget *entries = launcher->entryTable();
    struct Request {
        const char *name;
        std::function<void()> make;
    } requests[] = {
        {"a double click", [&] { doubleClickEntry(); }},
        {"a double click again", [&] { doubleClickEntry(); }},
        {"a click", [&] { QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, creatorEntry()); }},
        {"Return on the entry",
         [&] {
             entries->setCurrentCell(6, 0);
             QTest::keyClick(entries, Qt::Key_Return);
         }},
        {"Space on the entry",
         [&] {
             entries->setCurrentCell(6, 0);
             QTest::keyClick(entries, Qt::Key_Space);
         }},
    };
    for (const Request &r : requests) {
        // The user goes back to the launcher; the creator, when open, waits on the task bar.
        if (!made.isEmpty() && made.first())
            made.first()->showMinimized();
        launcher->showNormal();
        kortest::showActive(launcher.get());
        r.make();
        kortest::pumpEvents();

        ASSERT_FALSE(made.isEmpty()) << r.name;
        QPointer<frmOrderCreator> first = made.first();
        ASSERT_TRUE(first) << r.name;
        EXPECT_EQ(windowsOf<frmOrderCreator>(), QList<QWidget *>{first.data()}) << r.name;
        EXPECT_EQ(windowsOf<frmOrder>(), QList<QWidget *>{first->orderWindow()}) << r.name;
        EXPECT_EQ(launcher->openCreatorWindow(), first.data()) << r.name;
        EXPECT_FALSE(first->isMinimized()) << r.name;
        EXPECT_TRUE(first->isVisible()) << r.name;
        EXPECT_TRUE(QTest::qWaitForWindowActive(first, 2000)) << r.name;
        EXPECT_EQ(QApplication::activeWindow(), first.data()) << r.name;
    }
}

// A product name of ten megabytes, written by another tool: the creator opens and shows the name
// cut to the hundred characters a name has, in its list of names and in its table.
TEST_F(CreatorFromLauncher, ACreatorOpensOnAProductNameOfTenMegabytesAndShowsItCut)
{
    const QString huge(10 * 1024 * 1024, QLatin1Char('N'));
    ASSERT_TRUE(ExecuteSQL(QStringLiteral("UPDATE Product SET ProductName = ?1 WHERE ProductID = 1"), {huge}));
    doubleClickEntry();
    kortest::pumpEvents();
    ASSERT_EQ(made.size(), 1);
    ASSERT_TRUE(made.first());
    EXPECT_TRUE(made.first()->isVisible());
    auto *names = made.first()->findChild<QAbstractItemView *>(QStringLiteral("lstProductNames"));
    ASSERT_TRUE(names);
    // The names list is read when it is first shown.
    made.first()->favourites().ShowProductNamesList();
    const auto longest = [](const QAbstractItemModel &model) {
        qsizetype most = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                most = std::max(most, model.index(row, column).data().toString().size());
        return most;
    };
    EXPECT_EQ(longest(*names->model()), 100);
    EXPECT_EQ(longest(*made.first()->productTable()->model()), 100);
}

// Once the creator has closed, the entry opens a new one, which works on its own order window.
TEST_F(CreatorFromLauncher, AClosedCreatorIsOpenedAfresh)
{
    QTableWidget *entries = launcher->entryTable();
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, creatorEntry());
    ASSERT_EQ(made.size(), 1);
    QPointer<frmOrderCreator> first = made.first();
    ASSERT_TRUE(first);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(first);
    EXPECT_EQ(launcher->openCreatorWindow(), nullptr);

    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, creatorEntry());
    ASSERT_EQ(made.size(), 2);
    QPointer<frmOrderCreator> second = made.last();
    ASSERT_TRUE(second);
    EXPECT_EQ(windowsOf<frmOrderCreator>(), QList<QWidget *>{second.data()});
    EXPECT_EQ(windowsOf<frmOrder>(), QList<QWidget *>{second->orderWindow()});
    EXPECT_TRUE(second->orderWindow()->printSaveEmailAction()->isEnabled());
}

// The second click of a double click that arrives while the creator is still loading (the launcher
// lets events through while it opens) opens nothing more.
TEST_F(CreatorFromLauncher, AClickWhileTheCreatorOpensOpensNothingMore)
{
    QWidget *viewport = launcher->entryTable()->viewport();
    const QPoint at = creatorEntry();
    QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at),
                                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    kortest::pumpEvents();
    ASSERT_FALSE(made.isEmpty());
    QPointer<frmOrderCreator> first = made.first();
    ASSERT_TRUE(first);
    EXPECT_EQ(windowsOf<frmOrderCreator>(), QList<QWidget *>{first.data()});
    EXPECT_EQ(windowsOf<frmOrder>(), QList<QWidget *>{first->orderWindow()});
    EXPECT_EQ(launcher->openCreatorWindow(), first.data());
}

}  // namespace
