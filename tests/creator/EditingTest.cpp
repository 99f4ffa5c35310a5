// Typing, sliding and pasting into the product table: prices, percentages, quantities and ID
// numbers, with the database, the screen and the Undo/Save commands checked after each step.
#include "creator/ItemStore.h"
#include "creator/ui/SliderPanels.h"
#include "data/Database.h"
#include "EditingFixture.h"
#include "gui/Dialogs.h"
#include "orders/CurrentOrder.h"
#include "orders/ui/frmOrder.h"
#include "pricing/PriceBasis.h"
#include "pricing/PriceRules.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

using namespace kor;
using namespace kortest;

namespace {

class EditingTest : public EditingFixture {};

// Opens the current cell's editor with the mouse, as a user does (F2 is the creator's Stock
// Control).
void doubleClickCurrentCell(KorTableView *table)
{
    const QRect cell = table->cellRect(table->currentSourceRow(), table->currentSourceColumn());
    // A double click comes after the press and release of its first click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

TEST_F(EditingTest, WorkedExampleListTenDiscountTwentyFiveMarkUpForty)
{
    sql(QStringLiteral("UPDATE Item SET Price = 10, CostPrice = 10, CostPercent = 0, Retail1Percent = 40, "
                       "Retail1Price = 14, Retail2Percent = 10, Retail2Price = 11 WHERE ItemID = 4"));
    open();
    EXPECT_FALSE(creator->session().basisLocked());
    EXPECT_FALSE(available("actionSavePriceChanges"));

    // A typed discount: the cost follows, then every retail level from its mark-up.
    ASSERT_TRUE(typeInto(4, "CostPercent", QStringLiteral("25")));
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 7.5);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 25.0);
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 4), 10.5);
    EXPECT_DOUBLE_EQ(stored("Retail2Price", 4), 8.25);
    EXPECT_EQ(shown(4, "CostPrice"), QStringLiteral("$7.50"));
    EXPECT_EQ(shown(4, "CostPercent"), QStringLiteral("25.0"));
    EXPECT_TRUE(available("actionSavePriceChanges"));
    EXPECT_TRUE(available("actionUndoPriceChanges"));
    EXPECT_TRUE(creator->tool(creator::Tool::SavePriceChanges)->isEnabled());
    EXPECT_TRUE(creator->tool(creator::Tool::UndoPriceChanges)->isEnabled());
    triggerAction(creator, "actionSavePriceChanges");
    EXPECT_FALSE(available("actionSavePriceChanges"));
    EXPECT_FALSE(available("actionUndoPriceChanges"));

    // Retail 1: a typed mark-up changes that level only and leaves Undo and Save as they were.
    creator->basisAction(Retail1Basis)->trigger();
    ASSERT_FALSE(creator->session().basisLocked());
    ASSERT_TRUE(typeInto(4, "Retail1Percent", QStringLiteral("50")));
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 4), 11.25);
    EXPECT_FALSE(available("actionSavePriceChanges"));
    EXPECT_FALSE(available("actionUndoPriceChanges"));

    // A typed retail price: the mark-up follows, unrounded; the cost and other levels stay.
    ASSERT_TRUE(typeInto(4, "Retail1Price", QStringLiteral("11.00")));
    EXPECT_NEAR(stored("Retail1Percent", 4), 46.666666666666664, 1e-9);
    EXPECT_EQ(shown(4, "Retail1Percent"), QStringLiteral("46.7"));
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 7.5);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 25.0);
    EXPECT_DOUBLE_EQ(stored("Retail2Price", 4), 8.25);
    EXPECT_TRUE(available("actionSavePriceChanges"));

    // Undo takes back what came after the save only.
    triggerAction(creator, "actionUndoPriceChanges");
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 4), 10.5);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 7.5);
    EXPECT_EQ(shown(4, "Retail1Price"), QStringLiteral("$10.50"));
    EXPECT_FALSE(available("actionUndoPriceChanges"));
}

TEST_F(EditingTest, ATypedCostOfEightOnListTenRecomputesTheDiscountAndEveryRetailLevel)
{
    sql(QStringLiteral("UPDATE Item SET Price = 10, CostPrice = 7.5, CostPercent = 25, Retail1Percent = 40, "
                       "Retail2Percent = 10, Retail3Percent = 0, Retail4Percent = 12.5, Retail5Percent = -5 "
                       "WHERE ItemID = 4"));
    open();
    ASSERT_TRUE(typeInto(4, "CostPrice", QStringLiteral("8.00")));
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 8.0);
    EXPECT_NEAR(stored("CostPercent", 4), 20.0, 1e-9);
    EXPECT_EQ(shown(4, "CostPercent"), QStringLiteral("20.0"));
    const struct {
        const char *field;
        double expected;
    } levels[] = {{"Retail1Price", 11.2}, {"Retail2Price", 8.8}, {"Retail3Price", 8.0}, {"Retail4Price", 9.0},
                  {"Retail5Price", 7.6}};
    for (const auto &l : levels) {
        EXPECT_DOUBLE_EQ(stored(l.field, 4), l.expected) << l.field;
        EXPECT_DOUBLE_EQ(number(4, l.field), l.expected) << l.field;
    }
    EXPECT_TRUE(available("actionUndoPriceChanges"));
}

