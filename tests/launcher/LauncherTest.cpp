// The start procedure and the launcher window, driven as a user would.
#include "data/Database.h"
#include "data/Settings.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "launcher/ui/Startup.h"
#include "launcher/ui/Vizo.h"
#include "TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// Each test works on a fresh database in a temporary program folder. Message boxes are recorded
// rather than shown, and the launcher's document opening and program starting go through hooks
// that record what was asked.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is where the launcher looks for its documents and the programs it
        // starts, as the paths checked in the tests show.
        setProgramFolder(dir.path());
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        // The shared connection is closed so that the start procedure opens this test's new
        // database rather than one left open by an earlier test.
        sharedConnection().close();
        db = dir.file(QStringLiteral("KorList.db"));
        kortest::createDatabase(db);
        // The hook records each path and answers with documentsOpen, so a test can make every
        // document fail to open by clearing that flag.
        Vizo::setOpenDocumentHook([this](const QString &path) {
            opened << path;
            return documentsOpen;
        });
        // On failure the hook fills the error with a number and a description, and the launcher
        // shows that text in its message.
        Vizo::setStartProgramHook([this](const QString &program, QString *error) {
            started << program;
            if (!programsStart)
                *error = QStringLiteral("53: File not found: ") + program;
            return programsStart;
        });
    }
    void TearDown() override
    {
        // The hooks are set through static calls, so they are reset here to put the real opening
        // and starting back for whatever runs next.
        Vizo::setOpenDocumentHook(nullptr);
        Vizo::setStartProgramHook(nullptr);
        sharedConnection().close();
        setProgramFolder(QString());
        MessageBox::clearShown();
    }
    std::unique_ptr<Vizo> start()
    {
        // The file name is queued in case the start procedure asks which database to open, as it
        // does when no location file remembers one.
        FileDialog::setNextFileName(db);
        // runStartProcedure returns null when the start ends the program; the EXPECT reports that
        // case here, and callers check the pointer themselves.
        auto v = runStartProcedure();
        EXPECT_TRUE(v);
        return v;
    }
    void clickCell(Vizo &v, int row, int column)
    {
        QTableWidget *t = v.entryTable();
        // QTableView's visualRect covers the whole span of a merged cell, so the centre lies
        // inside the entry that the span forms.
        const QRect r = t->visualRect(t->model()->index(row, column));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }

    kortest::TempFolder dir;
    QString db;
    QStringList opened, started;
    // The hooks read these flags on each call, so a test can flip them partway through to turn
    // success into failure.
    bool documentsOpen = true;
    bool programsStart = true;
};

}  // namespace

TEST_F(LauncherTest, StartsOnTheChosenDatabaseAndShowsTheLauncher)
{
    // Default settings, a closed connection and no location file make this a first start: the
    // queued file name answers the prompt, and the settings must come from the database.
    settings() = SettingsRecord();
    sharedConnection().close();
    QFile::remove(locationFilePath());
    {
        // The connection lives only inside this block, so it is closed before the start procedure
        // opens the file.
        db::Connection c;
        kortest::openDatabase(c, db);
        c.exec(QStringLiteral("UPDATE Settings SET PricesBasis = 2, Heading3 = 'Trade'"));
    }
    auto v = start();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(v->bLoading);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Korvo Timber Connectors Price List"));
    // The start records the chosen file in the location file as one line ending in CR LF.
    EXPECT_EQ(kortest::readTextFile(locationFilePath()), db + QStringLiteral("\r\n"));
    EXPECT_EQ(settings().PricesBasis, 2);
    // Heading3 in the database lands in Heading[2], because the headings are indexed from zero.
    EXPECT_EQ(settings().Heading[2], QStringLiteral("Trade"));
    EXPECT_GT(settings().workArea.width, 0);
    const auto *version = v->findChild<QLabel *>(QStringLiteral("lblVersion"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), QStringLiteral("Version 1.0.0 -   February, 2016"));
    EXPECT_EQ(v->findChild<QLabel *>(QStringLiteral("lblEdition"))->text(), QStringLiteral("Zeru. Version"));
}

