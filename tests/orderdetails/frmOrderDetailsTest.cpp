// The order details window driven with keys and the mouse: the order-number and office rules, the
// margins, the deliver-by phrase, the delivery-address list, Save Inputs and Close, the inputs
// taken from the company record, an office that is gone, the 20-character order number, the
// company check before printing, and the outputs it hands on.
#include "AccessibilityWalk.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "orderdetails/OrderDetails.h"
#include "orderdetails/OrderDetailsOutputs.h"
#include "orderdetails/ui/frmOrderDetails.h"
#include "orders/CurrentOrder.h"
#include "table/ui/KorTableView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// Which of print, PDF and e-mail the window offers.
struct Outputs {
    // The three flags mirror whether the print, PDF and e-mail buttons are enabled.
    bool print, pdf, email;
    // The equality lets EXPECT_EQ compare whole sets of outputs, and PrintTo gives gtest readable
    // text when a comparison fails.
    bool operator==(const Outputs &o) const { return print == o.print && pdf == o.pdf && email == o.email; }
};
void PrintTo(const Outputs &o, std::ostream *os) { *os << "print " << o.print << " pdf " << o.pdf << " email " << o.email; }

class OrderDetailsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder and the database both live in the temporary folder. MessageBox test
        // mode records each message so tests can read it back through shown() and lastShown(), and
        // answer the next one with setNextAnswer().
        setProgramFolder(dir.path());
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        kortest::useNewSharedDatabase(dir.path());
        // The clock is fixed at 2 March 2026, 09:30, so the deliver-by date proposed a week ahead
        // is always 9 March 2026.
        Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
        // Brisbane takes e-mail, Sydney does not; the company record is complete.
        sql("UPDATE KorvoOffice SET Email = 'brisbane@korvo.example' WHERE Office = 'Brisbane'");
        // The company record is complete, so the check before printing passes unless a test
        // changes Name. The address uses char(13) || char(10) to store a CRLF line break.
        sql("UPDATE Company SET Name = 'Acme Trusses', Code = 'AC1', WarehouseCode = '04', "
            "Address = '1 Mill Road' || char(13) || char(10) || 'Townsville', Telephone = '07 1111', Fax = '07 2222', "
            "ABN = '1'");
    }
    void TearDown() override
    {
        // The window is destroyed first, so it is gone before the database closes and before the
        // clock and program folder are reset.
        window.reset();
        CloseDatabase();
        Clock::reset();
        setProgramFolder(QString());
        MessageBox::clearShown();
    }

    void sql(const QString &statement, const db::Params &params = {}) { sharedConnection().exec(statement, params); }
    QString text(const QString &query) { return sharedConnection().scalar(query).toString(); }

    frmOrderDetails &open()
    {
        // The window is built from handedOutputs and orderNumber as they stand at this moment, so
        // tests set those before calling open(). Any earlier window is replaced.
        window = std::make_unique<frmOrderDetails>(handedOutputs, orderNumber);
        kortest::showActive(window.get());
        return *window;
    }

    template <class T>
    T *get(const char *name) const
    {
        // The child is looked up by object name. If none is found, a non-fatal failure is recorded
        // and null is returned.
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no " << name;
        return w;
    }
    QLineEdit *box(const char *name) const { return get<QLineEdit>(name); }
    QPlainTextEdit *lines(const char *name) const { return get<QPlainTextEdit>(name); }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    QCheckBox *check(const char *name) const { return get<QCheckBox>(name); }
    QComboBox *offices() const { return get<QComboBox>("cboOffice"); }

    // Replaces a box's text by typing, as a user selects it all and types over it.
    static void retype(QWidget *w, const QString &t)
    {
        // Ctrl+A selects all the text. An empty replacement needs Delete, because keyClicks with
        // an empty string types nothing.
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (t.isEmpty())
            QTest::keyClick(w, Qt::Key_Delete);
        else
            QTest::keyClicks(w, t);
    }
    // Picks an office from the list with the arrow keys.
    void pickOffice(const QString &name)
    {
        QComboBox *list = offices();
        list->setFocus();
        // Home moves to the first entry. Down is pressed at most count() times, stopping once the
        // name shows, so a name that is not in the list ends in a failed EXPECT_EQ.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < list->count() && list->currentText() != name; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentText(), name);
    }
    Outputs outputs() const
    {
        return {button("cmdPrintOrder")->isEnabled(), button("cmdSaveOrder")->isEnabled(),
                button("cmdEmailOrder")->isEnabled()};
    }

    kortest::TempFolder dir;
    // What the window is handed when it opens (none by default: each output says it is unavailable).
    OrderDetailsOutputs handedOutputs;
    // The number of the order the window opens for.
    QString orderNumber;
    std::unique_ptr<frmOrderDetails> window;
};

