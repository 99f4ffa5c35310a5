// A whole updater run: file checks, the date question, refusal of an empty update, cancel and
// failures rolling everything back, other programs reading meanwhile, and a killed run.
#include "SyncFixture.h"

#include "data/ChangeScope.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "FifoTrap.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

using namespace synctest;
using kor::sync::CatalogSync;
using kor::sync::RunOutcome;

namespace {

// Shown as the last message when a run that had started changing the price list is stopped and
// rolled back; a run declined at the date question ends with the shorter "Price List database
// update cancelled." without the second sentence.
constexpr const char *kCancelledText = "Price List database update cancelled.  Changes are ignored.";

// A price list with a few items, saved orders and favourites, and an update that changes prices,
// drops one item and adds categories, names and items.
void fillTypical(Catalogue &c, int extraUpdateRows = 0)
{
    // GN1 and GN2 both carry a 10 % cost discount in group GN. Order 1 holds both, and GN2 is a
    // favourite, so the merge must keep order lines and favourites attached to the right items.
    const qint64 cat = c.category("Nail Plates");
    const qint64 p = c.product(cat, "Gang Nails");
    const qint64 a = c.item({.productId = p, .code = "GN1", .price = 1.0, .group = "GN", .costPercent = 10});
    const qint64 b = c.item({.productId = p, .code = "GN2", .price = 2.0, .group = "GN", .costPercent = 10});
    c.orderLine(1, a, 5);
    c.orderLine(1, b, 2);
    c.favourite(p, b);
    // The update lists GN1 at 1.10 instead of 1.00 and leaves GN2 out, so GN2 is the item the run
    // drops.
    c.updateRow({.code = "GN1", .price = 1.1, .category = "Nail Plates", .productName = "Gang Nails", .group = "GN"});
    // NEW1 brings a new category, Bracing, and a new product name, Strap Brace, so the merge
    // passes through its "Adding new category..." and "Adding new product name..." phases.
    c.updateRow({.code = "NEW1", .price = 3.0, .category = "Bracing", .productName = "Strap Brace", .group = "GN"});
    c.updateProduct("Nail Plates", "Gang Nails");
    c.updateProduct("Bracing", "Strap Brace");
    // The extra rows go in as one transaction rather than one commit per row, which matters when
    // the killed-run test asks for 600 of them.
    c.update().exec("BEGIN");
    for (int i = 0; i < extraUpdateRows; ++i)
        c.updateRow({.code = QStringLiteral("EX%1").arg(i, 5, 10, QLatin1Char('0')), .price = 1.0 + i,
                     .category = QStringLiteral("Extra %1").arg(i % 7), .productName = QStringLiteral("Range %1").arg(i % 31),
                     .group = QStringLiteral("G%1").arg(i % 5)});
    // Extra codes are zero-padded to five digits, e.g. i = 7 gives "EX00007" at price 8.0, in
    // category "Extra 0", name "Range 7", group "G2". Categories cycle every 7 rows, names every
    // 31 and groups every 5.
    c.update().exec("COMMIT");
}

// Tests run the updater through run(), which keeps the CatalogSync so it can be inspected
// afterwards (priceList(), progress()) or run a second time.
class RunUpdateTest : public ::testing::Test {
protected:
    RunOutcome run()
    {
        // Assigning a new object destroys any CatalogSync left from an earlier run() in the same
        // test before the new one starts.
        sync = std::make_unique<CatalogSync>(ui);
        sync->setUpdateDatabasePath(c.updatePath);
        sync->setPriceListPath(c.listPath);
        return sync->RunUpdate();
    }

