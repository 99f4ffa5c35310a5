#pragma once
// The page component's windows: the print dialog with printing, and the print preview at 100 %.
// The dialogs go through gui/Dialogs.h, so a test answers the print dialog (PrintDialog::
// setNextPdfFile) like every other dialog of the program.
#include "report/ReportPage.h"
#include "report/ReportWriter.h"

class QPrintPreviewWidget;
class QPrinter;
class QWidget;

namespace kor {

// Shows the print dialog and, when the user confirms, prints the document; a printer that fails is
// reported ("Print failed"). Returns whether the document was printed.
bool printReport(const ReportDocument &document, QWidget *parent);
// Prints on `printer` (already chosen) and reports a failure. Returns whether it was printed. A
// document of more than a few pages shows the pages' progress while they are sent.
bool printReportOn(const ReportDocument &document, QPrinter &printer, QWidget *parent);

// The same for a document laid out as it is printed, each page sent to the printer as soon as it
// is made, so a document of any length holds one page in memory. The print dialog offers the
// pages as its range: they are counted first, by laying the document out once without drawing.
bool printReport(const ReportLayout &layout, QWidget *parent);
// `pageCount` (when above 0) is the pages' progress maximum.
bool printReportOn(const ReportLayout &layout, QPrinter &printer, QWidget *parent, int pageCount = 0);
// Tells the user that printing failed ("Print failed") and why.
void showPrintFailure(const ReportError &error, QWidget *parent);

// A preview of the document at 100 %, A4, for a window to hold. The printer it draws on belongs
// to the widget; the document must outlive it.
QPrintPreviewWidget *newReportPreview(const ReportDocument &document, QWidget *parent);
// The document in a print preview window at 100 %, modal, with the preview's own print command.
void previewReport(const ReportDocument &document, QWidget *parent);

constexpr const char *kPrintFailedCaption = "Print failed";

}  // namespace kor
