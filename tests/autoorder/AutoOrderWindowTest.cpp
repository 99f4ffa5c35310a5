// The auto order window driven in the sales order creator: the stored list split into months,
// editing, periods, OK and Cancel, export and import through the window, and Create turning the
// list into the current order.
#include "AccessibilityWalk.h"
#include "autoorder/AutoOrder.h"
#include "autoorder/ui/frmAutoOrder.h"
#include "data/Database.h"
#include "FifoTrap.h"
#include "find/ui/FilterBox.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "orders/ui/frmOrder.h"
#include "OrdersFixture.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace kor;
using kortest::OrdersTest;

namespace {

// The order creator is opened for each test, and its order window is made to count the order
// details windows it asks for.
class AutoOrderWindow : public OrdersTest {
protected:
    void SetUp() override
    {
        // The base fixture must set up the database and the creator before the creator is opened
        // here.
        OrdersTest::SetUp();
        openCreator();
        // The order window counts the order details windows asked for instead of opening them.
        creator->orderWindow()->setOutputs(&counter);
    }
    // Puts the creator's own outputs back before the base fixture tears down, so the order window
    // is no longer pointing at this fixture's counter.
    void TearDown() override
    {
        // `creator` is checked because `SetUp` may have stopped before the creator was opened.
        if (creator)
            creator->orderWindow()->setOutputs(&creator->orderOutputs());
        OrdersTest::TearDown();
    }
    // Counts each order details window asked for and ignores print windows.
    struct DetailsCounter : OrderWindowOutputs {
        explicit DetailsCounter(int &count) : count_(count) {}
        void showOrderDetails(frmOrder &) override { ++count_; }
        void showPrintWindow(frmOrder &) override {}
        int &count_;
    };

    // Stores a list as OK would: (ItemID, three-month quantity) pairs.
    void storeList(const QVector<std::pair<int, int>> &items)
    {
        // Only the item and the three-month quantity are set; the code comes from the item when
        // the list is loaded.
        QVector<AutoOrderRow> rows;
        for (const auto &[item, qty] : items) {
            AutoOrderRow r;
            r.itemId = item;
            r.threeMonths = qty;
            rows.append(r);
        }
        // The fixed time keeps the stored order date the same from run to run.
        saveAutoOrder(sharedConnection(), rows, QStringLiteral("2026-02-01 08:00:00"));
    }
    // Shows the stored list as "code:three-months", with each code as its item has it.
    QStringList storedList()
    {
        QStringList out;
        for (const AutoOrderRow &r : loadAutoOrder(sharedConnection()))
            out << QStringLiteral("%1:%2").arg(r.productCode, quantityText(r.threeMonths));
        return out;
    }

    // The window's rows as "code m1/m2/m3 three-months period".
    static QStringList shownRows(const frmAutoOrder &w)
    {
        // The code column is read as typed (`rawText`) and the number columns as shown
        // (`cellText`).
        QStringList out;
        const KorTableModel &m = *w.model();
        for (int r = 0; r < m.count(); ++r)
            out << QStringLiteral("%1 %2/%3/%4 %5 %6")
                       .arg(m.rawText(r, frmAutoOrder::ColCode), m.cellText(r, frmAutoOrder::ColMonth1),
                            m.cellText(r, frmAutoOrder::ColMonth2), m.cellText(r, frmAutoOrder::ColMonth3),
                            m.cellText(r, frmAutoOrder::ColThreeMonths), m.cellText(r, frmAutoOrder::ColPeriod));
        return out;
    }
    static void typeCell(frmAutoOrder &w, int row, int col, const QString &text)
    {
        ASSERT_TRUE(w.table()->setCurrentCell(row, col));
        // The text goes through the table's cell editor, so the window's checks on typed input run
        // as they would for a user.
        kortest::typeIntoTable(w.table(), text);
    }
    static void choosePeriod(frmAutoOrder &w, const QString &name)
    {
        // The period is chosen by its shown name, as a user picks it from the list.
        w.periodList()->setCurrentIndex(w.periodList()->findText(name));
    }

