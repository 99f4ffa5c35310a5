// The password prompt, the change-password window and the reset window, offscreen.
#include "data/Clock.h"
#include "data/Scramble.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmChangePwd.h"
#include "pricing/ui/frmGetPassword.h"
#include "pricing/ui/frmNewPassword.h"
#include "PricingFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kor;

namespace kortest {


// Finds a named child of type T. If none is found, it records a test failure naming the child and
// returns null.
template <class T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Returns the text of the label whose buddy is box, or an empty string if no label points to it.
QString buddyText(QWidget *w, QWidget *box)
{
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->buddy() == box)
            return l->text();
    return {};
}

// Fixture for the password dialogs.
class PasswordWindows : public PricingWindowTest {
protected:
    void SetUp() override
    {
        PricingWindowTest::SetUp();
        // The clock is pinned to 15 March 2025, 10:30, so codes are judged against March 2025.
        // Codes issued on 2 or 31 March pass; a code issued on 27 February fails.
        Clock::setNow(QDateTime(QDate(2025, 3, 15), QTime(10, 30)));
    }
    // Sets the password in the in-memory settings and saves it to the database, so the stored
    // values checked later match.
    void setPassword(const QString &plain)
    {
        setPricesPassword(settings(), plain);
        ASSERT_TRUE(SaveSettings(db->connection(), settings()));
    }
    // The check while any prompt is turned away at once (and noted), so a prompt cannot block.
    static bool checkWithoutPrompt(bool &prompted)
    {
        // Fires every 5 milliseconds while CheckPricesUpdatePassword runs. Any modal dialog that
        // shows up is rejected and noted, and the timer is stopped once the check returns.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&prompted] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                prompted = true;
                d->reject();
            }
        });
        guard.start(5);
        const bool given = CheckPricesUpdatePassword();
        guard.stop();
        return given;
    }
    // Types into the prompt and presses a button (or a key) on it.
    static void answerPrompt(const QString &text, std::function<void(frmGetPassword *)> finish)
    {
        // text and finish are captured by value because the handler runs after answerPrompt has
        // returned.
        onDialog<frmGetPassword>([text, finish](frmGetPassword *d) {
            QTest::keyClicks(d->passwordBox(), text);
            finish(d);
        });
    }
};

// ---------------------------------------------------------------- the check and its prompt