TEST_F(EditingTest, RepeatedItemsFollowAPriceEditEvenInHiddenRowsButNotATypedMarkUp)
{
    // Item 1 alone in the favourites: its view hides item 2.
    sql(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (1, 1)"));
    open();
    triggerAction(creator, "actionShowFavourites");
    ASSERT_EQ(model->shownRowCount(), 1);
    ASSERT_TRUE(model->isRowHidden(rowOfItem(2)));

    ASSERT_TRUE(typeInto(1, "CostPrice", QStringLiteral("0.45")));
    EXPECT_NEAR(stored("CostPercent", 1), 10.0, 1e-9);
    // Item 2 (same code, hidden) takes the whole price set unchanged, on screen and stored.
    EXPECT_DOUBLE_EQ(number(2, "CostPrice"), 0.45);
    EXPECT_NEAR(number(2, "CostPercent"), 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 2), 0.45);
    EXPECT_NEAR(stored("CostPercent", 2), 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 2), 0.45);
    // The list price is the item's own.
    EXPECT_DOUBLE_EQ(stored("Price", 2), 1.0);
    // Other codes are untouched.
    EXPECT_DOUBLE_EQ(stored("CostPrice", 3), 1.2);

    // A typed retail mark-up stays with its row.
    creator->basisAction(Retail1Basis)->trigger();
    ASSERT_TRUE(typeInto(1, "Retail1Percent", QStringLiteral("100")));
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 1), 0.9);
    EXPECT_DOUBLE_EQ(stored("Retail1Percent", 2), 0.0);
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 2), 0.45);
    // A typed retail price goes to the other item too.
    ASSERT_TRUE(typeInto(1, "Retail1Price", QStringLiteral("0.9")));
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 2), 0.9);
    EXPECT_NEAR(stored("Retail1Percent", 2), 100.0, 1e-9);
}

TEST_F(EditingTest, AZeroBasisPriceRefusesQuantityEditsButPlusStillAddsOne)
{
    sql(QStringLiteral("UPDATE Item SET Price = 0 WHERE ItemID = 5"));
    CreatorOptions o = editingOptions();
    o.pricesBasis = 0;
    open(o);
    table->setCurrentCell(rowOfItem(5), col("ProductCode"));
    QTest::keyClick(table, '3');
    EXPECT_EQ(table->editor(), nullptr);
    EXPECT_DOUBLE_EQ(stored("NoReqd", 5), 0.0);
    // Its quantity panel does not open.
    table->setCurrentCell(rowOfItem(5), col("NoReqd"));
    creator->editing().openQuantityPanel();
    EXPECT_FALSE(creator->quantityPanel()->isVisible());
    QTest::keyClick(table, Qt::Key_F4);
    EXPECT_FALSE(creator->quantityPanel()->isVisible());
    // "+" adds one all the same.
    QTest::keyClick(table, '+');
    EXPECT_DOUBLE_EQ(stored("NoReqd", 5), 1.0);
    EXPECT_EQ(order().lineCount(), 1);
}

TEST_F(EditingTest, AZeroCostAcceptsATypedDiscountButNoRetailMarkUp)
{
    sql(QStringLiteral("UPDATE Item SET CostPrice = 0, CostPercent = 0, Retail1Price = 0 WHERE ItemID = 5"));
    open();
    // The price itself is 0: no price edit, but the discount can be typed and sets it.
    table->setCurrentCell(rowOfItem(5), col("CostPrice"));
    QTest::keyClick(table, '1');
    EXPECT_EQ(table->editor(), nullptr);
    ASSERT_TRUE(typeInto(5, "CostPercent", QStringLiteral("20")));
    EXPECT_DOUBLE_EQ(stored("CostPrice", 5), 2.0);

    sql(QStringLiteral("UPDATE Item SET CostPrice = 0 WHERE ItemID = 4"));
    triggerAction(creator, "actionSavePriceChanges");
    creator->basisAction(Retail1Basis)->trigger();
    EXPECT_FALSE(typeInto(4, "Retail1Percent", QStringLiteral("30")));
    EXPECT_DOUBLE_EQ(stored("Retail1Percent", 4), 0.0);
}