TEST_F(OrderDetailsWindow, OrderNumberAndOfficeDecideTheOutputs)
{
    frmOrderDetails &w = open();
    EXPECT_EQ(w.windowTitle(), "Order Details");
    EXPECT_TRUE(w.isModal());
    // Brisbane is preselected but no order number has been typed, so all three outputs are off.
    EXPECT_EQ(offices()->currentText(), "Brisbane");
    EXPECT_EQ(outputs(), (Outputs{false, false, false}));

    // With Brisbane, which takes e-mail, typing a number turns on all three outputs. Sydney turns
    // off only e-mail, and clearing the number turns off everything, whichever office is chosen.
    retype(box("txtOrderNo"), "A1");
    EXPECT_EQ(outputs(), (Outputs{true, true, true}));
    pickOffice("Sydney");
    EXPECT_EQ(offices()->currentText(), "Sydney");
    EXPECT_EQ(outputs(), (Outputs{true, true, false}));
    retype(box("txtOrderNo"), "");
    EXPECT_EQ(outputs(), (Outputs{false, false, false}));
    retype(box("txtOrderNo"), "B2");
    EXPECT_EQ(outputs(), (Outputs{true, true, false}));
    pickOffice("Brisbane");
    EXPECT_EQ(outputs(), (Outputs{true, true, true}));

    // An order that has a number opens with its outputs ready.
    window.reset();
    // The number is set before open(), so the new window shows it and enables its outputs without
    // anything being typed.
    orderNumber = "Q7";
    open();
    EXPECT_EQ(box("txtOrderNo")->text(), "Q7");
    EXPECT_EQ(outputs(), (Outputs{true, true, true}));
}

TEST_F(OrderDetailsWindow, AMarginBelowTenBecomesTenOnLeavingTheBox)
{
    open();
    QLineEdit *top = box("txtMarginTop");
    QLineEdit *left = box("txtMarginLeft");
    // While the box has focus, "5" stays as typed. The floor of ten is applied only when Tab moves
    // focus away.
    retype(top, "5");
    EXPECT_EQ(top->text(), "5");
    QTest::keyClick(top, Qt::Key_Tab);
    EXPECT_EQ(top->text(), "10");
    retype(left, "25");
    QTest::keyClick(left, Qt::Key_Tab);
    EXPECT_EQ(left->text(), "25");
    // Still in the box when the inputs are gathered: the rule holds all the same.
    retype(left, "3");
    EXPECT_EQ(window->inputs().MarginLeft, 10);
    EXPECT_EQ(window->inputs().MarginTop, 10);
}

TEST_F(OrderDetailsWindow, TheDeliverByPhraseIsReplacedNotRepeated)
{
    open();
    QPlainTextEdit *instructions = lines("txtInstructions");
    auto *date = get<QDateEdit>("dtpDeliverBy");
    // The date box is disabled until chkDeliverBy is checked.
    EXPECT_FALSE(date->isEnabled());
    retype(instructions, "Ring first.");

    // Switched on, the date proposed is a week from today.
    check("chkDeliverBy")->setFocus();
    // Space checks the box. The proposed date is 2 March 2026 plus 7 days, 9 March, and its phrase
    // is added after the existing text.
    QTest::keyClick(check("chkDeliverBy"), Qt::Key_Space);
    EXPECT_TRUE(date->isEnabled());
    EXPECT_EQ(date->date(), QDate(2026, 3, 9));
    EXPECT_EQ(instructions->toPlainText(), "Ring first. Deliver goods by 09-Mar-2026.");

    // Two more changes of the date: one phrase, with the latest date, at the end.
    date->setFocus();
    // Key_Up steps the date section under the cursor. The test checks only that each press changes
    // the date, not by how much.
    QTest::keyClick(date, Qt::Key_Up);
    const QDate first = date->date();
    EXPECT_NE(first, QDate(2026, 3, 9));
    QTest::keyClick(date, Qt::Key_Up);
    const QDate latest = date->date();
    EXPECT_NE(latest, first);
    const QString now = instructions->toPlainText();
    EXPECT_EQ(now.count("Deliver goods by"), 1) << qPrintable(now);
    EXPECT_EQ(now, "Ring first." + deliverByPhrase(latest));
    // inputs().DeliverBy follows the date box.
    EXPECT_EQ(window->inputs().DeliverBy, latest);

    // Switched off, the phrase goes.
    check("chkDeliverBy")->setFocus();
    // Unchecking removes the phrase and leaves DeliverBy empty.
    QTest::keyClick(check("chkDeliverBy"), Qt::Key_Space);
    EXPECT_EQ(instructions->toPlainText(), "Ring first.");
    EXPECT_FALSE(window->inputs().DeliverBy.has_value());
}

