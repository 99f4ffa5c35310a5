// korlist as an accessibility client sees it: the launcher, then the sales order creator with its
// order window and panels, opened through the launcher as a user opens them.
#include "AccessibilityWalk.h"
#include "autoorder/ui/frmAutoOrder.h"
#include "creator/ui/frmOrderCreator.h"
#include "creator/ui/SliderPanels.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "history/ui/frmHistory.h"
#include "KeyboardWalk.h"
#include "launcher/ui/Startup.h"
#include "launcher/ui/Vizo.h"
#include "orders/ui/frmOrder.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kor;

namespace {

TEST(KorlistAccessibility, EveryWindowNamesItsControlsAndExposesWhatItShows)
{
    kortest::TempFolder dir;
    setProgramFolder(dir.path());
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    sharedConnection().close();
    const QString db = dir.file(QStringLiteral("KorList.db"));
    kortest::createDatabase(db);
    QPointer<frmOrderCreator> creator;
    {
        FileDialog::setNextFileName(db);
        std::unique_ptr<Vizo> launcher = runStartProcedure();
        ASSERT_TRUE(launcher);
        kortest::pumpEvents();
        QStringList problems = kortest::accessibilityProblemsOfEveryWindow();
        problems << kortest::keyboardProblems(launcher.get());
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));

        launcher->setCreatorFactory([&](bool bringBackOrder) -> QWidget * {
            creator = OpenOrderCreator(launcher.get(), bringBackOrder);
            return creator;
        });
        QTableWidget *entries = launcher->entryTable();
        const QRect r = entries->visualRect(entries->model()->index(6, 1));
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_TRUE(creator);
        kortest::pumpEvents();
        // The order window, the status panels and the totals, with the favourites and product
        // names panels open as well.
        creator->favourites().ShowFavouritesList();
        creator->favourites().ShowProductNamesList();
        kortest::pumpEvents();
        ASSERT_TRUE(creator->isVisible());
        ASSERT_TRUE(creator->orderWindow() && creator->orderWindow()->isVisible());
        problems = kortest::accessibilityProblemsOfEveryWindow();
        problems << kortest::keyboardProblems(creator->orderWindow());
        problems << kortest::keyboardProblems(creator, kortest::TabReach | kortest::SharedKeys);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));

        // The quantity slider panel of the current row, with its figure and close box.
        creator->favourites().HidePanels();
        creator->editing().openQuantityPanel();
        kortest::pumpEvents();
        ASSERT_TRUE(creator->quantityPanel()->isVisible());
        problems = kortest::accessibilityProblemsOfEveryWindow();
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));

        // The ordered-products history from the Order menu (no prices password is set).
        bool historyShown = false;
        kortest::onDialog<frmHistory>([&](frmHistory *history) {
            historyShown = true;
            problems = kortest::accessibilityProblemsOfEveryWindow();
            history->reject();
        });
        kortest::triggerAction(creator, "actionHistory");
        EXPECT_TRUE(historyShown);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));

        // The auto order window from the Order menu.
        bool autoOrderShown = false;
        kortest::onDialog<frmAutoOrder>([&](frmAutoOrder *autoOrder) {
            autoOrderShown = true;
            problems = kortest::accessibilityProblemsOfEveryWindow();
            autoOrder->reject();
        });
        kortest::triggerAction(creator, "actionAutoOrder");
        EXPECT_TRUE(autoOrderShown);
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
        MessageBox::setNextAnswer(QMessageBox::No);
        creator->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sharedConnection().close();
    setProgramFolder(QString());
    MessageBox::clearShown();
}

}  // namespace
