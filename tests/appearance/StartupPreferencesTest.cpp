// The start-up preferences as choices and the table style as the settings hold it, without
// windows.
#include "appearance/StartupPreferences.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "DbFixture.h"
#include "table/KorTableModel.h"
#include "table/TableStyle.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <gtest/gtest.h>

using namespace kor;

namespace {

TEST(StartupPreferences, EachSettingSelectsTheOptionTheCreatorActsOn)
{
    // Values outside the options come from older or hand-edited files; the window shows what the
    // creator does with them.
    const struct {
        int idVisible, listBoxVisible, pricesBasis, sortBy;
        bool rowHeightSmall;
        int idOption, viewOption, basisOption, sortOption, rowHeightOption;
    } cases[] = {
        {0, 0, 0, 0, true, 0, 0, 0, 0, 0},
        {1, 1, 6, 2, false, 1, 1, 6, 2, 1},
        {-1, 2, 7, 3, false, 1, 0, 0, 1, 1},  // -1 is how the old files stored True
        {5, -1, -1, -1, true, 1, 0, 0, 1, 0},
    };
    for (const auto &c : cases) {
        SettingsRecord s;
        s.IDVisible = c.idVisible;
        s.ListBoxVisible = c.listBoxVisible;
        s.PricesBasis = c.pricesBasis;
        s.SortBy = c.sortBy;
        s.RowHeightSmall = c.rowHeightSmall;
        const StartupPreferences p = preferencesOf(s);
        SCOPED_TRACE(testing::Message() << "IDVisible " << c.idVisible << ", SortBy " << c.sortBy);
        EXPECT_EQ(p.idNumbers, c.idOption);
        EXPECT_EQ(p.startupView, c.viewOption);
        EXPECT_EQ(p.priceBasis, c.basisOption);
        EXPECT_EQ(p.sortBy, c.sortOption);
        EXPECT_EQ(p.rowHeight, c.rowHeightOption);
    }
}

TEST(StartupPreferences, ChoicesWriteTheirFieldsAndNothingElse)
{
    SettingsRecord s = defaultSettings();
    s.Password = QStringLiteral("scrambled");
    s.GridColor[3] = 0x00123456u;
    s.HeaderFont = QStringLiteral("Arial; 10 cp;");
    const SettingsRecord before = s;

    StartupPreferences p;
    p.idNumbers = 1;
    p.startupView = 1;
    p.priceBasis = 4;
    p.rowHeight = 0;
    p.sortBy = 2;
    p.stock = {true, false, true, true};
    p.productDetails = {false, false, true, false, true, false};
    storePreferences(p, s);

    EXPECT_EQ(s.IDVisible, 1);
    EXPECT_EQ(s.ListBoxVisible, 1);
    EXPECT_EQ(s.PricesBasis, 4);
    EXPECT_TRUE(s.RowHeightSmall);
    EXPECT_EQ(s.SortBy, 2);
    EXPECT_TRUE(s.ShowStockOnHand);
    EXPECT_FALSE(s.ShowMinStock);
    EXPECT_TRUE(s.ShowStockDiff);
    EXPECT_TRUE(s.ShowStockWarnings);
    EXPECT_FALSE(s.ShowProductCategory);
    EXPECT_FALSE(s.ShowProductName);
    EXPECT_TRUE(s.ShowProductArticleAndSize);
    EXPECT_FALSE(s.ShowProductCode);
    EXPECT_TRUE(s.ShowProductPackedNumber);
    EXPECT_FALSE(s.ShowProductPackedForm);
    // Read back, the record selects the same choices.
    EXPECT_EQ(preferencesOf(s), p);
    // What the window does not set stays.
    EXPECT_EQ(s.Password, before.Password);
    EXPECT_EQ(s.GridColor, before.GridColor);
    EXPECT_EQ(s.HeaderFont, before.HeaderFont);
    EXPECT_EQ(s.TradePrices, before.TradePrices);
    EXPECT_EQ(s.Heading, before.Heading);

    EXPECT_EQ(minimumRowHeightTwips(s), 0);
    s.RowHeightSmall = false;
    EXPECT_EQ(minimumRowHeightTwips(s), 400);
}

TEST(StartupPreferences, ProductDetailColumnsAreHiddenByTheirKeysInAnyTable)
{
    // A table with some of the product-detail columns (as the stock table has them), one that is
    // no product detail, and not every detail.
    KorTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const char *key : {"Category", "ProductName", "ProductCode", "StockOnHand", "PackedForm"})
        model.addColumn(QString::fromLatin1(key));
    model.appendRow();

