// The ordered-products history without its window: the date range and its boundaries, the rows
// per code and cost price, the texts, the sums, the export lines and file, and the printed table.
#include "data/Database.h"
#include "DbFixture.h"
#include "history/History.h"
#include "savedorders/SavedOrders.h"
#include "table/KorTableModel.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <gtest/gtest.h>

using namespace kor;
using namespace kor::history;

namespace {

// Each test gets its own database file in a fresh temporary folder and an open connection to it;
// `model` is filled by load() and then read by the checks.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kortest::createDatabase(dir.file(QStringLiteral("KorList.db")));
        kortest::openDatabase(conn, dir.file(QStringLiteral("KorList.db")));
    }

    // A saved order dated `when` with lines "itemId -> quantity".
    void order(const QString &when, const QVector<SavedOrderLine> &lines)
    {
        SaveOrderRequest r;
        // Numbers run H1, H2, … within one test, because each test builds a new fixture whose
        // counter starts at 0, so no two orders of a test share a number.
        r.orderNo = QStringLiteral("H%1").arg(++orders_);
        r.orderDate = when;
        r.lines = lines;
        writeSavedOrder(r, &conn);
    }

    // The loaded rows as "code qty cost" texts, in the table's order.
    QStringList load(const QDate &from, const QDate &to)
    {
        loadHistory(model, {from, to}, conn);
        // Cost is written from the number with two decimals rather than from the cell text, so a
        // row reads "NP0410 110 44.00" and not "$44.00".
        QStringList rows;
        for (int r = 0; r < model.count(); ++r)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(model.rawText(r, CodeColumn), model.rawText(r, QuantityColumn),
                             QString::number(model.number(r, CostColumn), 'f', 2));
        return rows;
    }

    kortest::TempFolder dir;
    db::Connection conn;
    KorTableModel model;
    // Declared after `model`, so it is built after the model and destroyed before it; with Fatal
    // reporting, any inconsistent model signal during loading stops the test.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    int orders_ = 0;
};

// Item 1 (NP0410) costs 0.40. Each order asks for a different power of ten, so the total tells
// exactly which orders the range took in.
TEST_F(HistoryTest, TheFromDayCountsFromItsStartAndTheToDayToItsEnd)
{
    // Worked cases: March 1 to March 31 takes 10 + 100 = 110, at 0.40 that is 44.00; Feb 28 to Mar
    // 1 takes 1 + 10 = 11 (4.40); Mar 31 to Apr 1 takes 100 + 1000 = 1100 (440.00); Mar 2 to Mar
    // 30 takes none.
    order(QStringLiteral("2026-02-28 23:59:59"), {{1, 1}});
    order(QStringLiteral("2026-03-01 00:00:00"), {{1, 10}});
    order(QStringLiteral("2026-03-31 23:59:59"), {{1, 100}});
    order(QStringLiteral("2026-04-01 00:00:00"), {{1, 1000}});
    struct Case {
        QDate from, to;
        const char *row;
    } cases[] = {
        {{2026, 3, 1}, {2026, 3, 31}, "NP0410 110 44.00"},
        {{2026, 2, 28}, {2026, 3, 1}, "NP0410 11 4.40"},
        {{2026, 3, 31}, {2026, 4, 1}, "NP0410 1100 440.00"},
        {{2026, 3, 2}, {2026, 3, 30}, nullptr},
    };
    // A null `row` stands for a range that must load no rows at all.
    for (const Case &c : cases) {
        const QStringList rows = load(c.from, c.to);
        if (c.row)
            EXPECT_EQ(rows, QStringList{QString::fromLatin1(c.row)}) << qPrintable(c.from.toString());
        else
            EXPECT_TRUE(rows.isEmpty()) << qPrintable(c.from.toString());
    }
}

