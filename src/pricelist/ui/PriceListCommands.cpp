/*
 * Runs the price list print and the discount/mark-up export for the product table through the
 * program's dialog wrappers. PrintPriceList asks about prices, checks the password on a Yes, then
 * shows the print dialog. It then sends pages to a ReportPrinterWriter while a progress dialog can
 * cancel. ExportDiscountsMarkups opens frmColumns over a copy of the shown rows. runDiscountExport
 * does the export from given rows and choices: it checks the columns, picks the file, checks the
 * password and writes.
 */
#include "pricelist/ui/PriceListCommands.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "gui/Dialogs.h"
#include "pricelist/ui/frmColumns.h"
#include "pricing/ui/frmGetPassword.h"
#include "report/ReportWriter.h"
#include "report/ui/ReportPrinting.h"
#include "table/KorTableModel.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPrinter>
#include <QProgressDialog>

Q_LOGGING_CATEGORY(korPriceListCommands, "kor.pricelist.commands")

namespace kor {

void PrintPriceList(const KorTableModel &productModel, int basis, QWidget *parent)
{
    const QMessageBox::StandardButton answer =
        MessageBox::show(parent, QMessageBox::Question, QString::fromLatin1(kPrintPricesCaption),
                         QString::fromLatin1(kPrintPricesText),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    // Only Cancel stops here. A Yes whose password check fails still prints the list, without
    // prices.
    if (answer == QMessageBox::Cancel)
        return;
    const bool withPrices = answer == QMessageBox::Yes && CheckPricesUpdatePassword(parent);

    // The printer is set up before the dialog, so the dialog opens on A4 with the document name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Korvo Price List"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!PrintDialog::exec(printer, parent))
        return;

    BusyPointer busy;
    // Each row is read as it is laid out and each page goes to the printer as soon as it is made,
    // so a list of any length holds one page in memory. A long list keeps the window system
    // answering and can be stopped.
    QProgressDialog progress(QStringLiteral("Printing the price list..."), QStringLiteral("&Cancel"), 0,
                             productModel.shownRowCount(), parent);
    progress.setObjectName(QStringLiteral("prgPriceList"));
    progress.setWindowTitle(QStringLiteral("Print List"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    bool cancelled = false;
    PriceListOptions options;
    options.withPrices = withPrices;
    options.basis = basis;
    options.locale = QLocale();
    // The callback records the user's cancel, because a false result alone cannot tell a cancel
    // from the sink stopping.
    options.progress = [&progress, &cancelled](int done, int) {
        progress.setValue(done);
        cancelled = progress.wasCanceled();
        return !cancelled;
    };
    ReportPrinterWriter printing(printer);
    const bool laid = writePriceList(productModel, options, printing);
    // Reset hides the progress dialog before any failure message appears.
    progress.reset();
    // Only a user cancel drops the job; a sink stop goes on to finish(), which reports the error.
    if (!laid && cancelled) {
        printing.abandon();
        qCInfo(korPriceListCommands) << "price list print stopped by the user";
        return;
    }
    ReportError error;
    if (!printing.finish(&error))
        showPrintFailure(error, parent);
}

void ExportDiscountsMarkups(const KorTableModel &productModel, QWidget *parent)
{
    // The rows are collected once, so the dialog works on a snapshot of the shown rows.
    frmColumns dialog(collectPriceListRows(productModel), parent);
    dialog.exec();
}

bool runDiscountExport(const std::vector<PriceListRow> &rows, const ExportChoices &choices, QWidget *parent)
{
    const QString caption = QString::fromLatin1(kExportCaption);
    if (!choices.anyColumn()) {
        MessageBox::warning(parent, caption, QString::fromLatin1(kExportNoColumnsText));
        return false;
    }
    const QString path = FileDialog::getSaveFileName(parent, caption, documentsFolder(),
                                                     QStringLiteral("Text files (*.txt);;All files (*.*)"));
    if (path.isEmpty())
        return false;
    // No password is asked when no price could be written, and none is asked after a cancelled
    // file dialog.
    const bool passwordGiven = choices.asksPassword() && CheckPricesUpdatePassword(parent);
    const std::vector<ExportColumn> columns = exportColumns(choices, exportPrices(choices, passwordGiven), QLocale());
    if (columns.empty()) {
        // Only the list price was chosen, and the password did not allow it.
        MessageBox::warning(parent, caption, QString::fromLatin1(kExportNoColumnsText));
        return false;
    }
    QString error;
    bool written = false;
    {
        BusyPointer busy;
        written = writeExportFile(path, exportLines(rows, columns, exportSeparator(choices.separator)), &error);
    }
    if (!written) {
        MessageBox::critical(parent, QString::fromLatin1(kExportFailedCaption),
                             QStringLiteral("The file %1 could not be written.\n%2")
                                 .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    return true;
}

}  // namespace kor