    SettingsRecord s = defaultSettings();
    s.ShowProductName = false;
    s.ShowProductPackedForm = false;
    s.ShowStockOnHand = false;  // a stock column: not a product detail
    applyProductDetailColumns(model, s);
    auto hidden = [&](const char *key) { return model.isColumnHidden(model.colIndex(QString::fromLatin1(key))); };
    EXPECT_FALSE(hidden("Category"));
    EXPECT_TRUE(hidden("ProductName"));
    EXPECT_FALSE(hidden("ProductCode"));
    EXPECT_TRUE(hidden("PackedForm"));
    EXPECT_FALSE(hidden("StockOnHand"));
    EXPECT_EQ(model.columnCount(), 3);

    // Ticked again, the columns come back.
    s.ShowProductName = true;
    s.ShowProductPackedForm = true;
    applyProductDetailColumns(model, s);
    EXPECT_FALSE(hidden("ProductName"));
    EXPECT_FALSE(hidden("PackedForm"));

    const auto details = productDetailColumns(s);
    QStringList keys;
    for (const ColumnChoice &c : details)
        keys << QString::fromLatin1(c.key);
    EXPECT_EQ(keys.join(QLatin1Char(',')),
              QStringLiteral("Category,ProductName,Article&Size,ProductCode,PackedNumber,PackedForm"));
    s.ShowMinStock = true;
    const auto stock = stockColumns(s);
    EXPECT_STREQ(stock[1].key, "MinimumStock");
    EXPECT_TRUE(stock[1].shown);
    EXPECT_FALSE(stock[0].shown);
}

TEST(TableStyleSettings, FontsAndColoursAsTheSettingsHoldThem)
{
    // The record starts at the slot defaults, so a column without a value keeps its default.
    EXPECT_EQ(SettingsRecord{}.GridColor, kDefaultTableColours);
    EXPECT_EQ(defaultSettings().GridColor, kDefaultTableColours);

    SettingsRecord s;
    s.GridColor[TextForeground] = 0;  // black is a colour like any other
    s.HeaderFont.clear();
    s.TableFont = QStringLiteral("Arial; 9.75 cp; Italic;");
    const TableStyle style = tableStyleFromSettings(s);
    EXPECT_EQ(style.colours[TextForeground], 0u);
    EXPECT_EQ(style.headerFont, QString::fromLatin1(kDefaultHeaderFont));
    EXPECT_EQ(style.tableFont, s.TableFont);

    const QFont f = fontOfSpecification(s.TableFont, QApplication::font());
    EXPECT_EQ(f.family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 9.75);
    EXPECT_TRUE(f.italic());
    EXPECT_FALSE(f.bold());
    EXPECT_EQ(specificationOfFont(f), s.TableFont);
    // The default font's name is not on this platform: the desktop's sans-serif font stands in.
    EXPECT_EQ(fontOfSpecification(QString::fromLatin1(kDefaultHeaderFont), QApplication::font()).family(),
              QStringLiteral("Sans Serif"));
    QFont pixels(QStringLiteral("Courier New"));
    pixels.setPixelSize(16);
    pixels.setBold(true);
    const QString spec = specificationOfFont(pixels);
    EXPECT_TRUE(spec.startsWith(QStringLiteral("Courier New; "))) << qPrintable(spec);
    EXPECT_GT(GetFontSize(spec), 0.0f) << qPrintable(spec);
    EXPECT_TRUE(GetFontBold(spec));
}

TEST(TableStyleSettings, StoredColoursLoadAsStoredAndMissingOnesKeepTheirDefaults)
{
    kortest::TempFolder dir;
    const QString path = kortest::useNewSharedDatabase(dir.path());
    SettingsRecord s = defaultSettings();
    s.GridColor[HeadingBackground] = 0;  // black
    s.GridColor[TableBackground] = rgbValue(1, 2, 3);
    ASSERT_TRUE(SaveSettings(sharedConnection(), s));
    sharedConnection().exec(QStringLiteral("UPDATE Settings SET GridColor5 = NULL"));

    SettingsRecord loaded;
    const WorkArea wa{0, 0, 14400, 10800};
    LoadSettings(sharedConnection(), loaded, wa, wa);
    EXPECT_EQ(loaded.GridColor[HeadingBackground], 0u);
    EXPECT_EQ(loaded.GridColor[TableBackground], rgbValue(1, 2, 3));
    EXPECT_EQ(loaded.GridColor[TextForeground], kDefaultTableColours[TextForeground]);
    sharedConnection().close();
}

}  // namespace
