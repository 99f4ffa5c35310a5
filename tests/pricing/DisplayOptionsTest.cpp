// The Prices Display Options dialog, offscreen.
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "pricing/PriceBasis.h"
#include "pricing/PricesPassword.h"
#include "pricing/ui/frmChangePwd.h"
#include "pricing/ui/frmGetPassword.h"
#include "pricing/ui/frmPricesDisplayOptions.h"
#include "PricingFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kor;
using kortest::onDialog;

namespace {


// Fixture that opens frmPricesDisplayOptions on top of the pricing window setup. It first saves
// known settings, so every test starts from the same option values, both in memory and in the
// database.
class DisplayOptions : public kortest::PricingWindowTest {
protected:
    void SetUp() override
    {
        PricingWindowTest::SetUp();
        // TradePrices starts at DisplayWithoutChange and RetailPrices at DisplayAndAllowChange.
        // The tests read these back as option indexes 1 (nett frame) and 2 (retail frame), so the
        // nett frame shows TradePrices and the retail frame shows RetailPrices.
        SettingsRecord &s = settings();
        s.TradePrices = DisplayWithoutChange;
        s.RetailPrices = DisplayAndAllowChange;
        s.ShowStartupPrices = true;
        // Saved to the database as well as kept in memory, so the later storedInt checks compare
        // against these same starting values.
        ASSERT_TRUE(SaveSettings(db->connection(), s));
    }
    void open()
    {
        // The dialog is built only when a test calls open, so a test can change the settings
        // first, as the startup-prices test does.
        window = std::make_unique<frmPricesDisplayOptions>();
        window->show();
        QApplication::setActiveWindow(window.get());
        // Lets the shown, activated window handle its pending events before the test sends clicks
        // or keys to it.
        kortest::pumpEvents();
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base TearDown, so it goes before the fixture's
        // settings and database.
        window.reset();
        PricingWindowTest::TearDown();
    }
    // Finds a push button by its object name; the result is null if no such child exists.
    QPushButton *button(const char *name) { return window->findChild<QPushButton *>(QLatin1String(name)); }
    std::unique_ptr<frmPricesDisplayOptions> window;
};

TEST_F(DisplayOptions, ShowsFramesOptionsAndTheValuesInMemory)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Prices Display Options"));
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->size(), window->minimumSize());
    const QStringList captions{QStringLiteral("Don't display"), QStringLiteral("Display, don't allow change"),
                               QStringLiteral("Display and allow change")};
    // For each of the three indexes, the caption is the same in both frames, and each option's
    // parent widget carries its frame's title.
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(window->nettOption(v)->text(), captions[v]);
        EXPECT_EQ(window->retailOption(v)->text(), captions[v]);
        EXPECT_EQ(window->nettOption(v)->parentWidget()->property("title").toString(), QStringLiteral("Nett Prices Display"));
        EXPECT_EQ(window->retailOption(v)->parentWidget()->property("title").toString(),
                  QStringLiteral("Retail Prices Display"));
    }
    // Index 1 in the nett frame and index 2 in the retail frame match the values saved in SetUp.
    EXPECT_TRUE(window->nettOption(1)->isChecked());
    EXPECT_TRUE(window->retailOption(2)->isChecked());
    EXPECT_EQ(window->startupPricesBox()->text(), QStringLiteral("Display prices at startup"));
    EXPECT_TRUE(window->startupPricesBox()->isChecked());
    auto *info = window->findChild<QGroupBox *>(QStringLiteral("fraInformation"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title(), QStringLiteral("Information"));
    EXPECT_EQ(info->findChild<QLabel *>()->text(),
              QStringLiteral("Select display options. Press F1 key for Help.  Click Close to save"));
    EXPECT_EQ(button("cmdChangePwd")->text(), QStringLiteral("Change &Password"));
    EXPECT_EQ(button("cmdClose")->text(), QStringLiteral("&Close"));
    kortest::saveScreenshot(window.get(), QStringLiteral("frmPricesDisplayOptions"));
}

TEST_F(DisplayOptions, CloseStoresSavesAndAppliesTheChoices)
{
    open();
    // Counts optionsApplied emissions. Close must emit it exactly once, and Esc must never emit
    // it.
    QSignalSpy applied(window.get(), &frmPricesDisplayOptions::optionsApplied);
    // Trace: nett goes from 1 to 2, retail from 2 to 0, and the startup box from checked to
    // unchecked. Alt+C then presses Close, and 2, 0 and false are expected both in memory and in
    // the database, where false is stored as 0.
    window->nettOption(2)->click();
    window->retailOption(0)->click();
    window->startupPricesBox()->click();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
    // The button shows its press for a moment before it closes the window.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(settings().TradePrices, 2);
    EXPECT_EQ(settings().RetailPrices, 0);
    EXPECT_FALSE(settings().ShowStartupPrices);
    EXPECT_EQ(db->storedInt("TradePrices"), 2);
    EXPECT_EQ(db->storedInt("RetailPrices"), 0);
    EXPECT_EQ(db->storedInt("ShowStartupPrices"), 0);
}

