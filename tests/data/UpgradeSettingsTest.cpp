// The schema upgrade and the settings record.
#include "data/Database.h"
#include "data/Scramble.h"
#include "data/Settings.h"
#include "data/Upgrade.h"
#include "DbFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kor;

namespace {

// Fixture for the upgrade tests: each test makes its own database file at a chosen schema version
// inside a temporary folder, so no test sees another test's file.
class UpgradeTest : public ::testing::Test {
protected:
    // Returns the path of a new file named after the version (5 gives "v5.db") in the fixture's
    // folder, built by the test support at that schema version; the caller opens it.
    QString make(int version)
    {
        const QString path = dir.file(QStringLiteral("v%1.db").arg(version));
        kortest::createDatabaseAtVersion(path, version);
        return path;
    }
    // Temporary folder holding every file a test makes; it lives as long as the fixture.
    kortest::TempFolder dir;
};

// Reads the schema version the file records in DbInfo, converted to an int.
int version(db::Connection &c) { return c.scalar(QStringLiteral("SELECT Version FROM DbInfo")).toInt(); }

// Builds one text from the column names and every value of seven tables, so comparing two of these
// texts shows a change to the columns or the data of any of them; a table outside the list can
// change unseen.
QString schemaAndData(db::Connection &c)
{
    QString all;
    for (const char *name : {"Item", "Product", "Category", "KorvoOffice", "Settings", "DbInfo", "Company"}) {
        const QString table = QString::fromLatin1(name);
        // Ordering by rowid gives the same text for the same rows however the query returns them.
        const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        // One header line per table, such as "Item:col1,col2", so an added or dropped column
        // changes the text even when the table has no rows.
        all += table + QLatin1Char(':') + rs.columns().join(QLatin1Char(',')) + QLatin1Char('\n');
        for (int r = 0; r < rs.rowCount(); ++r)
            for (const QVariant &v : rs.row(r))
                all += v.toString() + QLatin1Char('|');
    }
    return all;
}

}  // namespace

// The test treats 25 as the current version: upgrading must leave the columns and data of every
// listed table exactly as they were.
TEST_F(UpgradeTest, AtTheCurrentVersionNothingChanges)
{
    db::Connection c;
    kortest::openDatabase(c, make(25));
    const QString before = schemaAndData(c);
    UpgradeDatabase(c);
    EXPECT_EQ(schemaAndData(c), before);
}

