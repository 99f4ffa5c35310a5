// The auto order list without its window: period quantities, the month split, the stored form
// and the comma-separated form read back from what users may hand it.
#include "autoorder/AutoOrder.h"
#include "data/Database.h"
#include "DbFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kor;

namespace {

// Looks up a period by its shown name and returns the value the arithmetic takes, so the cases
// below can name periods instead of stored numbers. A name not in the list fails the test and
// yields 0, which `periodQuantity` treats as no period.
int periodValue(const char *name)
{
    for (const AutoOrderPeriod &p : autoOrderPeriods())
        if (qstrcmp(p.name, name) == 0)
            return p.storedValue;
    ADD_FAILURE() << "no period " << name;
    return 0;
}

// Each case is a three-month quantity, a period and the period quantity expected. A fraction
// rounds up: 10 a quarter is 3.33 a month, so One Month gives 4 and Two Months 6.67, so 7. A tiny
// fraction is dropped: 300.02 over Three Months gives 301, but 300.009 gives 300.
TEST(AutoOrderArithmetic, PeriodQuantitiesRoundUpUnlessTheFractionIsTiny)
{
    struct Case {
        double threeMonths;
        const char *period;
        qint64 expected;
    };
    const Case cases[] = {
        {10, "One Week", 1},     {10, "One Month", 4},  {10, "Two Months", 7}, {10, "One Year", 40},
        {0, "One Week", 0},      {13, "Fortnight", 2},  {14, "Fortnight", 3},  {7, "Three Months", 7},
        {7, "Six Months", 14},   {3, "One Month", 1},   {301, "One Month", 101}, {300.02, "Three Months", 301},
        {300.009, "Three Months", 300},
    };
    // The streamed quantity and period name tell which case failed.
    for (const Case &c : cases)
        EXPECT_EQ(periodQuantity(c.threeMonths, periodValue(c.period)), c.expected) << c.threeMonths << " " << c.period;
}

TEST(AutoOrderArithmetic, PeriodQuantitiesOfQuantitiesBeyondAnyOrderAreHeldNotOverflowed)
{
    // 2^53 is the largest whole number a double counts exactly; anything beyond is held there.
    constexpr qint64 kHeld = qint64(1) << 53;
    // 1e300 and -1e300 clamp to plus and minus 2^53, whatever the period, instead of overflowing
    // the 64-bit result. NaN gives 0.
    EXPECT_EQ(periodQuantity(1e300, 13000), kHeld);
    EXPECT_EQ(periodQuantity(-1e300, 250), -kHeld);
    EXPECT_EQ(periodQuantity(std::numeric_limits<double>::quiet_NaN(), 3000), 0);
    // A quantity fits a cell only when it is a whole number from 0 to 32767 inclusive: a half
    // above the top, a half below zero and NaN all fail.
    EXPECT_TRUE(autoOrderQuantityFits(0));
    EXPECT_TRUE(autoOrderQuantityFits(32767));
    EXPECT_FALSE(autoOrderQuantityFits(32767.5));
    EXPECT_FALSE(autoOrderQuantityFits(-0.5));
    EXPECT_FALSE(autoOrderQuantityFits(std::numeric_limits<double>::quiet_NaN()));
}

TEST(AutoOrderArithmetic, PeriodListInOrderWithOneMonthFirstChosen)
{
    QStringList names;
    for (const AutoOrderPeriod &p : autoOrderPeriods())
        names << QString::fromLatin1(p.name);
    // The list runs from the shortest period to the longest; the window's period list shows them
    // in this order.
    EXPECT_EQ(names.join(QLatin1Char('|')),
              QStringLiteral("One Week|Fortnight|One Month|Two Months|Three Months|Six Months|One Year"));
    // `kDefaultAutoOrderPeriod` is an index into this list, so it has to keep pointing at One
    // Month if periods are added or reordered.
    EXPECT_STREQ(autoOrderPeriods()[kDefaultAutoOrderPeriod].name, "One Month");
}

// The first two months get the total divided by three and the third gets the rest: 10 is 3, 3 and
// 4, 11 is 3, 3 and 5, and 2 is 0, 0 and 2.
TEST(AutoOrderArithmetic, MonthSplitGivesTheRemainderToTheThirdMonth)
{
    const std::pair<qint64, std::array<qint64, 3>> cases[] = {
        {9, {3, 3, 3}}, {10, {3, 3, 4}}, {11, {3, 3, 5}}, {0, {0, 0, 0}}, {2, {0, 0, 2}}};
    for (const auto &[total, months] : cases)
        EXPECT_EQ(monthSplit(total), months) << total;
}

TEST(AutoOrderArithmetic, QuantitiesAreWrittenInPlainDecimalForm)
{
    EXPECT_EQ(quantityText(12), QStringLiteral("12"));
    EXPECT_EQ(quantityText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(quantityText(0), QStringLiteral("0"));
    // Ten million is written with all its digits, not in exponent form, so the comma-separated
    // file and the cells hold plain numbers.
    EXPECT_EQ(quantityText(1e7), QStringLiteral("10000000"));
}

// ---- Comma-separated form ------------------------------------------------------------------------------

AutoOrderRow row(const QString &code, double m1, double m2, double m3, qint64 item = 0)
{
    AutoOrderRow r;
    r.productCode = code;
    r.months = {m1, m2, m3};
    // The three-month quantity is kept as the sum of the months, as in a row read from a file, so
    // built rows and loaded rows compare alike.
    r.threeMonths = m1 + m2 + m3;
    // An item of 0 stands for a row not yet matched to any item.
    r.itemId = item;
    return r;
}

// Renders each row as "code=m1/m2/m3", so comparisons check codes and months but leave out the
// item and the three-month total.
QStringList summary(const QVector<AutoOrderRow> &rows)
{
    QStringList out;
    for (const AutoOrderRow &r : rows)
        out << QStringLiteral("%1=%2/%3/%4").arg(r.productCode, quantityText(r.months[0]), quantityText(r.months[1]),
                                                  quantityText(r.months[2]));
    return out;
}

TEST(AutoOrderCsv, ExportThenImportGivesBackCodesAndMonths)
{
    const QVector<AutoOrderRow> rows = {row(QStringLiteral("NP0410"), 3, 3, 4, 1), row(QStringLiteral("JH4590"), 0, 25, 0),
                                        row(QStringLiteral("ODD,CODE \"X\""), 1, 1, 1)};
    const QByteArray csv = autoOrderCsv(rows);
    // Lines end in CR LF, and a code holding a comma or quotes is quoted, with each inner quote
    // doubled.
    EXPECT_EQ(csv, QByteArray("NP0410,3,3,4\r\nJH4590,0,25,0\r\n\"ODD,CODE \"\"X\"\"\",1,1,1\r\n"));
    const AutoOrderImport back = parseAutoOrderCsv(csv);
    EXPECT_TRUE(back.isText);
    EXPECT_EQ(back.unreadableLines, 0);
    // Reading the export back gives the same codes and months, the quoted code included.
    EXPECT_EQ(summary(back.rows), summary(rows));
    for (const AutoOrderRow &r : back.rows)
        EXPECT_EQ(r.itemId, 0) << "an imported row has no item until Create matches its code";
}

TEST(AutoOrderCsv, ImportCopesWithWhatOtherProgramsWrite)
{
    // A byte-order mark, LF, CRLF and CR mixed, a blank line, quotes, a line with six fields whose
    // extra ones (one looks like an item number) are ignored, a code alone, blanks around a
    // quantity and an empty one, no last line break.
    const QByteArray data = "\xEF\xBB\xBFNP0410,1,2,3\n"
                            "\r\n"
                            "\"JH4590\",4,5,6,99,7\r"
                            "SSNP0410\n"
                            "JH45140, 2 ,,1";
    // The mark is dropped and every kind of line end splits lines. The blank line gives no row,
    // the code alone gives 0/0/0, and in the last line the blanks are trimmed and the empty field
    // is 0.
    const AutoOrderImport got = parseAutoOrderCsv(data);
    EXPECT_EQ(summary(got.rows), (QStringList{QStringLiteral("NP0410=1/2/3"), QStringLiteral("JH4590=4/5/6"),
                                              QStringLiteral("SSNP0410=0/0/0"), QStringLiteral("JH45140=2/0/1")}));
    // Only the six-field line counts; its fifth and sixth fields are neither quantities nor an
    // item.
    EXPECT_EQ(got.extraFieldLines, 1);
    EXPECT_EQ(got.unreadableLines, 0);
    for (const AutoOrderRow &r : got.rows)
        EXPECT_EQ(r.itemId, 0);
    EXPECT_TRUE(importReport(got).contains(QStringLiteral("more than four fields")));
}

TEST(AutoOrderCsv, UnreadableLinesAreLeftOutAndCounted)
{
    // The heading line fails as quantities that are words, the empty code gives no row, and the
    // unclosed quote ends with its own line, since the next line is still read.
    const AutoOrderImport got = parseAutoOrderCsv("Product Code,Month 1,Month 2,Month 3\r\n"
                                                  ",1,2,3\r\n"
                                                  "\"NP0410,4,5,6\r\n"
                                                  "JH4590,1,1,1\r\n");
    EXPECT_EQ(summary(got.rows), QStringList{QStringLiteral("JH4590=1/1/1")});
    EXPECT_EQ(got.unreadableLines, 2);
    EXPECT_EQ(got.notWholeNumberLines, 1) << "the heading line's quantities are words";
    EXPECT_TRUE(importReport(got).startsWith(QStringLiteral("2 line(s)")));
}

TEST(AutoOrderCsv, CodesLongerThanAnItemsCodeAreLeftOutAndCounted)
{
    // 20 characters is the longest code an item has; 21 and a code of 100,000 characters are
    // left out, quoted or not, and the report says so.
    const QString longest = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    // The longest code is followed by one a character longer, then a quoted code of 100,000
    // characters, then a short one.
    const QByteArray data = longest.toLatin1() + ",1,2,3\r\n" + longest.toLatin1() + "U,4,5,6\r\n\"" +
                            QByteArray(100000, 'X') + "\",1,1,1\r\nNP0410,2,2,2\r\n";
    const AutoOrderImport got = parseAutoOrderCsv(data);
    EXPECT_EQ(summary(got.rows), (QStringList{longest + QStringLiteral("=1/2/3"), QStringLiteral("NP0410=2/2/2")}));
    // Long codes are counted apart from unreadable lines, so the report gives the length as the
    // reason.
    EXPECT_EQ(got.longCodeLines, 2);
    EXPECT_EQ(got.unreadableLines, 0);
    EXPECT_EQ(importReport(got),
              QStringLiteral("2 line(s) had a product code longer than 20 characters and were left out."));
}

TEST(AutoOrderCsv, BinaryAndUtf16FilesAreNotText)
{
    // Bytes with NULs are refused as not text, and so is UTF-16 with its zero bytes between
    // characters.
    EXPECT_FALSE(parseAutoOrderCsv(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)).isText);
    const QString utf16 = QStringLiteral("NP0410,1,2,3\r\n");
    EXPECT_FALSE(parseAutoOrderCsv(QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)).isText);
    // An empty file is text with no rows, not a refusal.
    const AutoOrderImport empty = parseAutoOrderCsv(QByteArray());
    EXPECT_TRUE(empty.isText);
    EXPECT_TRUE(empty.rows.isEmpty());
}

