// Writes that fail, from every window that writes: the settings windows and the favourites
// commands with the database refusing the change (a trigger stands for a full disk or an I/O
// error), and every file the program writes with a file-size limit in force. The user is told
// where they acted, nothing claims success, memory holds what the file holds, and a file is
// whole or absent.
#include "appearance/ui/frmOrderPrefs.h"
#include "autoorder/AutoOrder.h"
#include "autoorder/ui/frmAutoOrder.h"
#include "creator/ui/frmPricesUpdate.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/Scramble.h"
#include "data/Settings.h"
#include "EditingFixture.h"
#include "email/ui/frmSetupEmail.h"
#include "gui/Dialogs.h"
#include "history/ui/frmHistory.h"
#include "orderoutput/OrderFiles.h"
#include "orders/ui/frmOrder.h"
#include "pricelist/PriceList.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmChangePwd.h"
#include "pricing/ui/frmNewPassword.h"
#include "pricing/ui/frmPricesDisplayOptions.h"
#include "report/ReportPage.h"
#include "savedorders/SavedOrders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace kor;
using namespace kortest;

namespace {

// ---- What the settings are, in memory and in the file ---------------------------------------------

// Every field but the two passwords, which are compared apart so that they never reach the output.
QStringList settingsFields(const SettingsRecord &r)
{
    // The fields go out in a fixed order, so a record read from memory and one read from the file
    // line up position by position. QStringList equality then compares them, and gtest prints the
    // differing texts when they do not match.
    QStringList f{QString::number(r.IDVisible), QString::number(r.ListBoxVisible), QString::number(r.PricesBasis),
                  QString::number(r.TradePrices), QString::number(r.RetailPrices), r.PricesUpdatedOn,
                  QString::number(r.RowHeightSmall), r.SMTPServer, r.sSMTPUser, QString::number(r.bESMTPType),
                  r.Sender, r.SenderName, QString::number(r.SortBy),
                  QString::number(r.ShowStartupPrices), QString::number(r.ShowStockOnHand),
                  QString::number(r.ShowMinStock), QString::number(r.ShowStockDiff),
                  QString::number(r.ShowStockWarnings), QString::number(r.ShowProductCategory),
                  QString::number(r.ShowProductName), QString::number(r.ShowProductArticleAndSize),
                  QString::number(r.ShowProductCode), QString::number(r.ShowProductPackedNumber),
                  QString::number(r.ShowProductPackedForm), r.TableFont, r.HeaderFont};
    // Headings and grid colours are added one element each, so a change to any single heading or
    // colour, or a different count of them, makes the lists differ.
    for (const QString &h : r.Heading)
        f << h;
    for (quint32 c : r.GridColor)
        f << QString::number(c);
    return f;
}

// Starts from the defaults and lets LoadSettings overwrite them through the shared connection. The
// result is what the database file holds now, not a copy of the in-memory settings().
SettingsRecord storedSettings()
{
    SettingsRecord stored = defaultSettings();
    LoadSettings(sharedConnection(), stored, settings().workArea, settings().workArea);
    return stored;
}

// Used on both sides of the comparisons, so the file is read again at each check rather than
// remembered.
QStringList storedSettingsFields() { return settingsFields(storedSettings()); }

// The passwords as they read (a scrambled text differs each time it is made).
bool samePasswords(const SettingsRecord &a, const SettingsRecord &b)
{
    // Two scrambled texts of one password differ, so each side is descrambled before comparing.
    // Equal plain texts count as the same password.
    return DescrambleText(a.Password) == DescrambleText(b.Password) &&
           DescrambleText(a.sSMTPPassword) == DescrambleText(b.sSMTPPassword);
}

// Looks through every message MessageBox recorded since the last clearShown and stops at the first
// match. With no messages recorded it returns false.
bool anyShown(const std::function<bool(const ShownMessage &)> &test)
{
    for (const ShownMessage &m : MessageBox::shown())
        if (test(m))
            return true;
    return false;
}

// Asks for a critical message whose text carries "disk full", the text the trigger raises. This
// shows that the database's own error reached the user, rather than any critical message.
bool toldOfTheFailure()
{
    return anyShown([](const ShownMessage &m) {
        return m.icon == QMessageBox::Critical && m.text.contains(QStringLiteral("disk full"));
    });
}

// The cases of each table get the fixture by reference, so the table helpers are made public here
// for the lambdas to reach.
class WriteFailures : public EditingFixture {
public:
    // The cases of a table act on the creator through these.
    using CreatorTestBase::col;
    using CreatorTestBase::rowOfItem;
    using CreatorTestBase::table;

protected:
    // The trigger is always named FailWrite, so only one can exist per database copy. nextCase
    // starts each case on a fresh copy, so every case creates its own. `what` gives the event, the
    // table and an optional WHEN clause, for example "BEFORE INSERT ON Favourites WHEN NEW.ItemID
    // = 3".
    void failEvery(const char *what)
    {
        sql(QStringLiteral("CREATE TRIGGER FailWrite %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                .arg(QLatin1String(what)));
    }
    // Events are pumped after show and activation so the window is on screen and focused before a
    // case types into it or clicks it.
    static void showUp(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        pumpEvents();
    }
    // Each case of a table starts on a fresh copy of the database, as a test of its own would.
    void nextCase(bool first)
    {
        // The first case runs on the database gtest's SetUp already made. Each later case tears
        // that down and sets it up again, so no trigger or change of an earlier case carries over.
        if (first)
            return;
        TearDown();
        SetUp();
    }
    template <class T>
    static T *child(QWidget *w, const char *name)
    {
        // A missing child is reported as a non-fatal failure that names the object, and nullptr is
        // returned to the caller.
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

// ---- Settings ---------------------------------------------------------------------------------------

struct SettingsCase {
    // Shown through SCOPED_TRACE, so a failure says which window it came from.
    const char *window;
    // Opens the window, changes something in it and presses the button that saves. Returns the
    // window when it is one that stays open after a failed save (nullptr otherwise).
    std::function<std::unique_ptr<QWidget>(WriteFailures &, frmOrderCreator &)> act;
};

// For each window that saves settings, every update of the Settings table is aborted. The test
// then checks five things: a critical message names the failure, no message is captioned
// "Success!!!", the in-memory settings equal what the file holds, the file is unchanged, and a
// window that stays open after a failed save is still visible.
TEST_F(WriteFailures, AFailedSettingsWriteIsToldInItsWindowAndMemoryKeepsWhatTheFileHolds)
{
    const SettingsCase cases[] = {
        {"Change Password",
         [](WriteFailures &, frmOrderCreator &) -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<frmChangePwd>();
             showUp(w.get());
             w->newBox()->setText(QStringLiteral("New1"));
             w->confirmBox()->setText(QStringLiteral("New1"));
             w->okButton()->click();
             return w;
         }},
        {"Change the Prices Update Password",
         [](WriteFailures &, frmOrderCreator &) -> std::unique_ptr<QWidget> {
             // The clock is fixed before the code below is issued for an earlier day, so the
             // window judges that code against the same "now" on every run.
             Clock::setNow(QDateTime(QDate(2025, 3, 15), QTime(10, 30)));
             auto w = std::make_unique<frmNewPassword>();
             showUp(w.get());
             w->passwordBox()->setText(QStringLiteral("Temp42"));
             w->codeBox()->setText(
                 groupedPasswordCode(issuePasswordCode(QStringLiteral("Temp42"), QDate(2025, 3, 2))));
             // The OK button is found by its object name, because this window offers no accessor
             // for it.
             child<QPushButton>(w.get(), "cmdOK")->click();
             return w;
         }},
        {"Prices Display Options",
         [](WriteFailures &, frmOrderCreator &) -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<frmPricesDisplayOptions>();
             showUp(w.get());
             // Several fields change together so the save has something to write. The start-up box
             // is flipped from whatever it shows, so it differs from the stored value either way.
             w->nettOption(0)->setChecked(true);
             w->retailOption(1)->setChecked(true);
             w->startupPricesBox()->setChecked(!w->startupPricesBox()->isChecked());
             child<QPushButton>(w.get(), "cmdClose")->click();
             return w;
         }},
        {"Start-up Preferences",
         [](WriteFailures &, frmOrderCreator &c) -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<frmOrderPrefs>(c.productTable(), c.orderWindow()->lineTable());
             showUp(w.get());
             QCheckBox *category = child<QCheckBox>(w.get(), "chkProduct0");
             // The category box is flipped from its current state, and another sort order is
             // chosen, so the settings to be written differ from the stored ones.
             category->setChecked(!category->isChecked());
             child<QRadioButton>(w.get(), "optSortBy2")->setChecked(true);
             child<QPushButton>(w.get(), "cmdClose")->click();
             return w;
         }},
        {"Setup E-mail Service",
         [](WriteFailures &, frmOrderCreator &) -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<frmSetupEmail>();
             showUp(w.get());
             w->serverBox()->setText(QStringLiteral("mail.example.com"));
             w->senderNameBox()->setText(QStringLiteral("Timber Frames"));
             w->senderAddressBox()->setText(QStringLiteral("orders@timberframes.example"));
             w->okButton()->click();
             return w;
         }},
        {"Prices Update (a price basis renamed)",
         [](WriteFailures &t, frmOrderCreator &c) -> std::unique_ptr<QWidget> {
             // The handler is registered before the action is triggered, because the dialog is
             // driven from inside that handler. `ran` shows afterwards whether the dialog appeared
             // at all.
             t.table->setCurrentCell(t.rowOfItem(4), t.col("NoReqd"));
             bool ran = false;
             CreatorTestBase::whenShown<frmPricesUpdate>([&ran](frmPricesUpdate *d) {
                 ran = true;
                 KorTableView *grid = d->table();
                 // Row 2's name is edited. The T key opens the editor, and the remaining keys and
                 // Return complete and commit the new name, which namesChanged must then report.
                 EXPECT_TRUE(grid->setCurrentCell(2, frmPricesUpdate::ColName));
                 QTest::keyClick(grid, Qt::Key_T);
                 if (QLineEdit *e = grid->editor()) {
                     QTest::keyClicks(e, QStringLiteral("rade"));
                     QTest::keyClick(e, Qt::Key_Return);
                 }
                 // One more event pass lets the committed edit reach the dialog before
                 // namesChanged is read.
                 pumpEvents(1);
                 EXPECT_TRUE(d->namesChanged());
                 d->closeButton()->click();
             });
             triggerAction(&c, "actionPricesUpdate");
             EXPECT_TRUE(ran) << "the prices update dialog did not open";
             // Not returned for a visibility check, unlike the windows above.
             return nullptr;
         }},
    };
    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(c.window);
        // Only the first element's address equals &cases[0], so only that case keeps the database
        // from SetUp.
        nextCase(&c == &cases[0]);
        open();
        // The trigger is installed after open() so that opening, which may read or write settings,
        // is not affected.
        failEvery("BEFORE UPDATE ON Settings");
        // Memory and file are checked to agree before the action. A mismatch afterwards can then
        // only come from the action.
        const QStringList before = settingsFields(settings());
        ASSERT_EQ(before, storedSettingsFields()) << "memory and file differ before the change";
        ASSERT_TRUE(samePasswords(settings(), storedSettings())) << "memory and file differ before the change";
        // Old messages are dropped, so only what this action shows is searched.
        MessageBox::clearShown();