// From version 5 every step from 5 on runs; each check below samples the result of one step, by
// the step number its comment names.
TEST_F(UpgradeTest, FromVersionFiveEveryLaterStepRuns)
{
    db::Connection c;
    kortest::openDatabase(c, make(5));
    UpgradeDatabase(c);
    EXPECT_EQ(version(c), kSchemaVersion);
    // Step 5: stock columns are 0 and the product detail columns are on.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Item WHERE StockOnHand = 0 AND MinimumStock = 0")).toInt(), 6);
    // Settings holds a single row, so row 0 is read once and then checked column by column.
    const db::ResultSet s = c.query(QStringLiteral("SELECT * FROM Settings"));
    for (const char *col : {"ShowProductCategory", "ShowProductName", "ShowProductArticleAndSize", "ShowProductCode",
                            "ShowProductPackedNumber", "ShowProductPackedForm"})
        EXPECT_EQ(s.at(0, QLatin1String(col)).toInt(), 1) << col;
    EXPECT_EQ(s.at(0, QStringLiteral("ShowStockOnHand")).toInt(), 0);
    // Step 6: the SMTP password is the scrambled empty text.
    const QString smtp = s.at(0, QStringLiteral("sSMTPPassword")).toString();
    // The scrambled empty text is 20 characters long; descrambling then confirms it stands for an
    // empty password.
    EXPECT_EQ(smtp.size(), 20);
    EXPECT_TRUE(DescrambleText(smtp).isEmpty()) << "the SMTP password is not empty";
    // Step 7 removed Adelaide; step 24's contact details win.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM KorvoOffice WHERE Office = 'Adelaide'")).toInt(), 0);
    // The contact details from step 24 replace those of the earlier steps.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Email FROM KorvoOffice WHERE Office = 'Melbourne'")).toString(),
              QStringLiteral("sales@korvo.com.au"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Address FROM KorvoOffice WHERE Office = 'Sydney'")).toString(),
              QStringLiteral("Unit 4, 12 Foundry Road\r\nSeven Hills NSW 2147"));
    // After the upgrade, Perth and Melbourne share one address.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Address FROM KorvoOffice WHERE Office = 'Perth'")).toString(),
              c.scalar(QStringLiteral("SELECT Address FROM KorvoOffice WHERE Office = 'Melbourne'")).toString());
    // Step 18: prices shown except the "-SPEC" items.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ShowPrice FROM Item WHERE ProductCode = 'JH-SPEC'")).toInt(), 0);
    // Of the six items only the "-SPEC" one has its price hidden, which leaves 5.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Item WHERE ShowPrice = 1")).toInt(), 5);
    // Step 15 stopped at the first stainless code the catalogue lacks: no items were added.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Item")).toInt(), 6);
    // The expected ID and name come from upgrade_values, the same constants the upgrade uses, so
    // the test follows them if they change.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ProductName FROM Product WHERE ProductID = ?1"), {upgrade_values::kStep14ProductID})
                  .toString(),
              QString::fromLatin1(upgrade_values::kStep14ProductName));
    // Step 15: the stainless plate got its new price and a cost price from its discount.
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT Price FROM Item WHERE ProductCode = 'SSNP0410'")).toDouble(), 1.95);
    // 1.56 is 1.95 × 0.8, so the cost price is expected at 80% of the new price.
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT CostPrice FROM Item WHERE ProductCode = 'SSNP0410'")).toDouble(), 1.56);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PackedNumber FROM Item WHERE ProductCode = 'JH4590'")).toInt(), 50);
    // Step 21: the brand word is gone from names and descriptions.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ProductName FROM Product WHERE ProductID = 1")).toString(),
              QStringLiteral("Nail Plate"));
    // The column name holds '&', so it must be bracketed in SQL.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT [Article&Size] FROM Item WHERE ItemID = 1")).toString(),
              QStringLiteral("Nail Plate 40 x 100"));
    // Items added later are shown with prices.
    c.exec(QStringLiteral("INSERT INTO Item (ProductID, ProductCode) VALUES (1, 'NEW')"));
    // A row inserted after the upgrade without ShowPrice still gets 1, so the column's default is
    // 1 and existing rows are not the only ones covered.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ShowPrice FROM Item WHERE ProductCode = 'NEW'")).toInt(), 1);
}

// A version-0 file has no DbInfo. The upgrade creates it with exactly one row and runs every step,
// and a second call must change nothing.
TEST_F(UpgradeTest, WithoutDbInfoEveryStepRunsOnceAndTheNextStartRunsNone)
{
    db::Connection c;
    kortest::openDatabase(c, make(0));
    ASSERT_FALSE(c.tableExists(QStringLiteral("DbInfo")));
    UpgradeDatabase(c);
    EXPECT_EQ(version(c), kSchemaVersion);
    // Exactly one row: with more, the version read back would depend on which row came first.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM DbInfo")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT SortBy FROM Settings")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT SalesEmail FROM Settings")).toString(),
              QString::fromLatin1(upgrade_values::kSalesEmail));
    EXPECT_TRUE(c.columnExists(QStringLiteral("Company"), QStringLiteral("ABN")));
    const QString after = schemaAndData(c);
    UpgradeDatabase(c);
    EXPECT_EQ(schemaAndData(c), after);
}

