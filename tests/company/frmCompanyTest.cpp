// The company details window driven with keys and the mouse: every value stored the moment its
// edit ends (and still there after the window closed), the address of several lines, values with
// apostrophes, the warehouse pick list, the logo through the file dialog, and a refused write.
#include "AccessibilityWalk.h"
#include "company/Company.h"
#include "company/ui/frmCompany.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "table/ui/KorTableView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// Each test runs against a fresh shared database in its own temporary folder, with message boxes
// in test mode so they are recorded in MessageBox::shown() for the checks.
class CompanyWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramFolder(dir.path());
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        kortest::useNewSharedDatabase(dir.path());
    }
    void TearDown() override
    {
        // The window is reset before the database closes; the program folder is then cleared and
        // the recorded boxes dropped, so the next test starts with none of this test's state.
        window.reset();
        CloseDatabase();
        setProgramFolder(QString());
        MessageBox::clearShown();
    }

    // Each call builds a new window, destroying any earlier one through the unique_ptr, and shows
    // it active so key clicks reach it.
    frmCompany &open()
    {
        window = std::make_unique<frmCompany>();
        kortest::showActive(window.get());
        return *window;
    }

    KorTableView *table() const { return window->detailsTable(); }
    QString cell(const char *column) const
    {
        // Reads what the model shows in the value column of the row for that field, which can
        // differ from the stored value: a warehouse code is shown as its state.
        return window->detailsModel()->cellText(frmCompany::rowOf(QString::fromLatin1(column)), frmCompany::ValueColumn);
    }
    // Reads the record back from the database, so it shows what was written, not what the window
    // displays.
    QString stored(const char *column) { return readCompany().value(QString::fromLatin1(column)); }

    // Makes the value cell of `column` current and types `text` into it: the first key starts the
    // edit as a user's first key does, the rest goes to the editor, then `finish`.
    void typeInto(const char *column, const QString &text, Qt::Key finish = Qt::Key_Return)
    {
        ASSERT_TRUE(table()->setCurrentCell(frmCompany::rowOf(QString::fromLatin1(column)), frmCompany::ValueColumn));
        // Only the first character is sent to the table; it both opens the editor and becomes its
        // first character.
        QTest::keyClick(table(), text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(table()->isEditing());
        ASSERT_NE(editor, table());
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, finish);
        // Deferred deletes are flushed so the closed editor is really gone, then events are pumped
        // so work queued by the end of the edit has run before the caller checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kortest::pumpEvents(1);
    }

    kortest::TempFolder dir;
    std::unique_ptr<frmCompany> window;
};

TEST_F(CompanyWindow, ShowsTheRecordAsAFormOfNineRows)
{
    // Known values are stored first so the shown cells can be compared; the empty email is
    // allowed, since email is not required.
    sharedConnection().exec("UPDATE Company SET Code = 'XY12345', WarehouseCode = '03', Email = ''");
    frmCompany &w = open();
    EXPECT_EQ(w.windowTitle(), "Company Details");
    EXPECT_TRUE(w.isModal());
    KorTableModel *m = w.detailsModel();
    ASSERT_EQ(m->count(), 9);
    const QStringList labels{"Company name",  "Company code",  "Warehouse code", "Address",    "Telephone no.",
                             "Fax no.",       "Email address", "Company logo",   "Company ABN"};
    const QStringList reqd{"Yes", "Yes", "Yes", "Yes", "Yes", "Yes", "No", "No", "Yes"};
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(m->cellText(r, frmCompany::LabelColumn), labels[r]);
        EXPECT_EQ(m->cellText(r, frmCompany::RequiredColumn), reqd[r]);
    }
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "COMPANY DETAILS");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "COMPANY DETAILS");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Reqd.");
    // The name was never changed here, so the cell shows the name the new database starts with.
    EXPECT_EQ(cell("Name"), "Korvo Customer");
    EXPECT_EQ(cell("Code"), "XY12345");
    EXPECT_EQ(cell("WarehouseCode"), "VIC");  // the state the stored 03 stands for

    // Labels and "Reqd." have the button face; the value column is the current one and the only
    // one that can be edited.
    const QColor face = w.palette().color(QPalette::Button);
    EXPECT_EQ(m->cellBackground(0, 0, frmCompany::LabelColumn), face);
    EXPECT_EQ(m->cellBackground(0, 0, frmCompany::RequiredColumn), face);
    EXPECT_NE(m->cellBackground(0, 0, frmCompany::ValueColumn), face);
    EXPECT_EQ(table()->currentSourceColumn(), frmCompany::ValueColumn);
    ASSERT_NE(m->editStore(), nullptr);
    EXPECT_FALSE(m->cellEditable(0, frmCompany::LabelColumn));
    EXPECT_FALSE(m->cellEditable(0, frmCompany::RequiredColumn));
    EXPECT_TRUE(m->cellEditable(0, frmCompany::ValueColumn));

    // The table is exactly as high as its rows; the address row is the tallest.
    const int addressRow = frmCompany::rowOf("Address");
    EXPECT_GT(table()->rowHeight(addressRow), table()->rowHeight(0));
    int rows = table()->horizontalHeader()->height();
    for (int r = 0; r < 9; ++r)
        rows += table()->rowHeight(r);
    // The height must equal the header plus every row plus a frame on each side, so the table
    // needs no scroll bar and leaves no gap: a 20 header, 9 rows of 22 and a frame of 1 give 20 +
    // 198 + 2 = 220.
    EXPECT_EQ(table()->height(), rows + 2 * table()->frameWidth());

    // Accessibility and keyboard problems go into one list, so a failure prints all of them at
    // once.
    QStringList problems = kortest::accessibilityProblems(&w);

    problems << kortest::keyboardProblems(&w);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
    kortest::saveScreenshot(&w, "frmCompany");
}

