// The updater's window under the offscreen platform: its controls, a run with its messages, Cancel
// and the close box during a run, and Browse.
#include "AccessibilityWalk.h"
#include "catalogsync/ui/frmUpdate.h"
#include "KeyboardWalk.h"
#include "SyncFixture.h"
#include "TestSupport.h"

#include "data/Database.h"
#include "gui/Dialogs.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace synctest;
using kor::MessageBox;
using kor::sync::frmUpdate;
using kor::sync::RunOutcome;

namespace {

class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pointing the program folder at the catalogue's temporary folder makes the window show
        // c.listPath as its path, as the first test checks.
        kor::setProgramFolder(c.folder());
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        const qint64 p = c.product(c.category("Nail Plates"), "Gang Nails");
        // GN1 is in both databases and its price changes from 1.0 to 1.5, GONE is only in the
        // price list, and NEW1 is only in the update. A run therefore has one change, one removal
        // and one addition.
        c.item({.productId = p, .code = "GN1", .price = 1.0, .costPercent = 10});
        c.item({.productId = p, .code = "GONE", .price = 1.0});
        c.updateRow({.code = "GN1", .price = 1.5, .category = "Nail Plates", .productName = "Gang Nails"});
        c.updateRow({.code = "NEW1", .price = 3.0, .category = "Bracing", .productName = "Strap Brace"});
        c.updateProduct("Nail Plates", "Gang Nails");
        window = std::make_unique<frmUpdate>();
        window->show();
        window->activateWindow();
        // The window must be active before a test sends keys, or Alt shortcuts and Esc would not
        // reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        // The window is destroyed first, while test mode and the program folder are still set, so
        // anything it does on closing still uses them.
        window.reset();
        MessageBox::setTestMode(false);
        kor::setProgramFolder(QString());
    }

    template <typename T>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    // Runs `fn` at the first turn of the event loop once a run shows its progress; a run that has
    // not shown it within 30 seconds fails the test.
    void duringRun(std::function<void()> fn, QDeadlineTimer deadline = QDeadlineTimer(30000))
    {
        // A zero-delay timer fires on the next turn of the event loop. A run turns the loop while
        // it works, so fn runs inside the run. Until a run is under way and its progress bar
        // shows, the lambda schedules itself again with the same deadline, so the 30 seconds count
        // from the first call.
        QTimer::singleShot(0, window.get(), [this, fn, deadline] {
            if (window->isRunning() && child<QProgressBar>("prgUpdate")->isVisible())
                fn();
            else if (deadline.hasExpired())
                ADD_FAILURE() << "no run showed its progress";
            else
                duringRun(fn, deadline);
        });
    }

    // Alt and a button's underlined letter; the button is clicked once its press has shown.
    void pressAlt(Qt::Key key)
    {
        QTest::keyClick(window.get(), key, Qt::AltModifier);
        // keyClick only delivers the key, and the click runs later, so this waits until the
        // button's click has happened before the test checks anything.
        kortest::waitForButtonClicks(window.get());
    }

    // Saves a picture of the window when KOR_SCREENSHOT_DIR names a folder.
    void snapshot(const char *name) const { kortest::saveScreenshot(window.get(), QString::fromLatin1(name)); }

    Catalogue c;
    std::unique_ptr<frmUpdate> window;
};

TEST_F(UpdateWindowTest, ShowsThePriceListPathWithLabelledControls)
{
    EXPECT_EQ(window->windowTitle(), "Korvo Price List- Database Updater");
    auto *label = child<QLabel>("lblPath");
    auto *path = child<QLineEdit>("txtPath");
    ASSERT_TRUE(label && path);
    EXPECT_EQ(label->text().remove('&'), "Database Path");
    EXPECT_EQ(label->buddy(), path);
    // The field shows native separators, so it is converted before it is compared with the fixture
    // path.
    EXPECT_EQ(QDir::fromNativeSeparators(path->text()), c.listPath);
    EXPECT_TRUE(path->isReadOnly());
    EXPECT_EQ(child<QPushButton>("cmdBrowse")->text(), "&Browse");
    EXPECT_EQ(child<QPushButton>("cmdUpdate")->text(), "&Update");
    EXPECT_EQ(child<QPushButton>("cmdClose")->text(), "&Close");
    EXPECT_FALSE(child<QProgressBar>("prgUpdate")->isVisible());
    EXPECT_FALSE(child<QLabel>("lblStatus")->isVisible());
    EXPECT_EQ(window->font().family(), "Arial");
    snapshot("catalogsync_idle");
}