    // The counter is declared after this count because it takes a reference to it, and members are
    // built in the order they are declared.
    int detailsOpened = 0;
    DetailsCounter counter{detailsOpened};
};

TEST_F(AutoOrderWindow, OpensWithTheStoredListSplitIntoMonthsForOneMonth)
{
    // Items 4, 1 and 2 with quarters of 10, 9 and 11, shown in that order as JH4590, NP0410 and
    // NP0615.
    storeList({{4, 10}, {1, 9}, {2, 11}});
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Auto Order"));
    EXPECT_EQ(kortest::accessibilityProblems(&w), QStringList());
    kortest::pumpEvents();
    EXPECT_EQ(kortest::keyboardProblems(&w), QStringList());
    // Six equal columns fill the table's width.
    const QHeaderView *header = w.table()->horizontalHeader();
    // The header may fall up to 12 pixels short of the viewport, but never past it.
    EXPECT_GE(header->length(), w.table()->viewport()->width() - 12);
    EXPECT_LE(header->length(), w.table()->viewport()->width());
    // The first and last sections match, so the columns are equal.
    EXPECT_EQ(header->sectionSize(0), header->sectionSize(5));
    kortest::saveScreenshot(&w, QStringLiteral("frmAutoOrder"));
    EXPECT_EQ(w.periodList()->currentText(), QStringLiteral("One Month"));
    EXPECT_TRUE(w.model()->isColumnHidden(frmAutoOrder::ColItemId));
    // With One Month chosen, 10 gives 4 (3.33 rounded up), 9 gives 3 and 11 gives 4 (3.67).
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("JH4590 3/3/4 10 4"), QStringLiteral("NP0410 3/3/3 9 3"),
                                         QStringLiteral("NP0615 3/3/5 11 4")}));

    choosePeriod(w, QStringLiteral("One Week"));
    // One Week of a quarter of 10 gives 1; One Year gives four quarters, so 40.
    EXPECT_EQ(shownRows(w).first(), QStringLiteral("JH4590 3/3/4 10 1"));
    choosePeriod(w, QStringLiteral("One Year"));
    EXPECT_EQ(shownRows(w).first(), QStringLiteral("JH4590 3/3/4 10 40"));
}

TEST_F(AutoOrderWindow, EditingMonthsRecomputesTheRowAndTheThreeMonthColumnIsNotTyped)
{
    storeList({{4, 10}});
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    // "12abc" is taken as 12: the quarter becomes 3+12+4=19, and One Month gives 6.33, so 7.
    typeCell(w, 0, frmAutoOrder::ColMonth2, QStringLiteral("12abc"));
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 3/12/4 19 7")});
    // Text with no number is taken as 0: the quarter is 16, and One Month gives 5.33, so 6.
    typeCell(w, 0, frmAutoOrder::ColMonth1, QStringLiteral("x"));
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 0/12/4 16 6")});

    // A typed period quantity stays until the period changes.
    typeCell(w, 0, frmAutoOrder::ColPeriod, QStringLiteral("50"));
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 0/12/4 16 50")});

    // The three-month column is derived, so typing a digit there opens no editor and changes
    // nothing.
    ASSERT_TRUE(w.table()->setCurrentCell(0, frmAutoOrder::ColThreeMonths));
    QTest::keyClick(w.table(), Qt::Key_5);
    EXPECT_EQ(w.table()->editor(), nullptr);
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 0/12/4 16 50")});

    // Choosing a period again recomputes every period quantity, replacing the typed 50 with 16.
    choosePeriod(w, QStringLiteral("Three Months"));
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 0/12/4 16 16")});
}