        std::unique_ptr<QWidget> window = c.act(*this, *creator);

        EXPECT_TRUE(toldOfTheFailure()) << "no message names the failure";
        EXPECT_FALSE(anyShown([](const ShownMessage &m) { return m.caption == QStringLiteral("Success!!!"); }))
            << "success was claimed";
        // After the failed save, memory must hold the file's values and not the values the user
        // typed.
        EXPECT_EQ(settingsFields(settings()), storedSettingsFields()) << "memory does not hold what the file holds";
        EXPECT_TRUE(samePasswords(settings(), storedSettings())) << "a password in memory is not the file's";
        // The trigger aborted every update, so the file must read exactly as it did before the
        // case.
        EXPECT_EQ(storedSettingsFields(), before);
        // A null window means the case's window is not checked for staying open.
        if (window) {
            EXPECT_TRUE(window->isVisible()) << "the window closed as if the change were saved";
        }
    }
}

// ---- Favourites ---------------------------------------------------------------------------------------

QStringList storedFavourites()
{
    // Each favourites row becomes "ProductID/ItemID" in ItemID order. The seeded row with
    // ProductID 3 and ItemID 4, for example, reads "3/4".
    QStringList out;
    const db::ResultSet rs =
        sharedConnection().query(QStringLiteral("SELECT ProductID, ItemID FROM Favourites ORDER BY ItemID"));
    for (int r = 0; r < rs.rowCount(); ++r)
        out << QStringLiteral("%1/%2").arg(rs.at(r, 0).toLongLong()).arg(rs.at(r, 1).toLongLong());
    return out;
}