// ---- Prices outside the limits ----------------------------------------------------------------

// Item 4: list 10.00, cost 7.50 (25 %), retail 1 at 40 % (10.50), the other levels at the cost.
const char *const kLimitsItem = "UPDATE Item SET Price = 10, CostPrice = 7.5, CostPercent = 25, Retail1Percent = 40, "
                                "Retail1Price = 10.5, Retail2Price = 7.5, Retail3Price = 7.5, Retail4Price = 7.5, "
                                "Retail5Price = 7.5 WHERE ItemID = 4";
const char *const kLimitsColumns[] = {"CostPrice",     "Retail1Price",   "Retail2Price",   "Retail5Price",
                                      "CostPercent",   "Retail1Percent", "Retail2Percent"};

struct TypedLimitCase {
    const char *name;
    int basis;
    const char *key;
    QString text;
};

void PrintTo(const TypedLimitCase &c, std::ostream *os) { *os << c.name; }

class TypedPriceLimitsTest : public EditingFixture, public ::testing::WithParamInterface<TypedLimitCase> {};

// What the cells can take (digits, a point, a leading minus in a percentage) that would give a
// price outside 0.00 .. 9,999,999.99: nothing is written, the user is told, the row shows the file.
TEST_P(TypedPriceLimitsTest, IsRefusedWithTheMessageAndTheFileUnchanged)
{
    const TypedLimitCase c = GetParam();
    sql(QString::fromLatin1(kLimitsItem));
    open();
    std::vector<double> before;
    for (const char *column : kLimitsColumns)
        before.push_back(stored(column, 4));
    if (c.basis != CostBasis)
        creator->basisAction(c.basis)->trigger();
    MessageBox::clearShown();
    ASSERT_TRUE(typeInto(4, c.key, c.text));
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Price"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("A price must be a number from 0.00 to 9,999,999.99."));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(stored(kLimitsColumns[i], 4), before[i]) << kLimitsColumns[i];
    EXPECT_EQ(shown(4, "CostPrice"), QStringLiteral("$7.50"));
    EXPECT_EQ(shown(4, "Retail1Price"), QStringLiteral("$10.50"));
    EXPECT_EQ(shown(4, "CostPercent"), QStringLiteral("25.0"));
    EXPECT_EQ(shown(4, "Retail1Percent"), QStringLiteral("40.0"));
    EXPECT_FALSE(available("actionUndoPriceChanges"));
}

const QString kTenToThe300 = QStringLiteral("1") + QString(300, QLatin1Char('0'));

INSTANTIATE_TEST_SUITE_P(
    Cells, TypedPriceLimitsTest,
    ::testing::Values(TypedLimitCase{"CostOfElevenDigits", CostBasis, "CostPrice", QStringLiteral("99999999999")},
                      TypedLimitCase{"CostOfTenToThe300", CostBasis, "CostPrice", kTenToThe300},
                      // 9,000,000.00 is within the limits, but retail 1 would follow at 40 %: 12,600,000.00.
                      TypedLimitCase{"CostWhoseMarkUpGoesBeyond", CostBasis, "CostPrice", QStringLiteral("9000000")},
                      TypedLimitCase{"DiscountOf150", CostBasis, "CostPercent", QStringLiteral("150")},
                      TypedLimitCase{"DiscountOfTenToThe300", CostBasis, "CostPercent", kTenToThe300},
                      TypedLimitCase{"MarkUpOfMinus150", Retail1Basis, "Retail1Percent", QStringLiteral("-150")},
                      TypedLimitCase{"MarkUpOfTenToThe300", Retail1Basis, "Retail1Percent", kTenToThe300},
                      TypedLimitCase{"RetailOfElevenDigits", Retail1Basis, "Retail1Price",
                                     QStringLiteral("99999999999")}),
    [](const ::testing::TestParamInfo<TypedLimitCase> &i) { return std::string(i.param.name); });

// Numbers are typed with a full stop, whatever the system's language: a comma (decimal or between
// thousands) is let into the cell and the edit refused with a message that says so, where the
// cell once dropped it ("12,50" became 1250) or the reading stopped at it ("10,5" was 10).
class TypedNumberTest : public EditingFixture, public ::testing::WithParamInterface<QLocale::Language> {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        QLocale::setDefault(QLocale(GetParam()));
    }
    void TearDown() override
    {
        QLocale::setDefault(before_);
        EditingFixture::TearDown();
    }

private:
    const QLocale before_;
};

