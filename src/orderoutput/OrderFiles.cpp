/*
 * Builds the names of an order's output files and writes the order file as comma-separated
 * Windows-1252 text. CreateProntoFile turns each order line into one record through prontoRecord,
 * which cleans every field with prontoClean, splits the delivery address with prontoAddressLines
 * and adds the pack suffix with prontoProductCode. The bytes are then written to the file in one
 * call. orderOutputFileName and orderFileNameFor give the PDF and the order file the same base
 * name.
 */
#include "orderoutput/OrderFiles.h"

#include "data/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kor {

// ---- File names --------------------------------------------------------------------------------

QString orderOutputFileName(const QString &companyCode, const QString &orderNo, const QDateTime &when)
{
    QString name = (companyCode.isEmpty() ? QStringLiteral("PLO0000") : companyCode) + QLatin1Char(' ') + orderNo +
                   when.toString(QStringLiteral(" yyyy-MM-dd hh-mm")) + QStringLiteral(".pdf");
    // The replacement runs over the whole name, company code included, and nothing is trimmed, so
    // order "55/" gives "55  2005-…" with two spaces.
    for (const QChar bad : QStringLiteral("\\/:*<>|\""))
        name.replace(bad, QLatin1Char(' '));
    return name;
}

QString orderFileNameFor(const QString &pdfPath)
{
    static const QString pdf = QStringLiteral(".pdf");
    // The match is case-sensitive: "a.pdf" gives "a.csv", but "a.PDF" gives "a.PDF.csv".
    if (pdfPath.endsWith(pdf))
        return pdfPath.left(pdfPath.size() - pdf.size()) + QStringLiteral(".csv");
    return pdfPath + QStringLiteral(".csv");
}

// ---- The order file ----------------------------------------------------------------------------

QByteArray toWindows1252(const QString &text)
{
    // Windows-1252 is Latin-1 except for 0x80..0x9F, which hold these characters (0 = unused).
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    QByteArray out;
    out.reserve(text.size());
    // Working on code points means a character outside the Basic Multilingual Plane becomes one
    // "?" rather than two.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint u : codePoints) {
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        // A code point found at index i of the table becomes byte 0x80 + i, and zero slots never
        // match. Anything else, including a code point from 0x80 to 0x9F that is not in the table,
        // becomes "?".
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (high[i] != 0 && high[i] == u) {
                byte = char(0x80 + i);
                break;
            }
        out.append(byte);
    }
    return out;
}

QString prontoClean(const QString &text)
{
    // Characters are swapped one for one, so the length stays the same and a comma inside a value
    // cannot shift later fields.
    QString out = text;
    for (QChar &c : out)
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

QString prontoProductCode(const QString &code)
{
    static const QRegularExpression cartons(QStringLiteral("^[0-9].*(PP[0-9]|[CLKPQ][0-9]).*$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression nails(QStringLiteral("^[0-9](.*NA|.*N[0-9].*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Cartons are tested first, so a code matching both patterns gets "C". For example, "3C1X"
    // gives "3C1XC", "4N5" gives "4N5N" and "12NA" gives "12NAN", while "A12" is left as it is.
    if (cartons.match(code).hasMatch())
        return code + QLatin1Char('C');
    if (nails.match(code).hasMatch())
        return code + QLatin1Char('N');
    return code;
}

QStringList prontoAddressLines(const QString &deliverTo)
{
    // Starts with one empty line, so an empty address still gives one line. Because line feeds are
    // dropped, "A\r\nB" gives "A", "B", while "A\nB" gives the single line "AB".
    QStringList lines{QString()};
    for (const QChar c : deliverTo) {
        if (c == QLatin1Char('\r')) {
            if (lines.size() == 5)
                break;
            lines << QString();
        } else if (c != QLatin1Char('\n')) {
            lines.last() += c;
        }
    }
    return lines;
}

QString prontoRecord(const OrderDetailsInputs &inputs, const CompanyRecord &company, const OrderOutputLine &line)
{
    QStringList f;
    f.reserve(kProntoFieldCount);
    // Field layout: 0 is empty, 1 is the code, 2 the warehouse, 3–7 the address, 8–10 the phone,
    // fax and postcode, 13 the order number, 15 the date, 16 the product code and 18 the quantity.
    // The rest is empty up to 27 fields.
    f << QString() << prontoClean(company.Code) << prontoClean(company.WarehouseCode);
    const QStringList address = prontoAddressLines(inputs.DeliverTo);
    for (int i = 0; i < 5; ++i)
        f << prontoClean(address.value(i));
    f << prontoClean(inputs.DelTel) << prontoClean(inputs.DelFax) << prontoClean(inputs.DelPostCode);
    f << QString() << QString();
    f << prontoClean(inputs.OrderNo) << QString();
    // The date is written only when DeliverBy is set, so 3 March 2005 becomes "050303". It is not
    // cleaned because the format yields only digits.
    f << (inputs.DeliverBy ? inputs.DeliverBy->toString(QStringLiteral("yyMMdd")) : QString());
    f << prontoClean(prontoProductCode(line.ProductCode)) << QString() << prontoClean(line.NoReqd);
    while (f.size() < kProntoFieldCount)
        f << QString();
    return f.join(QLatin1Char(','));
}

QString CreateProntoFile(const OrderDetailsInputs &inputs, const std::vector<OrderOutputLine> &lines,
                         const CompanyRecord &company, const QString &fileName, QString *error)
{
    // With no name given, the time used is the clock at this call, so it can differ from the time
    // in a PDF name made earlier.
    const QString path = fileName.isEmpty()
                             ? QDir(documentsFolder()).filePath(
                                   orderFileNameFor(orderOutputFileName(company.Code, inputs.OrderNo)))
                             : fileName;
    QByteArray bytes;
    // Each record, the last one included, ends with CR LF. An order with no lines writes an empty
    // file.
    for (const OrderOutputLine &line : lines)
        bytes += toWindows1252(prontoRecord(inputs, company, line)) + "\r\n";
    if (!writeWholeFile(path, bytes, error))
        return QString();
    return QFileInfo(path).absoluteFilePath();
}

}  // namespace kor