// Only ItemIDs, in ascending order, so they can be compared with the creator's list once that is
// sorted.
QVector<qint64> storedFavouriteItems()
{
    QVector<qint64> out;
    const db::ResultSet rs = sharedConnection().query(QStringLiteral("SELECT ItemID FROM Favourites ORDER BY ItemID"));
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.at(r, 0).toLongLong();
    return out;
}

// `trigger` is the text passed to failEvery. Its WHEN clause picks the one row whose write is
// refused.
struct FavouritesCase {
    const char *command;
    const char *trigger;  // the write that fails
    std::function<void(WriteFailures &, frmOrderCreator &)> act;
};

// ASSERT_EQ in a helper returning void leaves only pick, not the test. The call that follows still
// runs, and a missing or doubled name has already been reported as a failure.
void pick(QListWidget *list, const QString &name)
{
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->setCurrentItem(found.first());
}

// For each favourites command, the write of one chosen row is aborted. The file must still hold
// exactly the three seeded rows, and the creator's item list and product-name list must match the
// file.
TEST_F(WriteFailures, AFailedFavouritesWriteIsToldAndChangesNothing)
{
    const FavouritesCase cases[] = {
        {"add a product by name", "BEFORE INSERT ON Favourites WHEN NEW.ItemID = 3",
         [](WriteFailures &, frmOrderCreator &c) {
             triggerAction(&c, "actionProductNamesList");
             pick(c.productNamesList(), QStringLiteral("Stainless Nail Plate"));
             // Yes is queued for the next message box, so a confirmation question does not stop
             // the command before it writes.
             MessageBox::setNextAnswer(QMessageBox::Yes);
             triggerAction(&c, "actionAddToFavourites");
         }},
        {"add the selected rows", "BEFORE INSERT ON Favourites WHEN NEW.ItemID = 3",
         [](WriteFailures &t, frmOrderCreator &c) {
             // Item 5 is the current row, and items 3 and 4 are added to the selection. The insert
             // of item 3 is refused, so any other row the command writes must be undone with it.
             t.table->setCurrentCell(t.rowOfItem(5), t.col("NoReqd"));
             for (int item : {3, 4})
                 t.table->selectSourceRow(t.rowOfItem(item), QItemSelectionModel::Select);
             MessageBox::setNextAnswer(QMessageBox::Yes);
             triggerAction(&c, "actionAddToFavourites");
         }},
        {"delete a product by name", "BEFORE DELETE ON Favourites WHEN OLD.ItemID = 6",
         [](WriteFailures &, frmOrderCreator &c) {
             triggerAction(&c, "actionViewFavourites");
             // A delete by product name may remove more than one row. The trigger refuses item 6,
             // and the checks require that no row of the command is gone.
             pick(c.favouritesList(), QStringLiteral("Joist Hanger"));
             MessageBox::setNextAnswer(QMessageBox::Yes);
             QTest::keyClick(c.favouritesList(), Qt::Key_Delete);
         }},
        {"delete the selected rows", "BEFORE DELETE ON Favourites WHEN OLD.ItemID = 1",
         [](WriteFailures &t, frmOrderCreator &c) {
             // The favourites are shown in the creator's table first. Item 4 is the current row
             // and item 1 is added to the selection. Deleting item 1 is refused.
             triggerAction(&c, "actionShowFavourites");
             t.table->setCurrentCell(t.rowOfItem(4), t.col("NoReqd"));
             t.table->selectSourceRow(t.rowOfItem(1), QItemSelectionModel::Select);
             MessageBox::setNextAnswer(QMessageBox::Yes);
             QTest::keyClick(t.table, Qt::Key_Delete);
         }},
        {"clear", "BEFORE DELETE ON Favourites WHEN OLD.ItemID = 6",
         [](WriteFailures &, frmOrderCreator &c) {
             MessageBox::setNextAnswer(QMessageBox::Yes);
             // Clearing would delete all three rows. Deleting item 6 is refused, and rows 1/1 and
             // 3/4 must survive as well.
             triggerAction(&c, "actionClearFavourites");
         }},
    };
    for (const FavouritesCase &c : cases) {
        SCOPED_TRACE(c.command);
        nextCase(&c == &cases[0]);
        // The favourites are seeded before open(), so the creator loads them when it starts.
        sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (3, 4), (3, 6), (1, 1)"));
        open();
        // The trigger is created after open(), so only the command's own write meets it.
        failEvery(c.trigger);
        MessageBox::clearShown();

        c.act(*this, *creator);

        EXPECT_TRUE(toldOfTheFailure()) << "no message names the failure";
        // The seeded rows in ItemID order. Any missing or added row means part of the command's
        // change reached the file.
        EXPECT_EQ(storedFavourites(), (QStringList{QStringLiteral("1/1"), QStringLiteral("3/4"), QStringLiteral("3/6")}))
            << "part of the change reached the file";
        QVector<qint64> listed = creator->favouriteLists().itemIds();
        // Sorted so the comparison ignores the order the creator keeps its items in.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, storedFavouriteItems()) << "the creator's list is not what the file holds";
        QStringList names;
        for (int i = 0; i < creator->favouritesList()->count(); ++i)
            names << creator->favouritesList()->item(i)->text();
        // The seeded rows belong to two products, ProductIDs 3 and 1, so the list must show
        // exactly two names, in this order.
        EXPECT_EQ(names, (QStringList{QStringLiteral("Joist Hanger"), QStringLiteral("Korvo Nail Plate")}));
    }
}