TEST_F(CompanyWindow, ATypedValueIsStoredAtOnceAndKeptAfterTheWindowCloses)
{
    open();
    typeInto("Name", "Acme Trusses");
    EXPECT_EQ(stored("Name"), "Acme Trusses");
    EXPECT_EQ(cell("Name"), "Acme Trusses");
    // Tab ends an edit too, and an apostrophe is stored as typed.
    typeInto("Fax", "O'Brien's fax", Qt::Key_Tab);
    EXPECT_EQ(stored("Fax"), "O'Brien's fax");
    typeInto("ABN", "12 345 678 901");
    // Closing through the close box loses nothing, because each value was written the moment its
    // edit ended.
    window->close();  // the close box
    EXPECT_EQ(stored("Name"), "Acme Trusses");
    EXPECT_EQ(stored("ABN"), "12 345 678 901");

    // Opened again, it shows what was stored.
    open();
    EXPECT_EQ(cell("Name"), "Acme Trusses");
    EXPECT_EQ(cell("Fax"), "O'Brien's fax");
    // No box was shown: every write succeeded.
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(CompanyWindow, AnEditStillOpenIsStoredByOk)
{
    open();
    ASSERT_TRUE(table()->setCurrentCell(frmCompany::rowOf("Code"), frmCompany::ValueColumn));
    // 'Z' starts the edit and is kept as the first character, so the expected value is "ZY99".
    QTest::keyClick(table(), 'Z');
    QTest::keyClicks(QApplication::focusWidget(), "Y99");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    // Alt+O must store the edit still open before the window closes; qWaitFor allows up to 2 s for
    // the close to pass through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
    EXPECT_EQ(stored("Code"), "ZY99");
}

TEST_F(CompanyWindow, EscCancelsAnEditAndNothingIsStored)
{
    open();
    ASSERT_TRUE(table()->setCurrentCell(frmCompany::rowOf("Name"), frmCompany::ValueColumn));
    QTest::keyClick(table(), 'X');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    kortest::pumpEvents(1);
    // Esc ends only the edit: the window stays open and the old name is still stored and shown.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stored("Name"), "Korvo Customer");
    EXPECT_EQ(cell("Name"), "Korvo Customer");
}

TEST_F(CompanyWindow, ShiftEnterStartsANewAddressLine)
{
    open();
    ASSERT_TRUE(table()->setCurrentCell(frmCompany::rowOf("Address"), frmCompany::ValueColumn));
    QTest::keyClick(table(), '1');
    // The address row edits in a QPlainTextEdit, where Shift+Return adds a line and plain Return
    // ends the edit.
    auto *editor = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->accessibleName(), "Address");
    QTest::keyClicks(editor, " Mill Road");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, "Townsville QLD");
    EXPECT_TRUE(table()->isEditing());
    QTest::keyClick(editor, Qt::Key_Return);
    kortest::pumpEvents(1);
    EXPECT_FALSE(table()->isEditing());
    // The line break typed with Shift+Return is stored as CR LF.
    EXPECT_EQ(stored("Address"), "1 Mill Road\r\nTownsville QLD");
}