TEST_F(UpdateWindowTest, UpdateRunsTheMergeAndReportsSuccessThenAsksOnTheSecondRun)
{
    QString closeCaptionDuringRun;
    bool progressShownDuringRun = false;
    bool updateHiddenDuringRun = false;
    // The values are captured into locals because the buttons and bar change back once the run
    // ends, and by then the click below has returned.
    duringRun([&] {
        closeCaptionDuringRun = child<QPushButton>("cmdClose")->text();
        progressShownDuringRun = child<QProgressBar>("prgUpdate")->isVisible();
        updateHiddenDuringRun = !child<QPushButton>("cmdUpdate")->isVisible();
    });
    pressAlt(Qt::Key_U);

    EXPECT_EQ(window->lastOutcome(), RunOutcome::Updated);
    EXPECT_EQ(closeCaptionDuringRun, "&Cancel");
    EXPECT_TRUE(progressShownDuringRun);
    EXPECT_TRUE(updateHiddenDuringRun);
    const auto shown = MessageBox::lastShown();
    EXPECT_EQ(shown.caption, "catalogsync");
    EXPECT_EQ(shown.text, "Price List database updated successfully!");
    EXPECT_EQ(shown.icon, QMessageBox::Information);
    EXPECT_EQ(child<QPushButton>("cmdClose")->text(), "&Close");
    EXPECT_TRUE(child<QPushButton>("cmdUpdate")->isVisible());
    EXPECT_FALSE(child<QProgressBar>("prgUpdate")->isVisible());
    EXPECT_EQ(c.listValue("SELECT count(*) FROM Item WHERE ProductCode='NEW1'").toInt(), 1);
    EXPECT_EQ(c.listValue("SELECT count(*) FROM Item WHERE ProductCode='GONE'").toInt(), 0);

    // Same dates now: the question, answered No by default.
    MessageBox::clearShown();
    // The first run has already copied the update's date into the price list, so the dates now
    // match and the window asks whether to update anyway. Test mode answers No, which gives two
    // messages: the question and the cancellation notice.
    child<QPushButton>("cmdUpdate")->click();
    const auto messages = MessageBox::shown();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].caption, "DB Upto Date");
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(messages[1].text, "Price List database update cancelled.");
}

TEST_F(UpdateWindowTest, CancelDuringTheRunRollsBack)
{
    const QString before = dump(c.listPath);
    duringRun([&] {
        snapshot("catalogsync_running");
        // During a run the Close button is captioned &Cancel, so clicking it requests a cancel,
        // not a close.
        child<QPushButton>("cmdClose")->click();  // the Cancel button now
    });
    child<QPushButton>("cmdUpdate")->click();

    EXPECT_EQ(window->lastOutcome(), RunOutcome::Cancelled);
    EXPECT_EQ(MessageBox::lastShown().text, "Price List database update cancelled.  Changes are ignored.");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(child<QPushButton>("cmdClose")->text(), "&Close");
    // An identical dump shows that nothing the run wrote before the cancel remains in the price
    // list.
    EXPECT_EQ(dump(c.listPath), before);
}

TEST_F(UpdateWindowTest, ClosingTheWindowDuringARunRollsBackThenCloses)
{
    const QString before = dump(c.listPath);
    // Closing in the middle of a run must first cancel and roll back; the window only disappears
    // once the run has stopped, so isRunning is false afterwards.
    duringRun([&] { window->close(); });
    child<QPushButton>("cmdUpdate")->click();

    EXPECT_EQ(window->lastOutcome(), RunOutcome::Cancelled);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isRunning());
    EXPECT_EQ(dump(c.listPath), before);
}