    Catalogue c;
    RecordingUi ui;
    std::unique_ptr<CatalogSync> sync;
};

TEST_F(RunUpdateTest, RefusesAnUpdateWithoutItemsBeforeAnythingChanges)
{
    const qint64 p = c.product(c.category("Nail Plates"), "Gang Nails");
    const qint64 id = c.item({.productId = p, .code = "GN1"});
    c.orderLine(1, id, 4);
    c.favourite(p, id);
    // The update has a Product row but no Item rows. The run must report it as empty rather than
    // treat every priced item as obsolete and delete it together with its order line and
    // favourite.
    c.updateProduct("Nail Plates", "Gang Nails");  // names but no items: a truncated file
    // Each test that expects no change snapshots the whole price list first and compares the dump
    // at the end.
    const QString before = dump(c.listPath);

    EXPECT_EQ(run(), RunOutcome::UpdateDatabaseEmpty);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.lastMessage().contains("contains no products")) << ui.lastMessage().toStdString();
    EXPECT_TRUE(ui.lastMessage().contains(c.updatePath));
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_EQ(dump(c.listPath), before);
}

TEST_F(RunUpdateTest, CancelDuringMergeItemsLeavesThePriceListAsItWas)
{
    fillTypical(c);
    const QString before = dump(c.listPath);
    bool sawNewCategoryAdded = false;
    // The flag records that new names really were written in this run, so the equal dump at the
    // end proves they were rolled back, not merely never added.
    ui.onStatus = [&](const QString &s) {
        if (s.startsWith("Adding new category..."))
            sawNewCategoryAdded = true;
        if (s.startsWith("Updating product data for "))
            ui.cancel = true;
    };

    EXPECT_EQ(run(), RunOutcome::Cancelled);
    EXPECT_TRUE(sawNewCategoryAdded);  // names were added in the same run, and are gone again
    EXPECT_EQ(ui.lastMessage(), kCancelledText);
    EXPECT_FALSE(ui.statuses.contains("Updating cost prices..."));
    // Whatever the run opened on the price list must be closed again: a still-open transaction
    // would hold the file for other programs.
    EXPECT_FALSE(sync->priceList().inTransaction());
    EXPECT_EQ(dump(c.listPath), before);
}

// The window's close box asks the run to stop, as Cancel does: whenever the request comes before
// the success message, the run ends rolled back. One case per status line a run shows, from the
// first phase to the moment before the commit.
class CloseRequestInEachPhase : public RunUpdateTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(CloseRequestInEachPhase, RollsTheRunBack)
{
    fillTypical(c);
    const QString before = dump(c.listPath);
    const QString phase = QString::fromLatin1(GetParam());
    bool requested = false;
    ui.onStatus = [&](const QString &s) {
        // Statuses are matched by prefix because several carry a product code or name after it.
        // The flag makes sure the cancel is raised only once, at the first match.
        if (!requested && s.startsWith(phase)) {
            requested = true;
            ui.cancel = true;
        }
    };

    EXPECT_EQ(run(), RunOutcome::Cancelled);
    ASSERT_TRUE(requested) << "the run never showed " << GetParam();
    EXPECT_EQ(ui.lastMessage(), kCancelledText);
    // A success message before the cancel would mean the commit had already happened, so none may
    // appear at all.
    for (const auto &m : ui.messages)
        EXPECT_NE(m.text, "Price List database updated successfully!");
    EXPECT_FALSE(sync->priceList().inTransaction());
    EXPECT_EQ(dump(c.listPath), before);
}

// Each value is the start of one status line, in the order a run shows them. "Saving changes..."
// is the last one before the commit.
INSTANTIATE_TEST_SUITE_P(
    EveryStatus, CloseRequestInEachPhase,
    ::testing::Values("Adding new category...", "Adding new product name...", "Deleting obsolete products",
                      "Checking product ", "Deleting obsolete product ", "Updating product data...", "Updating product data for ",
                      "Adding new data for product ", "Updating cost prices...", "Updating list prices...", "Done.",
                      "Finished updating product data.", "Updating Korvo Office details...",
                      "Finished updating Korvo Office details.", "Updating the database settings...",
                      "Saving changes..."));

