/*
 * Reads generated PDFs back as text by running the pdftotext command-line tool. It returns either
 * laid-out page text (pdfLayoutText, pdfPages) or the first page's words with their boxes
 * (pdfWords). squeezedLines and hasRow match lines regardless of whitespace so tests can assert on
 * that text. The remaining functions build fixed sample records and order lines that tests pass to
 * the output code.
 */
#include "OutputTestSupport.h"

#include "data/Rounding.h"

#include <QProcess>
#include <QRegularExpression>

namespace kortest {

QString pdfLayoutText(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // If the tool cannot run, runs longer than 60 seconds or exits nonzero, the result is an empty
    // string, so tests see missing text rather than an error.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QString &pdfPath)
{
    QStringList pages = pdfLayoutText(pdfPath).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so the split leaves an empty last piece, which
    // is dropped; empty output gives no pages.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

std::vector<PdfWord> pdfWords(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // <word xMin="56.8" yMin="40.1" xMax="90.2" yMax="49.0">text</word>, in points.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        // Undoes the XML escapes that pdftotext writes into the word text.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        const double twipsPerPoint = 20;
        // Coordinates arrive in points and a point is 20 twips, so xMin 56.8 becomes 1136; the
        // first pair is the top-left corner and the second the bottom-right.
        words.push_back({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * twipsPerPoint,
                                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * twipsPerPoint)});
    }
    return words;
}

QStringList squeezedLines(const QString &text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n')))
        out << line.replace(spaces, QStringLiteral(" ")).trimmed();
    return out;
}

bool hasRow(const QString &text, const QStringList &cells)
{
    // The cells must appear consecutively on one squeezed line, joined by single spaces; the match
    // is a substring test.
    const QString wanted = cells.join(QLatin1Char(' '));
    for (const QString &line : squeezedLines(text))
        if (line.contains(wanted))
            return true;
    return false;
}

kor::CompanyRecord sampleCompany()
{
    kor::CompanyRecord c;
    c.Name = QStringLiteral("Timber Trusses Pty Ltd");
    c.Code = QStringLiteral("XY12345");
    c.WarehouseCode = QStringLiteral("03");
    c.Address = QStringLiteral("12 Mill Street\r\nSawtown NSW 2000");
    c.Telephone = QStringLiteral("02 9999 0000");
    c.Fax = QStringLiteral("02 9999 0001");
    c.Email = QStringLiteral("orders@trusses.example");
    c.ABN = QStringLiteral("12 345 678 901");
    return c;
}

kor::KorvoOfficeRecord sampleOffice()
{
    return {QStringLiteral("Sydney Office"), QStringLiteral("1 Harbour Road\r\nSydney NSW 2000"),
            QStringLiteral("02 8888 0000"), QStringLiteral("02 8888 0001"), QStringLiteral("sydney@korvo.example")};
}

kor::OrderDetailsInputs sampleInputs()
{
    kor::OrderDetailsInputs in;
    in.InvoiceTo = QStringLiteral("Accounts\r\n12 Mill Street\r\nSawtown NSW 2000");
    in.DeliverTo = QStringLiteral("Yard 4\r\nLog Lane\r\nSawtown");
    in.OrderedBy = QStringLiteral("Pat Brown");
    in.Company = QStringLiteral("Timber Trusses");
    in.Telephone = QStringLiteral("0400 111 222");
    in.OrderNo = QStringLiteral("55");
    in.MarginTop = 15;
    in.MarginLeft = 15;
    in.CompanyDetails = true;
    in.CompanyLogo = false;
    in.ShowPrices = true;
    in.ShowDiscounts = true;
    in.office = sampleOffice();
    return in;
}

kor::OrderOutputLine pricedLine(const QString &code, const QString &qty, const QString &list, const QString &total,
                                const QString &id)
{
    // The amounts as the order window keeps them: decimal texts taken to the cent.
    return {id, code, QStringLiteral("100"), QStringLiteral("Box"), qty, false, kor::wholeCents(list.toDouble()),
            kor::wholeCents(total.toDouble())};
}

kor::OrderOutputLine poaLine(const QString &code, const QString &qty, const QString &id)
{
    // The boolean is set to true and both amounts are zero.
    return {id, code, QStringLiteral("1"), QStringLiteral("Each"), qty, true, 0, 0};
}

}  // namespace kortest