TEST_F(UpdateWindowTest, ALargeRemovalIsAskedAboutAndLeftUndoneByDefault)
{
    const qint64 p = c.product(c.category("Brackets"), "Angle Brackets");
    for (int i = 0; i < 10; ++i)
        c.item({.productId = p, .code = QStringLiteral("OLD%1").arg(i)});  // 11 of 12 items would go
    // SetUp added GN1 and GONE, and the loop adds ten more, giving 12 items. The update lists only
    // GN1 of them, so 11 would be removed, which is the count the question text must show.
    const QString before = dump(c.listPath);

    child<QPushButton>("cmdUpdate")->click();  // the question is left unanswered

    EXPECT_EQ(window->lastOutcome(), RunOutcome::Declined);
    const auto messages = MessageBox::shown();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].caption, "Many Items Removed");
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(messages[0].text.contains("no longer lists 11 of the 12 items")) << messages[0].text.toStdString();
    EXPECT_EQ(messages[1].text, "Price List database update cancelled.");
    EXPECT_EQ(dump(c.listPath), before);
}

TEST_F(UpdateWindowTest, AMalformedUpdateIsRefusedWithAWarning)
{
    // One item without a price is enough for the whole update to be refused, with the code listed
    // in the warning and the price list left unchanged.
    c.update().exec("UPDATE Item SET Price=NULL WHERE ProductCode='GN1'");
    const QString before = dump(c.listPath);

    child<QPushButton>("cmdUpdate")->click();

    EXPECT_EQ(window->lastOutcome(), RunOutcome::UpdateDatabaseInvalid);
    const auto shown = MessageBox::lastShown();
    EXPECT_EQ(shown.caption, "catalogsync");
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_TRUE(shown.text.contains("Items without a price: 1 (GN1)")) << shown.text.toStdString();
    EXPECT_TRUE(child<QPushButton>("cmdUpdate")->isVisible());
    EXPECT_FALSE(child<QProgressBar>("prgUpdate")->isVisible());
    EXPECT_EQ(dump(c.listPath), before);
}

TEST_F(UpdateWindowTest, AnUpdateWhoseItemsAreAnEndlessViewIsRefusedBeforeItIsRead)
{
    // The view cross-joins an unbounded recursive counter with the real rows, so reading Item
    // never finishes. The click can return only if the run rejects Item for being a view before it
    // selects any row from it.
    c.update().execScript("ALTER TABLE Item RENAME TO ItemRows;"
                          "CREATE VIEW Item AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                          "SELECT ItemRows.* FROM n, ItemRows;");
    const QString before = dump(c.listPath);

    child<QPushButton>("cmdUpdate")->click();

    EXPECT_EQ(window->lastOutcome(), RunOutcome::UpdateDatabaseInvalid);
    const auto shown = MessageBox::lastShown();
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_TRUE(shown.text.contains("\nItem is a view, not a table\n")) << shown.text.toStdString();
    EXPECT_EQ(child<QPushButton>("cmdClose")->text(), "&Close");
    EXPECT_TRUE(child<QPushButton>("cmdUpdate")->isVisible());
    EXPECT_EQ(dump(c.listPath), before);
}

// Cancel (the button, or Esc) gets through while one long statement runs: here the check of a large
// catalogue, which reads every row in one statement before the run asks anything.
class CancelDuringOneStatement : public UpdateWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelDuringOneStatement, StopsTheRunWhileTheCatalogueIsRead)
{
    const bool byEscape = GetParam();
    // Matching the list's date means that any run that got past the check would ask a question;
    // the single message expected below shows that none was asked.
    c.setUpdateDate("2024-01-10 00:00:00");  // a run past the check would ask about the date
    // One transaction makes the 3000 inserts a single commit, which keeps the setup fast.
    c.update().exec("BEGIN");
    for (int i = 0; i < 3000; ++i)
        c.updateRow({.code = QStringLiteral("EX%1").arg(i), .price = 1.0 + i, .category = "Extra",
                     .productName = "Range"});
    c.update().exec("COMMIT");
    const QString before = dump(c.listPath);
    QString statusAtCancel;
    duringRun([&] {
        // The status is read at the moment of the cancel, to show that the cancel came while the
        // check statement was running.
        statusAtCancel = child<QLabel>("lblStatus")->text();
        if (byEscape)
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            child<QPushButton>("cmdClose")->click();  // the Cancel button now
    });
    child<QPushButton>("cmdUpdate")->click();

