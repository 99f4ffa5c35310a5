// The start-up preferences window and the table colours window on two tables of their own (the
// roles of the creator's product table and the order window's table), offscreen.
#include "AccessibilityWalk.h"
#include "appearance/StartupPreferences.h"
#include "appearance/ui/frmGridColor.h"
#include "appearance/ui/frmOrderPrefs.h"
#include "CreatorTestBase.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "KeyboardWalk.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kor;

namespace {

// Three colours, distinct from one another and from the two colours SetUp stores, so a test can
// tell which step put a colour on a table.
const QColor kRed(200, 10, 20), kGreen(10, 150, 30), kBlue(20, 30, 190);

// A test table with a few product columns, styled from the settings as the creator styles its own.
struct TestTable {
    // Fills three product columns and three rows (only the first column set, "C0" to "C2"), then
    // takes its row height and style from the current settings record; it must therefore be built
    // after SetUp has loaded that record, or it would carry the previous test's style.
    TestTable()
    {
        for (const char *key : {"Category", "ProductName", "ProductCode"})
            model.addColumn(QString::fromLatin1(key));
        for (int r = 0; r < 3; ++r) {
            const int row = model.appendRow();
            model.setText(row, 0, QStringLiteral("C%1").arg(r));
        }
        view.setTableModel(&model);
        // The minimum row height follows the settings: with small rows, as SetUp stores them, the
        // tests expect 0 twips, and with large rows they expect 400.
        view.setMinimumRowHeight(minimumRowHeightTwips(settings()));
        view.applyTableStyle(tableStyleFromSettings(settings()));
    }
    // The model is declared before the view, so members are destroyed in reverse order and the
    // view, which holds a pointer to the model, goes first.
    KorTableModel model;
    KorTableView view;
};

// Each test starts from a settings row that differs from the defaults, read back from the database
// into the in-memory record, and from two fresh tables styled from it.
class AppearanceWindows : public kortest::CreatorTestBase {
protected:
    void SetUp() override
    {
        // The base set-up runs before anything here touches the shared connection or the settings.
        CreatorTestBase::SetUp();
        // A settings row whose colours and fonts are not the defaults.
        SettingsRecord s = defaultSettings();
        // The heading and table backgrounds, the two fonts and the small rows are all checked
        // later as the values the windows open on.
        s.GridColor[HeadingBackground] = rgbValue(1, 2, 3);
        s.GridColor[TableBackground] = rgbValue(4, 5, 6);
        s.TableFont = QStringLiteral("Arial; 10 cp;");
        s.HeaderFont = QStringLiteral("Arial; 10 cp; Bold;");
        s.RowHeightSmall = true;
        // An ASSERT in SetUp only leaves SetUp, but gtest then skips the test body, so no test
        // runs on a row that failed to save.
        ASSERT_TRUE(SaveSettings(sharedConnection(), s));
        // Resetting to the defaults before loading means anything the tests see that differs from
        // the defaults came from the stored row, not from `s`.
        settings() = defaultSettings();
        const WorkArea wa{0, 0, 19200, 14400};
        LoadSettings(sharedConnection(), settings(), wa, wa);
        // Both tables are built only now, so they take the style and row height just loaded.
        products = std::make_unique<TestTable>();
        order = std::make_unique<TestTable>();
    }
    void TearDown() override
    {
        // After the base tear-down, both tables go and the record is emptied, so the next test's
        // SetUp starts from nothing left behind here.
        CreatorTestBase::TearDown();
        order.reset();
        products.reset();
        settings() = SettingsRecord{};
    }
    // The window is given the product table as its target and an empty TableStyle as the style its
    // Defaults button restores; events are pumped so the window is laid out before clicks, whose
    // positions depend on widget sizes.
    std::unique_ptr<frmGridColor> openColours()
    {
        auto w = std::make_unique<frmGridColor>(&products->view, TableStyle{});
        w->show();
        kortest::pumpEvents();
        return w;
    }
    std::unique_ptr<frmOrderPrefs> openPreferences()
    {
        // Unlike the colours window, the preferences window gets both tables, and it is made the
        // active window so key presses such as Esc reach it.
        auto w = std::make_unique<frmOrderPrefs>(&products->view, &order->view);
        w->show();
        QApplication::setActiveWindow(w.get());
        kortest::pumpEvents();
        return w;
    }
    // A click near the left edge: an option or check box stretched across its group takes clicks
    // only on its indicator and caption.
    static void click(QWidget *w)
    {
        // Worked example: a check box 300 pixels wide is clicked at x = 10; a button 12 pixels
        // wide is clicked at its middle, x = 6.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(10, w->width() / 2), w->height() / 2));
    }
    template <class W>
    static QPushButton *button(W *window, const char *name)
    {
        // The `template` keyword is needed because W is a dependent type; when no child has that
        // object name, a failure naming it is recorded and null is returned.
        auto *b = window->template findChild<QPushButton *>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    QVariant storedSetting(const char *column)
    {
        // The column name is pasted into the query text, so only fixed column names from the tests
        // are passed; the value comes from the database, apart from the in-memory record.
        return sharedConnection().scalar(QStringLiteral("SELECT %1 FROM Settings").arg(QLatin1String(column)));
    }

    std::unique_ptr<TestTable> products;
    std::unique_ptr<TestTable> order;
};

// ---- The table colours window ------------------------------------------------------------------

TEST_F(AppearanceWindows, ColoursWindowOpensOnTheTargetsColoursAndTheSettingsFonts)
{
    // The target shows a colour and a font that are not in the settings (an earlier preview).
    TableStyle shown = products->view.tableStyle();
    shown.colours[GridColour] = colourValue(kGreen);
    shown.tableFont = QStringLiteral("Courier New; 12 cp;");
    products->view.applyTableStyle(shown);

    auto w = openColours();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Change the table colours"));
    EXPECT_TRUE(w->isModal());
    // The window opens on the target's colours, including the green previewed above, but on the
    // settings' fonts, so the Courier font on the target does not show.
    EXPECT_EQ(w->initial().colours, shown.colours);
    EXPECT_EQ(w->initial().tableFont, QStringLiteral("Arial; 10 cp;"));
    EXPECT_EQ(w->headerFontLabel()->text(), QStringLiteral("Arial; 10 cp; Bold;"));
    EXPECT_TRUE(w->headerFontLabel()->font().bold());
    EXPECT_EQ(w->tableFontLabel()->text(), QStringLiteral("Arial; 10 cp;"));
    EXPECT_EQ(w->tableFontLabel()->font().family(), QStringLiteral("Arial"));
    // Each colour button's caption comes from kTableColourCaptions at the same slot index.
    for (int slot = 0; slot < kTableColourSlots; ++slot)
        EXPECT_EQ(w->colourButton(slot)->text(), QString::fromLatin1(kTableColourCaptions[size_t(slot)]));
    // A swatch's accessible description is the colour's "#rrggbb" name, so a test can read a
    // swatch's colour without painting it.
    EXPECT_EQ(w->swatch(GridColour)->accessibleDescription(), kGreen.name());
    EXPECT_EQ(w->swatch(TableBackground)->accessibleDescription(), QColor(4, 5, 6).name());

    // The sample: three columns of 950 twips, seven rows, the second selected.
    KorTableView *sample = w->sampleTable();
    KorTableModel *m = sample->tableModel();
    ASSERT_EQ(m->columnCount(), 3);
    ASSERT_EQ(m->rowCount(), 7);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(m->heading(c), QStringLiteral("Col %1").arg(c + 1));
        EXPECT_EQ(sample->columnWidthTwips(c), 950);
    }
    // Sample cells read "Cell" plus the 1-based row and column: source row 3, column 1 gives "Cell
    // 42".
    EXPECT_EQ(m->cellText(0, 0), QStringLiteral("Cell 11"));
    EXPECT_EQ(m->cellText(6, 2), QStringLiteral("Cell 73"));
    EXPECT_EQ(m->cellText(3, 1), QStringLiteral("Cell 42"));
    EXPECT_EQ(sample->selectedSourceRows(), QVector<int>{1});
    // The sample shows the window's current style, which here includes the target's green grid.
    EXPECT_EQ(sample->tableStyle(), w->current());
    EXPECT_EQ(m->look().grid, kGreen);