TEST_F(PasswordWindows, NoPasswordNoPrompt)
{
    // The fixture starts with no password set, so the check passes with no prompt and no message.
    bool prompted = false;
    EXPECT_TRUE(checkWithoutPrompt(prompted));
    EXPECT_FALSE(prompted);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(PasswordWindows, PromptLooksAsSpecifiedAndEnterIsOk)
{
    setPassword(QStringLiteral("Korvo7"));
    onDialog<frmGetPassword>([](frmGetPassword *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Password?"));
        EXPECT_TRUE(d->isModal());
        EXPECT_NE(d->findChild<QLabel *>(QStringLiteral("lblPrompt")), nullptr);
        EXPECT_EQ(child<QLabel>(d, "lblPrompt")->text(), QStringLiteral("Please enter the password for prices update."));
        EXPECT_EQ(buddyText(d, d->passwordBox()), QStringLiteral("Password"));
        EXPECT_EQ(d->passwordBox()->echoMode(), QLineEdit::Password);
        // The box holds 10 characters, so the 12 typed characters are cut to Korvo7xxxx before the
        // box is reset to the right password.
        EXPECT_EQ(d->passwordBox()->maxLength(), 10);
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(QApplication::focusWidget(), d->passwordBox());
        EXPECT_EQ(child<QPushButton>(d, "cmdOK")->text(), QStringLiteral("&OK"));
        EXPECT_TRUE(child<QPushButton>(d, "cmdOK")->isDefault());
        EXPECT_EQ(child<QPushButton>(d, "cmdCancel")->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(child<QPushButton>(d, "cmdForgotten")->text(), QStringLiteral("?&??"));
        // The dialog is shown at its minimum size, which the test treats as its fixed size.
        EXPECT_EQ(d->size(), d->minimumSize());  // fixed size
        kortest::saveScreenshot(d, QStringLiteral("frmGetPassword"));
        QTest::keyClicks(d->passwordBox(), QStringLiteral("Korvo7xxxxxx"));
        EXPECT_TRUE(d->passwordBox()->text() == QStringLiteral("Korvo7xxxx")) << "not cut to 10 characters";
        d->passwordBox()->setText(QStringLiteral("Korvo7"));
        // Return presses the default OK button, so the check passes without any message.
        QTest::keyClick(d->passwordBox(), Qt::Key_Return);
    });
    EXPECT_TRUE(CheckPricesUpdatePassword());
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(PasswordWindows, WrongOrWrongCaseIsRefusedWithOneMessage)
{
    setPassword(QStringLiteral("Korvo7"));
    // A wrong-case entry is refused with exactly one message, with OK only, and the message never
    // shows the password.
    answerPrompt(QStringLiteral("korvo7"), [](frmGetPassword *d) { child<QPushButton>(d, "cmdOK")->click(); });
    EXPECT_FALSE(CheckPricesUpdatePassword());
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Invalid Password!!!"));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Invalid Password!"));
    EXPECT_EQ(MessageBox::lastShown().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_FALSE(MessageBox::lastShown().text.contains(QStringLiteral("Korvo7")));
}

TEST_F(PasswordWindows, CancelEscAndTypedCancelPressedRefuseSilently)
{
    setPassword(QStringLiteral("Korvo7"));
    // Cancel and Esc both refuse even when the typed text is right, and neither shows a message.
    answerPrompt(QStringLiteral("Korvo7"), [](frmGetPassword *d) { child<QPushButton>(d, "cmdCancel")->click(); });
    EXPECT_FALSE(CheckPricesUpdatePassword());
    answerPrompt(QStringLiteral("Korvo7"), [](frmGetPassword *d) { QTest::keyClick(d->passwordBox(), Qt::Key_Escape); });
    EXPECT_FALSE(CheckPricesUpdatePassword());
    // Types CancelPre (9 characters) within the normal limit, raises the limit, then types ssed so
    // the full cancel marker is in the box.
    answerPrompt(QStringLiteral("CancelPre"), [](frmGetPassword *d) {
        // The box holds 10 characters; "CancelPressed" reaches the check through sPwd as typed.
        d->passwordBox()->setMaxLength(20);
        QTest::keyClicks(d->passwordBox(), QStringLiteral("ssed"));
        child<QPushButton>(d, "cmdOK")->click();
    });
    EXPECT_FALSE(CheckPricesUpdatePassword());
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(PasswordWindows, CloseBoxGivesAnEmptyEntryWhichIsRefused)
{
    setPassword(QStringLiteral("Korvo7"));
    // Closing the prompt through its close box counts as an empty entry, so it is refused with the
    // invalid-password message, unlike Cancel.
    answerPrompt(QStringLiteral("Korvo7"), [](frmGetPassword *d) { d->close(); });
    EXPECT_FALSE(CheckPricesUpdatePassword());
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Invalid Password!!!"));
}

TEST_F(PasswordWindows, TableDrawingIsSwitchedOnWhilePrompting)
{
    setPassword(QStringLiteral("Korvo7"));
    bool drawing = false;
    QList<bool> switches;
    // The first callable returns !drawing, and the second records each switch. With drawing off,
    // the check switches it on for the prompt and off afterwards, giving the list {true, false}.
    const TableDrawingSwitch table{[&] { return !drawing; },
                                   [&](bool on) {
                                       drawing = on;
                                       switches << on;
                                   }};
    bool drawingDuringPrompt = false;
    answerPrompt(QStringLiteral("Korvo7"), [&](frmGetPassword *d) {
        drawingDuringPrompt = drawing;
        child<QPushButton>(d, "cmdOK")->click();
    });
    EXPECT_TRUE(CheckPricesUpdatePassword(nullptr, table));
    EXPECT_TRUE(drawingDuringPrompt);
    EXPECT_FALSE(drawing);
    EXPECT_EQ(switches, (QList<bool>{true, false}));

    // Drawing already on: left alone.
    switches.clear();
    // With drawing already on, the check makes no switch at all, even when the prompt is
    // cancelled.
    drawing = true;
    answerPrompt(QStringLiteral("x"), [](frmGetPassword *d) { child<QPushButton>(d, "cmdCancel")->click(); });
    EXPECT_FALSE(CheckPricesUpdatePassword(nullptr, table));
    EXPECT_TRUE(switches.isEmpty());
}

TEST_F(PasswordWindows, ForgottenPasswordResetFromThePromptThenTheTemporaryPasswordWorks)
{
    setPassword(QStringLiteral("Forgotten1"));
    // Code for Temp42 issued on 1 March, within the pinned clock's month.
    const QString code = issuePasswordCode(QStringLiteral("Temp42"), QDate(2025, 3, 1));
    onDialog<frmGetPassword>([code](frmGetPassword *prompt) {
        // The QPointer tracks the prompt, so the assertion fails clearly if the prompt is gone by
        // the time the reset window opens.
        onDialog<frmNewPassword>([code, prompt = QPointer<frmGetPassword>(prompt)](frmNewPassword *reset) {
            ASSERT_TRUE(prompt) << "the password prompt closed before the reset window came";
            QTest::keyClicks(reset->passwordBox(), QStringLiteral("Temp42"));
            QTest::keyClicks(reset->codeBox(), groupedPasswordCode(code));
            // OK stores the code, shows the success message and leaves the reset window open, so
            // Cancel is needed to return to the prompt.
            child<QPushButton>(reset, "cmdOK")->click();
            EXPECT_TRUE(reset->isVisible());  // stays open until Cancel
            child<QPushButton>(reset, "cmdCancel")->click();
            // Back in the prompt, which is still open.
            QTimer::singleShot(0, prompt, [prompt] {
                EXPECT_TRUE(prompt->isVisible());
                QTest::keyClicks(prompt->passwordBox(), QStringLiteral("Temp42"));
                child<QPushButton>(prompt, "cmdOK")->click();
            });
        });
        pressAlt(prompt, Qt::Key_Question);
    });
    EXPECT_TRUE(CheckPricesUpdatePassword());
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Success!!!"));
    // The stored password equals the issued code itself, because the code is already the scrambled
    // form of Temp42.
    EXPECT_TRUE(settings().Password == code) << "the new password was not stored";
}

// ---------------------------------------------------------------- reset window

class ResetWindow : public PasswordWindows {
protected:
    void SetUp() override
    {
        PasswordWindows::SetUp();
        // Every reset test starts from a stored password of Forgotten1, so the before-and-after
        // comparisons show whether anything was replaced.
        setPassword(QStringLiteral("Forgotten1"));
        window = std::make_unique<frmNewPassword>();
        window->show();
        QApplication::setActiveWindow(window.get());
        pumpEvents();
    }
    void TearDown() override
    {
        window.reset();
        PasswordWindows::TearDown();
    }
    // Fills both boxes and puts focus on the code box before OK. A later check that finds focus in
    // the password box therefore shows the window moved it.
    void enter(const QString &password, const QString &code)
    {
        window->passwordBox()->setText(password);
        window->codeBox()->setText(code);
        window->codeBox()->setFocus();
        child<QPushButton>(window.get(), "cmdOK")->click();
    }
    std::unique_ptr<frmNewPassword> window;
};

TEST_F(ResetWindow, ShowsTheStepsAndTheInputs)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Change the Prices Update Password"));
    EXPECT_EQ(child<QLabel>(window.get(), "lblIntro")->text(),
              QStringLiteral("This window only conerns if you cannot remember the prices update password.  Follow "
                             "the follwing steps to change the password."));
    const QString step1 = child<QLabel>(window.get(), "lblStep1")->text();
    EXPECT_TRUE(step1.startsWith(QStringLiteral("Step 1: ")));
    // Step 1 is checked only for its prefix and for the number it contains.
    EXPECT_TRUE(step1.contains(QStringLiteral("1300 567 886")));
    EXPECT_EQ(child<QLabel>(window.get(), "lblStep2")->text(),
              QStringLiteral("Step 2: You will be given a new password and password code.  Enter these information "
                             "in the following areas."));
    EXPECT_EQ(child<QLabel>(window.get(), "lblStep3")->text(),
              QStringLiteral("Step 3: Change this temporary password in the Prices Display Options window ASAP."));
    EXPECT_EQ(buddyText(window.get(), window->passwordBox()), QStringLiteral("Password"));
    EXPECT_EQ(buddyText(window.get(), window->codeBox()), QStringLiteral("Password code"));
    EXPECT_EQ(window->passwordBox()->echoMode(), QLineEdit::Password);
    // The password box takes 12 characters and the code box 25, so the 23-character grouped code
    // fits.
    EXPECT_EQ(window->passwordBox()->maxLength(), 12);
    EXPECT_EQ(window->codeBox()->maxLength(), 25);
    EXPECT_EQ(window->codeBox()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(child<QPushButton>(window.get(), "cmdOK")->text(), QStringLiteral("&OK"));
    EXPECT_EQ(child<QPushButton>(window.get(), "cmdCancel")->text(), QStringLiteral("&Cancel"));
    // Centred on the screen.
    const QPoint centre = window->screen()->availableGeometry().center();
    // The window's frame centre must be within 4 pixels (Manhattan distance) of the centre of the
    // available screen area.
    EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 4);
    kortest::saveScreenshot(window.get(), QStringLiteral("frmNewPassword"));
}

TEST_F(ResetWindow, CodeIssuedThisMonthBecomesTheStoredPassword)
{
    // Issued on 2 March; the clock says 15 March, so the code is accepted and becomes the stored
    // password both in memory and in the database.
    const QString code = issuePasswordCode(QStringLiteral("Temp42"), QDate(2025, 3, 2));
    enter(QStringLiteral("Temp42"), groupedPasswordCode(code));
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Password has successfully been changed."));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Success!!!"));
    EXPECT_TRUE(settings().Password == code) << "the new password was not stored";
    EXPECT_EQ(db->storedPassword(), code);
    EXPECT_TRUE(pricesPassword(settings()) == QStringLiteral("Temp42")) << "the prices-update password differs";
    EXPECT_TRUE(window->isVisible());
    // Esc closes the reset window after a successful change.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ResetWindow, CodeFromLastMonthIsAnInvalidPassword)
{
    const QString before = settings().Password;
    // Issued on 27 February, a month before the clock, so it is refused as an invalid password.
    // Focus returns to the password box and the stored password is unchanged.
    const QString code = issuePasswordCode(QStringLiteral("Temp42"), QDate(2025, 2, 27));
    enter(QStringLiteral("Temp42"), code);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Invalid password!"));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Invalid Password!"));
    EXPECT_EQ(QApplication::focusWidget(), window->passwordBox());
    EXPECT_EQ(settings().Password, before);
    EXPECT_EQ(db->storedPassword(), before);
}