TEST_P(TypedNumberTest, ACommaIsRefusedNamingTheFullStop)
{
    sql(QString::fromLatin1(kLimitsItem));
    open();
    enum Outcome { Stored, Misread, PriceLimits, QuantityLimits };
    const struct {
        const char *key;
        const char *typed;
        Outcome outcome;
        double stored;  // the field's value afterwards
    } cases[] = {
        {"CostPrice", "12,50", Misread, 7.5},       {"CostPrice", "1,000", Misread, 7.5},
        {"CostPercent", "10,5", Misread, 25},      {"NoReqd", "1,000", Misread, 0},
        {"NoReqd", "2,5", Misread, 0},             {"CostPrice", "99999999", PriceLimits, 7.5},
        {"NoReqd", "40000", QuantityLimits, 0},     {"CostPrice", "8.50", Stored, 8.5},
        {"CostPercent", "10.5", Stored, 10.5},     {"NoReqd", "12", Stored, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " \"" + c.typed + "\"");
        MessageBox::clearShown();
        ASSERT_TRUE(typeInto(4, c.key, QString::fromLatin1(c.typed)));
        switch (c.outcome) {
        case Stored:
            EXPECT_TRUE(MessageBox::shown().isEmpty());
            EXPECT_EQ(table->editor(), nullptr);
            break;
        case Misread:
            ASSERT_EQ(MessageBox::shown().size(), 1);
            EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Number"));
            EXPECT_TRUE(MessageBox::lastShown().text.startsWith(QStringLiteral("\"%1\"").arg(c.typed)));
            EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral("full stop (.) as the decimal point")));
            break;
        case PriceLimits:
            ASSERT_EQ(MessageBox::shown().size(), 1);
            EXPECT_EQ(MessageBox::lastShown().text, priceLimitsText());
            break;
        case QuantityLimits:
            ASSERT_EQ(MessageBox::shown().size(), 1);
            EXPECT_EQ(MessageBox::lastShown().text, quantityTooLargeText());
            break;
        }
        if (c.outcome == Misread || c.outcome == QuantityLimits) {
            // The editor stays open with what was typed, for the user to mend.
            ASSERT_NE(table->editor(), nullptr);
            EXPECT_EQ(table->editor()->text(), QString::fromLatin1(c.typed));
            QTest::keyClick(table->editor(), Qt::Key_Escape);
        }
        EXPECT_DOUBLE_EQ(stored(c.key, 4), c.stored);
        EXPECT_DOUBLE_EQ(number(4, c.key), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TypedNumberTest, ::testing::Values(QLocale::German, QLocale::C),
                         [](const ::testing::TestParamInfo<QLocale::Language> &i) {
                             return std::string(i.param == QLocale::German ? "German" : "C");
                         });

// A pasted number goes through the same rules as a typed one: its comma is kept for the refusal.
TEST_F(EditingTest, APastedNumberWithACommaIsRefusedAsATypedOne)
{
    sql(QString::fromLatin1(kLimitsItem));
    open();
    table->setCurrentCell(rowOfItem(4), col("CostPrice"));
    QTest::keyClick(table, Qt::Key_1);
    ASSERT_NE(table->editor(), nullptr);
    table->editor()->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("12,50"));
    QTest::keySequence(table->editor(), QKeySequence::Paste);
    EXPECT_EQ(table->editor()->text(), QStringLiteral("12,50"));
    MessageBox::clearShown();
    QTest::keyClick(table->editor(), Qt::Key_Return);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Number"));
    ASSERT_NE(table->editor(), nullptr);
    QTest::keyClick(table->editor(), Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 7.5);
}

// An edit made through the model itself (as an accessibility client makes it) is a typed edit:
// the same refusal, the same write, and no edit of a cell the table keeps from typing.
TEST_F(EditingTest, AnEditThroughTheModelIsATypedEdit)
{
    sql(QString::fromLatin1(kLimitsItem));
    open();
    const QModelIndex price = model->viewIndex(rowOfItem(4), col("CostPrice"));
    const QModelIndex code = model->viewIndex(rowOfItem(4), col("ProductCode"));
    ASSERT_TRUE(price.isValid());
    ASSERT_TRUE(code.isValid());
    MessageBox::clearShown();
    EXPECT_FALSE(model->setData(price, QStringLiteral("12,50")));
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Number"));
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 7.5);
    EXPECT_DOUBLE_EQ(number(4, "CostPrice"), 7.5);

    const QString shownCode = shown(4, "ProductCode");
    EXPECT_FALSE(model->flags(code) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(code, QStringLiteral("X-1")));
    EXPECT_EQ(shown(4, "ProductCode"), shownCode);

    EXPECT_TRUE(model->setData(price, QStringLiteral("8.50")));
    EXPECT_EQ(MessageBox::shown().size(), 1);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 8.5);
    EXPECT_DOUBLE_EQ(number(4, "CostPrice"), 8.5);
}