TEST_F(AutoOrderWindow, OkKeepsMatchedRowsAndCancelKeepsNothing)
{
    storeList({{4, 10}});
    {
        frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
        w.show();
        // The edits in this block (a new row and a changed month) are dropped by Escape.
        QTest::mouseClick(w.addButton(), Qt::LeftButton);
        typeCell(w, 1, frmAutoOrder::ColCode, QStringLiteral("NP0410"));
        typeCell(w, 0, frmAutoOrder::ColMonth3, QStringLiteral("7"));
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    // Cancel has stored nothing.
    EXPECT_EQ(storedList(), QStringList{QStringLiteral("JH4590:10")});

    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    // The code is typed in lower case, then given 6 in month 2, and JH4590's month 3 becomes 7,
    // making its quarter 13.
    typeCell(w, 1, frmAutoOrder::ColCode, QStringLiteral("np0410"));
    typeCell(w, 1, frmAutoOrder::ColMonth2, QStringLiteral("6"));
    typeCell(w, 0, frmAutoOrder::ColMonth3, QStringLiteral("7"));
    // A code no product has is said at once; the cell keeps what it held.
    kor::MessageBox::clearShown();
    // The unknown code is refused while it is typed, with a single message, so no unmatched code
    // reaches OK.
    typeCell(w, 1, frmAutoOrder::ColCode, QStringLiteral("GONE1"));
    ASSERT_EQ(kor::MessageBox::shown().size(), 1);
    EXPECT_EQ(kor::MessageBox::lastShown().text,
              QStringLiteral("No product in the price list has the code \"GONE1\".\nThe cell has not been changed."));
    EXPECT_EQ(w.model()->rawText(1, frmAutoOrder::ColCode), QStringLiteral("np0410"));
    // A row with quantities and no code: OK says which row and keeps the window open.
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    typeCell(w, 2, frmAutoOrder::ColMonth1, QStringLiteral("4"));
    kor::MessageBox::clearShown();
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    // A result of 0 means the dialog has not yet been closed either way.
    EXPECT_EQ(w.result(), 0);
    ASSERT_EQ(kor::MessageBox::shown().size(), 1);
    // Rows are counted from 1 in the message.
    EXPECT_TRUE(kor::MessageBox::lastShown().text.startsWith(QStringLiteral("Row 3 has quantities but no product code.")));
    // The refused OK stored nothing.
    EXPECT_EQ(storedList(), QStringList{QStringLiteral("JH4590:10")});
    typeCell(w, 2, frmAutoOrder::ColCode, QStringLiteral("NP0615"));
    // A row left empty is no entry of the list.
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // What the window showed is what is stored: the typed codes were matched as they were typed.
    EXPECT_EQ(storedList(), (QStringList{QStringLiteral("JH4590:13"), QStringLiteral("NP0410:6"),
                                         QStringLiteral("NP0615:4")}));
}

TEST_F(AutoOrderWindow, AnImportedListIsKeptByOkAndShownAtTheNextOpening)
{
    storeList({{4, 10}});
    const QString path = dir.path() + QStringLiteral("/list.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One line's code is in lower case, to show that the code as typed is kept until the list is
    // stored.
    f.write("NP0410,1,2,3\r\nssnp0410,4,4,4\r\n");
    f.close();
    {
        frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
        w.show();
        FileDialog::setNextFileName(path);
        QTest::mouseClick(w.importButton(), Qt::LeftButton);
        // Just after import, the codes show as they were in the file, and One Month gives 2 for 6
        // and 4 for 12.
        ASSERT_EQ(shownRows(w), (QStringList{QStringLiteral("NP0410 1/2/3 6 2"), QStringLiteral("ssnp0410 4/4/4 12 4")}));
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    frmAutoOrder again(sharedConnection(), creator->orderLink(), creator);
    again.show();
    // Read back from the stored three-month quantities, with the item's own code.
    EXPECT_EQ(shownRows(again), (QStringList{QStringLiteral("NP0410 2/2/2 6 2"), QStringLiteral("SSNP0410 4/4/4 12 4")}));
    // Neither the import nor the reopening showed a message.
    EXPECT_TRUE(kor::MessageBox::shown().isEmpty());
}

TEST_F(AutoOrderWindow, ImportedFilesKeepWhatIsSoundAndSayWhatWasLeftOut)
{
    storeList({{4, 10}});
    const QStringList before{QStringLiteral("JH4590 3/3/4 10 4")};
    // Each case is a file to import: an ordinary file with the given bytes, a pipe, or a folder.
    enum Kind { Text, Pipe, Folder };
    const struct Case {
        const char *name;
        Kind kind;
        QByteArray bytes;
        QStringList rows;  // empty: the list stays as it was
        QStringList report;  // parts of the one message; empty: no message
    } cases[] = {
        {"CR LF", Text, "NP0410,1,2,3\r\nNP0615,4,5,6\r\n", {"NP0410 1/2/3 6 2", "NP0615 4/5/6 15 5"}, {}},
        {"LF", Text, "NP0410,1,2,3\nNP0615,4,5,6\n", {"NP0410 1/2/3 6 2", "NP0615 4/5/6 15 5"}, {}},
        {"CR alone", Text, "NP0410,1,2,3\rNP0615,4,5,6\r", {"NP0410 1/2/3 6 2", "NP0615 4/5/6 15 5"}, {}},
        {"12", Text, "NP0410,12,0,0", {"NP0410 12/0/0 12 4"}, {}},
        {"blanks around", Text, "NP0410, 12 ,\t0 ,0", {"NP0410 12/0/0 12 4"}, {}},
        {"empty", Text, "NP0410,,5,", {"NP0410 0/5/0 5 2"}, {}},
        {"32767", Text, "NP0410,32767,0,0", {"NP0410 32767/0/0 32767 10923"}, {}},
        {"0x10", Text, "NP0410,1,1,1\r\nNP0615,0x10,0,0\r\n", {"NP0410 1/1/1 3 1"},
         {"1 line(s) had a quantity that is not a whole number"}},
        {"1,000", Text, "NP0410,1,1,1\r\nNP0615,\"1,000\",0,0\r\n", {"NP0410 1/1/1 3 1"},
         {"1 line(s) had a quantity that is not a whole number"}},
        {"12abc", Text, "NP0410,1,1,1\r\nNP0615,12abc,0,0\r\n", {"NP0410 1/1/1 3 1"},
         {"1 line(s) had a quantity that is not a whole number"}},
        {"5 6", Text, "NP0410,1,1,1\r\nNP0615,5 6,0,0\r\n", {"NP0410 1/1/1 3 1"},
         {"1 line(s) had a quantity that is not a whole number"}},
        {"1e400", Text, "NP0410,1,1,1\r\nNP0615,0,1e400,0\r\n", {"NP0410 1/1/1 3 1"},
         {"1 line(s) had a quantity that is not a whole number"}},
        {"2.5", Text, "NP0410,1,1,1\r\nNP0615,0,0,2.5\r\n", {"NP0410 1/1/1 3 1"},
         {"1 line(s) had a quantity that is not a whole number"}},
        {"-1", Text, "NP0410,1,1,1\r\nNP0615,-1,0,0\r\n", {"NP0410 1/1/1 3 1"},
         {"1 line(s) had a quantity below 0 or larger than 32767 and were left out."}},
        {"32768", Text, "NP0410,1,1,1\r\nNP0615,32768,0,0\r\nJH45140,0,0,99999999999999999999\r\n",
         {"NP0410 1/1/1 3 1"}, {"2 line(s) had a quantity below 0 or larger than 32767 and were left out."}},
        {"repeated past the bound", Text, "NP0410,20000,1,0\r\nnp0410,20000,0,0\r\n",
         {"NP0410 32767/1/0 32768 10923"},
         {"1 line(s) repeated a product code listed before",
          "These product codes added up to more than 32767 in a month over their lines; that month was set to "
          "32767: NP0410."}},
        {"unknown codes", Text, "GONE1,1,1,1\r\nNP0410,1,1,1\r\nGONE2,2,2,2\r\n", {"NP0410 1/1/1 3 1"},
         {"These product codes are not in the price list and were left out: GONE1, GONE2."}},
        {"invalid UTF-8", Text, "NP0410,1,1,1\r\nNP\xC0\x80,2,2,2\r\n", {"NP0410 1/1/1 3 1"},
         {"These product codes are not in the price list and were left out: NP"}},
        {"NUL", Text, QByteArray("NP0410,1,1,1\0\r\n", 15), {}, {"is not a text file of product codes"}},
        {"a pipe", Pipe, "NP0615,9,9,9\r\n", {},
         {"cannot be read: it is not an ordinary file (a pipe, a device or a socket).",
          "The list has not been changed."}},
        {"a folder", Folder, {}, {}, {"cannot be read: it is a folder, not a file.", "The list has not been changed."}},
    };
    // Numbers the files so each case imports a path of its own.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + QStringLiteral("/import%1.csv").arg(++n);
        // The trap lives only as long as its case.
        std::unique_ptr<kortest::FifoTrap> trap;
        if (c.kind == Text) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        } else if (c.kind == Pipe) {
            // The pipe is built to record whether anyone opens it.
            trap = std::make_unique<kortest::FifoTrap>(path, c.bytes);
        } else {
            ASSERT_TRUE(QDir().mkdir(path));
        }
        // A new window for each case starts from the stored list, so no earlier import carries
        // over.
        frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
        w.show();
        kor::MessageBox::clearShown();
        FileDialog::setNextFileName(path);
        QTest::mouseClick(w.importButton(), Qt::LeftButton);
        if (trap) {
            // A pipe is refused before it is opened, so the import cannot block waiting on it.
            EXPECT_FALSE(trap->sprung()) << "the pipe was opened";
        }
        // A case with no rows expects the list that was stored before the import.
        EXPECT_EQ(shownRows(w), c.rows.isEmpty() ? before : c.rows);
        if (c.report.isEmpty()) {
            EXPECT_TRUE(kor::MessageBox::shown().isEmpty()) << qPrintable(kor::MessageBox::lastShown().text);
            // For a case with no report, only the absence of a message is checked.
            continue;
        }
        // Everything left out of a file is told in a single message, whatever the number of
        // reasons.
        EXPECT_EQ(kor::MessageBox::shown().size(), 1);
        for (const QString &part : c.report)
            EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(part))
                << qPrintable(kor::MessageBox::lastShown().text) << "\nlacks: " << qPrintable(part);
    }
}