TEST_F(ResetWindow, CodeForAnotherPasswordDoesNotMatch)
{
    const QString before = settings().Password;
    // The code is for Temp42 but Temp43 is entered, within the right month, so only the mismatch
    // message appears and nothing is stored.
    const QString code = issuePasswordCode(QStringLiteral("Temp42"), QDate(2025, 3, 31));
    enter(QStringLiteral("Temp43"), code);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Password and code do not match!"));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Invalid code/password"));
    EXPECT_EQ(QApplication::focusWidget(), window->passwordBox());
    EXPECT_EQ(settings().Password, before);
    EXPECT_EQ(db->storedPassword(), before);
}

// ---------------------------------------------------------------- change password

class ChangePassword : public PasswordWindows {
protected:
    void SetUp() override
    {
        PasswordWindows::SetUp();
        // Every change test starts with Old1 as the current password.
        setPassword(QStringLiteral("Old1"));
        window = std::make_unique<frmChangePwd>();
        window->show();
        QApplication::setActiveWindow(window.get());
        pumpEvents();
    }
    void TearDown() override
    {
        window.reset();
        PasswordWindows::TearDown();
    }
    // Sets the three boxes directly, without typing or moving focus.
    void fill(const QString &current, const QString &newPwd, const QString &confirm)
    {
        window->currentBox()->setText(current);
        window->newBox()->setText(newPwd);
        window->confirmBox()->setText(confirm);
    }
    std::unique_ptr<frmChangePwd> window;
};