TEST_F(RunUpdateTest, EqualDatesAnsweredNoStartNoTransaction)
{
    fillTypical(c);
    // This equals the price list's date in the fixture. Equal dates give the "DB Upto Date"
    // question, and answering No must end the run before any merge phase starts.
    c.setUpdateDate("2024-01-10 00:00:00");
    const QString before = dump(c.listPath);
    ui.answers = {false};

    EXPECT_EQ(run(), RunOutcome::Declined);
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions[0].caption, "DB Upto Date");
    // Dates in the question are written day/month/two-digit year, so 10 January 2024 shows as
    // 10/1/24.
    EXPECT_EQ(ui.questions[0].text,
              "Price List database is upto date.  Do you still want to update?\nPrice List database date: \t10/1/24"
              "\nUpdate database date: \t10/1/24");
    EXPECT_EQ(ui.lastMessage(), "Price List database update cancelled.");
    EXPECT_FALSE(ui.statuses.contains("Updating product data..."));
    EXPECT_EQ(dump(c.listPath), before);
}

TEST_F(RunUpdateTest, OlderUpdateAsksAndYesGoesOn)
{
    fillTypical(c);
    // An update older than the price list asks "PL DB is New". Answering Yes merges anyway and
    // writes the update's older date, 2023-12-24, into Settings.
    c.setUpdateDate("2023-12-24 00:00:00");
    ui.answers = {true};

    EXPECT_EQ(run(), RunOutcome::Updated);
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions[0].caption, "PL DB is New");
    EXPECT_TRUE(ui.questions[0].text.startsWith(
        "Price List database is newer than the update database.  Do you still want to update?\n"));
    EXPECT_EQ(c.listValue("SELECT PricesUpdatedOn FROM Settings"), "2023-12-24 00:00:00");
}

TEST_F(RunUpdateTest, UnreadablePriceDateAsksShowingItAsUnknown)
{
    fillTypical(c);
    // A price date that cannot be read is shown as "unknown". The update's date, 1 June 2024, is
    // still shown as 1/6/24.
    c.setListDate("not a date");
    ui.answers = {false};

    EXPECT_EQ(run(), RunOutcome::Declined);
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions[0].text.contains("Price List database date: \tunknown\nUpdate database date: \t1/6/24"))
        << ui.questions[0].text.toStdString();
}

TEST_F(RunUpdateTest, ReportsMissingFilesByTheirPaths)
{
    fillTypical(c);
    {
        RecordingUi u;
        CatalogSync s(u);
        s.setUpdateDatabasePath(c.folder() + "/nowhere/KorProducts.db");
        s.setPriceListPath(c.listPath);
        EXPECT_EQ(s.RunUpdate(), RunOutcome::UpdateDatabaseMissing);
        EXPECT_EQ(u.lastMessage(), "Update database \"" + c.folder() + "/nowhere/KorProducts.db\" not found!");
    }
    RecordingUi u;
    CatalogSync s(u);
    s.setUpdateDatabasePath(c.updatePath);
    s.setPriceListPath(c.folder() + "/KorList-missing.db");
    EXPECT_EQ(s.RunUpdate(), RunOutcome::PriceListMissing);
    EXPECT_EQ(u.lastMessage(), "Price List database \"" + c.folder() + "/KorList-missing.db\" not found!");
    // Opening must not create the missing price list. Otherwise a wrong path would leave an empty
    // database behind.
    EXPECT_FALSE(QFile::exists(c.folder() + "/KorList-missing.db"));  // never created by opening
}

