// The order's file names and the order file: one table of records as the file holds them (fields,
// cleaning, the five address lines, the date, every pack suffix, the code page), the file-name
// rule, and writes that fail.
#include "data/Clock.h"
#include "data/Database.h"
#include "orderoutput/OrderFiles.h"
#include "OutputTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kor;

namespace {

// Reads the whole file in one go. A path that cannot be opened gives an empty array, so a missing
// file shows up as a failed comparison instead of an error.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One row of the record table: a label for the failure output, a hook that changes the base
// inputs, company and line for this row, and the bytes the file must hold.
struct RecordCase {
    const char *name;
    std::function<void(OrderDetailsInputs &, CompanyRecord &, OrderOutputLine &)> setUp;
    QByteArray record;  // as the file holds it, without the line end
};

TEST(OrderFile, RecordsAsTheFileHoldsThem)
{
    // Base: code XY12345, warehouse 03, a two-line address, no telephone, fax or post code, order
    // number 55, no deliver-by date, product 45C12, quantity 10.
    const RecordCase cases[] = {
        {"the plain record", [](auto &, auto &, auto &) {}, ",XY12345,03,Unit 1,Main Road,,,,,,,,,55,,,45C12C,,10,,,,,,,,"},
        {"telephone, fax, post code and date",
         [](OrderDetailsInputs &in, auto &, auto &) {
             // The deliver-by date is written as 241225, that is two digits each of year, month
             // and day. It lands two fields after the order number.
             in.DelTel = QStringLiteral("02 9999");
             in.DelFax = QStringLiteral("02 8888");
             in.DelPostCode = QStringLiteral("2000");
             in.DeliverBy = QDate(2024, 12, 25);
         },
         ",XY12345,03,Unit 1,Main Road,,,,02 9999,02 8888,2000,,,55,,241225,45C12C,,10,,,,,,,,"},
        {"commas and line breaks become spaces",
         [](OrderDetailsInputs &in, CompanyRecord &c, OrderOutputLine &l) {
             // The company code and the warehouse code are cleaned too: each comma or line break
             // becomes one space, so "XY,1" gives "XY 1" and "0\n3" gives "0 3".
             c.Code = QStringLiteral("XY,1");
             c.WarehouseCode = QStringLiteral("0\n3");
             // In the delivery address a CR LF still separates two address lines. The comma before
             // " Rear" becomes a space, which leaves two spaces in "Unit 1  Rear".
             in.DeliverTo = QStringLiteral("Unit 1, Rear\r\nMain Road");
             in.DelTel = QStringLiteral("02,9999");
             // Outside the address, CR and LF each become a space of their own, so "55,A\r\nB"
             // gives "55 A  B". The cleaned product "AB C" gains no pack suffix.
             in.OrderNo = QStringLiteral("55,A\r\nB");
             l.ProductCode = QStringLiteral("AB,C");
         },
         ",XY 1,0 3,Unit 1  Rear,Main Road,,,,02 9999,,,,,55 A  B,,,AB C,,10,,,,,,,,"},
        {"six address lines give five; a line feed is skipped",
         [](OrderDetailsInputs &in, auto &, auto &) {
             // Lines split only at CR LF. The lone LF in "L\n3" is dropped, which gives "L3". Only
             // the first five of the six lines reach the five address fields, and the sixth is
             // lost.
             in.DeliverTo = QStringLiteral("L1\r\nL2\r\nL\n3\r\nL4\r\nL5\r\nL6");
         },
         ",XY12345,03,L1,L2,L3,L4,L5,,,,,,55,,,45C12C,,10,,,,,,,,"},
        {"characters outside the code page become question marks",
         [](OrderDetailsInputs &in, auto &, auto &) {
             // Characters that are on the code page become one byte each. Ω and 中 are not on it,
             // so each becomes a single "?".
             in.DeliverTo = QString::fromUtf8("Zoë’s €5 Ωmega 中");
         },
         ",XY12345,03,Zo\xEB\x92s \x80" "5 ?mega ?,,,,,,,,,,55,,,45C12C,,10,,,,,,,,"},
        {"a negative quantity as the order shows it",
         [](auto &, auto &, OrderOutputLine &l) { l.NoReqd = QStringLiteral("-3"); },
         ",XY12345,03,Unit 1,Main Road,,,,,,,,,55,,,45C12C,,-3,,,,,,,,"},
    };
    // Every row writes the same file name in one folder. The exact-bytes check therefore also
    // shows that each write replaces the earlier file's content.
    kortest::TempFolder dir;
    for (const RecordCase &c : cases) {
        OrderDetailsInputs in;
        // These are the base values every row starts from. setUp then changes only what its own
        // row is about.
        in.DeliverTo = QStringLiteral("Unit 1\r\nMain Road");
        in.OrderNo = QStringLiteral("55");
        CompanyRecord company;
        company.Code = QStringLiteral("XY12345");
        company.WarehouseCode = QStringLiteral("03");
        // The line's price and total do not appear in any expected record. Only the product code,
        // with its suffix, and the quantity are written.
        OrderOutputLine line = kortest::pricedLine(QStringLiteral("45C12"), QStringLiteral("10"), QStringLiteral("2"),
                                                   QStringLiteral("20"));
        c.setUp(in, company, line);
        const QString path = dir.file(QStringLiteral("order.csv"));
        // On success CreateProntoFile returns the absolute path of the file it wrote. An empty
        // result means failure, as the failed-write test shows.
        ASSERT_EQ(CreateProntoFile(in, {line}, company, path), QFileInfo(path).absoluteFilePath()) << c.name;
        const QByteArray bytes = fileBytes(path);
        EXPECT_EQ(bytes, c.record + "\r\n") << c.name;
        // A record always has kProntoFieldCount fields, so it has one comma fewer than that. This
        // holds only because cleaning removes every comma from the values.
        EXPECT_EQ(bytes.count(','), kProntoFieldCount - 1) << c.name;
    }
}

TEST(OrderFile, PackSuffixes)
{
    // Each pair is a product code and the code as the file holds it. Some codes gain "C", some
    // gain "N" and others stay as they are. Case matters: "45l30" stays while "45L30" gains "C".
    // The empty code stays empty.
    const std::pair<const char *, const char *> cases[] = {
        {"12PP34", "12PP34C"}, {"45L30", "45L30C"}, {"20NA", "20NAN"}, {"7N2", "7N2N"}, {"12PP", "12PP"},
        {"45L", "45L"},        {"ABC12", "ABC12"},  {"45C12", "45C12C"}, {"3Q1X", "3Q1XC"}, {"5K", "5K"},
        {"45l30", "45l30"},    {"L30", "L30"},      {"9NA1", "9NA1"},   {"9NAB", "9NAB"},  {"", ""},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(prontoProductCode(QString::fromLatin1(code)), QString::fromLatin1(expected)) << code;
}

TEST(OrderFile, OneRecordPerLineInOrderWithTheSameHeader)
{
    kortest::TempFolder dir;
    OrderDetailsInputs in = kortest::sampleInputs();
    in.DeliverBy = QDate(2005, 3, 3);
    const std::vector<OrderOutputLine> lines = {
        kortest::pricedLine(QStringLiteral("12PP34"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
        kortest::poaLine(QStringLiteral("ABC12"), QStringLiteral("2")),
        kortest::pricedLine(QStringLiteral("7N2"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3")),
    };
    const QString path = dir.file(QStringLiteral("three.csv"));
    ASSERT_FALSE(CreateProntoFile(in, lines, kortest::sampleCompany(), path).isEmpty());
    // Splitting on LF leaves each record with its trailing CR, plus one empty piece after the
    // final CR LF. That is why three records give four pieces.
    const QList<QByteArray> records = fileBytes(path).split('\n');
    ASSERT_EQ(records.size(), 4);  // three records, each ended by CR LF
    EXPECT_TRUE(records[3].isEmpty());
    // The header runs up to and including the date field 050303 (yymmdd for the deliver-by date
    // set above). The +7 covers its six digits and the comma after them.
    const QByteArray header = records[0].left(records[0].indexOf("050303,") + 7);
    EXPECT_TRUE(header.endsWith(",,,55,,050303,"));
    for (int i = 0; i < 3; ++i) {
        // Every record repeats the same order fields. A record is a full line per product, not a
        // detail line under a single header.
        EXPECT_TRUE(records[i].startsWith(header)) << i;
        EXPECT_TRUE(records[i].endsWith("\r")) << i;
    }
    // The priced 12PP34 gains "C", the priced 7N2 gains "N", and the price-on-application ABC12
    // still gets a record of its own, unchanged. Each quantity follows one empty field after the
    // code.
    EXPECT_TRUE(records[0].contains(",12PP34C,,1,"));
    EXPECT_TRUE(records[1].contains(",ABC12,,2,"));
    EXPECT_TRUE(records[2].contains(",7N2N,,3,"));
}

TEST(OrderFile, AFailedWriteLeavesNoFileAndAnEmptyResult)
{
    kortest::TempFolder dir;
    QString why;
    // The parent folder "gone" does not exist, so the write fails. The reason goes into why, and
    // no file is left behind.
    const QString missing = dir.file(QStringLiteral("gone/order.csv"));
    EXPECT_TRUE(CreateProntoFile(kortest::sampleInputs(), {}, kortest::sampleCompany(), missing, &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    // A folder already named taken.csv blocks the file. Without a reason pointer the call still
    // just returns an empty path.
    QDir(dir.path()).mkdir(QStringLiteral("taken.csv"));
    EXPECT_TRUE(CreateProntoFile(kortest::sampleInputs(), {}, kortest::sampleCompany(), dir.file(QStringLiteral("taken.csv")))
                    .isEmpty());
    // Only files are listed, so the taken.csv folder does not count. The check shows that no
    // partial or leftover file remains from either failure.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(OrderFile, WithoutANameItGoesIntoTheWritableFolderUnderTheOrdersName)
{
    kortest::TempFolder dir;
    // With no path given, the file goes into the folder set here. It is named by the file-name
    // rule with ".csv", using the fixed clock time 09:05.
    setProgramFolder(dir.path());
    Clock::setNow(QDateTime(QDate(2005, 3, 3), QTime(9, 5)));
    OrderDetailsInputs in = kortest::sampleInputs();
    // The slash in "55/7" becomes a space in the file name.
    in.OrderNo = QStringLiteral("55/7");
    const QString path = CreateProntoFile(in, {}, kortest::sampleCompany());
    // The clock and the folder are restored right after the call, so that later tests see the real
    // clock and no program folder.
    Clock::reset();
    setProgramFolder(QString());
    EXPECT_EQ(path, QDir(dir.path()).filePath(QStringLiteral("XY12345 55 7 2005-03-03 09-05.csv")));
    EXPECT_TRUE(QFile::exists(path));
}

TEST(OrderFileNames, TheRuleAndTheOrderFileBesideThePdf)
{
    // The seconds (59) are dropped, because names carry hours and minutes only ("09-05").
    const QDateTime at(QDate(2005, 3, 3), QTime(9, 5, 59));
    struct Case {
        const char *code, *orderNo, *name;
    } cases[] = {
        {"XY12345", "55/7", "XY12345 55 7 2005-03-03 09-05.pdf"},
        {"", "55", "PLO0000 55 2005-03-03 09-05.pdf"},
        {"AB:1", "a\\b*c<d>e|f\"g", "AB 1 a b c d e f g 2005-03-03 09-05.pdf"},
        {"XY12345", "12:30", "XY12345 12 30 2005-03-03 09-05.pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(orderOutputFileName(QString::fromLatin1(c.code), QString::fromLatin1(c.orderNo), at),
                  QString::fromLatin1(c.name))
            << c.orderNo;

    // Without a time argument the name uses Clock::now, which is fixed here.
    Clock::setNow(at);
    EXPECT_EQ(orderOutputFileName(QStringLiteral("XY"), QStringLiteral("1")), QStringLiteral("XY 1 2005-03-03 09-05.pdf"));
    Clock::reset();

    // Only a final lower-case ".pdf" on the file name is replaced by ".csv". A ".pdf" on a folder,
    // an upper-case ".PDF", a later extension or no extension at all get ".csv" appended instead.
    const std::pair<const char *, const char *> besides[] = {
        {"/tmp/o/XY 55 2005-03-03 09-05.pdf", "/tmp/o/XY 55 2005-03-03 09-05.csv"},
        {"/tmp/reports.pdf/order.pdf", "/tmp/reports.pdf/order.csv"},
        {"/tmp/o/order.PDF", "/tmp/o/order.PDF.csv"},
        {"/tmp/o/order", "/tmp/o/order.csv"},
        {"/tmp/o/order.pdf.bak", "/tmp/o/order.pdf.bak.csv"},
    };
    for (const auto &[pdf, csv] : besides) {
        EXPECT_EQ(orderFileNameFor(QString::fromLatin1(pdf)), QString::fromLatin1(csv)) << pdf;
        // The order file's name never equals the PDF's name, so writing one cannot overwrite the
        // other.
        EXPECT_NE(orderFileNameFor(QString::fromLatin1(pdf)), QString::fromLatin1(pdf));
    }
}

TEST(OrderFile, TheCodePage)
{
    // Plain ASCII passes through byte for byte.
    EXPECT_EQ(toWindows1252(QStringLiteral("abc")), QByteArray("abc"));
    // Each of these five characters is on the code page and becomes exactly one byte.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("é€…™Ÿ")), QByteArray("\xE9\x80\x85\x99\x9F"));
    // C1 controls and characters beyond the page, one "?" per character (also outside the BMP).
    EXPECT_EQ(toWindows1252(QString::fromUtf8("\u0081Ω😀x")), QByteArray("???x"));
}

}  // namespace