    // A null tip means the button's tooltip is not checked.
    const struct {
        const char *name, *caption, *tip;
    } buttons[] = {
        {"cmdOK", "&OK", "Accept all colours and fonts."},
        {"cmdCancel", "&Cancel", "Do not accept any colours or fonts and reset these back to the initial values."},
        {"cmdPreview", "&Preview", "Preview the current values in the table."},
        {"cmdReset", "&Reset", "Reset colour and font values back to the initial value at the startup of this window."},
        {"cmdDefaults", "&Defaults", "Reset all colours and fonts to their orginal values."},
        {"cmdHeaderFont", "Header Font", nullptr},
        {"cmdTableFont", "Table Font", nullptr},
    };
    for (const auto &b : buttons) {
        QPushButton *p = button(w.get(), b.name);
        // ASSERT stops the test at a missing button, after button() has already recorded which
        // one.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text(), QString::fromLatin1(b.caption));
        if (b.tip) {
            EXPECT_EQ(p->toolTip(), QString::fromLatin1(b.tip));
        }
    }
    // Accessibility and keyboard problems are gathered into one list, so a single failure message
    // shows all of them.
    QStringList problems = kortest::accessibilityProblems(w.get());
    problems << kortest::keyboardProblems(w.get(), kortest::TabReach | kortest::SharedKeys);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    kortest::saveScreenshot(w.get(), QStringLiteral("frmGridColor"));
    // reject() closes the window without applying anything, leaving the target as it was for the
    // next test.
    w->reject();
}

TEST_F(AppearanceWindows, AColourIsTriedOnTheSampleAndACancelledDialogChangesNothing)
{
    const TableStyle before = products->view.tableStyle();
    auto w = openColours();
    // The counter is static and can carry counts over from earlier tests, so counts are compared
    // with this snapshot rather than with zero.
    const int shownBefore = ColourDialog::shownCount();

    // The queued colour answers the next colour dialog in place of a user.
    ColourDialog::setNextColour(kRed);
    click(w->colourButton(GridColour));
    EXPECT_EQ(ColourDialog::shownCount(), shownBefore + 1);
    // The dialog starts from the swatch's colour, here the grid colour the target already had.
    EXPECT_EQ(ColourDialog::lastInitial(), QColor(255, 255, 160));  // the swatch's colour
    EXPECT_EQ(w->current().colours[GridColour], colourValue(kRed));
    EXPECT_EQ(w->swatch(GridColour)->accessibleDescription(), kRed.name());
    EXPECT_EQ(w->sampleTable()->tableModel()->look().grid, kRed);
    EXPECT_EQ(products->view.tableStyle(), before);  // the target waits for Preview or OK

    // The swatch opens the dialog as well; cancelled, nothing changes.
    ColourDialog::setNextColour(QColor());
    click(w->swatch(GridColour));
    EXPECT_EQ(ColourDialog::shownCount(), shownBefore + 2);
    EXPECT_EQ(ColourDialog::lastInitial(), kRed);
    EXPECT_EQ(w->current().colours[GridColour], colourValue(kRed));

    // A font chosen through its label reaches the label and the sample's heading row.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(12);
    courier.setItalic(true);
    FontDialog::setNextFont(courier);
    // Clicking the label opens the font dialog as well, starting from the settings' header font:
    // Arial, bold.
    QTest::mouseClick(w->headerFontLabel(), Qt::LeftButton);
    EXPECT_EQ(FontDialog::lastInitial().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(FontDialog::lastInitial().bold());
    // A chosen font is written as family, size in "cp" and style, each followed by "; ": Courier
    // New at 12 points, italic, gives "Courier New; 12 cp; Italic;".
    EXPECT_EQ(w->headerFontLabel()->text(), QStringLiteral("Courier New; 12 cp; Italic;"));
    EXPECT_TRUE(w->headerFontLabel()->font().italic());
    EXPECT_EQ(w->sampleTable()->tableModel()->look().headerFont.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(w->sampleTable()->tableModel()->look().tableFont.family(), QStringLiteral("Arial"));
    // No queued font answers the dialog as cancelled, so the header font stays Courier.
    FontDialog::setNextFont(std::nullopt);
    click(button(w.get(), "cmdHeaderFont"));
    EXPECT_EQ(w->current().headerFont, QStringLiteral("Courier New; 12 cp; Italic;"));
    EXPECT_EQ(products->view.tableStyle(), before);
    w->reject();
}

TEST_F(AppearanceWindows, PreviewGivesTheTargetTheWindowsValuesAndOkTheFontsToTheSettings)
{
    auto w = openColours();
    ColourDialog::setNextColour(kBlue);
    click(w->colourButton(TableBackground));
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9);
    FontDialog::setNextFont(courier);
    click(button(w.get(), "cmdTableFont"));

    // Preview puts the window's colours and font on the target's style, its model's look and the
    // view's font, but not into the settings record.
    click(button(w.get(), "cmdPreview"));
    EXPECT_EQ(products->view.tableStyle().colours[TableBackground], colourValue(kBlue));
    EXPECT_EQ(products->view.tableStyle().tableFont, QStringLiteral("Courier New; 9 cp;"));
    EXPECT_EQ(products->model.look().tableBack, kBlue);
    EXPECT_EQ(products->view.font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(settings().TableFont, QStringLiteral("Arial; 10 cp;"));  // not before OK
    EXPECT_TRUE(w->isVisible());

    // OK hides the window as Accepted and copies only the fonts into the in-memory record; the
    // database row still holds the font SetUp stored.
    click(button(w.get(), "cmdOK"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(settings().TableFont, QStringLiteral("Courier New; 9 cp;"));
    EXPECT_EQ(settings().HeaderFont, QStringLiteral("Arial; 10 cp; Bold;"));
    // Colours reach the settings through the preferences window, and nothing is written here.
    EXPECT_EQ(settings().GridColor[TableBackground], rgbValue(4, 5, 6));
    EXPECT_EQ(storedSetting("TableFont").toString(), QStringLiteral("Arial; 10 cp;"));
    // The previewed colour stays on the target after OK.
    EXPECT_EQ(products->view.tableStyle().colours[TableBackground], colourValue(kBlue));
}

TEST_F(AppearanceWindows, AFontChosenThenCancelLeavesTheTableAndTheSettingsAsTheyWere)
{
    const TableStyle before = products->view.tableStyle();
    const SettingsRecord settingsBefore = settings();
    auto w = openColours();
    QFont times(QStringLiteral("Times New Roman"));
    times.setPointSizeF(14);
    FontDialog::setNextFont(times);
    click(button(w.get(), "cmdTableFont"));
    ColourDialog::setNextColour(kRed);
    click(w->colourButton(TextForeground));
    click(button(w.get(), "cmdPreview"));  // even after a preview
    // Guards that the preview really changed the target; otherwise the equalities after Cancel
    // would prove nothing.
    ASSERT_NE(products->view.tableStyle(), before);

    // Cancel restores the style the target had when the window opened, including its font, even
    // though a preview had been applied.
    click(button(w.get(), "cmdCancel"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(products->view.tableStyle(), before);
    EXPECT_EQ(products->view.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(settings().TableFont, settingsBefore.TableFont);
    EXPECT_EQ(settings().HeaderFont, settingsBefore.HeaderFont);
    EXPECT_EQ(settings().GridColor, settingsBefore.GridColor);
}

TEST_F(AppearanceWindows, ResetThenOkGivesTheTableTheColoursAndFontsItOpenedWith)
{
    const TableStyle before = products->view.tableStyle();
    auto w = openColours();
    ColourDialog::setNextColour(kRed);
    click(w->colourButton(HeadingBackground));
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(11);
    FontDialog::setNextFont(courier);
    click(button(w.get(), "cmdTableFont"));
    click(button(w.get(), "cmdPreview"));

    // Reset returns the window to its opening values and puts the opening colours straight back on
    // the target.
    click(button(w.get(), "cmdReset"));
    // The colours go back at once, in the window and on the table; the table's font waits.
    EXPECT_EQ(w->current(), w->initial());
    EXPECT_EQ(products->view.tableStyle().colours, before.colours);
    // The target's table font keeps the previewed Courier until OK, while the label already shows
    // Arial again.
    EXPECT_EQ(products->view.tableStyle().tableFont, QStringLiteral("Courier New; 11 cp;"));
    EXPECT_EQ(w->tableFontLabel()->text(), QStringLiteral("Arial; 10 cp;"));
    EXPECT_EQ(w->swatch(HeadingBackground)->accessibleDescription(), QColor(1, 2, 3).name());

    // OK then applies the opening style in full; the heading background (1, 2, 3) is the one SetUp
    // stored.
    click(button(w.get(), "cmdOK"));
    EXPECT_EQ(products->view.tableStyle(), before);
    EXPECT_EQ(products->model.look().headingBack, QColor(1, 2, 3));
    EXPECT_EQ(settings().TableFont, QStringLiteral("Arial; 10 cp;"));
}

TEST_F(AppearanceWindows, DefaultsThenCancelChangesNothingOutsideTheWindow)
{
    const TableStyle before = products->view.tableStyle();
    const SettingsRecord settingsBefore = settings();
    auto w = openColours();
    // Defaults sets the window and its sample to the default style the window was given
    // (TableStyle{} here), without touching the target.
    click(button(w.get(), "cmdDefaults"));
    EXPECT_EQ(w->current(), TableStyle{});
    EXPECT_EQ(w->headerFontLabel()->text(), QString::fromLatin1(kDefaultHeaderFont));
    EXPECT_EQ(w->sampleTable()->tableStyle(), TableStyle{});
    EXPECT_EQ(products->view.tableStyle(), before);

    click(button(w.get(), "cmdCancel"));
    EXPECT_EQ(products->view.tableStyle(), before);
    EXPECT_EQ(settings().GridColor, settingsBefore.GridColor);
    EXPECT_EQ(settings().TableFont, settingsBefore.TableFont);
    EXPECT_EQ(settings().HeaderFont, settingsBefore.HeaderFont);

    // Empty default fonts fall back to the program's own.
    TableStyle noFonts;
    noFonts.headerFont.clear();
    noFonts.tableFont.clear();
    // This window is never shown: DefaultsClicked is called directly, and with empty default fonts
    // the window falls back to the fonts checked below.
    frmGridColor other(&products->view, noFonts);
    other.DefaultsClicked();
    EXPECT_EQ(other.current().headerFont, QStringLiteral("MS Sans Serif; 8 cp; Bold"));
    EXPECT_EQ(other.current().tableFont, QStringLiteral("MS Sans Serif; 8 cp;"));
    other.reject();
}

TEST_F(AppearanceWindows, EscAndTheCloseBoxCancel)
{
    const TableStyle before = products->view.tableStyle();
    // Each pass opens a fresh window and previews a colour, so both Esc and the close box are
    // checked for undoing a preview; `before` stays valid because each pass restores it.
    for (bool esc : {true, false}) {
        auto w = openColours();
        // The window must be active for the Esc key click to reach it.
        QApplication::setActiveWindow(w.get());
        ColourDialog::setNextColour(kGreen);
        click(w->colourButton(SelectedBackground));
        click(button(w.get(), "cmdPreview"));
        ASSERT_NE(products->view.tableStyle(), before);
        if (esc)
            QTest::keyClick(w.get(), Qt::Key_Escape);
        else
            w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(products->view.tableStyle(), before) << (esc ? "Esc" : "close box");
    }
}

// ---- The start-up preferences window -------------------------------------------------------------

TEST_F(AppearanceWindows, PreferencesWindowShowsTheSettingsInMemory)
{
    // The record is changed only in memory, after SetUp loaded it, so the checks show the window
    // reading the record rather than the database.
    SettingsRecord &s = settings();
    s.IDVisible = 1;
    s.ListBoxVisible = 1;
    s.PricesBasis = 3;
    s.SortBy = 0;
    s.ShowStockDiff = true;
    s.ShowProductCode = false;
    s.Heading[2] = QStringLiteral("Trade & Co");
    auto w = openPreferences();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Start-up Preferences"));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblExplain"))->text(),
              QStringLiteral("Use this dialog box to select the defaults for display whenever the sales order form "
                             "creator is opened.\n"));
    EXPECT_TRUE(w->idOption(1)->isChecked());
    EXPECT_TRUE(w->viewOption(1)->isChecked());
    EXPECT_TRUE(w->basisOption(3)->isChecked());
    // Option 0 is checked because SetUp stored small rows.
    EXPECT_TRUE(w->rowHeightOption(0)->isChecked());  // small rows in the settings
    EXPECT_TRUE(w->sortOption(0)->isChecked());
    EXPECT_TRUE(w->stockBox(2)->isChecked());
    EXPECT_FALSE(w->stockBox(0)->isChecked());
    EXPECT_FALSE(w->productBox(3)->isChecked());
    EXPECT_TRUE(w->productBox(1)->isChecked());
    // preferencesOf maps the record to the same choices the window shows.
    EXPECT_EQ(w->choices(), preferencesOf(s));

    // Each control's caption and its group's title, read from the control's parent widget;
    // Heading[2], "Trade & Co", appears on basis option 2 with the ampersand doubled, since a
    // single one in a button caption marks a shortcut key.
    const struct {
        QWidget *control;
        const char *caption;
        const char *group;
    } captions[] = {
        {w->idOption(0), "Show + print", "ID Number show + Print"},
        {w->idOption(1), "Don't show or print", "ID Number show + Print"},
        {w->viewOption(0), "All products show", "Table Start-up Default"},
        {w->viewOption(1), "Favourites show", "Table Start-up Default"},
        {w->basisOption(0), "Korvo List", "Price Basis Default"},
        {w->basisOption(2), "Trade && Co", "Price Basis Default"},
        {w->basisOption(6), "Retail 5", "Price Basis Default"},
        {w->rowHeightOption(0), "Small", "Table Row Height"},
        {w->rowHeightOption(1), "Large", "Table Row Height"},
        {w->sortOption(0), "Product category", "Sort table by"},
        {w->sortOption(1), "Product name", "Sort table by"},
        {w->sortOption(2), "Product code", "Sort table by"},
        {w->stockBox(0), "Show stock on hand", "Stock Control"},
        {w->stockBox(1), "Show minimum stock", "Stock Control"},
        {w->stockBox(2), "Show stock diff.", "Stock Control"},
        {w->stockBox(3), "Stock warnings", "Stock Control"},
        {w->productBox(0), "Product category", "Product Details"},
        {w->productBox(1), "Product name", "Product Details"},
        {w->productBox(2), "Article and size", "Product Details"},
        {w->productBox(3), "Product code", "Product Details"},
        {w->productBox(4), "Packed number", "Product Details"},
        {w->productBox(5), "Packed form", "Product Details"},
    };
    for (const auto &c : captions) {
        // The "text" property is read the same way from radio buttons and check boxes.
        EXPECT_EQ(c.control->property("text").toString(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.control->parentWidget()->property("title").toString(), QString::fromLatin1(c.group));
    }
    EXPECT_EQ(button(w.get(), "cmdTableFormat")->text(), QStringLiteral("&Table Format"));
    EXPECT_EQ(button(w.get(), "cmdClose")->text(), QStringLiteral("&Close"));
    QStringList problems = kortest::accessibilityProblems(w.get());
    problems << kortest::keyboardProblems(w.get(), kortest::TabReach | kortest::SharedKeys);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    kortest::saveScreenshot(w.get(), QStringLiteral("frmOrderPrefs"));
    w->close();
}

TEST_F(AppearanceWindows, CloseStoresSavesAndAppliesEveryChoice)
{
    auto w = openPreferences();
    // Option clicks select; check-box clicks flip the box: product box 1 was on and goes off,
    // stock box 3 was off and goes on.
    click(w->idOption(1));
    click(w->viewOption(1));
    click(w->basisOption(5));
    click(w->rowHeightOption(1));
    click(w->sortOption(2));
    click(w->stockBox(0));
    click(w->stockBox(3));
    click(w->productBox(1));
    click(w->productBox(4));
    const StartupPreferences chosen = w->choices();
    EXPECT_EQ(chosen.idNumbers, 1);
    EXPECT_EQ(chosen.rowHeight, 1);
    EXPECT_FALSE(chosen.productDetails[1]);
    EXPECT_TRUE(chosen.stock[3]);
    // The product table's row height in pixels with small rows, compared after large rows are
    // applied.
    const int smallRows = products->view.rowHeightPixels();

    // Close stores the choices in the record, writes them to the database and applies the row
    // height to both tables at once.
    click(button(w.get(), "cmdClose"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->saved());
    EXPECT_EQ(settings().IDVisible, 1);
    EXPECT_FALSE(settings().ShowProductName);
    EXPECT_FALSE(settings().RowHeightSmall);
    // The rows of both tables are at least 400 twips high at once.
    for (KorTableView *t : {&products->view, &order->view}) {
        EXPECT_EQ(t->minimumRowHeightTwips(), 400);
        EXPECT_GE(t->rowHeightPixels(), twipsToPixelsY(400));
        // Row 0 already uses the new height, without waiting for the tables to be rebuilt.
        EXPECT_EQ(t->rowHeight(0), t->rowHeightPixels());
    }
    EXPECT_GE(products->view.rowHeightPixels(), smallRows);

    // Stored: a fresh record read from the file selects the same choices, and the window opens
    // on them again.
    EXPECT_EQ(storedSetting("IDVisible").toInt(), 1);
    // A fresh record loaded from the database must give the same choices; it then becomes the
    // current record, so the second window opens on it.
    SettingsRecord fresh = defaultSettings();
    const WorkArea wa{0, 0, 19200, 14400};
    LoadSettings(sharedConnection(), fresh, wa, wa);
    EXPECT_EQ(preferencesOf(fresh), chosen);
    settings() = fresh;
    auto again = openPreferences();
    EXPECT_TRUE(again->idOption(1)->isChecked());
    EXPECT_FALSE(again->productBox(1)->isChecked());
    EXPECT_TRUE(again->rowHeightOption(1)->isChecked());
    // Esc presses "&Close": small rows this time.
    click(again->rowHeightOption(0));
    QTest::keyClick(again.get(), Qt::Key_Escape);
    EXPECT_TRUE(again->saved());
    // Esc saves as Close does: small rows are written to the database, and both tables drop back
    // to a minimum of 0 twips.
    EXPECT_EQ(storedSetting("RowHeightSmall").toInt(), 1);
    EXPECT_EQ(products->view.minimumRowHeightTwips(), 0);
    EXPECT_EQ(order->view.minimumRowHeightTwips(), 0);
}

TEST_F(AppearanceWindows, TheCloseBoxSavesNothing)
{
    const SettingsRecord before = settings();
    auto w = openPreferences();
    click(w->idOption(1));
    click(w->productBox(1));
    click(w->rowHeightOption(1));
    // The close box discards every choice: the record, the database row and the product table's
    // row height stay as they were.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->saved());
    EXPECT_EQ(settings().IDVisible, before.IDVisible);
    EXPECT_EQ(settings().ShowProductName, before.ShowProductName);
    EXPECT_EQ(settings().RowHeightSmall, before.RowHeightSmall);
    // The database still holds 0, the value SetUp's saved row had for this column.
    EXPECT_EQ(storedSetting("IDVisible").toInt(), 0);
    EXPECT_EQ(products->view.minimumRowHeightTwips(), 0);
}

TEST_F(AppearanceWindows, TableFormatStylesBothTablesAndTheColoursAreSavedByClose)
{
    auto w = openPreferences();
    // OK in the colours window: the product table shows the colour, the order table follows.
    whenShown<frmGridColor>([](frmGridColor *colours) {
        EXPECT_TRUE(colours->isModal());
        ColourDialog::setNextColour(kRed);
        click(colours->colourButton(TextBackAlternative));
        QFont courier(QStringLiteral("Courier New"));
        courier.setPointSizeF(10);
        FontDialog::setNextFont(courier);
        click(button(colours, "cmdHeaderFont"));
        click(button(colours, "cmdOK"));
    });
    // Table Format opens the colours window modally on the product table (checked inside the
    // handler); the handler registered above answers it when it appears.
    click(button(w.get(), "cmdTableFormat"));
    // Once the colours window closes, the preferences window is again the active modal widget.
    EXPECT_EQ(QApplication::activeModalWidget(), w.get());
    EXPECT_EQ(products->view.tableStyle().colours[TextBackAlternative], colourValue(kRed));
    // The order table takes the product table's style, so both tables show the new colour and
    // header font.
    EXPECT_EQ(order->view.tableStyle(), products->view.tableStyle());
    EXPECT_EQ(order->model.look().alternateBack, kRed);
    EXPECT_EQ(order->model.look().headerFont.family(), QStringLiteral("Courier New"));
    // Not in the file yet: the colours go into the record when the window closes.
    EXPECT_EQ(settings().GridColor[TextBackAlternative], kDefaultTableColours[TextBackAlternative]);
    EXPECT_EQ(settings().HeaderFont, QStringLiteral("Courier New; 10 cp;"));
    // The tests read the TextBackAlternative slot from the GridColor6 column, which still holds
    // the slot's default.
    EXPECT_EQ(storedSetting("GridColor6").toLongLong(), qint64(kDefaultTableColours[TextBackAlternative]));

    // Cancel in the colours window: both tables keep what they had.
    const TableStyle kept = products->view.tableStyle();
    whenShown<frmGridColor>([](frmGridColor *colours) {
        ColourDialog::setNextColour(kBlue);
        click(colours->colourButton(TextBackAlternative));
        click(button(colours, "cmdPreview"));
        click(button(colours, "cmdCancel"));
    });
    click(button(w.get(), "cmdTableFormat"));
    EXPECT_EQ(products->view.tableStyle(), kept);
    EXPECT_EQ(order->view.tableStyle(), kept);

    // Close writes the colour kept in the tables into the record and into the database, along with
    // the header font.
    click(button(w.get(), "cmdClose"));
    EXPECT_EQ(settings().GridColor[TextBackAlternative], colourValue(kRed));
    EXPECT_EQ(storedSetting("GridColor6").toLongLong(), qint64(colourValue(kRed)));
    EXPECT_EQ(storedSetting("HeaderFont").toString(), QStringLiteral("Courier New; 10 cp;"));
    // System colours stay system colours.
    EXPECT_EQ(storedSetting("GridColor7").toLongLong(), qint64(kDefaultTableColours[SelectedBackground]));
}

TEST_F(AppearanceWindows, ColoursPreviewedAndThePreferencesLeftByTheCloseBoxAreNotSaved)
{
    auto w = openPreferences();
    whenShown<frmGridColor>([](frmGridColor *colours) {
        ColourDialog::setNextColour(kGreen);
        click(colours->colourButton(GridColour));
        click(button(colours, "cmdOK"));
    });
    click(button(w.get(), "cmdTableFormat"));
    // The close box after OK in the colours window leaves the green on the table, but the record
    // and the database keep the default colour.
    w->close();
    // The table keeps them until the program ends; the file and the record do not have them.
    EXPECT_EQ(products->view.tableStyle().colours[GridColour], colourValue(kGreen));
    EXPECT_EQ(settings().GridColor[GridColour], kDefaultTableColours[GridColour]);
    EXPECT_EQ(storedSetting("GridColor3").toLongLong(), qint64(kDefaultTableColours[GridColour]));
}

}  // namespace