TEST_F(RunUpdateTest, APipeOrAFolderNamedAsEitherDatabaseIsRefusedWithoutOpeningIt)
{
    fillTypical(c);
    // The trap is a named pipe offering what looks like a database header. The test needs it never
    // to be opened.
    kortest::FifoTrap pipe(c.folder() + "/pipe.db", "SQLite format 3");
    const QString folder = c.folder() + "/folder.db";
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipeText = QStringLiteral("it is not an ordinary file (a pipe, a device or a socket)");
    const QString folderText = QStringLiteral("it is a folder, not a file");
    // Pipe and folder are each tried in both roles. A file that is not regular counts as missing
    // for its role: UpdateDatabaseMissing or PriceListMissing.
    const struct {
        QString update, list;
        RunOutcome outcome;
        QString message;
    } cases[] = {
        {pipe.path(), c.listPath, RunOutcome::UpdateDatabaseMissing,
         "Update database \"" + pipe.path() + "\" cannot be read: " + pipeText + "."},
        {folder, c.listPath, RunOutcome::UpdateDatabaseMissing,
         "Update database \"" + folder + "\" cannot be read: " + folderText + "."},
        {c.updatePath, pipe.path(), RunOutcome::PriceListMissing,
         "Price List database \"" + pipe.path() + "\" cannot be read: " + pipeText + "."},
        {c.updatePath, folder, RunOutcome::PriceListMissing,
         "Price List database \"" + folder + "\" cannot be read: " + folderText + "."},
    };
    for (const auto &k : cases) {
        RecordingUi u;
        CatalogSync s(u);
        s.setUpdateDatabasePath(k.update);
        s.setPriceListPath(k.list);
        EXPECT_EQ(s.RunUpdate(), k.outcome) << qPrintable(k.message);
        EXPECT_EQ(u.lastMessage(), k.message);
    }
    // If either database check had opened the pipe, the trap would record it here.
    EXPECT_FALSE(pipe.sprung()) << "a database pipe was opened";
}

TEST_F(RunUpdateTest, SecondRunAsksWhetherToUpdateAnUpToDatePriceList)
{
    fillTypical(c);
    ASSERT_EQ(run(), RunOutcome::Updated);
    EXPECT_TRUE(ui.questions.isEmpty());
    // A successful run beeps once and leaves the progress bar at its maximum.
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(sync->progress(), sync->progressMaximum());

    // The same CatalogSync runs again. The price list now has the update's date, so the run asks
    // "DB Upto Date". With no answer queued, the question counts as No and the run ends Declined.
    EXPECT_EQ(sync->RunUpdate(), RunOutcome::Declined);
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions[0].caption, "DB Upto Date");
}

TEST_F(RunUpdateTest, OtherProgramsReadTheOldCatalogueDuringTheRunAndTheirWritesWait)
{
    fillTypical(c);
    kor::db::Connection reader;
    reader.open(c.listPath, kor::databasePassword());
    // A short busy timeout makes the reader's write fail quickly, instead of waiting for the merge
    // to commit.
    reader.setBusyTimeout(50);
    qint64 seenDuringRun = -1;
    bool writeRefusedAsBusy = false;
    ui.onStatus = [&](const QString &s) {
        if (s != "Updating list prices...")
            return;
        // Read in the middle of the merge, just before list prices are updated. The reader still
        // sees the old catalogue without NEW1, because the merge has not committed.
        seenDuringRun = reader.scalar("SELECT count(*) FROM Item WHERE ProductCode='NEW1'").toLongLong();
        try {
            reader.exec("UPDATE Item SET NoReqd=1");
        } catch (const kor::db::DbError &e) {
            writeRefusedAsBusy = e.isBusy();
        }
    };

    EXPECT_EQ(run(), RunOutcome::Updated);
    EXPECT_EQ(seenDuringRun, 0);
    EXPECT_TRUE(writeRefusedAsBusy);
    // After the commit the same connection sees the new item.
    EXPECT_EQ(reader.scalar("SELECT count(*) FROM Item WHERE ProductCode='NEW1'").toLongLong(), 1);
}