TEST_F(OrderDetailsWindow, CheckBoxesFollowEachOther)
{
    // All four options are stored as off, so the window opens with every box unchecked.
    sql("UPDATE OrderDetails SET CompanyDetails = 0, CompanyLogo = 0, ShowPrices = 0, ShowDiscounts = 0");
    open();
    QCheckBox *details = check("chkCompanyDetails");
    QCheckBox *logo = check("chkCompanyLogo");
    // The logo box is disabled while company details are off. Checking details also checks and
    // enables the logo, and unchecking details clears and disables it.
    EXPECT_FALSE(logo->isEnabled());
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_TRUE(logo->isChecked());
    EXPECT_TRUE(logo->isEnabled());
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_FALSE(logo->isChecked());
    EXPECT_FALSE(logo->isEnabled());

    // Discounts depend on prices: ticking discounts ticks prices, and unticking prices unticks
    // discounts.
    QTest::mouseClick(check("chkShowDiscounts"), Qt::LeftButton);
    EXPECT_TRUE(check("chkShowPrices")->isChecked());
    QTest::mouseClick(check("chkShowPrices"), Qt::LeftButton);
    EXPECT_FALSE(check("chkShowDiscounts")->isChecked());
}

TEST_F(OrderDetailsWindow, AClickedAddressIsCopiedIntoDeliverTo)
{
    // The stored address has two lines separated by CRLF.
    sql("INSERT INTO DeliveryAddresses (DeliveryAddr, Telephone, Fax, PostCode) VALUES "
        "('Yard 1' || char(13) || char(10) || 'Lot 2', '07 5', '07 6', '4000')");
    open();
    KorTableView *list = window->addressTable();
    EXPECT_FALSE(window->addressListShown());
    QTest::mouseClick(button("cmdAddressList"), Qt::LeftButton);
    ASSERT_TRUE(window->addressListShown());
    EXPECT_EQ(window->addressModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Address");
    // The four columns shown are the address, phone, fax and postcode. The key column is not among
    // them.
    EXPECT_EQ(window->addressModel()->columnCount(), 4);  // the key is never shown
    // Two lines, so the row is higher than one line.
    EXPECT_GT(list->rowHeight(0), list->rowHeightPixels());
    // The accessibility and keyboard checks run while the list is shown, and then a screenshot is
    // saved.
    QStringList problems = kortest::accessibilityProblems(window.get());
    problems << kortest::keyboardProblems(window.get(), kortest::TabReach | kortest::SharedKeys);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
    kortest::saveScreenshot(window.get(), "frmOrderDetails-addresses");

    // The click lands on column 1, not on the address column, and it still copies the whole row
    // into the delivery boxes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(0, 1).center());
    // The box shows the line break as LF, but inputs() returns the address with CRLF again.
    EXPECT_EQ(lines("txtDeliverTo")->toPlainText(), "Yard 1\nLot 2");
    EXPECT_EQ(box("txtDelTel")->text(), "07 5");
    EXPECT_EQ(box("txtDelFax")->text(), "07 6");
    EXPECT_EQ(box("txtDelPostCode")->text(), "4000");
    EXPECT_EQ(window->inputs().DeliverTo, "Yard 1\r\nLot 2");

    // Clicking into "Deliver to:" puts the list away.
    QTest::mouseClick(lines("txtDeliverTo")->viewport(), Qt::LeftButton);
    EXPECT_FALSE(window->addressListShown());
}

TEST_F(OrderDetailsWindow, ANewAddressLeftEmptyIsRemoved)
{
    open();
    QTest::mouseClick(button("cmdAddressList"), Qt::LeftButton);
    ASSERT_TRUE(window->addressListShown());
    // Alt+A is sent to whichever widget has focus and adds a row. qWaitFor waits up to 2000 ms for
    // the row to appear.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->addressModel()->count() == 1; }, 2000));
    KorTableView *list = window->addressTable();
    ASSERT_EQ(window->addressModel()->count(), 1);
    EXPECT_TRUE(window->newAddressOpen());
    EXPECT_TRUE(list->isEditing());
    // The new row opens for editing at least four lines high.
    EXPECT_GE(list->rowHeight(0), 4 * list->rowHeightPixels());
    // Enter with nothing typed: the row goes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    kortest::pumpEvents();
    EXPECT_EQ(window->addressModel()->count(), 0);
    EXPECT_FALSE(window->newAddressOpen());
    // reject() closes the window without writing, so the table stays empty.
    window->reject();
    EXPECT_EQ(sharedConnection().scalar("SELECT COUNT(*) FROM DeliveryAddresses").toInt(), 0);
}

TEST_F(OrderDetailsWindow, EscWhileANewAddressIsTypedLeavesTheWindowOpen)
{
    open();
    // AddAddress() opens a new row and gives its editor the focus.
    window->AddAddress();
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(window->addressTable()->isEditing());
    QTest::keyClicks(editor, "12 Main St");
    // Esc cancels the edit but leaves the window and the list open. The cancelled row is empty, so
    // it is removed.
    QTest::keyClick(editor, Qt::Key_Escape);
    kortest::pumpEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->addressListShown());
    EXPECT_EQ(window->addressModel()->count(), 0);  // cancelled, so empty, so gone

    // With the list open and nothing typed, Esc puts the list away; then it closes the window.
    QTest::keyClick(window->addressTable(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->addressListShown());
    QTest::keyClick(box("txtOrderNo"), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(OrderDetailsWindow, AddressesAddedAndDeletedAreWrittenWhenTheWindowCloses)
{
    sql("INSERT INTO DeliveryAddresses (DeliveryAddr, Telephone) VALUES ('Yard 1', '07 5'), ('Yard 2', '07 6')");
    open();
    window->AddAddress();
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "O'Neil's yard");
    // Shift+Return adds a second line in the editor, and a plain Return commits the row.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, "Lot 9");
    QTest::keyClick(editor, Qt::Key_Return);
    kortest::pumpEvents();
    ASSERT_EQ(window->addressModel()->count(), 3);
    EXPECT_FALSE(window->newAddressOpen());

    // Delete asks, with No as its default.
    KorTableView *list = window->addressTable();
    // Yard 1, the first row, is selected for deletion.
    list->setCurrentCell(0, 0);
    // No answer is queued, so the dialog's No stands and all three rows stay.
    QTest::mouseClick(button("cmdDeleteAddress"), Qt::LeftButton);
    const ShownMessage asked = MessageBox::lastShown();
    EXPECT_EQ(asked.caption, "Delete?");
    EXPECT_EQ(asked.text, "Delete the selected delivery address?");
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(window->addressModel()->count(), 3);
    // With Yes queued, the same click deletes Yard 1.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(button("cmdDeleteAddress"), Qt::LeftButton);
    EXPECT_EQ(window->addressModel()->count(), 2);

    // Nothing is written before the window closes.
    EXPECT_EQ(sharedConnection().scalar("SELECT COUNT(*) FROM DeliveryAddresses").toInt(), 2);
    // Close writes the changes: Yard 1 is deleted and the new two-line yard is inserted after Yard
    // 2.
    QTest::mouseClick(button("cmdClose"), Qt::LeftButton);
    const QVector<DeliveryAddress> now = loadDeliveryAddresses();
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now[0].DeliveryAddr, "Yard 2");
    EXPECT_EQ(now[1].DeliveryAddr, "O'Neil's yard\r\nLot 9");
}

TEST_F(OrderDetailsWindow, SaveInputsStoresThemAndCloseDiscardsTheRest)
{
    open();
    retype(lines("txtInvoiceTo"), "O'Brien's Timber");
    // Return in the invoice box starts a second line.
    QTest::keyClick(lines("txtInvoiceTo"), Qt::Key_Return);
    QTest::keyClicks(lines("txtInvoiceTo"), "PO Box 1");
    retype(lines("txtDeliverTo"), "Site 4");
    retype(box("txtDelTel"), "07 9");
    // The postcode box takes at most four characters, so "481099" is kept as "4810".
    retype(box("txtDelPostCode"), "481099");  // four characters at most
    retype(box("txtOrderedBy"), "Pat");
    retype(box("txtCompany"), "O'Brien's");
    retype(box("txtMarginTop"), "22");
    pickOffice("Sydney");
    QTest::mouseClick(check("chkShowPrices"), Qt::LeftButton);
    // The state is read after the click because the stored default decides whether the click
    // checked or unchecked the box.
    const bool showPrices = check("chkShowPrices")->isChecked();
    // Save Inputs shows no message and writes at once, as the NearestOffice check shows.
    QTest::mouseClick(button("cmdSaveInputs"), Qt::LeftButton);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_EQ(text("SELECT NearestOffice FROM OrderDetails"), "Sydney");

    // Typed after the save and then closed: dropped.
    retype(box("txtOrderedBy"), "Someone else");
    // Esc closes without saving, so "Someone else" is lost.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // The new window loads the saved inputs.
    open();
    EXPECT_EQ(lines("txtInvoiceTo")->toPlainText(), "O'Brien's Timber\nPO Box 1");
    EXPECT_EQ(lines("txtDeliverTo")->toPlainText(), "Site 4");
    EXPECT_EQ(box("txtDelTel")->text(), "07 9");
    EXPECT_EQ(box("txtDelPostCode")->text(), "4810");
    EXPECT_EQ(box("txtOrderedBy")->text(), "Pat");
    EXPECT_EQ(box("txtCompany")->text(), "O'Brien's");
    EXPECT_EQ(box("txtMarginTop")->text(), "22");
    EXPECT_EQ(offices()->currentText(), "Sydney");
    EXPECT_EQ(check("chkShowPrices")->isChecked(), showPrices);
    // The stored invoice address uses CRLF, though the box showed LF.
    EXPECT_EQ(text("SELECT InvoiceTo FROM OrderDetails"), "O'Brien's Timber\r\nPO Box 1");
}

TEST_F(OrderDetailsWindow, TheBoxesHoldTheirLinesAndLengthsWhetherTypedPastedOrStored)
{
    // Stored before the boxes had bounds: a 3,000-character first line and six lines.
    OrderDetailsInputs stored;
    // saveOrderDetails stores the values directly, without the limits the window's boxes apply.
    stored.InvoiceTo = QString(3000, QLatin1Char('I')) + QStringLiteral("\r\nb\r\nc\r\nd\r\ne\r\nf");
    stored.OrderedBy = QString(100, QLatin1Char('O'));
    stored.DelTel = QString(100, QLatin1Char('7'));
    saveOrderDetails(stored);
    open();
    const QString thirty(30, QLatin1Char('I'));
    // On opening, the first line is cut to 30 characters and the lines after the fourth are
    // dropped. The ordered-by box is cut to 30 characters and the delivery phone to 20.
    EXPECT_EQ(lines("txtInvoiceTo")->toPlainText(), thirty + QStringLiteral("\nb\nc\nd"));
    EXPECT_EQ(box("txtOrderedBy")->text(), QString(30, QLatin1Char('O')));
    EXPECT_EQ(box("txtDelTel")->text(), QString(20, QLatin1Char('7')));

    // Typed: a line stops at 30 characters, and a fifth line does not start.
    retype(lines("txtInvoiceTo"), QStringLiteral("Accounts Payable Department Level 12"));
    // The typed first line has 36 characters and stops at 30, which leaves "Accounts Payable
    // Department Le". The fourth Return starts no fifth line, so "5" lands on the fourth line,
    // giving "45".
    for (const char *line : {"2", "3", "4", "5"}) {
        QTest::keyClick(lines("txtInvoiceTo"), Qt::Key_Return);
        QTest::keyClicks(lines("txtInvoiceTo"), QString::fromLatin1(line));
    }
    EXPECT_EQ(lines("txtInvoiceTo")->toPlainText(), QStringLiteral("Accounts Payable Department Le\n2\n3\n45"));

    // Pasted: six lines, the first of 3,000 characters, into the delivery address.
    QGuiApplication::clipboard()->setText(QString(3000, QLatin1Char('P')) + QStringLiteral("\nq\nr\ns\nt\nu"));
    retype(lines("txtDeliverTo"), QString());
    QTest::keyClick(lines("txtDeliverTo"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(lines("txtDeliverTo")->toPlainText(), QString(30, QLatin1Char('P')) + QStringLiteral("\nq\nr\ns"));

    // The instructions: two lines of 70 characters.
    QGuiApplication::clipboard()->setText(QString(100, QLatin1Char('G')) + QStringLiteral("\nCall\nwait"));
    retype(lines("txtInstructions"), QString());
    QTest::keyClick(lines("txtInstructions"), Qt::Key_V, Qt::ControlModifier);
    const QString instructions = QString(70, QLatin1Char('G')) + QStringLiteral("\nCall");
    EXPECT_EQ(lines("txtInstructions")->toPlainText(), instructions);
    // The deliver-by phrase is the window's own and is kept while the user types on.
    check("chkDeliverBy")->setFocus();
    QTest::keyClick(check("chkDeliverBy"), Qt::Key_Space);
    // The phrase goes after "Call" and is not counted against the 70-character limit.
    const QString phrase = QStringLiteral(" Deliver goods by 09-Mar-2026.");
    EXPECT_EQ(lines("txtInstructions")->toPlainText(), instructions + phrase);
    lines("txtInstructions")->setFocus();
    // Ctrl+Home moves to the start of the full first line. The typed X goes in and the last G
    // drops off, so the line stays at 70.
    QTest::keyClick(lines("txtInstructions"), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(lines("txtInstructions"), QStringLiteral("X"));
    EXPECT_EQ(lines("txtInstructions")->toPlainText(),
              QStringLiteral("X") + QString(69, QLatin1Char('G')) + QStringLiteral("\nCall") + phrase);
    // The 2 is the line break, which inputs() returns as CRLF. With the 30-character phrase that
    // makes 70 + 2 + 4 + 30 = 106.
    EXPECT_EQ(window->inputs().DeliveryInstructions.size(), 70 + 2 + 4 + phrase.size());
}

TEST_F(OrderDetailsWindow, ANewInstallationTakesTheAddressesFromTheCompany)
{
    // With no stored row, the window fills the boxes from the company record.
    sql("DELETE FROM OrderDetails");
    frmOrderDetails &w = open();
    EXPECT_EQ(lines("txtInvoiceTo")->toPlainText(), "1 Mill Road\nTownsville");
    EXPECT_EQ(lines("txtDeliverTo")->toPlainText(), "1 Mill Road\nTownsville");
    EXPECT_EQ(box("txtDelTel")->text(), "07 1111");
    EXPECT_EQ(box("txtDelFax")->text(), "07 2222");
    EXPECT_EQ(box("txtDelPostCode")->text(), "");
    EXPECT_EQ(box("txtCompany")->text(), "Acme Trusses");
    EXPECT_EQ(box("txtTelephone")->text(), "07 1111");
    // No office is stored, so none is selected.
    EXPECT_EQ(offices()->currentIndex(), -1);
    // Stored only by Save Inputs.
    EXPECT_EQ(sharedConnection().scalar("SELECT COUNT(*) FROM OrderDetails").toInt(), 0);
    QTest::mouseClick(button("cmdSaveInputs"), Qt::LeftButton);
    EXPECT_EQ(text("SELECT InvoiceTo FROM OrderDetails"), "1 Mill Road\r\nTownsville");
    QStringList problems = kortest::accessibilityProblems(&w);
    problems << kortest::keyboardProblems(&w, kortest::TabReach | kortest::SharedKeys);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
    kortest::saveScreenshot(&w, "frmOrderDetails");
}

TEST_F(OrderDetailsWindow, AnOfficeThatIsGoneSelectsNothing)
{
    sql("UPDATE OrderDetails SET NearestOffice = 'Adelaide'");
    // The stored office is deleted, which leaves four offices. The stored name matches none of
    // them, so nothing is selected, and e-mail is off while print and PDF follow the order number.
    sql("DELETE FROM KorvoOffice WHERE Office = 'Adelaide'");
    orderNumber = "A1";
    open();
    EXPECT_EQ(offices()->currentIndex(), -1);
    EXPECT_EQ(offices()->currentText(), "");
    EXPECT_EQ(offices()->count(), 4);
    EXPECT_EQ(outputs(), (Outputs{true, true, false}));
    const OrderDetailsInputs in = window->inputs();
    // officeTableHasRows being true tells an office that is gone apart from an empty office table.
    EXPECT_FALSE(in.office.has_value());
    EXPECT_TRUE(in.officeTableHasRows);
    EXPECT_EQ(in.NearestOffice, "");
}

TEST_F(OrderDetailsWindow, TheOrderNumberKeepsTwentyCharacters)
{
    // The 25-character number is cut to 20 when the window opens, and typing at the end adds
    // nothing.
    orderNumber = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    open();
    QLineEdit *number = box("txtOrderNo");
    EXPECT_EQ(number->text(), "ABCDEFGHIJKLMNOPQRST");
    number->setFocus();
    QTest::keyClick(number, Qt::Key_End);
    QTest::keyClicks(number, "XYZ");
    EXPECT_EQ(number->text().size(), 20);
    EXPECT_EQ(window->inputs().OrderNo, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(OrderDetailsWindow, PrintingChecksTheCompanyFirst)
{
    int printed = 0;
    OrderDetailsInputs seen;
    // Only print is handed in. It counts its calls and keeps the inputs it receives.
    handedOutputs = {[&](const OrderDetailsInputs &in, QWidget *) {
                         ++printed;
                         seen = in;
                     },
                     {},
                     {}};
    struct Case {
        const char *name;
        bool blocked;
    } cases[] = {{"Korvo Customer - enter your company name", true}, {"korvo timber", false}};
    for (const Case &c : cases) {
        sql("UPDATE Company SET Name = ?", {QString::fromLatin1(c.name)});
        MessageBox::clearShown();
        printed = 0;
        orderNumber = "P1";
        open();
        QTest::mouseClick(button("cmdPrintOrder"), Qt::LeftButton);
        if (c.blocked) {
            ASSERT_EQ(MessageBox::shown().size(), 1) << c.name;
            EXPECT_EQ(MessageBox::lastShown().caption, "Company Details Incomplete");
            EXPECT_EQ(MessageBox::lastShown().text,
                      "At least one required item of Company data has not been entered\n\nEnter this item(s) now");
            // A refused print hides the window, sets companyDetailsWanted and never calls the
            // print output.
            EXPECT_FALSE(window->isVisible());
            EXPECT_TRUE(window->companyDetailsWanted());
            EXPECT_EQ(printed, 0);
        } else {
            EXPECT_TRUE(MessageBox::shown().isEmpty()) << c.name;
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->companyDetailsWanted());
            EXPECT_EQ(printed, 1);
            EXPECT_EQ(seen.OrderNo, "P1");
            // The inputs handed to print include the preselected Brisbane office.
            ASSERT_TRUE(seen.office.has_value());
            EXPECT_EQ(seen.office->Office, "Brisbane");
        }
        // Each case opens a new window with the company name just stored.
        window.reset();
    }
}

TEST_F(OrderDetailsWindow, SaveAndEmailHandTheInputsOnAndSayWhenTheyAreMissing)
{
    orderNumber = "E5";
    open();
    // The number makes Save enabled. With no PDF output handed in, the click shows a message
    // saying it is not available.
    QTest::mouseClick(button("cmdSaveOrder"), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, "Order Details");
    EXPECT_TRUE(MessageBox::lastShown().text.contains("not available")) << qPrintable(MessageBox::lastShown().text);

    QStringList calls;
    // The second window gets PDF and e-mail outputs. The PDF output checks that it receives the
    // window as its parent.
    handedOutputs = {{},
                     [&](const OrderDetailsInputs &in, QWidget *parent) {
                         calls << "pdf " + in.OrderNo;
                         EXPECT_EQ(parent, window.get());
                     },
                     [&](const OrderDetailsInputs &in, QWidget *) {
                         calls << "mail " + (in.office ? in.office->Email : QString());
                     }};
    window.reset();
    open();
    QTest::mouseClick(button("cmdSaveOrder"), Qt::LeftButton);
    QTest::mouseClick(button("cmdEmailOrder"), Qt::LeftButton);
    // Each click calls its own output once, in the order clicked, and e-mail gets Brisbane's
    // address.
    EXPECT_EQ(calls, (QStringList{"pdf E5", "mail brisbane@korvo.example"}));
}

}  // namespace
