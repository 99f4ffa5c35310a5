/*
 * Builds the editing tests' catalogue on top of the base set-up: items 1 and 2 share a repeated
 * code, item 6 hides its price, and every retail level sits at cost. It also names the price
 * headings and clears the password. A helper reads a PDF's text through pdftotext.
 */
#include "EditingFixture.h"

#include <QProcess>

namespace kortest {

void EditingFixture::SetUp()
{
    CreatorTestBase::SetUp();
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'NP0410', Repeated = 1 WHERE ItemID IN (1, 2)"));
    sql(QStringLiteral("UPDATE Item SET ShowPrice = 0 WHERE ItemID = 6"));
    // No WHERE clause, so every item is changed.
    sql(QStringLiteral("UPDATE Item SET Retail1Price = CostPrice, Retail1Percent = 0, Retail2Price = CostPrice, "
                       "Retail2Percent = 0, Retail3Price = CostPrice, Retail3Percent = 0, Retail4Price = CostPrice, "
                       "Retail4Percent = 0, Retail5Price = CostPrice, Retail5Percent = 0"));
    sql(QStringLiteral("UPDATE Settings SET Heading1 = 'List', Heading2 = 'Nett', Heading3 = 'Retail 1', "
                       "Heading4 = 'Retail 2', Heading5 = 'Retail 3', Heading6 = 'Retail 4', Heading7 = 'Retail 5', "
                       "Password = ''"));
}

QString pdfText(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    // Waits at most 30 seconds; a timeout or a failed start gives an empty string.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace kortest