TEST_F(RunUpdateTest, APriceListLockedByAnotherWriterIsReportedAndLeftAlone)
{
    fillTypical(c);
    const QString before = dump(c.listPath);
    sync = std::make_unique<CatalogSync>(ui);
    sync->setUpdateDatabasePath(c.updatePath);
    sync->setPriceListPath(c.listPath);
    sync->priceList().setBusyTimeout(50);
    // BEGIN IMMEDIATE plus a write holds the price list's write lock on another connection for the
    // whole run. The failure message starts with the busy code, 5.
    c.list().exec("BEGIN IMMEDIATE");
    c.list().exec("UPDATE Item SET NoReqd=0");

    EXPECT_EQ(sync->RunUpdate(), RunOutcome::Failed);
    EXPECT_TRUE(ui.lastMessage().startsWith("Error update database!\n5: ")) << ui.lastMessage().toStdString();
    EXPECT_TRUE(ui.lastMessage().contains("in use by another program"));
    // The lock is released before the dump; otherwise the dump itself could not read the file.
    c.list().exec("ROLLBACK");
    EXPECT_EQ(dump(c.listPath), before);
}

TEST_F(RunUpdateTest, AFailingPhaseRollsBackWithItsOwnMessageFirst)
{
    fillTypical(c);
    // Without the KorvoOffice table the run fails in its Korvo Office phase, after the item phases
    // have already changed rows.
    c.list().exec("DROP TABLE KorvoOffice");
    const QString before = dump(c.listPath);

    EXPECT_EQ(run(), RunOutcome::Cancelled);
    // Two messages are expected: first the phase's own error text, then the cancel text. The
    // outcome is Cancelled, not Failed.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[0].text.startsWith("Error updating product database.\n1 : no such table: KorvoOffice"))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[1].text, kCancelledText);
    EXPECT_EQ(dump(c.listPath), before);
}

TEST(VersionMarker, CreatesAMissingTableAndRecordsVersionTwo)
{
    Catalogue c;
    c.list().exec("DROP TABLE DbInfo");
    // With the table gone, PrepareVersionMarker creates it and writes exactly one row, with
    // version 2.
    kor::sync::PrepareVersionMarker(c.list());
    EXPECT_EQ(c.listValue("SELECT Version FROM DBInfo").toInt(), 2);
    EXPECT_EQ(c.listValue("SELECT count(*) FROM DBInfo").toInt(), 1);
}

TEST(VersionMarker, KeepsACurrentVersion)
{
    Catalogue c;
    // The fixture's price list already records version 25, and this call must not lower it.
    kor::sync::PrepareVersionMarker(c.list());
    EXPECT_EQ(c.listValue("SELECT Version FROM DBInfo").toInt(), 25);
}

TEST(PriceDates, WrittenFormReadsBackAsTheSameDate)
{
    const QDateTime d(QDate(2024, 2, 29), QTime(13, 5, 7));
    // The stored form is year-month-day with 24-hour time. Parsing it back gives the same date,
    // even 29 February.
    EXPECT_EQ(kor::sync::formatPriceDate(d), "2024-02-29 13:05:07");
    EXPECT_EQ(kor::sync::parsePriceDate(kor::sync::formatPriceDate(d)), d);
    EXPECT_FALSE(kor::sync::parsePriceDate(QVariant()).has_value());
    EXPECT_FALSE(kor::sync::parsePriceDate("").has_value());
    // No value, an empty string and a day-first date whose day does not exist are all unreadable,
    // not zero dates.
    EXPECT_FALSE(kor::sync::parsePriceDate("31/02/2024").has_value());
}

// ---------------------------------------------------------------- korlist's unsaved changes