TEST_F(EditingTest, APriceAtTheLimitIsTakenAndStored)
{
    sql(QString::fromLatin1(kLimitsItem));
    open();
    creator->basisAction(Retail1Basis)->trigger();
    MessageBox::clearShown();
    ASSERT_TRUE(typeInto(4, "Retail1Price", QStringLiteral("9999999.99")));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 4), 9999999.99);
    EXPECT_EQ(shown(4, "Retail1Price"), QStringLiteral("$9,999,999.99"));
    // A discount of 100 % gives a cost of 0.00, the lower limit, and retail prices of 0.00.
    creator->basisAction(CostBasis)->trigger();
    ASSERT_TRUE(typeInto(4, "CostPercent", QStringLiteral("100")));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 0.0);
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 4), 0.0);
}

// The store itself, with values no cell lets through (an exponent, a minus in a price column).
TEST_F(EditingTest, TheItemStoreRefusesEveryPriceOutsideTheLimitsAndWritesNothing)
{
    sql(QString::fromLatin1(kLimitsItem));
    const struct {
        int basis;
        bool percent;
        double value;
    } cases[] = {{CostBasis, false, 1e300},       {CostBasis, false, -3},         {Retail1Basis, false, 1e300},
                 {Retail1Basis, false, -3},       {CostBasis, false, 99999999999.0}, {CostBasis, true, 1e300},
                 {CostBasis, true, 150},          {Retail1Basis, true, -150},     {Retail1Basis, true, 1e300},
                 {CostBasis, false, HUGE_VAL}};
    std::vector<double> before;
    for (const char *column : kLimitsColumns)
        before.push_back(stored(column, 4));
    for (const auto &c : cases) {
        ItemStore store(sharedConnection());
        const std::optional<PriceEdit> edit = c.percent ? store.applyTypedPercent(4, c.basis, c.value)
                                                        : store.applyTypedPrice(4, c.basis, c.value);
        ASSERT_TRUE(edit.has_value());
        EXPECT_TRUE(edit->refused) << c.basis << " " << c.value;
        EXPECT_DOUBLE_EQ(edit->item.prices.price[CostBasis], 7.5);
        EXPECT_DOUBLE_EQ(edit->item.prices.price[Retail1Basis], 10.5);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(stored(kLimitsColumns[i], 4), before[i]) << kLimitsColumns[i] << " " << c.value;
    }
    ItemStore store(sharedConnection());
    const std::optional<PriceEdit> atLimit = store.applyTypedPrice(4, Retail1Basis, 9999999.99);
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_FALSE(atLimit->refused);
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 4), 9999999.99);
}

struct RangeCase {
    int quantity;
    int coarseMin, coarseMax;
};