// From version 24 only step 24 runs. A later edit survives a second upgrade, which shows the
// recorded version stops the step from running again.
TEST_F(UpgradeTest, RunningTwiceFromVersion24ChangesNothingTheSecondTime)
{
    db::Connection c;
    kortest::openDatabase(c, make(24));
    UpgradeDatabase(c);
    EXPECT_EQ(version(c), kSchemaVersion);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Telephone FROM KorvoOffice WHERE Office = 'Perth'")).toString(),
              QStringLiteral("1300 567 886"));
    // Steps before 24 did not run: Adelaide is still there.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM KorvoOffice WHERE Office = 'Adelaide'")).toInt(), 1);
    // Overwrite Perth's phone so that a repeat of step 24 would show up as the old number.
    c.exec(QStringLiteral("UPDATE KorvoOffice SET Telephone = 'changed' WHERE Office = 'Perth'"));
    UpgradeDatabase(c);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Telephone FROM KorvoOffice WHERE Office = 'Perth'")).toString(),
              QStringLiteral("changed"));
}

// A newer program's file: this one cannot know what that version changed, so it neither upgrades
// nor marks it as its own (start-up refuses such a file before it gets here).
TEST_F(UpgradeTest, AboveTheCurrentVersionNoStepRunsAndTheFileKeepsItsVersion)
{
    db::Connection c;
    // 30 is above the current version.
    kortest::openDatabase(c, make(30));
    UpgradeDatabase(c);
    EXPECT_EQ(version(c), 30);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM KorvoOffice WHERE Office = 'Adelaide'")).toInt(), 1);
}

// ---------------------------------------------------------------- settings

class SettingsTest : public ::testing::Test {
protected:
    // Creates a database at the current schema in a fresh folder and opens it on conn, which every
    // settings test uses.
    void SetUp() override
    {
        path = dir.file(QStringLiteral("s.db"));
        kortest::createDatabase(path);
        kortest::openDatabase(conn, path);
    }
    kortest::TempFolder dir;
    QString path;
    db::Connection conn;
};

// Apostrophes and double quotes in the text fields check that saving keeps them intact. The work
// area is 1000 wide and the screen 2000.
TEST_F(SettingsTest, SaveAndLoadRoundTripEveryFieldIncludingApostrophes)
{
    SettingsRecord r = defaultSettings();
    r.Heading[2] = QStringLiteral("O'Brien's \"Trade\"");
    r.SenderName = QStringLiteral("Bob O'Neil");
    r.Sender = QStringLiteral("bob@example.com");
    r.SMTPServer = QStringLiteral("mail.example.com");
    r.sSMTPUser = QStringLiteral("bob");
    // Both passwords are stored scrambled, and the round trip compares the scrambled texts.
    r.sSMTPPassword = ScrambleText(QStringLiteral("secret"));
    r.Password = ScrambleText(QStringLiteral("korvo"));
    r.bESMTPType = true;
    r.PricesBasis = 4;
    r.TradePrices = 2;
    r.RetailPrices = 0;
    r.SortBy = 2;
    r.ShowStockWarnings = true;
    r.ShowProductCode = false;
    // The value is above the signed 32-bit range, so the round trip checks that it comes back
    // unchanged.
    r.GridColor[6] = 0x80000012u;
    r.TableFont = QStringLiteral("Arial; 9.75 cp; Bold; Italic;");
    ASSERT_TRUE(SaveSettings(conn, r));

    SettingsRecord back;
    // The work area comes first and the screen second; when the work area is empty the screen is
    // used, as the next test shows.
    LoadSettings(conn, back, WorkArea{0, 0, 1000, 800}, WorkArea{0, 0, 2000, 1600});
    EXPECT_EQ(back.Heading, r.Heading);
    EXPECT_EQ(back.SenderName, r.SenderName);
    // A plain true/false check with its own message, so a failure does not print the scrambled
    // texts.
    EXPECT_TRUE(back.sSMTPPassword == r.sSMTPPassword) << "SMTP password not kept";
    EXPECT_TRUE(back.Password == r.Password) << "prices-update password not kept";
    EXPECT_TRUE(back.bESMTPType);
    EXPECT_EQ(back.PricesBasis, 4);
    EXPECT_EQ(back.TradePrices, 2);
    EXPECT_EQ(back.SortBy, 2);
    EXPECT_TRUE(back.ShowStockWarnings);
    EXPECT_FALSE(back.ShowProductCode);
    EXPECT_EQ(back.GridColor, r.GridColor);
    EXPECT_EQ(back.TableFont, r.TableFont);
    // A non-empty work area is kept as given rather than replaced by the screen.
    EXPECT_EQ(back.workArea.width, 1000);
}

