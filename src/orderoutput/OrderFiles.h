#pragma once
// The files an order is written to: the name every output file of an order takes, and the order
// file that the sales office loads into its order-entry system (Pronto): comma-separated text in
// the Windows-1252 code page, one record of 27 fields per order line. No windows here.
#include "company/Company.h"
#include "data/Clock.h"
#include "orderdetails/OrderDetailsInputs.h"
#include "orderoutput/OrderDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace kor {

// The name of an order's PDF: the company code (or "PLO0000"), a space, the order number and the
// date and time as " YYYY-MM-DD HH-NN", then ".pdf"; each of \ / : * < > | and " in it becomes a
// space. Example: XY12345, "55/7", 3 March 2005 09:05 give "XY12345 55 7 2005-03-03 09-05.pdf".
QString orderOutputFileName(const QString &companyCode, const QString &orderNo, const QDateTime &when = Clock::now());
// The order file beside a PDF: its name with the final ".pdf" replaced by ".csv"; a name that does
// not end in ".pdf" (lower case) gets ".csv" appended, so it is never the PDF's own name.
QString orderFileNameFor(const QString &pdfPath);

// ---- The order file ----------------------------------------------------------------------------

constexpr int kProntoFieldCount = 27;

// Text in the Windows-1252 code page; a character the code page does not hold becomes "?".
QByteArray toWindows1252(const QString &text);
// A field's text as the file holds it: commas, carriage returns and line feeds become spaces.
QString prontoClean(const QString &text);
// The product code with its pack suffix: codes starting with a digit get "C" when they match
// [0-9]*PP[0-9]* or [0-9]*[CLKPQ][0-9]*, else "N" when they match [0-9]*NA or [0-9]*N[0-9]*.
QString prontoProductCode(const QString &code);
// The delivery address as at most five lines: a carriage return starts the next line, a line feed
// is skipped, and the fifth carriage return ends the address.
QStringList prontoAddressLines(const QString &deliverTo);
// One record (without its line end) for one line of the order.
QString prontoRecord(const OrderDetailsInputs &inputs, const CompanyRecord &company, const OrderOutputLine &line);

// Writes the order file and returns its full path; empty when it could not be written (then no
// file was created or changed, and `error` says why). An empty `fileName` means the program's
// writable folder and the order's file name with ".csv". Only the company's Code and
// WarehouseCode are used.
[[nodiscard]] QString CreateProntoFile(const OrderDetailsInputs &inputs, const std::vector<OrderOutputLine> &lines,
                         const CompanyRecord &company, const QString &fileName = QString(),
                         QString *error = nullptr);

}  // namespace kor