class SliderRangeTest : public EditingFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SliderRangeTest, TheQuantityPanelOpensWithItsRangesAndWritesWhatItSlidesTo)
{
    const RangeCase c = GetParam();
    CreatorOptions o = editingOptions();
    o.pricesBasis = 0;
    open(o);
    ASSERT_TRUE(typeInto(4, "NoReqd", QString::number(c.quantity)));
    table->setCurrentCell(rowOfItem(4), col("NoReqd"));
    // The button is placed again once the closed editor has gone (a queued event).
    pumpEvents();
    ASSERT_TRUE(creator->quantityCellButton()->isVisible());
    QTest::mouseClick(creator->quantityCellButton(), Qt::LeftButton);
    QuantitySliderPanel *p = creator->quantityPanel();
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->coarseSlider()->minimum(), c.coarseMin);
    EXPECT_EQ(p->coarseSlider()->maximum(), c.coarseMax);
    EXPECT_EQ(p->coarseUpDown()->minimum(), c.coarseMin);
    EXPECT_EQ(p->coarseUpDown()->maximum(), c.coarseMax);
    EXPECT_EQ(p->coarseSlider()->value(), c.quantity);
    EXPECT_EQ(p->coarseSlider()->singleStep(), 10);
    EXPECT_EQ(p->coarseSlider()->pageStep(), 50);
    EXPECT_EQ(p->coarseUpDown()->singleStep(), 10);
    EXPECT_EQ(p->fineSlider()->minimum(), c.quantity);
    EXPECT_EQ(p->fineSlider()->maximum(), c.quantity + 10);
    EXPECT_EQ(p->fineSlider()->pageStep(), 5);
    EXPECT_EQ(p->figure()->text(), QString::number(c.quantity));
    // Opening changes nothing.
    EXPECT_DOUBLE_EQ(stored("NoReqd", 4), c.quantity);

    // The fine up-down moves the quantity by one.
    QTest::keyClick(p->fineUpDown(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(stored("NoReqd", 4), c.quantity + 1);
    EXPECT_EQ(p->figure()->text(), QString::number(c.quantity + 1));
    EXPECT_EQ(QString::number(order().line(0).quantity), QString::number(c.quantity + 1));
    // The coarse slider sets the quantity and carries the fine range with it.
    const int target = c.quantity + 50 <= c.coarseMax ? c.quantity + 50 : c.quantity - 50;
    p->coarseSlider()->setValue(target);
    EXPECT_DOUBLE_EQ(stored("NoReqd", 4), target);
    EXPECT_EQ(shown(4, "NoReqd"), QString::number(target));
    EXPECT_EQ(p->fineSlider()->minimum(), target);
    EXPECT_EQ(p->fineSlider()->maximum(), target + 10);
    EXPECT_EQ(p->fineSlider()->value(), target);

    // Esc hides it and makes NoReqd current.
    QTest::keyClick(p->coarseSlider(), Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(table->currentSourceColumn(), col("NoReqd"));
}

INSTANTIATE_TEST_SUITE_P(Quantities, SliderRangeTest,
                         ::testing::Values(RangeCase{700, 450, 1200}, RangeCase{40, 0, 500}, RangeCase{500, 0, 500},
                                           RangeCase{501, 251, 1001}));

TEST(SliderRanges, CoarseAndFineRangesStayWithinAnOrderLinesQuantity)
{
    EXPECT_EQ(coarseQuantityRange(700), (SliderRange{450, 1200}));
    EXPECT_EQ(coarseQuantityRange(40), (SliderRange{0, 500}));
    EXPECT_EQ(coarseQuantityRange(32700), (SliderRange{32450, kMaxQuantity}));
    EXPECT_EQ(fineQuantityRange(32760), (SliderRange{32760, kMaxQuantity}));
    EXPECT_EQ(percentSliderStart(46.6), 47);
    EXPECT_EQ(percentSliderStart(12.5), 12);
    EXPECT_EQ(percentSliderStart(-100), -100);
    EXPECT_EQ(percentSliderStart(140), kPercentSliderKeep);
}

TEST_F(EditingTest, ThePercentageSliderWritesTheDiscountAndTheCostFollows)
{
    open();
    table->setCurrentCell(rowOfItem(4), col("CostPercent"));
    ASSERT_TRUE(creator->percentCellButton()->isVisible());
    QTest::mouseClick(creator->percentCellButton(), Qt::LeftButton);
    PercentSliderPanel *p = creator->percentPanel();
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->slider()->minimum(), -100);
    EXPECT_EQ(p->slider()->maximum(), 100);
    EXPECT_EQ(p->slider()->singleStep(), 5);
    EXPECT_EQ(p->slider()->pageStep(), 10);
    EXPECT_EQ(p->upDown()->singleStep(), 1);
    EXPECT_EQ(p->slider()->value(), 25);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 1.5);  // opening writes nothing
    p->slider()->setValue(30);
    EXPECT_EQ(p->figure()->text(), QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 30.0);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 1.4);
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 4), 1.4);
    EXPECT_EQ(shown(4, "CostPrice"), QStringLiteral("$1.40"));
    EXPECT_TRUE(available("actionUndoPriceChanges"));
    QTest::keyClick(p->upDown(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 29.0);
    // Moving to another cell hides it.
    table->setCurrentCell(rowOfItem(5), col("NoReqd"));
    EXPECT_FALSE(p->isVisible());
}

struct KeyCase {
    const char *column;
    const char *typed;
    const char *editorText;
};