TEST_F(ChangePassword, LabelsBoxesAndEnterMovesOn)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Change Password"));
    EXPECT_EQ(buddyText(window.get(), window->currentBox()), QStringLiteral("Current Password"));
    EXPECT_EQ(buddyText(window.get(), window->newBox()), QStringLiteral("New Password"));
    EXPECT_EQ(buddyText(window.get(), window->confirmBox()), QStringLiteral("Confirm Password"));
    // All three boxes hide their input and take at most 10 characters.
    for (QLineEdit *box : {window->currentBox(), window->newBox(), window->confirmBox()}) {
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->maxLength(), 10);
    }
    kortest::saveScreenshot(window.get(), QStringLiteral("frmChangePwd"));

    // Return in the current or new box moves focus to the next box. Keypad Enter in the confirm
    // box moves focus to OK without pressing it; only Return on OK accepts and closes the dialog.
    window->currentBox()->setFocus();
    QTest::keyClicks(window->currentBox(), QStringLiteral("Old1"));
    QTest::keyClick(window->currentBox(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->newBox());
    QTest::keyClicks(window->newBox(), QStringLiteral("New1"));
    QTest::keyClick(window->newBox(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->confirmBox());
    QTest::keyClicks(window->confirmBox(), QStringLiteral("New1"));
    QTest::keyClick(window->confirmBox(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->okButton());
    EXPECT_TRUE(window->isVisible());  // Enter in the boxes never presses OK by itself
    QTest::keyClick(window->okButton(), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(pricesPassword(settings()) == QStringLiteral("New1")) << "the prices-update password differs";
}

TEST_F(ChangePassword, EnteringABoxSelectsItsText)
{
    window->newBox()->setText(QStringLiteral("abcdef"));
    window->newBox()->deselect();
    window->currentBox()->setFocus();
    // Clicking into a box selects all its text, and so does reaching a box with Return; the events
    // are pumped so the selection has been made before it is read.
    QTest::mouseClick(window->newBox(), Qt::LeftButton, {}, QPoint(4, 4));
    pumpEvents();
    EXPECT_EQ(QApplication::focusWidget(), window->newBox());
    EXPECT_EQ(window->newBox()->selectedText(), QStringLiteral("abcdef"));
    window->confirmBox()->setText(QStringLiteral("xyz"));
    QTest::keyClick(window->newBox(), Qt::Key_Return);
    pumpEvents();
    EXPECT_EQ(window->confirmBox()->selectedText(), QStringLiteral("xyz"));
}

TEST_F(ChangePassword, WrongCurrentPasswordIsReportedAndSelected)
{
    // A wrong-case current password is reported, and that box gets focus with its text selected
    // for retyping. The dialog stays open and Old1 is kept.
    fill(QStringLiteral("old1"), QStringLiteral("New1"), QStringLiteral("New1"));
    child<QPushButton>(window.get(), "cmdOK")->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Current password you entered is invalid!"));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Invalid password!"));
    EXPECT_EQ(QApplication::focusWidget(), window->currentBox());
    EXPECT_EQ(window->currentBox()->selectedText(), QStringLiteral("old1"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(pricesPassword(settings()) == QStringLiteral("Old1")) << "the prices-update password differs";
}

TEST_F(ChangePassword, UnconfirmedNewPasswordIsReportedAndSelected)
{
    // When new and confirm differ, focus goes to the new box with its text selected, and the
    // password is unchanged.
    fill(QStringLiteral("Old1"), QStringLiteral("New1"), QStringLiteral("New2"));
    child<QPushButton>(window.get(), "cmdOK")->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("New password and confirmed password do not match!"));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Passwords do not match!"));
    EXPECT_EQ(QApplication::focusWidget(), window->newBox());
    EXPECT_EQ(window->newBox()->selectedText(), QStringLiteral("New1"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(pricesPassword(settings()) == QStringLiteral("Old1")) << "the prices-update password differs";
}

TEST_F(ChangePassword, NewPasswordIsStoredScrambledAndSaved)
{
    // A password with an apostrophe is accepted without a message. It is saved scrambled, at the
    // fixed length, without the plain text, and descrambles back exactly.
    fill(QStringLiteral("Old1"), QStringLiteral("N3w'Pass"), QStringLiteral("N3w'Pass"));
    child<QPushButton>(window.get(), "cmdOK")->click();
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_FALSE(window->isVisible());
    const QString stored = db->storedPassword();
    EXPECT_EQ(stored, settings().Password);
    EXPECT_EQ(stored.size(), kScrambledLength);
    EXPECT_FALSE(stored.contains(QStringLiteral("N3w")));
    EXPECT_TRUE(DescrambleText(stored) == QStringLiteral("N3w'Pass")) << "the descrambled text differs";
}

TEST_F(ChangePassword, EmptyNewPasswordRemovesEveryPrompt)
{
    // An empty new password stores the scrambled empty text, after which the check passes with no
    // prompt.
    fill(QStringLiteral("Old1"), QString(), QString());
    child<QPushButton>(window.get(), "cmdOK")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(pricesPasswordSet(settings()));
    EXPECT_TRUE(DescrambleText(db->storedPassword()).isEmpty());
    bool prompted = false;
    EXPECT_TRUE(checkWithoutPrompt(prompted));
    EXPECT_FALSE(prompted);
}

TEST_F(ChangePassword, EscCancelsWithoutChange)
{
    fill(QStringLiteral("Old1"), QStringLiteral("New1"), QStringLiteral("New1"));
    const QString before = db->storedPassword();
    // Esc in the confirm box rejects the dialog, leaving both the stored and the in-memory
    // password as before.
    QTest::keyClick(window->confirmBox(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(db->storedPassword(), before);
    EXPECT_TRUE(pricesPassword(settings()) == QStringLiteral("Old1")) << "the prices-update password differs";
}

TEST_F(ChangePassword, PasswordTheScrambleCannotKeepIsRefused)
{
    // A password with characters the scramble cannot keep is refused with scrambleLimitMessage,
    // and the dialog stays open.
    fill(QStringLiteral("Old1"), QStringLiteral("Pässword"), QStringLiteral("Pässword"));
    child<QPushButton>(window.get(), "cmdOK")->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().text, scrambleLimitMessage());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(pricesPassword(settings()) == QStringLiteral("Old1")) << "the prices-update password differs";
}

}  // namespace kortest