TEST_F(AutoOrderWindow, ExportThenImportThroughTheWindow)
{
    storeList({{4, 10}, {1, 9}});
    const QString path = dir.path() + QStringLiteral("/list.csv");
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    // The period changes only the period column, so the export still writes month quantities.
    choosePeriod(w, QStringLiteral("Two Months"));
    FileDialog::setNextFileName(path);
    QTest::mouseClick(w.exportButton(), Qt::LeftButton);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds each row's code and three months, with CR LF line ends.
    EXPECT_EQ(f.readAll(), QByteArray("JH4590,3,3,4\r\nNP0410,3,3,3\r\n"));
    f.close();

    // The empty row added here is gone after import, since the file's rows replace the window's.
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    FileDialog::setNextFileName(path);
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    // The chosen period stays through the import: Two Months gives 7 for 10 (6.67) and 6 for 9.
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("JH4590 3/3/4 10 7"), QStringLiteral("NP0410 3/3/3 9 6")}));
    EXPECT_EQ(w.model()->number(0, frmAutoOrder::ColItemId), 4) << "matched to its item as it was read";
    EXPECT_TRUE(kor::MessageBox::shown().isEmpty());
}

TEST_F(AutoOrderWindow, BadImportsAndFailedExportsAreToldAndChangeNothing)
{
    storeList({{4, 10}});
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();

    const QString binary = dir.path() + QStringLiteral("/picture.csv");
    QFile b(binary);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // The bytes contain NULs, so the file is refused as not text.
    b.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    b.close();
    FileDialog::setNextFileName(binary);
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("is not a text file")));
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 3/3/4 10 4")});

    const QString partly = dir.path() + QStringLiteral("/partly.csv");
    QFile p(partly);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    // The second line opens a quote that is never closed; the third has seven fields.
    p.write("NP0410,1,1,1\r\n\"not a line,x,y,z\r\nJH4590,2,2,2,9,9,1\r\n");
    p.close();
    kor::MessageBox::clearShown();
    FileDialog::setNextFileName(partly);
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    // The two sound lines are kept, the seven-field line with only its first four fields.
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("NP0410 1/1/1 3 1"), QStringLiteral("JH4590 2/2/2 6 2")}));
    ASSERT_EQ(kor::MessageBox::shown().size(), 1) << "one report for the whole file";
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("1 line(s) of the file could not be read")));
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("more than four fields")));
    // Item 4 comes from matching the code JH4590; the extra fields do not set the item.
    EXPECT_EQ(w.model()->number(1, frmAutoOrder::ColItemId), 4) << "the code's item; no field is taken as one";

    const QString nowhere = dir.path() + QStringLiteral("/no such folder/list.csv");
    kor::MessageBox::clearShown();
    FileDialog::setNextFileName(nowhere);
    QTest::mouseClick(w.exportButton(), Qt::LeftButton);
    // An export that cannot be written is told with a critical message and creates no file.
    EXPECT_EQ(kor::MessageBox::lastShown().icon, QMessageBox::Critical);
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(AutoOrderWindow, OverLongCodesAndOverLargeFilesAreRefusedWithTheirReasons)
{
    storeList({{4, 10}});
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    const QStringList before{QStringLiteral("JH4590 3/3/4 10 4")};

    // A file larger than any list is refused before it is read; the list stays as it was.
    const QString huge = dir.path() + QStringLiteral("/huge.csv");
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    // One byte over `kMaxAutoOrderFileBytes` is enough to refuse the file.
    h.write(QByteArray(kMaxAutoOrderFileBytes + 1, 'X'));
    h.close();
    kor::MessageBox::clearShown();
    FileDialog::setNextFileName(huge);
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    ASSERT_EQ(kor::MessageBox::shown().size(), 1);
    EXPECT_EQ(kor::MessageBox::lastShown().icon, QMessageBox::Critical);
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("is larger than 4 MB")));
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("The list has not been changed.")));
    EXPECT_EQ(shownRows(w), before);

    // A code longer than any item's is left out and the report says why.
    const QString longCode = dir.path() + QStringLiteral("/long.csv");
    QFile l(longCode);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    // A code of 30,000 characters sits between two sound fields.
    l.write("NP0410,1,1,1\r\n" + QByteArray(30000, 'Z') + ",2,2,2\r\n");
    l.close();
    kor::MessageBox::clearShown();
    FileDialog::setNextFileName(longCode);
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("NP0410 1/1/1 3 1")});
    ASSERT_EQ(kor::MessageBox::shown().size(), 1);
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(
        QStringLiteral("1 line(s) had a product code longer than 20 characters and were left out.")));
}