TEST_F(DisplayOptions, EscClosesWithoutStoringAnything)
{
    open();
    QSignalSpy applied(window.get(), &frmPricesDisplayOptions::optionsApplied);
    window->nettOption(0)->click();
    window->startupPricesBox()->click();
    // Esc reaches the dialog through the focused radio button and closes it. The clicks made
    // before are dropped, so TradePrices stays 1 and the startup flag stays true.
    QTest::keyClick(window->nettOption(0), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(settings().TradePrices, 1);
    EXPECT_TRUE(settings().ShowStartupPrices);
    EXPECT_EQ(db->storedInt("TradePrices"), 1);
}

TEST_F(DisplayOptions, OptionsAreChosenFromTheKeyboard)
{
    open();
    // Down moves the check from index 1 to index 2 within the nett frame only.
    window->nettOption(1)->setFocus();
    QTest::keyClick(window->nettOption(1), Qt::Key_Down);
    EXPECT_TRUE(window->nettOption(2)->isChecked());
    EXPECT_TRUE(window->retailOption(2)->isChecked());  // the other frame is its own group
}

TEST_F(DisplayOptions, F1AsksForHelp)
{
    open();
    QSignalSpy help(window.get(), &frmPricesDisplayOptions::helpRequested);
    QTest::keyClick(window->nettOption(1), Qt::Key_F1);
    EXPECT_EQ(help.count(), 1);
}

TEST_F(DisplayOptions, StartupWithoutPricesOpensWithDontDisplayForBoth)
{
    // With startup prices off, applyStartupPriceDisplay changes the settings so the dialog opens
    // with index 0 checked in both frames.
    settings().ShowStartupPrices = false;
    applyStartupPriceDisplay(settings());
    open();
    EXPECT_TRUE(window->nettOption(0)->isChecked());
    EXPECT_TRUE(window->retailOption(0)->isChecked());
    EXPECT_FALSE(window->startupPricesBox()->isChecked());
}

TEST_F(DisplayOptions, ChangePasswordOpensTheChangeWindow)
{
    // The current password is Old1, so the change dialog's handler can give Old1 as the current
    // password and have New1 accepted.
    setPricesPassword(settings(), QStringLiteral("Old1"));
    open();
    bool opened = false;
    // Handler for the change dialog when it appears: it checks the title, fills all three boxes
    // and presses OK, which should store New1.
    onDialog<frmChangePwd>([&opened](frmChangePwd *d) {
        opened = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Change Password"));
        d->currentBox()->setText(QStringLiteral("Old1"));
        d->newBox()->setText(QStringLiteral("New1"));
        d->confirmBox()->setText(QStringLiteral("New1"));
        d->okButton()->click();
    });
    // Alt+P presses Change Password; waitForButtonClicks lets the button's click run before the
    // results are checked.
    QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
    kortest::waitForButtonClicks(window.get());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(pricesPassword(settings()) == QStringLiteral("New1")) << "the prices-update password differs";
    // The display options dialog is still open after the password change.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DisplayOptions, OpensOnlyAfterThePasswordCheck)
{
    // First attempt: a wrong entry makes OpenPricesDisplayOptions return false, leaves the
    // callback unrun and shows the invalid-password message.
    setPricesPassword(settings(), QStringLiteral("Korvo7"));
    int applied = 0;
    onDialog<frmGetPassword>([](frmGetPassword *d) {
        QTest::keyClicks(d->passwordBox(), QStringLiteral("wrong"));
        QTest::keyClick(d->passwordBox(), Qt::Key_Return);
    });
    EXPECT_FALSE(OpenPricesDisplayOptions(nullptr, [&applied] { ++applied; }));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Invalid Password!!!"));

    // Second attempt: the display dialog's handler is armed inside the prompt's handler, so it
    // waits for the dialog that opens only after the prompt is accepted.
    onDialog<frmGetPassword>([](frmGetPassword *d) {
        QTest::keyClicks(d->passwordBox(), QStringLiteral("Korvo7"));
        QTest::keyClick(d->passwordBox(), Qt::Key_Return);
        onDialog<frmPricesDisplayOptions>([](frmPricesDisplayOptions *o) {
            o->retailOption(1)->click();
            o->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        });
    });
    EXPECT_TRUE(OpenPricesDisplayOptions(nullptr, [&applied] { ++applied; }));
    // Close runs the callback once, and retail index 1 is stored as RetailPrices 1.
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(settings().RetailPrices, 1);
}

}  // namespace