TEST_F(LauncherTest, ACancelledFirstStartOrAnUnopenableDatabaseEndsTheProgram)
{
    QFile::remove(locationFilePath());
    // An empty name stands for a cancelled file dialog: the start ends with no launcher and shows
    // no message.
    FileDialog::setNextFileName(QString());
    EXPECT_FALSE(runStartProcedure());
    EXPECT_TRUE(MessageBox::shown().isEmpty());

    const QString bad = dir.file(QStringLiteral("bad.db"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists but holds no database, which the start reports in one message before it
    // ends.
    f.write(QByteArray(2048, 'z'));
    f.close();
    FileDialog::setNextFileName(bad);
    // The location file is removed again so that this start also asks for the file and is given
    // the bad one.
    QFile::remove(locationFilePath());
    EXPECT_FALSE(runStartProcedure());
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Error attempting to open the database."));
    EXPECT_EQ(MessageBox::lastShown().text, notAPriceListText(bad));
}

TEST_F(LauncherTest, UnsavedChangesOfAnEndedKorlistAreAskedAboutAndEnterKeepsThem)
{
    auto stockOfItem5 = [] {
        return sharedConnection().scalar(QStringLiteral("SELECT StockOnHand FROM Item WHERE ItemID = 5")).toInt();
    };
    {
        // The helper leaves the database as an ended korlist would leave it with unsaved changes,
        // here the stock of item 5 set to 77; the block ends the helper before the launcher
        // starts.
        kortest::ProgramWithUnsavedChanges died(db, {QStringLiteral("UPDATE Item SET StockOnHand = 77 WHERE ItemID = 5")});
        ASSERT_TRUE(died.ready());
    }
    auto v = start();  // nothing queued: the question gets its default button
    ASSERT_TRUE(v);
    // The single question lists the changes, and its default answer keeps them, so the stock stays
    // at 77.
    ASSERT_EQ(MessageBox::shown().size(), 1);
    const ShownMessage question = MessageBox::lastShown();
    EXPECT_EQ(question.caption, QStringLiteral("Unsaved Changes Found"));
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(question.text.contains(QLatin1String("Changed stock: 1 item\n"))) << question.text.toStdString();
    EXPECT_EQ(stockOfItem5(), 77);
    v.reset();
    // The launcher and the database are closed before the second ended program is set up on the
    // same file.
    CloseDatabase();

    // Yes undoes: the stock kept above comes back.
    {
        kortest::ProgramWithUnsavedChanges died(db, {QStringLiteral("UPDATE Item SET StockOnHand = 88 WHERE ItemID = 5")});
        ASSERT_TRUE(died.ready());
    }
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    v = runStartProcedure();  // the file is remembered now
    ASSERT_TRUE(v);
    EXPECT_EQ(MessageBox::shown().size(), 1);
    // Yes undoes the second program's change, which brings the stock from 88 back to the 77 kept
    // earlier and leaves the change journal empty.
    EXPECT_EQ(stockOfItem5(), 77);
    EXPECT_EQ(sharedConnection().scalar(QStringLiteral("SELECT count(*) FROM ChangeJournal")).toInt(), 0);
}

TEST_F(LauncherTest, TheEntryTableHasItsMergedCellsStylesAndTooltips)
{
    auto v = start();
    QTableWidget *t = v->entryTable();
    // The table has sixteen rows of three columns: row 0 spans all three, row 12 joins its first
    // two cells and keeps "Clear" apart, and row 15 has three separate cells.
    ASSERT_EQ(t->rowCount(), 16);
    ASSERT_EQ(t->columnCount(), 3);
    EXPECT_EQ(t->columnSpan(0, 0), 3);
    EXPECT_EQ(t->columnSpan(12, 0), 2);
    EXPECT_EQ(t->columnSpan(12, 2), 1);
    EXPECT_EQ(t->columnSpan(15, 0), 1);
    EXPECT_EQ(t->item(6, 0)->text(), QStringLiteral("Sales Order Creator"));
    EXPECT_EQ(t->item(12, 2)->text(), QStringLiteral("Clear"));
    const QFont title = t->item(9, 0)->font();
    EXPECT_TRUE(title.bold());
    EXPECT_TRUE(title.underline());
    // The row 9 entry is styled as a title, bold, underlined and red, unlike row 10 below it.
    EXPECT_EQ(t->item(9, 0)->foreground().color(), QColor(209, 0, 0));
    EXPECT_FALSE(t->item(10, 0)->font().bold());
    EXPECT_EQ(t->item(12, 2)->toolTip(), QStringLiteral("Clear all discounts and discounted prices"));
    EXPECT_EQ(t->item(15, 0)->toolTip(), QStringLiteral("Display Korvo office contact details"));
    EXPECT_EQ(t->item(15, 1)->toolTip(), QStringLiteral("Display list of recent changes"));
    EXPECT_EQ(t->item(15, 2)->toolTip(), QStringLiteral("Exit the program completely"));
    // Only some cells carry tooltips, and the Sales Order Creator entry has none.
    EXPECT_TRUE(t->item(6, 0)->toolTip().isEmpty());
    EXPECT_LT(t->rowHeight(2), t->rowHeight(0));
    EXPECT_GT(t->rowHeight(1), t->rowHeight(0));
}

TEST_F(LauncherTest, TheCreatorEntryIsIgnoredWhileLoadingAndOpensTheCreatorAfterwards)
{
    auto v = start();
    int made = 0;
    QWidget creator;
    v->setCreatorFactory([&](bool) -> QWidget * {
        ++made;
        creator.show();
        return &creator;
    });
    // While bLoading is set, clicks on the creator entry are dropped and the factory is not
    // called.
    v->bLoading = true;
    clickCell(*v, 6, 1);
    EXPECT_EQ(made, 0);
    v->bLoading = false;
    clickCell(*v, 6, 1);
    EXPECT_EQ(made, 1);
    // Opening the creator minimizes the launcher.
    EXPECT_TRUE(v->isMinimized());
}

TEST_F(LauncherTest, AnOrderKeptAtTheStartGoesToTheFirstCreatorThatOpens)
{
    auto v = start();
    // The kept order is offered as bringBackOrder to the creators that the factory makes.
    v->setOrderToBringBack(true);
    QList<bool> asked;
    bool opens = false;
    std::unique_ptr<QWidget> creator;
    v->setCreatorFactory([&](bool bringBackOrder) -> QWidget * {
        asked << bringBackOrder;
        if (!opens)
            return nullptr;  // the creator could not open: the order waits for the next one
        creator = std::make_unique<QWidget>();
        creator->show();
        return creator.get();
    });
    clickCell(*v, 6, 1);
    opens = true;
    clickCell(*v, 6, 1);
    creator.reset();  // closed
    // showNormal brings the launcher back after the creator's opening minimized it, so the third
    // click reaches the entry table.
    v->showNormal();
    clickCell(*v, 6, 1);
    // The flag stays true through the creator that failed, goes to the one that opened, and is
    // false for the next one, so the order is handed over once.
    EXPECT_EQ(asked, (QList<bool>{true, true, false}));
}

TEST_F(LauncherTest, UpdateAndUploadAskFirstAndStartTheirProgramsByName)
{
    auto v = start();
    MessageBox::setNextAnswer(QMessageBox::No);
    // Row 9 is Update Product Data, and answering No starts nothing.
    clickCell(*v, 9, 0);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Update Product Data?"));
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("If this program has just been updated,\n")));

    MessageBox::setNextAnswer(QMessageBox::Yes);
    clickCell(*v, 9, 0);
    ASSERT_EQ(started.size(), 1);
    // Yes starts catalogsync, passed to the start hook as a path in the program folder.
    EXPECT_EQ(started[0], QDir(dir.path()).filePath(QStringLiteral("catalogsync")));

    MessageBox::setNextAnswer(QMessageBox::No);
    // Upload Company Discounts answered No adds nothing to the started list.
    clickCell(*v, 12, 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("UpLoad Company Discounts?"));
    EXPECT_EQ(started.size(), 1);

    // A program that is not there: the error number and description, the launcher stays usable.
    programsStart = false;
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // With the hook failing, termsloader is still asked for, and the launcher shows the hook's
    // error in a critical message under its own title while it stays enabled.
    clickCell(*v, 12, 0);
    EXPECT_EQ(started.last(), QDir(dir.path()).filePath(QStringLiteral("termsloader")));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Korvo Timber Connectors Price List"));
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("53: ")));
    EXPECT_EQ(MessageBox::lastShown().icon, QMessageBox::Critical);
    EXPECT_TRUE(v->isEnabled());
}

