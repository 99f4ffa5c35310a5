// Catalogues in the update format's own shape: Item with only the eleven columns the format names
// (no key of its own), Product read for its row count only, Settings with the price date. The first
// merges as the format says; every further case changes one thing the way a careless or hostile
// export might, and is either refused whole (naming the row or its code) or merged as expected.
#include "SyncFixture.h"

#include "data/Clock.h"
#include "data/Database.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace synctest;
using kor::db::Connection;
using kor::db::OpenMode;
using kor::sync::CatalogSync;
using kor::sync::RunOutcome;

namespace {

// One row of the format's Item. A QByteArray value is stored as text holding exactly those bytes,
// so that text which is not UTF-8 can be written.
struct FormatRow {
    QVariant code = QVariant();
    QVariant price = QVariant();
    QVariant packedNumber = QStringLiteral("25");
    QVariant article = QStringLiteral("Truss Boot");
    QVariant prontoCode = QVariant();
    QVariant prontoGroup = QStringLiteral("TB");
    QVariant sortOrder = 1;
    QVariant productName = QStringLiteral("Truss Boots");
    QVariant category = QStringLiteral("Truss Hardware");
    QVariant packedForm = QStringLiteral("Carton");
    QVariant productId = 1;
};
using FormatRows = std::vector<FormatRow>;

// The catalogue every case starts from: three codes the price list has, one new code of their
// group and one of a new category and group.
FormatRows formatRows()
{
    return {
        {.code = "TB100", .price = 10.8, .prontoCode = "TB100"},
        {.code = "TB120", .price = 11.1, .prontoCode = "TB120", .sortOrder = 2},
        {.code = "TB150", .price = 12.15, .prontoCode = "TB150", .sortOrder = 3},
        {.code = "TB200", .price = 14.5, .prontoCode = "TB200", .sortOrder = 4},
        {.code = "GB1",
         .price = 24.05,
         .packedNumber = "20",
         .article = "Girder Bracket",
         .prontoGroup = "GB",
         .productName = "Girder Brackets",
         .category = "Brackets",
         .productId = 2},
    };
}

// Writes an update database in the format's shape at `path`. No column declares a type, so every
// value keeps the type it was written with, as a catalogue maker's tool may leave it.
void writeFormatCatalogue(const QString &path, const FormatRows &rows, const QVariant &priceDate)
{
    Connection c;
    c.open(path, kor::databasePassword(), OpenMode::ReadWriteCreate);
    c.execScript(QStringLiteral(
        "CREATE TABLE Item (ProductCode, Price, PackedNumber, \"Article&Size\", PRONTOCode, PRONTOGroup, SortOrder, "
        "ProductName, Category, PackedForm, ProductID);"
        "CREATE TABLE Product (ProductID, ProductName);"
        "CREATE TABLE Settings (PricesUpdatedOn);"
        "INSERT INTO Product VALUES (1, 'Truss Boots');"
        "INSERT INTO Product VALUES (2, 'Girder Brackets');"));
    c.exec(QStringLiteral("INSERT INTO Settings VALUES (?1)"), {priceDate});
    QStringList values;
    for (int i = 1; i <= 11; ++i)
        values << QStringLiteral("CASE WHEN typeof(?%1)='blob' THEN CAST(?%1 AS TEXT) ELSE ?%1 END").arg(i);
    kor::db::Statement insert(c, QStringLiteral("INSERT INTO Item VALUES (%1)").arg(values.join(", ")));
    kor::db::Transaction transaction(c);
    for (const FormatRow &r : rows) {
        insert.bindAll({r.code, r.price, r.packedNumber, r.article, r.prontoCode, r.prontoGroup, r.sortOrder,
                        r.productName, r.category, r.packedForm, r.productId});
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

// The customer's price list: the three boots with a 10 % discount and 50 % mark-ups, TB150 in a
// saved order and among the favourites.
void fillPriceList(Catalogue &c)
{
    const qint64 p = c.product(c.category("Truss Hardware"), "Truss Boots");
    for (const char *code : {"TB100", "TB120", "TB150"}) {
        const qint64 id = c.item(
            {.productId = p, .code = code, .price = 9.0, .group = "TB", .costPercent = 10, .retailPercent = 50});
        if (QLatin1String(code) == QLatin1String("TB150")) {
            c.orderLine(1, id, 4);
            c.favourite(p, id);
        }
    }
}

qint64 cents(const QVariant &amount) { return qRound64(amount.toDouble() * 100); }

// What the catalogue of formatRows() leaves in the price list: worked by hand from its prices, the
// price list's discounts and mark-ups, and the groups.
void expectFormatCatalogueMerged(Catalogue &c)
{
    auto priceOf = [&](const char *column, const char *code) {
        return cents(c.listValue(QStringLiteral("SELECT %1 FROM Item WHERE ProductCode=?1").arg(column), {code}));
    };
    EXPECT_EQ(c.listValue("SELECT count(*) FROM Item").toInt(), 5);
    EXPECT_EQ(priceOf("Price", "TB100"), 1080);
    EXPECT_EQ(priceOf("CostPrice", "TB100"), 972);      // 10.80 less 10 %
    EXPECT_EQ(priceOf("Retail1Price", "TB100"), 1458);  // 9.72 plus 50 %
    EXPECT_EQ(priceOf("Price", "TB120"), 1110);
    EXPECT_EQ(priceOf("Price", "TB150"), 1215);
    EXPECT_EQ(priceOf("CostPrice", "TB200"), 1305);  // new in group TB: its 10 % discount
    EXPECT_EQ(priceOf("CostPrice", "GB1"), 2405);    // new group: no discount
    EXPECT_EQ(c.listValue("SELECT Category FROM Category JOIN Product USING (CategoryID) JOIN Item USING (ProductID) "
                          "WHERE ProductCode='GB1'"),
              "Brackets");
    EXPECT_EQ(c.listValue("SELECT count(*) FROM OrderRecord").toInt(), 1);
    EXPECT_EQ(c.listValue("SELECT count(*) FROM Favourites").toInt(), 1);
    EXPECT_EQ(c.listValue("SELECT PricesUpdatedOn FROM Settings"), "2024-06-01 00:00:00");
}

struct FormatCase {
    const char *name;
    std::function<void(FormatRows &)> vary = nullptr;
    // Statements run on the written catalogue.
    const char *changeSql = nullptr;
    // The price date the catalogue carries.
    const char *priceDate = "2024-06-01 00:00:00";
    // Refused: a line of the message. Merged: nullptr.
    const char *refusal = nullptr;
    // Merged: the caption of the question the run asks (answered Yes), and what it leaves.
    const char *question = nullptr;
    std::function<void(Catalogue &)> merged = nullptr;
};

std::ostream &operator<<(std::ostream &os, const FormatCase &c) { return os << c.name; }

QString withNul(const char *before, const QString &after) { return QString::fromLatin1(before) + QChar(0) + after; }

const FormatCase kFormatCases[] = {
    {.name = "FormatShape", .merged = expectFormatCatalogueMerged},
    {.name = "ProductIdNamingNoProduct",
     .vary = [](FormatRows &r) {
         r[0].productId = 99;
         r[1].productId = "none";
         r[3].productId = QVariant();
     },
     .merged = expectFormatCatalogueMerged},
    {.name = "CodeWithTrailingBlank",
     .vary = [](FormatRows &r) { r[2].code = "TB150 "; },
     .refusal = "Items whose product code has blanks around it or control or invisible characters: 1 "
                "(TB150<U+0020>)"},
    {.name = "CodeWithLeadingNoBreakSpace",
     .vary = [](FormatRows &r) { r[2].code = QString(QChar(0xa0)) + "TB150"; },
     .refusal = "Items whose product code has blanks around it or control or invisible characters: 1 "
                "(<U+00A0>TB150)"},
    {.name = "CodeWithNewline",
     .vary = [](FormatRows &r) { r[2].code = "TB\n150"; },
     .refusal = "Items whose product code has blanks around it or control or invisible characters: 1 "
                "(TB<U+000A>150)"},
    {.name = "CodeWithTab",
     .vary = [](FormatRows &r) { r[1].code = "TB\t120"; },
     .refusal = "Items whose product code has blanks around it or control or invisible characters: 1 "
                "(TB<U+0009>120)"},
    {.name = "CodeWithZeroWidthSpace",
     .vary = [](FormatRows &r) { r[0].code = QString("TB") + QChar(0x200b) + "100"; },
     .refusal = "Items whose product code has blanks around it or control or invisible characters: 1 "
                "(TB<U+200B>100)"},
    {.name = "NulInsideACode",  // 52 characters, 5 before the NUL
     .vary = [](FormatRows &r) { r[2].code = withNul("TB150", QString(46, QLatin1Char('x'))); },
     .refusal = "Items with a NUL character in a text: 1 (row 3)"},
    {.name = "NulInsideALongText",
     .vary = [](FormatRows &r) { r[2].article = withNul("Truss Boot", QString(5000, QLatin1Char('x'))); },
     .refusal = "Items with a NUL character in a text: 1 (TB150)"},
    {.name = "NulInsideAShortText",
     .vary = [](FormatRows &r) { r[3].packedForm = withNul("Box", "x"); },
     .refusal = "Items with a NUL character in a text: 1 (TB200)"},
    {.name = "InvalidUtf8Code",  // 38 bytes the engine counts as 19 characters
     .vary = [](FormatRows &r) { r[2].code = QByteArray("\xc0\x80").repeated(19); },
     .refusal = "Items with a text that is not valid UTF-8: 1 (row 3)"},
    {.name = "InvalidUtf8Name",
     .vary = [](FormatRows &r) { r[3].productName = QByteArray("Truss \xff Boots"); },
     .refusal = "Items with a text that is not valid UTF-8: 1 (TB200)"},
    {.name = "CodeTwiceWithDifferentData",
     .vary = [](FormatRows &r) {
         FormatRow again = r[1];
         again.price = 500.0;
         r.push_back(again);
     },
     .refusal = "Product codes listed more than once with different data: 1 (TB120)"},
    {.name = "CodeTwiceInAnotherCaseWithDifferentData",
     .vary = [](FormatRows &r) {
         FormatRow again = r[1];
         again.code = "tb120";
         again.article = "Truss Boot 120";
         r.push_back(again);
     },
     .refusal = "Product codes listed more than once with different data: 1 (TB120)"},
    {.name = "CodeTwiceIdentical",
     .vary = [](FormatRows &r) {
         FormatRow again = r[1];
         again.productId = 7;  // read but not used
         again.price = "11.1";  // the same price, as text
         r.push_back(again);
     },
     .merged = expectFormatCatalogueMerged},
    {.name = "FarFuturePriceDate",
     .priceDate = "9999-12-31 00:00:00",
     .question = "Price Date Unknown",
     .merged =
         [](Catalogue &c) {
             EXPECT_EQ(c.listValue("SELECT PricesUpdatedOn FROM Settings"), "2024-01-10 00:00:00");
             EXPECT_EQ(cents(c.listValue("SELECT Price FROM Item WHERE ProductCode='TB100'")), 1080);
         }},
    {.name = "ItemAsARecursiveView",
     .changeSql = "ALTER TABLE Item RENAME TO ItemRows;"
                  "CREATE VIEW Item AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                  "SELECT ItemRows.* FROM n, ItemRows;",
     .refusal = "Item is a view, not a table"},
    {.name = "ItemAsAView",
     .changeSql = "ALTER TABLE Item RENAME TO ItemRows; CREATE VIEW Item AS SELECT * FROM ItemRows;",
     .refusal = "Item is a view, not a table"},
    {.name = "SettingsAsARecursiveView",
     .changeSql = "DROP TABLE Settings;"
                  "CREATE VIEW Settings AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                  "SELECT max(i) AS PricesUpdatedOn FROM n;",
     .refusal = "Settings is a view, not a table"},
};

class FormatCatalogue : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCatalogue, IsRefusedNamingTheRowOrMergedAsTheFormatSays)
{
    const FormatCase &fc = GetParam();
    Catalogue c;
    fillPriceList(c);
    FormatRows rows = formatRows();
    if (fc.vary)
        fc.vary(rows);
    const QString path = c.folder() + "/Catalogue.db";
    writeFormatCatalogue(path, rows, QString::fromLatin1(fc.priceDate));
    if (fc.changeSql) {
        Connection update;
        update.open(path, kor::databasePassword(), OpenMode::ReadWrite);
        update.execScript(QString::fromLatin1(fc.changeSql));
    }
    const QString before = dump(c.listPath);

    RecordingUi ui;
    ui.answers = {true};
    RunOutcome outcome;
    {
        CatalogSync sync(ui);
        sync.setUpdateDatabasePath(path);
        sync.setPriceListPath(c.listPath);
        outcome = sync.RunUpdate();
    }

    if (fc.refusal) {
        EXPECT_EQ(outcome, RunOutcome::UpdateDatabaseInvalid);
        ASSERT_EQ(ui.messages.size(), 1);
        const QString text = ui.lastMessage();
        EXPECT_TRUE(text.contains(QString::fromUtf8(fc.refusal))) << text.toStdString();
        EXPECT_TRUE(text.contains("\"" + path + "\"")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("The Price List database has not been changed.")) << text.toStdString();
        EXPECT_TRUE(ui.questions.isEmpty());
        EXPECT_EQ(dump(c.listPath), before);
        return;
    }
    ASSERT_EQ(outcome, RunOutcome::Updated) << ui.lastMessage().toStdString();
    EXPECT_EQ(ui.lastMessage(), "Price List database updated successfully!");
    ASSERT_EQ(ui.questions.size(), fc.question ? 1 : 0);
    if (fc.question) {
        EXPECT_EQ(ui.questions[0].caption, fc.question);
    }
    fc.merged(c);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatCatalogue, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- price dates

// The dates the run compares and writes, on a given day: one later than tomorrow is no date the
// prices can have, from either file.
struct DateCase {
    const char *name;
    const char *listDate;
    const char *updateDate;
    const char *question;  // caption, or nullptr when none is asked
    const char *written;   // the price list's date after the run
};

std::ostream &operator<<(std::ostream &os, const DateCase &c) { return os << c.name; }

const DateCase kDateCases[] = {
    {"Today", "2024-01-10 00:00:00", "2024-06-01 09:00:00", nullptr, "2024-06-01 09:00:00"},
    {"TomorrowIsAllowed", "2024-01-10 00:00:00", "2024-06-02 23:00:00", nullptr, "2024-06-02 23:00:00"},
    {"TheDayAfterIsUnknown", "2024-01-10 00:00:00", "2024-06-03 00:00:00", "Price Date Unknown",
     "2024-01-10 00:00:00"},
    {"FarFuture", "2024-01-10 00:00:00", "9999-12-31 00:00:00", "Price Date Unknown", "2024-01-10 00:00:00"},
    // A price list that an earlier run gave a date in the future: the next genuine catalogue is
    // asked about as of unknown date, not as older, and its date replaces the wrong one.
    {"PriceListInTheFuture", "9999-12-31 00:00:00", "2024-05-01 00:00:00", "Price Date Unknown",
     "2024-05-01 00:00:00"},
};

class PriceDate : public ::testing::TestWithParam<DateCase> {
protected:
    void SetUp() override { kor::Clock::setNow(QDateTime(QDate(2024, 6, 1), QTime(12, 0))); }
    void TearDown() override { kor::Clock::reset(); }
};

TEST_P(PriceDate, LaterThanTomorrowIsTakenAsUnknown)
{
    const DateCase &dc = GetParam();
    Catalogue c;
    fillPriceList(c);
    c.setListDate(QString::fromLatin1(dc.listDate));
    const QString path = c.folder() + "/Catalogue.db";
    writeFormatCatalogue(path, formatRows(), QString::fromLatin1(dc.updateDate));

    RecordingUi ui;
    ui.answers = {true};
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(path);
    sync.setPriceListPath(c.listPath);
    ASSERT_EQ(sync.RunUpdate(), RunOutcome::Updated) << ui.lastMessage().toStdString();
    ASSERT_EQ(ui.questions.size(), dc.question ? 1 : 0);
    if (dc.question) {
        EXPECT_EQ(ui.questions[0].caption, dc.question);
    }
    EXPECT_EQ(c.listValue("SELECT PricesUpdatedOn FROM Settings"), dc.written);
}

INSTANTIATE_TEST_SUITE_P(OnTheFirstOfJune, PriceDate, ::testing::ValuesIn(kDateCases),
                         [](const ::testing::TestParamInfo<DateCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- cancel during one statement

TEST(CancelDuringAStatement, StopsAStatementThatWouldNeverEnd)
{
    Catalogue c;
    c.update().exec("CREATE VIEW Endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                    "SELECT i FROM n");
    RecordingUi ui;
    int turns = 0;
    ui.onEventsRun = [&] {
        if (++turns == 3)
            ui.cancel = true;  // the window's Cancel, taken in the window's third turn
    };
    {
        kor::sync::CancellableStatements cancellable(ui, {&c.update()});
        try {
            c.update().scalar("SELECT max(i) FROM Endless");
            ADD_FAILURE() << "the statement ended";
        } catch (const kor::db::DbError &e) {
            EXPECT_TRUE(kor::sync::CancellableStatements::isCancel(e)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(turns, 3);
    // Without the guard statements run to their end, whatever the window asked.
    EXPECT_EQ(c.update().scalar("SELECT count(*) FROM (SELECT i FROM Endless LIMIT 5000)").toInt(), 5000);
    EXPECT_EQ(turns, 3);
}

TEST(CancelDuringAStatement, ACancelWhileTheCatalogueIsCheckedEndsTheRunThere)
{
    Catalogue c;
    fillPriceList(c);
    FormatRows rows = formatRows();
    for (int i = 0; i < 2000; ++i)
        rows.push_back({.code = QStringLiteral("EX%1").arg(i), .price = 1.0});
    const QString path = c.folder() + "/Catalogue.db";
    // The price list's own date: a run that got past the check would ask about it.
    writeFormatCatalogue(path, rows, "2024-01-10 00:00:00");
    const QString before = dump(c.listPath);

    RecordingUi ui;
    ui.onEventsRun = [&] {
        if (!ui.statuses.isEmpty() && ui.statuses.last() == "Checking the update database...")
            ui.cancel = true;
    };
    CatalogSync sync(ui);
    sync.setUpdateDatabasePath(path);
    sync.setPriceListPath(c.listPath);
    EXPECT_EQ(sync.RunUpdate(), RunOutcome::Cancelled);
    EXPECT_TRUE(ui.questions.isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastMessage(), "Price List database update cancelled.");
    EXPECT_FALSE(sync.priceList().inTransaction());
    EXPECT_EQ(dump(c.listPath), before);
}

}  // namespace