TEST_F(AutoOrderWindow, CreateMakesTheOrderStoresMatchedCodesAndOpensTheDetails)
{
    storeList({{4, 10}, {1, 9}, {6, 2}});
    // Deleting item 6 and reloading the creator's table leave the stored line for item 6 without
    // an item.
    sql(QStringLiteral("DELETE FROM Item WHERE ItemID = 6"));
    creator->views().LoadTable();
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    ASSERT_EQ(w.model()->count(), 2) << "the deleted item's line is not listed";
    // A typed code in another case, a code no product has (refused as it is typed, so its row
    // stays empty), and a row that orders nothing.
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    // A quarter of 30 gives a One Month quantity of 10.
    typeCell(w, 2, frmAutoOrder::ColCode, QStringLiteral("ssnp0410"));
    typeCell(w, 2, frmAutoOrder::ColMonth1, QStringLiteral("30"));
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    // GONE1 is refused as it is typed, so row 4 stays empty.
    typeCell(w, 3, frmAutoOrder::ColCode, QStringLiteral("GONE1"));
    // A period quantity of 0 for NP0410.
    typeCell(w, 1, frmAutoOrder::ColPeriod, QStringLiteral("0"));

    QTest::mouseClick(w.createButton(), Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Create accepts the window and opens the order details window once.
    EXPECT_EQ(detailsOpened, 1);
    // Only JH4590 and the typed SSNP0410 make order lines.
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(line(lineOf(QStringLiteral("JH4590")), "NoReqd"), QStringLiteral("4"));
    EXPECT_EQ(line(lineOf(QStringLiteral("SSNP0410")), "NoReqd"), QStringLiteral("10"));
    EXPECT_EQ(lineOf(QStringLiteral("NP0410")), -1) << "a period quantity of 0 orders nothing";
    // The creator's own table shows the new quantity as well.
    EXPECT_EQ(shownQuantity(3), QStringLiteral("10"));

    const QList<kor::ShownMessage> shown = kor::MessageBox::shown();
    // The only message is the one that refused GONE1 as it was typed, so Create adds none.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().text.contains(QStringLiteral("GONE1")));

    // The typed code was matched and is stored with its item; the zero row keeps its item too.
    EXPECT_EQ(storedList(), (QStringList{QStringLiteral("JH4590:10"), QStringLiteral("NP0410:9"),
                                         QStringLiteral("SSNP0410:30")}));
}

TEST_F(AutoOrderWindow, CreateOrdersEveryListedProductWhateverTheCreatorsFilterShows)
{
    // The filter shows NP0410 and SSNP0410 only; the list names products on both sides of it.
    QTest::keyClicks(creator->filterBox()->edit(), QStringLiteral("NP04"));
    const KorTableModel &products = *creator->productModel();
    // The filter hides JH4590 (item 4) from the creator's table.
    ASSERT_TRUE(products.isRowHidden(products.findRow(products.colIndex(QStringLiteral("ItemID")), 4.0)));
    const QString path = dir.path() + QStringLiteral("/list.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file lists products the filter hides alongside ones it shows.
    f.write("JH4590,3,3,3\r\nNP0410,3,3,3\r\nJH45140,3,3,3\r\nNP0615,3,3,3\r\nJH-SPEC,3,3,3\r\n");
    f.close();
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    FileDialog::setNextFileName(path);
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    QTest::mouseClick(w.createButton(), Qt::LeftButton);
    // Nine a quarter is three a month.
    ASSERT_EQ(lineCount(), 5);
    for (const char *code : {"JH4590", "NP0410", "JH45140", "NP0615", "JH-SPEC"}) {
        const int l = lineOf(QString::fromLatin1(code));
        ASSERT_GE(l, 0) << code;
        EXPECT_EQ(line(l, "NoReqd"), QStringLiteral("3")) << code;
    }
    EXPECT_EQ(shownQuantity(5), QStringLiteral("3"));
    // The import and Create showed no message.
    EXPECT_TRUE(kor::MessageBox::shown().isEmpty());
}

TEST_F(AutoOrderWindow, RepeatedCodesAreMergedOnImportAndOnCreateWithTheirMonthsAdded)
{
    const QString path = dir.path() + QStringLiteral("/twice.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // NP0410 repeats in another case with zeros, and JH4590 repeats with 1/1/1.
    f.write("NP0410,3,3,3\r\nnp0410,0,0,0\r\nJH4590,3,3,4\r\nJH4590,1,1,1\r\n");
    f.close();
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    FileDialog::setNextFileName(path);
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    // 9 a quarter orders 3 a month; 13 a quarter is 4.33, so 5.
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("NP0410 3/3/3 9 3"), QStringLiteral("JH4590 4/4/5 13 5")}));
    ASSERT_EQ(kor::MessageBox::shown().size(), 1);
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(
        QStringLiteral("2 line(s) repeated a product code listed before; their month quantities were added")));

    // A code typed again in the window is merged by Create: JH4590 gets 6 more in month 1, 19
    // a quarter, 6.33 a month, so 7.
    kor::MessageBox::clearShown();
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    // The code is typed again in lower case, so Create has to merge it with the row imported
    // above.
    typeCell(w, 2, frmAutoOrder::ColCode, QStringLiteral("jh4590"));
    typeCell(w, 2, frmAutoOrder::ColMonth1, QStringLiteral("6"));
    QTest::mouseClick(w.createButton(), Qt::LeftButton);
    ASSERT_EQ(lineCount(), 2);
    EXPECT_EQ(line(lineOf(QStringLiteral("NP0410")), "NoReqd"), QStringLiteral("3"));
    // The merged quarter is 13+6=19, which gives 6.33, so 7.
    EXPECT_EQ(line(lineOf(QStringLiteral("JH4590")), "NoReqd"), QStringLiteral("7"));
    ASSERT_EQ(kor::MessageBox::shown().size(), 1);
    // Create reports the merge once, naming the code.
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("listed more than once")));
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("JH4590")));
    // The list is stored merged, one line for each item.
    EXPECT_EQ(storedList(), (QStringList{QStringLiteral("NP0410:9"), QStringLiteral("JH4590:19")}));
}