// A start that writes nothing leaves the damage check to run beside the launcher: every entry that
// writes to the file waits for it, and a damaged file ends the program unchanged.
TEST_F(LauncherTest, ADamagedFileFoundBesideTheLauncherEndsTheProgramBeforeAnythingWritesToIt)
{
    struct Entry {
        const char *name;
        int row, column;
    };
    // The creator entry, Update Product Data and Clear are the entries that would write to the
    // file.
    const Entry entries[] = {{"Sales Order Creator", 6, 1}, {"Update Product Data", 9, 0}, {"Clear", 12, 2}};
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.name);
        // The connection is closed first so that the file can be made afresh and damaged for each
        // entry.
        sharedConnection().close();
        kortest::createDatabase(db);
        kortest::damagePageInTheMiddle(db);
        // The hash is taken before the launcher starts, so the end of the loop can check that
        // nothing was written.
        const QByteArray before = kortest::fileHash(db);
        // The verdict may arrive while the launcher is still being shown, or only when an entry
        // asks for it: either way it is told once.
        MessageBox::clearShown();
        auto v = start();
        ASSERT_TRUE(v);
        int made = 0;
        // The factory counts its calls, and none may happen while the file is damaged.
        v->setCreatorFactory([&](bool) -> QWidget * {
            ++made;
            return nullptr;
        });
        // Yes is queued so that an entry which asks first would go ahead; only the damage check
        // may stop it.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        clickCell(*v, e.row, e.column);
        EXPECT_EQ(made, 0);
        EXPECT_TRUE(started.isEmpty());
        QStringList damaged;
        // Only messages under the open-error caption are counted, and exactly one must say the
        // file is damaged, whether it came during the start or on the click.
        for (const ShownMessage &m : MessageBox::shown())
            if (m.caption == QString::fromLatin1(kOpenErrorCaption))
                damaged << m.text;
        ASSERT_EQ(damaged.size(), 1);
        EXPECT_TRUE(damaged[0].contains(QStringLiteral("is damaged"))) << qPrintable(damaged[0]);
        // After the verdict the connection is closed, and the file's hash equals the one taken
        // before.
        EXPECT_FALSE(sharedConnection().isOpen());
        EXPECT_EQ(kortest::fileHash(db), before);
        // Once said, the entries stay shut.
        clickCell(*v, 6, 1);
        EXPECT_EQ(made, 0);
    }
}