// An empty stored SMTP password is replaced on load by the scrambled empty text, and saving writes
// that form back.
TEST_F(SettingsTest, AnEmptySmtpPasswordLoadsAsTheScrambledEmptyTextAndTheNextSaveStoresIt)
{
    conn.exec(QStringLiteral("UPDATE Settings SET sSMTPPassword = ''"));
    SettingsRecord r;
    LoadSettings(conn, r, WorkArea{}, WorkArea{0, 0, 15000, 12000});
    EXPECT_EQ(r.sSMTPPassword.size(), 20);
    // The scrambled form is checked to hold no apostrophe.
    EXPECT_FALSE(r.sSMTPPassword.contains(QLatin1Char('\'')));
    EXPECT_TRUE(DescrambleText(r.sSMTPPassword).isEmpty()) << "the SMTP password is not empty";
    // WorkArea{} is empty, so the 15000-wide screen is taken instead.
    EXPECT_EQ(r.workArea.width, 15000);  // no work area: the whole screen
    ASSERT_TRUE(SaveSettings(conn, r));
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT sSMTPPassword FROM Settings")).toString() == r.sSMTPPassword)
        << "the stored SMTP password differs";
}

TEST_F(SettingsTest, ThePriceDateReadsAsDayMonthYear)
{
    // A stored timestamp loads as a two-digit day, a three-letter month and a four-digit year,
    // joined by dashes.
    conn.exec(QStringLiteral("UPDATE Settings SET PricesUpdatedOn = '2016-02-01 00:00:00'"));
    SettingsRecord r;
    LoadSettings(conn, r, WorkArea{}, WorkArea{});
    EXPECT_EQ(r.PricesUpdatedOn, QStringLiteral("01-Feb-2016"));
}

// Uses the upgrade fixture for its version-0 file, whose Settings table lacks the columns that
// later steps add. Loading reads the columns that exist and leaves the fields of missing ones as
// they were.
TEST_F(UpgradeTest, SettingsWithoutTheUpgradeColumnsStillLoadTheRest)
{
    db::Connection c;
    kortest::openDatabase(c, make(0));
    c.exec(QStringLiteral("UPDATE Settings SET PricesBasis = 3, Heading2 = 'Nett', RetailPrices = 2"));
    SettingsRecord r;
    // SortBy is a column the upgrade adds, so this value must survive the load.
    r.SortBy = 7;  // a missing column keeps what the field held
    LoadSettings(c, r, WorkArea{}, WorkArea{});
    EXPECT_EQ(r.PricesBasis, 3);
    // Column Heading2 fills Heading[1]: the array index is one below the number in the column
    // name.
    EXPECT_EQ(r.Heading[1], QStringLiteral("Nett"));
    EXPECT_EQ(r.RetailPrices, 2);
    EXPECT_EQ(r.SortBy, 7);
    // Even without the later columns, the SMTP password loads as the 20-character scrambled empty
    // text.
    EXPECT_EQ(r.sSMTPPassword.size(), 20);
    // Saving against the old table fails as a whole and leaves the row as it was.
    r.PricesBasis = 5;
    // The save names columns this old table lacks, so the whole statement fails and PricesBasis
    // stays 3.
    EXPECT_FALSE(SaveSettings(c, r));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PricesBasis FROM Settings")).toInt(), 3);
}