TEST_F(AutoOrderWindow, AQuantityTypedWithACommaIsRefusedNamingTheFullStop)
{
    storeList({{4, 9}});
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    // Read leniently, each of these would be 1: the cell keeps what it held and the user is told why.
    for (const char *typed : {"1,5", "1,000", "1\u00a0000"}) {
        kor::MessageBox::clearShown();
        typeCell(w, 0, frmAutoOrder::ColMonth1, QString::fromUtf8(typed));
        // The row still shows the quarter of 9 it was stored with.
        EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 3/3/3 9 3")}) << typed;
        ASSERT_EQ(kor::MessageBox::shown().size(), 1) << typed;
        EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("full stop"))) << typed;
    }
    typeCell(w, 0, frmAutoOrder::ColMonth1, QStringLiteral("12"));
    // A plain 12 is taken: the quarter is 12+3+3=18, and One Month gives 6.
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 12/3/3 18 6")});
}

TEST_F(AutoOrderWindow, QuantitiesBeyondWhatACellHoldsAreRefusedAndANegativeOneIsCalledSo)
{
    storeList({{4, 9}});
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    const struct {
        int col;
        const char *typed;
        const char *reason;
    } cases[] = {
        {frmAutoOrder::ColMonth1, "1e300", "larger than the largest quantity, 32767"},
        {frmAutoOrder::ColMonth2, "-3", "a quantity cannot be below 0"},
        {frmAutoOrder::ColMonth3, "99999999999", "larger than the largest quantity, 32767"},
        {frmAutoOrder::ColPeriod, "-1", "a quantity cannot be below 0"},
        {frmAutoOrder::ColPeriod, "40000", "larger than the largest quantity, 32767"},
    };
    for (const auto &c : cases) {
        kor::MessageBox::clearShown();
        typeCell(w, 0, c.col, QString::fromLatin1(c.typed));
        // The row is unchanged after each refusal.
        EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 3/3/3 9 3")}) << c.typed;
        ASSERT_EQ(kor::MessageBox::shown().size(), 1) << c.typed;
        EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QString::fromLatin1(c.reason))) << c.typed;
        EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(QStringLiteral("the cell has not been changed")));
    }
    // The largest quantity is taken.
    typeCell(w, 0, frmAutoOrder::ColPeriod, QStringLiteral("32767"));
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("JH4590 3/3/3 9 32767")});

    // Imported quantities are held to the same bounds.
    const QString path = dir.path() + QStringLiteral("/range.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One line below zero and one with an exponent, next to a sound line.
    f.write("NP0410,1,1,1\r\nNP0615,-3,0,0\r\nJH45140,1e300,0,0\r\n");
    f.close();
    kor::MessageBox::clearShown();
    FileDialog::setNextFileName(path);
    QTest::mouseClick(w.importButton(), Qt::LeftButton);
    // Only the sound line is kept, and the message counts one line under each reason.
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("NP0410 1/1/1 3 1")});
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(
        QStringLiteral("1 line(s) had a quantity below 0 or larger than 32767 and were left out.")));
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(
        QStringLiteral("1 line(s) had a quantity that is not a whole number")));
}