    EXPECT_EQ(statusAtCancel, "Checking the update database...");
    EXPECT_EQ(window->lastOutcome(), RunOutcome::Cancelled);
    const auto messages = MessageBox::shown();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "Price List database update cancelled.");
    EXPECT_EQ(child<QPushButton>("cmdClose")->text(), "&Close");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dump(c.listPath), before);

    // Esc on an idle window leaves it open.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(CancelButtonAndEscape, CancelDuringOneStatement, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // The names make the two instances show as Escape and CancelButton in
                             // test reports instead of as a parameter index.
                             return std::string(info.param ? "Escape" : "CancelButton");
                         });

// An accessibility client learns every control's name, and the status line's text while a run
// shows it.
TEST_F(UpdateWindowTest, AnAccessibilityClientLearnsEveryControlAndTheStatusLine)
{
    QStringList idle = kortest::accessibilityProblemsOfEveryWindow();
    // Keyboard problems are gathered only for the idle window; the check during the run below
    // covers accessibility alone.
    idle << kortest::keyboardProblems(window.get());
    EXPECT_TRUE(idle.isEmpty()) << qPrintable(idle.join('\n'));
    // A run long enough to show its status line more than once.
    c.update().exec("BEGIN");
    for (int i = 0; i < 3000; ++i)
        c.updateRow({.code = QStringLiteral("EX%1").arg(i), .price = 1.0 + i, .category = "Extra",
                     .productName = QStringLiteral("Range %1").arg(i % 31)});
    c.update().exec("COMMIT");
    QStringList running;
    QString status;
    QTimer watch;
    // A zero-interval timer fires on every turn of the event loop during the run. It captures the
    // status and the accessibility report at the first turn where the status label has text, then
    // stops, so the check is made once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window->isRunning() && !child<QLabel>("lblStatus")->text().isEmpty()) {
            status = child<QLabel>("lblStatus")->text();
            running = kortest::accessibilityProblemsOfEveryWindow();
            watch.stop();
        }
    });
    watch.start(0);
    child<QPushButton>("cmdUpdate")->click();
    EXPECT_FALSE(status.isEmpty());
    EXPECT_TRUE(running.isEmpty()) << qPrintable(running.join('\n'));
}

TEST_F(UpdateWindowTest, BrowseSwitchesTheRunToTheChosenFile)
{
    // The second catalogue has its own temporary folder but the same list file name, so only the
    // chosen path tells the two price lists apart.
    Catalogue other(QStringLiteral("KorList.db"), QStringLiteral("unused.db"));
    const QString defaultBefore = dump(c.listPath);
    // The next file dialog returns this path instead of asking the user.
    kor::FileDialog::setNextFileName(other.listPath);
    pressAlt(Qt::Key_B);
    EXPECT_EQ(QDir::fromNativeSeparators(child<QLineEdit>("txtPath")->text()), other.listPath);

    child<QPushButton>("cmdUpdate")->click();
    EXPECT_EQ(window->lastOutcome(), RunOutcome::Updated);
    // NEW1 exists only in c's update rows, so its arrival in the other list shows that the run
    // read c's update database and wrote to the chosen file, while c's list stays unchanged.
    EXPECT_EQ(other.listValue("SELECT count(*) FROM Item WHERE ProductCode='NEW1'").toInt(), 1);
    EXPECT_EQ(dump(c.listPath), defaultBefore);

    // A cancelled dialog changes nothing.
    kor::FileDialog::setNextFileName(QString());
    child<QPushButton>("cmdBrowse")->click();
    EXPECT_EQ(QDir::fromNativeSeparators(child<QLineEdit>("txtPath")->text()), other.listPath);
}

}  // namespace