TEST_F(RunUpdateTest, UnsavedChangesOfAKorlistThatDiedAreOfferedToKeepOrUndoBeforeTheMerge)
{
    // Together the two statements change one price (GN1's CostPrice), two percentages (GN1 and
    // GN2) and one quantity (GN1's NoReqd). These counts are what the question reports.
    const QStringList statements = {
        "UPDATE Item SET CostPercent = 50, CostPrice = 0.55, NoReqd = 4 WHERE ProductCode = 'GN1'",
        "UPDATE Item SET Retail1Percent = 80 WHERE ProductCode = 'GN2'"};
    // Yes undoes them; No (also what an unanswered question gives) keeps them.
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "keep");
        // list gets the unsaved changes of a program that dies. reference is the same catalogue
        // brought by hand to what the chosen answer should leave, then merged normally.
        Catalogue list;
        fillTypical(list);
        Catalogue reference;
        fillTypical(reference);
        { kor::ChangeScope journalTables(reference.list()); }
        if (!undo)
            for (const QString &s : statements)
                reference.list().exec(s);  // the discounts as kept
        {
            // Leaving this block kills the program with its changes unsaved.
            kortest::ProgramWithUnsavedChanges died(list.listPath, statements);
            ASSERT_TRUE(died.ready());
        }  // killed

        RecordingUi answering;
        answering.answers = {undo};
        CatalogSync listRun(answering);
        listRun.setUpdateDatabasePath(list.updatePath);
        listRun.setPriceListPath(list.listPath);
        // Both answers go on to the merge; only the discounts it starts from differ.
        EXPECT_EQ(listRun.RunUpdate(), RunOutcome::Updated) << answering.lastMessage().toStdString();
        ASSERT_EQ(answering.questions.size(), 1);
        EXPECT_EQ(answering.questions.first().caption, "Unsaved Changes Found");
        EXPECT_TRUE(answering.questions.first().text.contains(
            "Changed prices: 1 item\nChanged percentages: 2 items\nChanged quantities: 1 item\n"))
            << answering.questions.first().text.toStdString();
        EXPECT_TRUE(answering.questions.first().text.contains(list.listPath));

        RecordingUi referenceUi;
        CatalogSync referenceRun(referenceUi);
        referenceRun.setUpdateDatabasePath(reference.updatePath);
        referenceRun.setPriceListPath(reference.listPath);
        ASSERT_EQ(referenceRun.RunUpdate(), RunOutcome::Updated);
        // The merge worked from the discounts the user chose, and nothing is left to revert it later.
        EXPECT_EQ(dump(list.listPath), dump(reference.listPath));
        // After the run no journal rows are left that could later revert the merged prices.
        EXPECT_EQ(list.listValue("SELECT count(*) FROM ChangeJournal").toInt(), 0);
    }
}

TEST_F(RunUpdateTest, UnsavedChangesLeftWhileTheUserIsAskedAreNeverUndoneUnseen)
{
    fillTypical(c);
    {
        kortest::ProgramWithUnsavedChanges died(c.listPath, {"UPDATE Item SET CostPercent = 50 WHERE ProductCode = 'GN1'"});
        ASSERT_TRUE(died.ready());
    }
    QString before;
    ui.answers = {true};
    // A second program leaves unsaved changes while the question is on screen. The run must then
    // stop rather than undo changes the user was never shown. The dump taken here is what must
    // survive.
    ui.onQuestion = [&] {
        // Another korlist ends without saving while the question is on screen.
        kortest::ProgramWithUnsavedChanges alsoDied(c.listPath,
                                                    {"UPDATE Item SET Retail1Percent = 80 WHERE ProductCode = 'GN2'"});
        ASSERT_TRUE(alsoDied.ready());
        alsoDied.kill();
        before = dump(c.listPath);
    };
    EXPECT_EQ(run(), RunOutcome::UnsavedChangesFound);
    EXPECT_EQ(ui.lastMessage(), kor::sync::unsavedChangesLeftText(c.listPath));
    EXPECT_TRUE(ui.lastMessage().contains(c.listPath));
    EXPECT_EQ(dump(c.listPath), before);
    // Changes from both programs stay journalled, each under its own Owner.
    EXPECT_EQ(c.listValue("SELECT count(DISTINCT Owner) FROM ChangeJournal").toInt(), 2);
}