TEST_F(LauncherTest, TheRealProgramStartReportsAMissingProgram)
{
    // Without the hook the launcher starts programs itself; catalogsync is not in the temporary
    // folder, so the message begins with the same "53: File not found: " text as the recording
    // hook's error.
    Vizo::setStartProgramHook(nullptr);
    auto v = start();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    clickCell(*v, 9, 0);
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("53: File not found: ")));
}

TEST_F(LauncherTest, ClearAsksAndThenClearsEveryDiscountButNothingElse)
{
    auto v = start();
    db::Connection c;
    kortest::openDatabase(c, db);
    // Item 2 gets its own prices and is marked user-defined; the clear must undo its discount
    // fields without touching its price or pack.
    c.exec(QStringLiteral("UPDATE Item SET Retail3Price = 4, Retail3Percent = 10, UserDefined = 1 WHERE ItemID = 2"));
    MessageBox::setNextAnswer(QMessageBox::No);
    clickCell(*v, 12, 2);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Clear Company Discounts?"));
    // No leaves the five items with a nonzero cost percent as they were.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Item WHERE CostPercent <> 0")).toInt(), 5);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    clickCell(*v, 12, 2);
    // After Yes, six items have every price equal to Price and both percents at zero, item 2 among
    // them.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Item WHERE CostPrice = Price AND Retail1Price = Price "
                                      "AND Retail3Price = Price AND Retail5Price = Price AND CostPercent = 0 "
                                      "AND Retail3Percent = 0"))
                  .toInt(),
              6);
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT Price FROM Item WHERE ItemID = 2")).toDouble(), 1.0);
    // Price and PackedNumber of item 2 keep their values, so only discount fields are cleared.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PackedNumber FROM Item WHERE ItemID = 2")).toInt(), 100);
}