class KeyFilterTest : public EditingFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyFilterTest, TheEditorKeepsOnlyWhatTheColumnTakes)
{
    const KeyCase k = GetParam();
    open();
    const QString typed = QString::fromLatin1(k.typed);
    table->setCurrentCell(rowOfItem(4), col(k.column));
    if (QString::fromLatin1(k.column) == QLatin1String("IDNumber")) {
        doubleClickCurrentCell(table);
        ASSERT_NE(table->editor(), nullptr);
        table->editor()->clear();
        QTest::keyClicks(table->editor(), typed);
    } else {
        QTest::keyClick(table, typed.at(0).toLatin1());
        ASSERT_NE(table->editor(), nullptr);
        QTest::keyClicks(table->editor(), typed.mid(1));
    }
    EXPECT_EQ(table->editor()->text(), QString::fromLatin1(k.editorText));
    QTest::keyClick(table->editor(), Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Columns, KeyFilterTest,
                         ::testing::Values(KeyCase{"NoReqd", "1.-5x", "15"}, KeyCase{"CostPrice", "1.-5x", "1.5"},
                                           KeyCase{"NoReqd", "1,5 ", "1,5"}, KeyCase{"CostPrice", "1,5", "1,5"},
                                           KeyCase{"CostPercent", "-1.5x", "-1.5"},
                                           KeyCase{"CostPercent", "2a-.5", "2-.5"},
                                           KeyCase{"IDNumber", "K-7.x", "K-7.x"}));

TEST_F(EditingTest, AnIdNumberIsTypedAfterADoubleClickOrEnterAndStored)
{
    open();
    table->setCurrentCell(rowOfItem(4), col("IDNumber"));
    doubleClickCurrentCell(table);
    ASSERT_NE(table->editor(), nullptr);
    table->editor()->selectAll();
    QTest::keyClicks(table->editor(), QStringLiteral("K-77a"));
    QTest::keyClick(table->editor(), Qt::Key_Return);
    pumpEvents(1);
    EXPECT_EQ(storedText("IDNumber", 4), QStringLiteral("K-77a"));
    EXPECT_EQ(shown(4, "IDNumber"), QStringLiteral("K-77a"));

    // From the keyboard: Enter opens the ID number (F2 is Stock Control).
    table->setCurrentCell(rowOfItem(5), col("IDNumber"));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_NE(table->editor(), nullptr);
    table->editor()->selectAll();
    QTest::keyClicks(table->editor(), QStringLiteral("K-78"));
    QTest::keyClick(table->editor(), Qt::Key_Return);
    pumpEvents(1);
    EXPECT_EQ(storedText("IDNumber", 5), QStringLiteral("K-78"));

    // Inside the change scope: Undo takes them back.
    creator->priceChanges().UndoPriceChanges();
    EXPECT_EQ(storedText("IDNumber", 4), QStringLiteral("1004"));
    EXPECT_EQ(storedText("IDNumber", 5), QStringLiteral("1005"));
}

TEST_F(EditingTest, ACopiedDiscountIsPastedIntoTheSelectedRowsThatCouldTakeIt)
{
    open();
    table->setCurrentCell(rowOfItem(4), col("NoReqd"));
    EXPECT_FALSE(available("actionCopyPercentage"));
    table->setCurrentCell(rowOfItem(4), col("CostPercent"));
    EXPECT_TRUE(available("actionCopyPercentage"));
    EXPECT_TRUE(creator->tool(creator::Tool::CopyPercentage)->isEnabled());
    EXPECT_FALSE(available("actionPastePercentage"));
    triggerAction(creator, "actionCopyPercentage");
    EXPECT_TRUE(available("actionPastePercentage"));
    EXPECT_TRUE(creator->tool(creator::Tool::PastePercentage)->isEnabled());

    table->setCurrentCell(rowOfItem(3), col("CostPercent"));
    table->selectSourceRow(rowOfItem(5), QItemSelectionModel::Select);
    table->selectSourceRow(rowOfItem(6), QItemSelectionModel::Select);  // price on application
    creator->tool(creator::Tool::PastePercentage)->trigger();
    EXPECT_DOUBLE_EQ(stored("CostPercent", 3), 25.0);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 3), 1.12);  // 1.125 to the even cent
    EXPECT_DOUBLE_EQ(stored("CostPercent", 5), 25.0);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 5), 1.88);
    EXPECT_DOUBLE_EQ(stored("Retail1Price", 5), 1.88);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 6), 0.0);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 6), 9.0);
    EXPECT_TRUE(available("actionSavePriceChanges"));
}

TEST_F(EditingTest, ADigitInThePercentageColumnEditsThereWithoutItsCellButton)
{
    open();
    table->setCurrentCell(rowOfItem(4), col("CostPercent"));
    ASSERT_TRUE(creator->percentCellButton()->isVisible());
    EXPECT_TRUE(creator->quantityCellButton()->isVisible());
    QTest::keyClick(table, '3');
    ASSERT_NE(table->editor(), nullptr);
    EXPECT_FALSE(creator->percentCellButton()->isVisible());
    QTest::keyClick(table->editor(), Qt::Key_Return);
    pumpEvents(2);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), 3.0);
    EXPECT_TRUE(creator->percentCellButton()->isVisible());
    // "-" in the percentage column starts a negative value and hides the panels.
    creator->editing().openPercentPanel();
    ASSERT_TRUE(creator->percentPanel()->isVisible());
    QTest::keyClick(table, '-');
    EXPECT_FALSE(creator->percentPanel()->isVisible());
    ASSERT_NE(table->editor(), nullptr);
    QTest::keyClicks(table->editor(), QStringLiteral("5"));
    QTest::keyClick(table->editor(), Qt::Key_Return);
    pumpEvents(1);
    EXPECT_DOUBLE_EQ(stored("CostPercent", 4), -5.0);
    EXPECT_DOUBLE_EQ(stored("CostPrice", 4), 2.1);
    // A locked basis has neither the column nor its button.
    creator->basisAction(ListBasis)->trigger();
    table->setCurrentCell(rowOfItem(4), col("NoReqd"));
    EXPECT_FALSE(creator->percentCellButton()->isVisible());
}