TEST_F(HistoryTest, ACodeWithTwoCostPricesGivesTwoRowsCostedAtTodaysPrice)
{
    // Item 6 takes item 4's code (JH4590, cost 1.50) with a cost price of its own.
    conn.exec(QStringLiteral("UPDATE Item SET ProductCode = 'JH4590', CostPrice = 3.00 WHERE ItemID = 6"));
    // Item 4 gets 2 + 3 = 5 at the later price 2.00, giving 10.00; item 6 gets 1 at 3.00; item 1
    // gets 5 at 0.40, giving 2.00.
    order(QStringLiteral("2026-03-10 09:00:00"), {{4, 2}, {6, 1}, {1, 5}});
    order(QStringLiteral("2026-03-11 09:00:00"), {{4, 3}});
    // The price changes after the orders: the history costs at today's price.
    conn.exec(QStringLiteral("UPDATE Item SET CostPrice = 2.00 WHERE ItemID = 4"));
    EXPECT_EQ(load({2026, 3, 1}, {2026, 3, 31}),
              (QStringList{"JH4590 5 10.00", "JH4590 1 3.00", "NP0410 5 2.00"}));
    EXPECT_EQ(model.heading(CodeColumn), "Product Code");
    EXPECT_EQ(model.heading(QuantityColumn), "Total Quantity");
    EXPECT_EQ(model.heading(CostColumn), "Total Cost (Nett)");
    EXPECT_EQ(model.cellText(0, CostColumn), "$10.00");
    // Sums are in cents: 10.00 + 3.00 + 2.00 = 15.00, that is 1500.
    EXPECT_EQ(costSum(model, allRows(model)), 1500);
}

TEST_F(HistoryTest, AToDateBeforeTheFromDateGivesNothing)
{
    order(QStringLiteral("2026-03-10 09:00:00"), {{1, 5}});
    // With the to-day before the from-day, both labels must still read zero rather than fail.
    EXPECT_TRUE(load({2026, 3, 11}, {2026, 3, 9}).isEmpty());
    EXPECT_EQ(productsLabelText(model.count()), "Total number of products = 0");
    EXPECT_EQ(costLabelText(model.count(), costSum(model, allRows(model))), "Total cost of selected 0 product(s) = $0.00");
}

TEST(HistoryRules, TheWindowOpensOnTodayAndTodayLessOneCalendarMonth)
{
    // The day is kept where the earlier month has it and otherwise drops to that month's last day:
    // March 31 gives Feb 28 in 2026 but Feb 29 in the leap year 2024; January goes back into the
    // previous year.
    struct Case {
        QDate today, from;
    } cases[] = {
        {{2026, 3, 31}, {2026, 2, 28}},
        {{2024, 3, 31}, {2024, 2, 29}},
        {{2026, 1, 15}, {2025, 12, 15}},
        {{2026, 5, 31}, {2026, 4, 30}},
    };
    for (const Case &c : cases) {
        const Range r = defaultRange(c.today);
        EXPECT_EQ(r.from, c.from) << qPrintable(c.today.toString());
        EXPECT_EQ(r.to, c.today);
    }
}

TEST(HistoryRules, CaptionDocumentNameAndLabels)
{
    const Range r{{2026, 2, 28}, {2026, 3, 31}};
    EXPECT_EQ(caption(r), "Ordered Products History - From 28-Feb-2026 To 31-Mar-2026");
    EXPECT_EQ(documentName(r), "Ordered Products Histroy: From 28-Feb-2026 To 31-Mar-2026");
    EXPECT_EQ(productsLabelText(3), "Total number of products = 3");
    // The cost argument is in cents: 1250 is shown as $12.50.
    EXPECT_EQ(costLabelText(2, 1250), "Total cost of selected 2 product(s) = $12.50");
}