TEST_F(LauncherTest, AClearThatCannotBeWrittenIsToldAndChangesNothing)
{
    auto v = start();
    db::Connection c;
    kortest::openDatabase(c, db);
    // The trigger makes the update of item 4 fail with "disk full" partway through the clear.
    c.exec(QStringLiteral("CREATE TRIGGER FailWrite BEFORE UPDATE ON Item WHEN NEW.ItemID = 4 "
                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    clickCell(*v, 12, 2);
    EXPECT_EQ(MessageBox::lastShown().icon, QMessageBox::Critical);
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("disk full")));
    // Five items still have a nonzero cost percent, so updates made before item 4 failed were
    // undone as well and the clear is all or nothing.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Item WHERE CostPercent <> 0")).toInt(), 5)
        << "part of the clear reached the file";
}

TEST_F(LauncherTest, DocumentsOpenFromTheProgramsFolderOrSayWhyNot)
{
    auto v = start();
    // Rows 0, 3 and 15 in the first column open three documents, each looked up in the program
    // folder, in the order clicked.
    clickCell(*v, 0, 0);
    clickCell(*v, 3, 0);
    clickCell(*v, 15, 0);
    const QDir folder(dir.path());
    EXPECT_EQ(opened, (QStringList{folder.filePath(QStringLiteral("ProductGuide.pdf")),
                                   folder.filePath(QStringLiteral("TradePriceList.pdf")),
                                   folder.filePath(QStringLiteral("OfficeContacts.pdf"))}));
    EXPECT_TRUE(MessageBox::shown().isEmpty());

    documentsOpen = false;
    // With the hook refusing, the message names the file and the folder it was looked for in.
    clickCell(*v, 3, 0);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Unable to open file"));
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Cannot open the file [TradePriceList.pdf] at [%1].").arg(dir.path()));
    // Called with parameters, OpenFile answers false, and its message adds those parameters.
    EXPECT_FALSE(kor::OpenFile(nullptr, QStringLiteral("a.pdf"), QStringLiteral("/x"), QStringLiteral("-p")));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Cannot open the file [a.pdf] at [/x] with the parameters [-p]."));
}