// ---- Files --------------------------------------------------------------------------------------------

// A file-size limit for this process while it lives: a write past `bytes` fails with EFBIG (the
// signal that would end the process is ignored), as a write to a full disk fails.
class FileSizeLimit {
public:
    // The soft limit is lowered and the hard limit kept, so the destructor can raise the soft
    // limit back. SIGXFSZ, whose default action ends the process, is ignored first, so a write
    // past `bytes` fails with EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The old limit is restored before the old handler, so a write that still meets the lowered
    // limit never reaches the default SIGXFSZ action.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // Not copyable, so the old limit and handler are restored once, by the one object that saved
    // them.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    // The limits found at construction, with both the soft and hard values.
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Answers every question for a database file with the one path it was given, and drops every
// message.
class RecordingStartupUi : public StartupUi {
public:
    explicit RecordingStartupUi(QString answer) : answer_(std::move(answer)) {}
    std::optional<QString> chooseDatabaseFile(const QString &, const QString &, const QString &) override
    {
        return answer_;
    }
    void showMessage(const QString &, const QString &, bool) override {}

private:
    QString answer_;
};

// Each writer is prepared with no limit in force. Only the write that `prepare` returns runs under
// the limit.
struct FileWriterCase {
    const char *writer;
    const char *fileName;  // the file it writes in the case's folder
    // Prepares what the writer needs (with no limit in force) and returns the write into
    // `folder`, which returns false when the writer (or its window) reported the failure.
    std::function<std::function<bool()>(WriteFailures &, frmOrderCreator &, const QString &folder)> prepare;
};

// Whether a window told of a failure: a critical message came up.
bool windowToldOfAFailure() { return anyShown([](const ShownMessage &m) { return m.icon == QMessageBox::Critical; }); }

// Hidden and system entries are listed too, so a leftover temporary file is caught even when its
// name starts with a dot.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(WriteFailures, AFileThatCannotBeWrittenWholeLeavesTheEarlierFileAndNoOther)
{
    // Each line is 17 bytes, so the text is 68 bytes, far past the 8-byte limit used below.
    const QByteArray longText = QByteArray("JH4590,5,$10.00\r\n").repeated(4);
    const FileWriterCase cases[] = {
        {"the whole-file writer", "list.csv",
         [longText](WriteFailures &, frmOrderCreator &, const QString &folder) -> std::function<bool()> {
             // Returns writeWholeFile's own result: false means it reported the failure.
             return [longText, folder] { return writeWholeFile(folder + QStringLiteral("/list.csv"), longText); };
         }},
        {"the auto order export", "auto.csv",
         [](WriteFailures &, frmOrderCreator &c, const QString &folder) -> std::function<bool()> {
             // One auto-order row for item 4 is saved first, so the export has a line to write.
             AutoOrderRow row;
             row.itemId = 4;
             row.threeMonths = 30;
             saveAutoOrder(sharedConnection(), {row}, QStringLiteral("2026-02-01 08:00:00"));
             // Shared ownership lets the returned closure keep the window alive until the write
             // runs.
             auto w = std::make_shared<frmAutoOrder>(sharedConnection(), c.orderLink(), &c);
             w->show();
             return [w, folder] {
                 // The next file dialog answers with the target path. The export then writes
                 // there, and success is judged only by the absence of a critical message.
                 FileDialog::setNextFileName(folder + QStringLiteral("/auto.csv"));
                 QTest::mouseClick(w->exportButton(), Qt::LeftButton);
                 return !windowToldOfAFailure();
             };
         }},
        {"the history export", "history.csv",
         [](WriteFailures &, frmOrderCreator &c, const QString &folder) -> std::function<bool()> {
             // The clock is fixed before the saved order is written and the history window opened,
             // so both see the same "now" on every run.
             Clock::setNow(QDateTime(QDate(2026, 3, 31), QTime(12, 0)));
             SaveOrderRequest order;
             order.orderNo = QStringLiteral("H1");
             order.orderDate = QStringLiteral("2026-03-15 10:00:00");
             order.lines = {{4, 5}, {1, 10}, {3, 7}};
             writeSavedOrder(order);
             // Held by a shared pointer for the same reason as the auto-order window: the closure
             // outlives this lambda.
             auto w = std::make_shared<frmHistory>(&c);
             showActive(w.get());
             return [w, folder] {
                 FileDialog::setNextFileName(folder + QStringLiteral("/history.csv"));
                 QTest::mouseClick(w->exportButton(), Qt::LeftButton);
                 return !windowToldOfAFailure();
             };
         }},
        {"the discount/mark-up export", "discounts.txt",
         [](WriteFailures &, frmOrderCreator &, const QString &folder) -> std::function<bool()> {
             return [folder] {
                 QString error;
                 const bool written = writeExportFile(folder + QStringLiteral("/discounts.txt"),
                                                      {QStringLiteral("Product Code     Cost Percent"),
                                                       QStringLiteral("JH4590                  10.0%")},
                                                      &error);
                 // A failed write must come with an error text, so the caller has a reason to
                 // show.
                 EXPECT_TRUE(written || !error.isEmpty()) << "no reason given";
                 return written;
             };
         }},
        {"the order file", "order.csv",
         [](WriteFailures &, frmOrderCreator &, const QString &folder) -> std::function<bool()> {
             return [folder] {
                 OrderDetailsInputs inputs;
                 inputs.OrderNo = QStringLiteral("55/7");
                 inputs.DeliverTo = QStringLiteral("12 Mill Road\rTimbertown");
                 CompanyRecord company;
                 company.Code = QStringLiteral("XY12345");
                 OrderOutputLine line;
                 line.ProductCode = QStringLiteral("JH4590");
                 line.NoReqd = QStringLiteral("5");
                 QString error;
                 // CreateProntoFile reports failure by returning an empty path, with the reason in
                 // `error`.
                 const QString path =
                     CreateProntoFile(inputs, {line, line}, company, folder + QStringLiteral("/order.csv"), &error);
                 EXPECT_TRUE(!path.isEmpty() || !error.isEmpty()) << "no reason given";
                 return !path.isEmpty();
             };
         }},
        {"the PDF writer", "order.pdf",
         [](WriteFailures &, frmOrderCreator &, const QString &folder) -> std::function<bool()> {
             ReportPage page;
             page.StartDoc();
             page.paragraph(QStringLiteral("Order 55/7"));
             // The document is built before the limit comes into force, so only writing the PDF
             // runs under it.
             auto document = std::make_shared<ReportDocument>(page.EndDoc());
             return [document, folder] {
                 ReportError error;
                 const bool written = document->writePdf(folder + QStringLiteral("/order.pdf"), &error);
                 EXPECT_TRUE(written || !error.description.isEmpty()) << "no reason given";
                 return written;
             };
         }},
        {"the location file", kLocationFileName,
         [](WriteFailures &, frmOrderCreator &, const QString &folder) -> std::function<bool()> {
             return [folder] {
                 // The program folder and database path are kept, pointed at the case folder for
                 // LocateDatabase, and restored whether or not the write succeeded. That keeps the
                 // rest of the run unaffected.
                 const QString keptFolder = programFolder();
                 const QString keptPath = databasePath();
                 setProgramFolder(folder);
                 // The long folder name makes the text to be written longer than the 8-byte limit.
                 RecordingStartupUi ui(QStringLiteral("/srv/prices/a folder with a long name/KorList.db"));
                 const bool located = LocateDatabase(ui);
                 setProgramFolder(keptFolder);
                 setDatabasePath(keptPath);
                 // The database is found even though the location file could not be written, so
                 // LocateDatabase must still succeed.
                 EXPECT_TRUE(located);
                 // The location is remembered only when the file holds it.
                 const QString file = folder + QLatin1Char('/') + QLatin1String(kLocationFileName);
                 QFile f(file);
                 // The write counts as done only if the location file exists and holds the chosen
                 // path.
                 return f.open(QIODevice::ReadOnly) && f.readAll().contains("a folder with a long name");
             };
         }},
    };
    // These 9 bytes are written with no limit in force. The file already goes past 8 bytes before
    // any writer runs.
    const QByteArray earlier("earlier\r\n");
    bool first = true;
    for (const FileWriterCase &c : cases) {
        // Each writer runs twice: once over an earlier file, which must survive unchanged, and
        // once into an empty folder, which must stay empty.
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.writer) + (existing ? " over an existing file" : " as a new file"));
            nextCase(first);
            first = false;
            open();
            const QString folder = dir.file(QStringLiteral("out"));
            // The output folder is removed and made again, so each run starts with no entries but
            // the earlier file.
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + QLatin1Char('/') + QLatin1String(c.fileName);
            if (existing) {
                QFile f(target);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_EQ(f.write(earlier), earlier.size());
            }
            // Listed before `prepare`, so a file that `prepare` itself left in the folder would
            // also show as a difference.
            const QStringList entriesBefore = folderEntries(folder);
            const std::function<bool()> write = c.prepare(*this, *creator, folder);
            MessageBox::clearShown();
            bool reportedSuccess = true;
            {
                // The limit lasts only for this block. It ends before any check, so nothing else
                // the test writes is cut short.
                const FileSizeLimit limit(8);
                reportedSuccess = write();
            }
            // Every writer must report failure, because the limit leaves no room for its whole
            // text.
            EXPECT_FALSE(reportedSuccess) << "the write was reported as done";
            // The folder must list exactly what it listed before, so no temporary or partial file
            // may be left behind.
            EXPECT_EQ(folderEntries(folder), entriesBefore) << "a temporary or partial file was left behind";
            if (existing) {
                QFile f(target);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), earlier) << "the earlier file changed";
            } else {
                EXPECT_FALSE(QFile::exists(target)) << "a file appeared";
            }
        }
    }
}

}  // namespace