TEST(AutoOrderCsv, Windows1252CodesAreReadAsLatinText)
{
    // A byte that is not UTF-8 is read in the single-byte Latin encoding, so 0xC9 becomes É.
    const AutoOrderImport got = parseAutoOrderCsv("CAF\xC9,1,1,1\r\n");
    ASSERT_EQ(got.rows.size(), 1);
    EXPECT_EQ(got.rows[0].productCode, QStringLiteral("CAF\u00C9"));
}

// ---- Stored form ---------------------------------------------------------------------------------------

class AutoOrderStore : public ::testing::Test {
protected:
    // Each test starts on a fresh database in its own temporary folder.
    void SetUp() override { kortest::useNewSharedDatabase(dir.path()); }
    // Closing the shared connection lets the next test's `SetUp` open its own database.
    void TearDown() override { sharedConnection().close(); }
    db::Connection &c() { return sharedConnection(); }
    // Reads the first column of the query's first row as a whole number.
    qint64 count(const QString &sql) { return c().scalar(sql).toLongLong(); }
    kortest::TempFolder dir;
};

TEST_F(AutoOrderStore, SavedListIsReadBackWithItsMonthsSplit)
{
    // A new database has no stored list.
    EXPECT_TRUE(loadAutoOrder(c()).isEmpty());
    // The middle row has no item; the other two carry items 4 and 1.
    saveAutoOrder(c(), {row(QStringLiteral("JH4590"), 3, 3, 5, 4), row(QStringLiteral("TYPED"), 1, 1, 1),
                        row(QStringLiteral("NP0410"), 3, 3, 3, 1)},
                  QStringLiteral("2026-03-31 10:00:00"));
    // The list is kept as a single order whose number is 'AutoOrder'.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Order] WHERE OrderNo = 'AutoOrder'")), 1);
    // On the first save, the order date and the last-modified date both take the given time.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT OrderDate || '|' || LastModified FROM [Order] WHERE OrderNo = 'AutoOrder'"))
                  .toString(),
              QStringLiteral("2026-03-31 10:00:00|2026-03-31 10:00:00"));
    // Only each line's three-month quantity is stored, and loading splits it again: 11 comes back
    // as 3/3/5 and 9 as 3/3/3.
    const QVector<AutoOrderRow> back = loadAutoOrder(c());
    // A row without an item has nothing to be stored against (the window gives every row with a
    // code its item before it saves).
    EXPECT_EQ(summary(back), (QStringList{QStringLiteral("JH4590=3/3/5"), QStringLiteral("NP0410=3/3/3")}));
    EXPECT_EQ(back[0].itemId, 4);
    EXPECT_EQ(back[0].threeMonths, 11);

    // A second save replaces the lines and keeps the one order and its date.
    saveAutoOrder(c(), {row(QStringLiteral("NP0615"), 0, 0, 10, 2)}, QStringLiteral("2026-04-30 10:00:00"));
    // 0/0/10 is stored as 10 and comes back as 3/3/4, so month quantities that were not split
    // evenly are not kept.
    EXPECT_EQ(summary(loadAutoOrder(c())), QStringList{QStringLiteral("NP0615=3/3/4")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [Order] WHERE OrderNo = 'AutoOrder'")), 1);
    // The order's date stays at the first save.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT OrderDate FROM [Order] WHERE OrderNo = 'AutoOrder'")).toString(),
              QStringLiteral("2026-03-31 10:00:00"));
}