TEST_F(AutoOrderWindow, ANegativeStoredQuantityIsLeftOutOfCreateAsBelowZero)
{
    // A list stored before quantities were checked: -3 a quarter splits as -1 a month.
    storeList({{4, -3}, {1, 9}});
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    ASSERT_EQ(shownRows(w).first(), QStringLiteral("JH4590 -1/-1/-1 -3 -1"));
    // Create leaves the below-zero row out and orders the other.
    QTest::mouseClick(w.createButton(), Qt::LeftButton);
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(lineOf(QStringLiteral("JH4590")), -1);
    ASSERT_EQ(kor::MessageBox::shown().size(), 1);
    EXPECT_TRUE(kor::MessageBox::lastShown().text.contains(
        QStringLiteral("These period quantities are below 0 and were left out:\nJH4590")));
    // The message names the below-zero row only, with no part about quantities too large.
    EXPECT_FALSE(kor::MessageBox::lastShown().text.contains(QStringLiteral("larger than")));
}

TEST_F(AutoOrderWindow, CancelAtTheNewOrderPromptLeavesTheWindowOpenAndTheListUnsaved)
{
    storeList({{4, 10}});
    // A quantity already in the current order makes Create ask about a new order.
    typeQuantity(2, QStringLiteral("5"));
    ASSERT_EQ(lineCount(), 1);
    frmAutoOrder w(sharedConnection(), creator->orderLink(), creator);
    w.show();
    typeCell(w, 0, frmAutoOrder::ColMonth1, QStringLiteral("9"));
    // The answer given to that prompt is Cancel.
    kor::MessageBox::setNextAnswer(QMessageBox::Cancel);
    QTest::mouseClick(w.createButton(), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    // After Cancel the window stays open with no result, no details window is opened and the order
    // keeps its line.
    EXPECT_EQ(w.result(), 0);
    EXPECT_EQ(detailsOpened, 0);
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(shownQuantity(2), QStringLiteral("5"));
    // The month typed before Create was not stored.
    EXPECT_EQ(storedList(), QStringList{QStringLiteral("JH4590:10")});
}

TEST_F(AutoOrderWindow, OpensFromTheOrderMenuAndDeletesRowsFromTheKeyboard)
{
    storeList({{4, 10}, {1, 9}});
    bool seen = false;
    // The callback runs once the window opens from the menu, while it is still open.
    whenShown<frmAutoOrder>([&seen](frmAutoOrder *w) {
        seen = true;
        ASSERT_TRUE(w->table()->setCurrentCell(0, frmAutoOrder::ColCode));
        w->table()->setFocus();
        // The answer given to the prompt that confirms the delete is Yes.
        kor::MessageBox::setNextAnswer(QMessageBox::Yes);
        QTest::keyClick(w->table(), Qt::Key_Delete);
        EXPECT_EQ(w->model()->count(), 1);
        // Alt+O presses OK, which stores the list without the deleted row.
        kortest::pressAlt(w, Qt::Key_O);
    });
    ASSERT_TRUE(kortest::triggerAction(creator, "actionAutoOrder"));
    EXPECT_TRUE(seen);
    // Only NP0410 is left in the stored list.
    EXPECT_EQ(storedList(), QStringList{QStringLiteral("NP0410:9")});
}

}  // namespace
