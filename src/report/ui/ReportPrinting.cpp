/*
 * Printing and previewing of reports through Qt's printer classes. A ReportDocument prints itself
 * in one call that reports its page progress. A ReportLayout is a callable that runs twice: once
 * against a ReportPageCounter, which gives the title and page count for the print dialog, and
 * again against a ReportPrinterWriter, which sends the pages to the printer. printReport sets up
 * an A4 high-resolution printer, lets PrintDialog::exec fill it in, then calls printReportOn,
 * which shows progress and passes any ReportError to showPrintFailure. The previews use
 * screen-resolution, full-page A4 printers and redraw the document whenever paintRequested fires.
 */
#include "report/ui/ReportPrinting.h"

#include "gui/Dialogs.h"
#include "report/ReportWriter.h"

#include <QComboBox>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>

namespace kor {

// The progress window has no cancel button, so printing always runs to its end, and it appears
// only when printing lasts longer than 500 ms.
bool printReportOn(const ReportDocument &document, QPrinter &printer, QWidget *parent)
{
    ReportError error;
    // The pages' progress keeps the window system answering while a long document is sent.
    QProgressDialog progress(QStringLiteral("Printing..."), QString(), 0, document.pageCount(), parent);
    progress.setObjectName(QStringLiteral("prgPrinting"));
    progress.setWindowTitle(document.title());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(500);
    // The callback sets the maximum before the value, because the total that print reports may
    // differ from the page count the window was made with.
    const bool printed = document.print(printer, &error, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
    });
    // reset hides the progress window before any failure message appears, so the message box never
    // sits beside an application-modal progress window.
    progress.reset();
    if (printed)
        return true;
    showPrintFailure(error, parent);
    return false;
}

void showPrintFailure(const ReportError &error, QWidget *parent)
{
    MessageBox::critical(parent, QString::fromLatin1(kPrintFailedCaption),
                         QStringLiteral("The document was not printed.\n%1").arg(error.description));
}

bool printReportOn(const ReportLayout &layout, QPrinter &printer, QWidget *parent, int pageCount)
{
    // The pages' progress keeps the window system answering while a long document is sent.
    // The pages of the range the printer was given, else all (0: not known).
    int pages = std::max(0, pageCount);
    // Example: 10 pages with a range of 3 to 5 give min(10, 5) - 3 + 1 = 3. A range of 3 to 0 (no
    // end) gives 10 - 3 + 1 = 8. A first page of 12 gives -1, which is held at 0.
    if (pages > 0 && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        pages = std::max(0, std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages) - printer.fromPage() + 1);
    QProgressDialog progress(QStringLiteral("Printing..."), QString(), 0, pages, parent);
    progress.setObjectName(QStringLiteral("prgPrinting"));
    progress.setWindowTitle(printer.docName());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(500);
    // The writer reports the pages sent so far. The value is held at the maximum, which can be
    // below the pages sent when the count was 0 or too small.
    ReportPrinterWriter writer(printer, [&progress](int sent) { progress.setValue(std::min(sent, progress.maximum())); });
    layout(writer);
    ReportError error;
    const bool printed = writer.finish(&error);
    progress.reset();
    if (printed)
        return true;
    showPrintFailure(error, parent);
    return false;
}

// The layout runs twice, the first time only to count pages; the range the dialog offers comes
// from that pass.
bool printReport(const ReportLayout &layout, QWidget *parent)
{
    ReportPageCounter counter;
    layout(counter);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(counter.title());
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFromTo(1, counter.pageCount());
    if (!PrintDialog::exec(printer, parent))
        return false;
    return printReportOn(layout, printer, parent, counter.pageCount());
}

bool printReport(const ReportDocument &document, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title());
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFromTo(1, document.pageCount());
    if (!PrintDialog::exec(printer, parent))
        return false;
    return printReportOn(document, printer, parent);
}

QPrintPreviewWidget *newReportPreview(const ReportDocument &document, QWidget *parent)
{
    // The preview draws on its own printer, which lives as long as the widget.
    auto *printer = new QPrinter(QPrinter::ScreenResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(true);
    printer->setDocName(document.title());
    auto *preview = new QPrintPreviewWidget(printer, parent);
    // The printer is deleted when the widget is destroyed. The document is captured by reference,
    // so it must outlive the widget.
    QObject::connect(preview, &QObject::destroyed, [printer] { delete printer; });
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, preview,
                     [&document](QPrinter *p) { document.print(*p); });
    preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview->setZoomFactor(1.0);
    return preview;
}

void previewReport(const ReportDocument &document, QWidget *parent)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setDocName(document.title());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("reportPreview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *p) { document.print(*p); });
    // 100 %: the zoom list's entry, so the dialog's own fit buttons are released as well.
    if (auto *zoom = dialog.findChild<QComboBox *>()) {
        // findChild returns the first combo box under the dialog. When no entry reads exactly
        // "100%", the dialog keeps its own zoom.
        const int hundred = zoom->findText(QStringLiteral("100%"));
        if (hundred >= 0)
            zoom->setCurrentIndex(hundred);
    }
    dialog.exec();
}

}  // namespace kor
