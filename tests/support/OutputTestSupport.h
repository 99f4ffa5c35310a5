#pragma once
// What the order output tests share: reading a PDF back as text, and an order's inputs and lines.
#include "company/Company.h"
#include "orderdetails/OrderDetailsInputs.h"
#include "orderoutput/OrderDocument.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace kortest {

// The text of a PDF as `pdftotext -layout` lays it out (empty when it cannot be read), and its
// pages (form feeds between them).
QString pdfLayoutText(const QString &pdfPath);
QStringList pdfPages(const QString &pdfPath);
// The words of a PDF's first page with their boxes in twips from the page's top left corner, as
// `pdftotext -bbox` reads them (empty when it cannot be read).
struct PdfWord {
    QString text;
    QRectF box;
};
std::vector<PdfWord> pdfWords(const QString &pdfPath);
// The lines of a text with their runs of spaces squeezed to one, for comparing table rows.
QStringList squeezedLines(const QString &text);
// Whether some line of `text`, squeezed, contains `cells` joined by single spaces.
bool hasRow(const QString &text, const QStringList &cells);

// A complete company record, an office, inputs with an order number and that office, and two
// lines (one priced, one priced on application).
kor::CompanyRecord sampleCompany();
kor::KorvoOfficeRecord sampleOffice();
kor::OrderDetailsInputs sampleInputs();
kor::OrderOutputLine pricedLine(const QString &code, const QString &qty, const QString &list, const QString &total,
                                const QString &id = QStringLiteral("1001"));
kor::OrderOutputLine poaLine(const QString &code, const QString &qty, const QString &id = QStringLiteral("1002"));

}  // namespace kortest