// Without a program for PDF files the desktop's opener starts and then says no (xdg-open ends with
// 3): the user is told so when it has ended, not left waiting for a window that never comes.
TEST_F(LauncherTest, ADocumentTheDesktopCannotOpenIsSaid)
{
    // The real opener is used here, run as a separate program chosen by setDocumentOpenerProgram.
    Vizo::setOpenDocumentHook(nullptr);
    const QString document = dir.file(QStringLiteral("ProductGuide.pdf"));
    {
        QFile pdf(document);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        // The document only needs to exist, and these bytes begin a PDF file.
        pdf.write("%PDF-1.4\n");
    }
    const QString record = dir.file(QStringLiteral("opened.txt"));
    // Each opener is a shell script that writes its first argument to the record file and ends
    // with the given exit code, so each case can choose how the opener ends.
    const auto opener = [&](const char *name, int exitCode) {
        const QString path = dir.file(QString::fromLatin1(name));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(record).arg(exitCode).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    struct Case {
        const char *name;
        QString program;
        QString file;
        bool started;      // OpenFile's answer
        bool opened;       // the opener was given the document
        QString addition;  // what the message adds to "Cannot open the file [...] at [...]."; null: no message
    };
    const QString noViewer = QStringLiteral("\n\nThe desktop has no program to open this kind of file. Install "
                                            "one (for a PDF file, a PDF viewer), then try again.");
    // The cases are openers ending with 0, 3 and 4, an opener that cannot start, and a document
    // that does not exist.
    const Case cases[] = {
        {"a viewer opens it", opener("opener-viewer", 0), QStringLiteral("ProductGuide.pdf"), true, true, QString()},
        {"no viewer (xdg-open's 3)", opener("opener-none", 3), QStringLiteral("ProductGuide.pdf"), true, true,
         noViewer},
        {"the viewer failed (xdg-open's 4)", opener("opener-failed", 4), QStringLiteral("ProductGuide.pdf"), true,
         true, noViewer},
        {"no opener at all", dir.file(QStringLiteral("no-such-opener")), QStringLiteral("ProductGuide.pdf"), false,
         false, QStringLiteral("\n\nThe desktop's opener could not be started (")},
        {"no such document", opener("opener-unused", 0), QStringLiteral("Missing.pdf"), false, false,
         QStringLiteral("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBox::clearShown();
        QFile::remove(record);
        setDocumentOpenerProgram(c.program);
        // OpenFile answers whether the opener was started, not whether the document opened; how
        // the opener ended is only seen later.
        EXPECT_EQ(kor::OpenFile(nullptr, c.file, dir.path(), QString()), c.started);
        // The wait lets every opener finish; the pending events are then handled so that a message
        // raised by its ending is recorded.
        EXPECT_TRUE(QTest::qWaitFor([] { return documentOpenersRunning() == 0; }, 60000));
        kortest::pumpEvents();
        // The record holds the document path only when the opener ran with it; otherwise the
        // removed file stays absent and reads back empty.
        EXPECT_EQ(kortest::readTextFile(record), c.opened ? document : QString());
        // isNull separates "no message" from the empty addition of the missing-document case,
        // which expects a message with nothing after the first sentence.
        if (c.addition.isNull()) {
            EXPECT_TRUE(MessageBox::shown().isEmpty());
            continue;
        }
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Unable to open file"));
        EXPECT_EQ(MessageBox::lastShown().icon, QMessageBox::Critical);
        const QString start = QStringLiteral("Cannot open the file [%1] at [%2].").arg(c.file, dir.path());
        EXPECT_TRUE(MessageBox::lastShown().text.startsWith(start + c.addition))
            << qPrintable(MessageBox::lastShown().text);
    }
    // The empty program name puts the default opener back.
    setDocumentOpenerProgram(QString());
}

TEST_F(LauncherTest, WhatsNewAndTheKeyboardWork)
{
    auto v = start();
    QTableWidget *t = v->entryTable();
    t->setFocus();
    t->setCurrentCell(15, 1);
    // Return on the What's New cell opens its information message.
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("What's New? Information"));
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("2. Click What's New? button.")));
    t->setCurrentCell(0, 0);
    // Space on the first entry opens its document, as a click does.
    QTest::keyClick(t, Qt::Key_Space);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(LauncherTest, TheSlideshowRunsOnlyWhileTheLauncherIsActiveAndCyclesSevenPictures)
{
    auto v = start();
    // Both calls make the launcher active so that the slideshow starts; activating another window
    // below stops it.
    v->activateWindow();
    QApplication::setActiveWindow(v.get());
    kortest::pumpEvents();
    EXPECT_TRUE(v->slideshowRunning());
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    kortest::pumpEvents();
    EXPECT_FALSE(v->slideshowRunning());
    // Six steps take the counter from 0 to 6, and the seventh wraps it to 0, so seven pictures
    // cycle.
    for (int i = 0; i < 6; ++i)
        v->showNextPicture();
    EXPECT_EQ(v->pictureCounter(), 6);
    v->showNextPicture();
    EXPECT_EQ(v->pictureCounter(), 0);
}

TEST_F(LauncherTest, ExitAndTheCloseBoxEndTheProgram)
{
    auto v = start();
    // Each ends the running event loop; a second window left open does not keep it going.
    QWidget other;
    other.show();
    QTimer guard;  // ends the loop with another code only if the launcher did not
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });

    // The click is queued so that it runs once exec has started the loop, and the Exit cell must
    // end that loop with 0.
    QTimer::singleShot(0, v.get(), [&] { clickCell(*v, 15, 2); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);

    // The close box, through close(), must end the loop the same way; the guard is restarted for
    // this second run.
    QTimer::singleShot(0, v.get(), [&] { v->close(); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}