TEST_F(CompanyWindow, PickingQldStoresItsWarehouseCode)
{
    open();
    ASSERT_TRUE(table()->setCurrentCell(frmCompany::rowOf("WarehouseCode"), frmCompany::ValueColumn));
    QTest::keyClick(table(), Qt::Key_F2);
    // F2 opens the warehouse cell as a combo box with the four states in this order.
    auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    EXPECT_EQ(entries, (QStringList{"NSW", "VIC", "QLD", "WA"}));
    // Down from NSW to VIC to QLD, then Enter.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), "QLD");
    QTest::keyClick(list, Qt::Key_Return);
    kortest::pumpEvents(1);
    EXPECT_FALSE(table()->isEditing());
    // The code "04" is stored, while the cell shows the state's name.
    EXPECT_EQ(stored("WarehouseCode"), "04");
    EXPECT_EQ(cell("WarehouseCode"), "QLD");

    // A typed letter picks the state it starts: W for WA.
    QTest::keyClick(table(), 'W');
    list = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Return);
    kortest::pumpEvents(1);
    EXPECT_EQ(stored("WarehouseCode"), "06");

    // A click in the open list ends the edit at once.
    QTest::keyClick(table(), Qt::Key_F2);
    list = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    list->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }, 2000));
    QAbstractItemView *popup = list->view();
    // Row 1 of the list is VIC, so the click stores "03" without any key.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(1, 0)).center());
    kortest::pumpEvents(1);
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(stored("WarehouseCode"), "03");
}

TEST_F(CompanyWindow, TheLogoIsChosenInTheFileDialog)
{
    open();
    const QString picture = dir.file("logo.jpg");
    // Dialogs in test mode are counted and return the name given to setNextFileName, so each
    // request can be counted and answered.
    const int dialogsBefore = FileDialog::shownCount();
    // A click on the logo row asks for the picture.
    FileDialog::setNextFileName(picture);
    const int logoRow = frmCompany::rowOf("Logo");
    // The click lands in the label column, so any cell of the logo row opens the dialog.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                      table()->cellRect(logoRow, frmCompany::LabelColumn).center());
    EXPECT_EQ(FileDialog::shownCount(), dialogsBefore + 1);
    EXPECT_EQ(stored("Logo"), picture);
    EXPECT_EQ(cell("Logo"), picture);

    // Cancelled, nothing changes; the Browse picture and F4 ask as well.
    FileDialog::setNextFileName(QString());
    QTest::mouseClick(window->browseButton(), Qt::LeftButton);
    EXPECT_EQ(FileDialog::shownCount(), dialogsBefore + 2);
    EXPECT_EQ(stored("Logo"), picture);
    EXPECT_TRUE(window->browseButton()->isVisible());
    // The Browse button sits inside the value cell of the logo row.
    EXPECT_TRUE(table()->cellRect(logoRow, frmCompany::ValueColumn).contains(window->browseButton()->geometry().center()));

    const QString other = dir.file("other logo.bmp");
    FileDialog::setNextFileName(other);
    ASSERT_TRUE(table()->setCurrentCell(logoRow, frmCompany::ValueColumn));
    // F4 on the logo value cell is the keyboard way to the same dialog.
    QTest::keyClick(table(), Qt::Key_F4);
    EXPECT_EQ(stored("Logo"), other);
}

TEST_F(CompanyWindow, ARefusedWriteIsReportedAndTheCellShowsWhatIsStored)
{
    open();
    // The temporary trigger makes every UPDATE of Company abort, so the write fails inside the
    // database itself.
    sharedConnection().exec(
        "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Company BEGIN SELECT RAISE(ABORT, 'refused'); END");
    typeInto("Name", "Acme");
    // The trigger is dropped before the checks, so stored() and later tests can write freely
    // again.
    sharedConnection().exec("DROP TRIGGER refuse");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, "Company Details");
    EXPECT_TRUE(MessageBox::lastShown().text.contains("Your change was not saved")) << qPrintable(MessageBox::lastShown().text);
    EXPECT_EQ(stored("Name"), "Korvo Customer");
    // After the refusal the cell goes back to the stored name instead of keeping the typed one.
    EXPECT_EQ(cell("Name"), "Korvo Customer");
}

}  // namespace