TEST(HistoryRules, TheTotalIsTheSumOfTheRowsAsTheyRead)
{
    KorTableModel model;
    model.addColumn(QString::fromLatin1(kCodeField));
    model.addColumn(QString::fromLatin1(kQuantityField), CellKind::Number);
    model.addColumn(QString::fromLatin1(kCostField), CellKind::Number);
    model.setFormat(CostColumn, CellFormat::Currency);
    // Only the cost cell of the new row is set; the row index is returned so the checks can pick
    // rows by name.
    auto add = [&model](double cost) {
        const int r = model.appendRow();
        model.setNumber(r, CostColumn, cost);
        return r;
    };
    // 2^24 + 1 has no single-precision value; in cents nothing is lost.
    const int big = add(16777216.0), one = add(1.0), ten = add(10.0), half = add(2.5);
    // 16,777,216.00 + 1.00 is 1,677,721,600 + 100 = 1,677,721,700 cents.
    EXPECT_EQ(costSum(model, {big, one}), 1677721700);
    // 10.00 + 2.50 gives 1250 cents; an empty row list gives 0.
    EXPECT_EQ(costSum(model, {ten, half}), 1250);
    EXPECT_EQ(costSum(model, {}), 0);
    // A cost with a part of a cent counts with the cent its row shows (halves to the even cent).
    const int below = add(0.005), above = add(0.015);
    EXPECT_EQ(model.cellText(below, CostColumn), "$0.00");
    EXPECT_EQ(model.cellText(above, CostColumn), "$0.02");
    // Each row counts with the cents it shows, 0 for the first and 2 for the second, so the sum is
    // 2.
    EXPECT_EQ(costSum(model, {below, above}), 2);
    // Five hundred and thirty-one rows of a busy year: 530 x 50,207.35 and 0.14.
    KorTableModel year;
    year.addColumn(QString::fromLatin1(kCodeField));
    year.addColumn(QString::fromLatin1(kQuantityField), CellKind::Number);
    year.addColumn(QString::fromLatin1(kCostField), CellKind::Number);
    for (int i = 0; i < 531; ++i)
        year.setNumber(year.appendRow(), CostColumn, i < 530 ? 50207.35 : 0.14);
    // 530 × 5,020,735 cents is 2,660,989,550, plus 14 gives 2,660,989,564, which is above
    // 2,147,483,647, the largest 32-bit int.
    EXPECT_EQ(costSum(year, allRows(year)), 2660989564);
    // The label groups thousands with commas, unlike the export texts.
    EXPECT_EQ(costLabelText(531, costSum(year, allRows(year))),
              "Total cost of selected 531 product(s) = $26,609,895.64");
}