TEST_F(AutoOrderStore, FailedSaveLeavesTheStoredListAsItWas)
{
    saveAutoOrder(c(), {row(QStringLiteral("NP0410"), 1, 1, 1, 1)}, QStringLiteral("2026-03-31 10:00:00"));
    // A line that cannot be written halfway through the list.
    c().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON OrderRecord WHEN NEW.ItemID = 5 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The failure reaches the caller as a `db::DbError`.
    EXPECT_THROW(saveAutoOrder(c(), {row(QStringLiteral("NP0615"), 2, 2, 2, 2), row(QStringLiteral("JH45140"), 1, 1, 1, 5)},
                               QStringLiteral("2026-04-01 10:00:00")),
                 db::DbError);
    // The old list is still there, so a save that fails partway leaves nothing of its own behind.
    EXPECT_EQ(summary(loadAutoOrder(c())), QStringList{QStringLiteral("NP0410=1/1/1")});
}

TEST_F(AutoOrderStore, ImportedCodesAreMatchedToTheFirstItemOfTheCodeAndUnknownOnesLeftOut)
{
    // An item without its product name is not in the product table, so not in the list either.
    c().exec(QStringLiteral("INSERT INTO Item (ItemID, ProductID, ProductCode) VALUES (90, 999, 'ORPHAN')"));
    // Codes are written as users might type them: in another case, unknown, and with no product.
    AutoOrderImport got = parseAutoOrderCsv("np0410,1,1,1\r\nGONE1,2,2,2\r\nJH4590,3,3,3\r\nORPHAN,1,1,1\r\n");
    // Matching removes unknown rows and records their codes; the rows kept keep their codes as
    // typed.
    matchImportedCodes(got, autoOrderItems(c()));
    ASSERT_EQ(summary(got.rows), (QStringList{QStringLiteral("np0410=1/1/1"), QStringLiteral("JH4590=3/3/3")}));
    EXPECT_EQ(got.rows[0].itemId, 1);
    EXPECT_EQ(got.rows[1].itemId, 4);
    // Unknown codes are listed in file order, and the item without a product counts as unknown.
    EXPECT_EQ(got.unknownCodes, (QStringList{QStringLiteral("GONE1"), QStringLiteral("ORPHAN")}));
    EXPECT_EQ(importReport(got),
              QStringLiteral("These product codes are not in the price list and were left out: GONE1, ORPHAN."));

    // Two items with one code: the one the product table lists first (same product name, the
    // lower sort order first).
    c().exec(QStringLiteral("INSERT INTO Item (ItemID, ProductID, ProductCode, SortOrder) VALUES "
                            "(91, 1, 'NP0410', -1), (92, 3, 'JH4590', 99)"));
    const AutoOrderItems items = autoOrderItems(c());
    // Code matching ignores case. Item 91 has the same product as item 1 and a lower sort order,
    // so it wins.
    EXPECT_EQ(itemOfCode(items, QStringLiteral("Np0410")), 91);
    // Item 92's sort order of 99 puts it after item 4, so item 4 still wins.
    EXPECT_EQ(itemOfCode(items, QStringLiteral("JH4590")), 4);
    // An empty code matches no item.
    EXPECT_EQ(itemOfCode(items, QString()), 0);
}

}  // namespace