TEST_F(EditingTest, DrawsTheSliderPanels)
{
    open();
    creator->resize(1400, 600);
    pumpEvents();
    table->setCurrentCell(rowOfItem(4), col("NoReqd"));
    creator->editing().openQuantityPanel();
    pumpEvents();
    const QPixmap q = creator->grab();
    table->setCurrentCell(rowOfItem(5), col("CostPercent"));
    creator->editing().openPercentPanel();
    pumpEvents();
    const QPixmap pc = creator->grab();
    EXPECT_FALSE(q.isNull());
    EXPECT_FALSE(pc.isNull());
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        q.save(folder + QStringLiteral("/creator-quantity-panel.png"));
        pc.save(folder + QStringLiteral("/creator-percentage-panel.png"));
    }
}

// Pasted text goes through the rules of typed keys: the characters the column drops are dropped,
// and a paste that would leave a text not reading as a number is refused, the cell unchanged.
// Item 4 holds list 10.00, Nett 8.00 (discount 20) and quantity 3 when the paste comes.
struct PasteCase {
    const char *column;
    const char *clipboard;
    bool shiftInsert;  // Shift+Ins instead of Ctrl+V
    const char *field;
    double expected;
    bool refused = false;  // refused with the message on typed numbers, the editor left open
};

class PasteIntoCell : public EditingFixture, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteIntoCell, FollowsTheRulesOfTypedKeys)
{
    const PasteCase &c = GetParam();
    sql(QStringLiteral("UPDATE Item SET Price = 10, CostPrice = 8, CostPercent = 20 WHERE ItemID = 4"));
    open();
    ASSERT_TRUE(typeInto(4, "NoReqd", QStringLiteral("3")));
    ASSERT_TRUE(table->setCurrentCell(rowOfItem(4), col(c.column)));
    doubleClickCurrentCell(table);
    QLineEdit *e = table->editor();
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    if (c.shiftInsert)
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
    else
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents(1);
    EXPECT_DOUBLE_EQ(stored(c.field, 4), c.expected);
    if (c.refused) {
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Number"));
        ASSERT_NE(table->editor(), nullptr);
        QTest::keyClick(table->editor(), Qt::Key_Escape);
    } else {
        EXPECT_TRUE(MessageBox::shown().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    PriceDiscountQuantity, PasteIntoCell,
    ::testing::Values(
        // Nett price: letters dropped, 9.5 stored; discount 100 - 9.5 x 100 / 10 = 5.
        PasteCase{"CostPrice", "zz9.5q", false, "CostPrice", 9.5}, PasteCase{"CostPrice", "zz9.5q", true, "CostPercent", 5},
        // Nothing of a number: the price stays 8.00 and its discount 20.
        PasteCase{"CostPrice", "abc", false, "CostPrice", 8}, PasteCase{"CostPrice", "abc", true, "CostPercent", 20},
        PasteCase{"CostPrice", "1.2.3", false, "CostPrice", 8},
        // Discount: blanks and the percent sign dropped; -12.5 gives cost 10 x 1.125 = 11.25.
        PasteCase{"CostPercent", " -12.5 %", false, "CostPercent", -12.5},
        PasteCase{"CostPercent", " -12.5 %", true, "CostPrice", 11.25},
        PasteCase{"CostPercent", "--5", false, "CostPercent", 20}, PasteCase{"CostPercent", "-", true, "CostPrice", 8},
        // Quantity: digits only, as typed keys; text without a digit leaves the 3. A comma is kept
        // and refused, as a typed one is: "1,5" would otherwise be 15.
        PasteCase{"NoReqd", "1,200 pcs", false, "NoReqd", 3, true}, PasteCase{"NoReqd", "1,5", true, "NoReqd", 3, true},
        PasteCase{"NoReqd", "x", false, "NoReqd", 3},
        PasteCase{"NoReqd", "-", true, "NoReqd", 3}));

}  // namespace