TEST(HistoryRules, ExportedCostsAreDollarsWithTwoDecimals)
{
    // The minus sign goes before the dollar sign, no thousands separator is written, and -0.004
    // rounds to a zero with no sign.
    struct Case {
        double amount;
        const char *text;
    } cases[] = {
        {40, "$40.00"}, {40.5, "$40.50"}, {0, "$0.00"}, {0.07, "$0.07"}, {1234567.891, "$1234567.89"}, {-2.5, "-$2.50"},
        // Halves of a cent go to the even cent, as the window shows them, whatever side of the half
        // the binary value falls.
        {0.015, "$0.02"}, {0.025, "$0.02"}, {1.005, "$1.00"}, {-0.004, "$0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dollarText(c.amount), QString::fromLatin1(c.text)) << c.amount;
}

TEST_F(HistoryTest, ExportLinesFollowTheGivenRowsAndColumnsWithoutAHeading)
{
    order(QStringLiteral("2026-03-10 09:00:00"), {{1, 12}, {4, 2}});
    load({2026, 3, 1}, {2026, 3, 31});  // JH4590 2 3.00, NP0410 12 4.80
    // NP0410 is 12 × 0.40 = 4.80 and JH4590 is 2 × 1.50 = 3.00; every line ends in CR LF.
    EXPECT_EQ(csvText(model, {0, 1}, {CodeColumn, QuantityColumn, CostColumn}),
              QByteArray("JH4590,2,$3.00\r\nNP0410,12,$4.80\r\n"));
    // The column list sets the order of the fields, and the row list selects rows by index in the
    // table's order.
    EXPECT_EQ(csvText(model, {1}, {CostColumn, CodeColumn, QuantityColumn}), QByteArray("$4.80,NP0410,12\r\n"));
    EXPECT_TRUE(csvText(model, {}, {CodeColumn}).isEmpty());
}

// Records of a comma-separated text read by the rules of RFC 4180: records end in CR LF; a field
// in double quotes may hold commas, CR, LF and doubled quotes; a quote anywhere else is an error
// (the test fails on it).
QVector<QStringList> readRfc4180(const QString &text)
{
    QVector<QStringList> records;
    QStringList record;
    QString field;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        // A quote opens a quoted field only at the start of a field; a quote after other
        // characters is refused by the branch below.
        if (text.at(i) == QLatin1Char('"') && field.isEmpty()) {
            ++i;
            for (;;) {
                if (i >= n) {
                    ADD_FAILURE() << "a quoted field is not closed";
                    return records;
                }
                if (text.at(i) == QLatin1Char('"')) {
                    // Inside quotes, a doubled quote stands for one quote character and does not
                    // close the field.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            // After the closing quote only a comma, a CR, or the end of the text may come; a CR
            // must then be followed by LF, which the record-end branch checks.
            if (i < n && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\r')) {
                ADD_FAILURE() << "text after a closing quote at " << i;
                return records;
            }
            // The separator is left unread so that the main loop adds the field to the record as
            // it does for unquoted fields.
            continue;
        }
        const QChar c = text.at(i);
        if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            ++i;
        } else if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
            record << field;
            field.clear();
            records << record;
            record.clear();
            i += 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            ADD_FAILURE() << "a quote or a line break outside quotes at " << i;
            return records;
        } else {
            field += c;
            ++i;
        }
    }
    // A text that does not end in CR LF still gives its last record, and a text that does end in
    // one adds nothing more.
    if (!field.isEmpty() || !record.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}

TEST_F(HistoryTest, ACodeHoldingACommaAQuoteOrALineBreakIsExportedAsOneField)
{
    const QString odd = QStringLiteral("TB,1 \"A\"\r\nB");
    conn.exec(QStringLiteral("UPDATE Item SET ProductCode = ?1 WHERE ItemID = 1"), {odd});
    order(QStringLiteral("2026-03-10 09:00:00"), {{1, 12}, {4, 2}});
    load({2026, 3, 1}, {2026, 3, 31});
    const QString path = dir.file(QStringLiteral("history.csv"));
    // Rows are in text order, so JH4590 comes before the code starting "TB".
    ASSERT_TRUE(writeWholeFile(path, csvText(model, allRows(model), {CodeColumn, QuantityColumn, CostColumn})));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QVector<QStringList> records = readRfc4180(QString::fromUtf8(written.readAll()));
    // Exactly two records means the comma and the CR LF inside the code did not split the row into
    // more fields or records.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], (QStringList{QStringLiteral("JH4590"), QStringLiteral("2"), QStringLiteral("$3.00")}));
    EXPECT_EQ(records[1], (QStringList{odd, QStringLiteral("12"), QStringLiteral("$4.80")}));
}

TEST_F(HistoryTest, AFailedExportLeavesNoFileAndAnEarlierFileAsItWas)
{
    QString error;
    const QString missingFolder = dir.file(QStringLiteral("gone/history.csv"));
    // A path into a folder that does not exist fails with an error text, and the folder is not
    // created.
    EXPECT_FALSE(writeWholeFile(missingFolder, "A1,12,$40.50\r\n", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missingFolder));

    // A folder where the file should be: nothing written, the folder untouched.
    const QString folder = dir.file(QStringLiteral("taken.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(writeWholeFile(folder, "A1,12,$40.50\r\n", &error));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString good = dir.file(QStringLiteral("history.csv"));
    ASSERT_TRUE(writeWholeFile(good, "A1,12,$40.50\r\n", &error));
    EXPECT_EQ(kortest::readTextFile(good), "A1,12,$40.50\r\n");
    // Hidden files are listed too, so no temporary or leftover file named after the export remains
    // next to it.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("history.csv*")}, QDir::Files | QDir::Hidden),
              QStringList{"history.csv"});
}

TEST_F(HistoryTest, ThePrintedTableHasTheRowsGivenUnderTheCaption)
{
    order(QStringLiteral("2026-03-10 09:00:00"), {{1, 12}, {4, 2}, {5, 1}});
    // Row 0 is JH45140, row 1 is JH4590 and row 2 is NP0410, so the row list {2, 1} prints NP0410
    // first and leaves JH45140 out.
    load({2026, 3, 1}, {2026, 3, 31});  // JH45140, JH4590, NP0410 (text order)
    const Range r{{2026, 3, 1}, {2026, 3, 31}};
    const ReportDocument doc = historyDocument(model, {2, 1}, {QuantityColumn, CodeColumn, CostColumn}, r);
    EXPECT_EQ(doc.title(), "Ordered Products Histroy: From 01-Mar-2026 To 31-Mar-2026");
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = doc.pageTexts(0).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains("Ordered Products History - From 01-Mar-2026 To 31-Mar-2026"));
    // The quantity heading comes before the code heading, which shows the given column order is
    // kept on paper.
    const qsizetype qty = text.indexOf("Total Quantity"), code = text.indexOf("Product Code");
    EXPECT_TRUE(qty >= 0 && code > qty) << qPrintable(text);
    const qsizetype np = text.indexOf("NP0410"), jh = text.indexOf("JH4590");
    EXPECT_TRUE(np >= 0 && jh > np) << qPrintable(text);
    EXPECT_TRUE(text.contains("$4.80"));
    EXPECT_FALSE(text.contains("JH45140"));
}

}  // namespace