TEST_F(RunUpdateTest, ARunningKorlistWithUnsavedPriceChangesStopsTheRunBeforeAnythingChanges)
{
    fillTypical(c);
    {
        kortest::ProgramWithUnsavedChanges running(c.listPath,
                                                   {"UPDATE Item SET CostPercent = 50 WHERE ProductCode = 'GN1'"});
        ASSERT_TRUE(running.ready());
        const QString before = dump(c.listPath);
        // A program still running with an unsaved cost-percent change stops the run before
        // anything is written.
        EXPECT_EQ(run(), RunOutcome::UnsavedPriceChanges);
        EXPECT_EQ(ui.lastMessage(), kor::sync::unsavedPriceChangesText());
        EXPECT_EQ(dump(c.listPath), before);
    }
    // Quantities typed into an order are no price changes: the update goes ahead.
    kortest::ProgramWithUnsavedChanges ordering(c.listPath, {"UPDATE Item SET NoReqd = 5 WHERE ProductCode = 'GN1'"});
    ASSERT_TRUE(ordering.ready());
    EXPECT_EQ(run(), RunOutcome::Updated) << ui.lastMessage().toStdString();
}

// ---------------------------------------------------------------- a killed run

constexpr const char *kKillFolderVariable = "KORSYNC_KILL_TEST_FOLDER";

// Run in a child process by the test below: starts a merge on the folder's files, tells the parent
// once MergeItems has changed many rows, then waits to be killed.
TEST(CatalogSyncChild, DISABLED_RunsUntilKilled)
{
    const QString folder = qEnvironmentVariable(kKillFolderVariable);
    // An empty folder means the test was not started by KilledRun, which sets the variable.
    ASSERT_FALSE(folder.isEmpty());
    RecordingUi ui;
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(folder + "/KorProducts.db");
    sync.setPriceListPath(folder + "/KorList.db");
    // A small page cache makes the uncommitted changes spill into the file's log during the run.
    sync.priceList().exec("PRAGMA cache_size=5");
    int rows = 0;
    ui.onStatus = [&](const QString &s) {
        // The marker is written at the 300th added item, well inside MergeItems. KilledRun's 600
        // extra rows make sure there are enough.
        if (!s.startsWith("Adding new data for product ") || ++rows != 300)
            return;
        QFile marker(folder + "/paused");
        marker.open(QIODevice::WriteOnly);
        marker.close();
        // The child never returns from here, so the merge stays uncommitted until the process is
        // killed.
        for (;;)
            QThread::sleep(1);
    };
    sync.RunUpdate();
    // Reached only if the run ended without showing 300 additions.
    FAIL() << "the run was not paused";
}

TEST(KilledRun, LeavesThePriceListUnchangedAndUsable)
{
    Catalogue c;
    // The 600 extra update rows are new codes, enough for the child to reach its 300th addition.
    fillTypical(c, 600);
    const QString before = dump(c.listPath);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kKillFolderVariable, c.folder());
    child.setProcessEnvironment(env);
    // The child is this same test binary, filtered down to the disabled child test and told to run
    // it.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=CatalogSyncChild.DISABLED_RunsUntilKilled", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    // Wait for the child to reach the middle of the merge (or to end, or to take longer than two
    // minutes, which would be a failure).
    const QDeadlineTimer deadline(120000);
    // The loop polls every 20 ms. It stops on the marker, on the child ending early, or after two
    // minutes.
    while (!QFile::exists(c.folder() + "/paused") && child.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(c.folder() + "/paused")) << child.readAllStandardOutput().toStdString();
    // The write-ahead log is present, so the kill comes while uncommitted changes are on disk, not
    // only in memory.
    EXPECT_TRUE(QFile::exists(c.listPath + "-wal"));
    child.kill();
    child.waitForFinished();

    // After the kill, the file must pass its integrity check and match the dump from before the
    // run, so the uncommitted merge left nothing behind.
    EXPECT_EQ(integrity(c.listPath), "ok");
    EXPECT_EQ(dump(c.listPath), before);

    // The file takes the next run as if nothing had happened.
    RecordingUi ui;
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(c.updatePath);
    sync.setPriceListPath(c.listPath);
    EXPECT_EQ(sync.RunUpdate(), RunOutcome::Updated) << ui.lastMessage().toStdString();
    // The next run merges fully: all 600 extra codes are added.
    EXPECT_EQ(c.listValue("SELECT count(*) FROM Item WHERE ProductCode LIKE 'EX%'").toInt(), 600);
}

}  // namespace
