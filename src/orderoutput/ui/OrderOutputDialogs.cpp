/*
 * Answers the order commands' questions through the program's dialog wrappers, parented on the
 * window given at construction. The silent save, the step after the company message and the
 * opening of the company details window go to the callbacks handed in. The window is held as a
 * QPointer, so once that window is destroyed the dialogs get a null parent and setBusy does
 * nothing.
 */
#include "orderoutput/ui/OrderOutputDialogs.h"

#include "gui/Dialogs.h"

namespace kor {

void showCompanyDetailsIncomplete(QWidget *parent)
{
    MessageBox::show(parent, QMessageBox::Warning, QString::fromLatin1(kCompanyIncompleteCaption),
                     companyIncompleteText());
}

DialogOrderOutputUi::DialogOrderOutputUi(QWidget *window, std::function<qint32(const QString &)> saveOrder,
                                         CompanyWindowOpener openCompanyWindow, std::function<void()> companyIncomplete)
    : window_(window), saveOrder_(std::move(saveOrder)), openCompanyWindow_(std::move(openCompanyWindow)),
      companyIncomplete_(std::move(companyIncomplete))
{
}

void DialogOrderOutputUi::showMessage(Icon icon, const QString &caption, const QString &text)
{
    // Any icon other than Critical or Warning shows as Information.
    const QMessageBox::Icon boxIcon = icon == Icon::Critical  ? QMessageBox::Critical
                                      : icon == Icon::Warning ? QMessageBox::Warning
                                                              : QMessageBox::Information;
    MessageBox::show(window_, boxIcon, caption, text);
}

QString DialogOrderOutputUi::askPdfFileName(const QString &caption, const QString &proposedPath,
                                            const QString &filter)
{
    return FileDialog::getSaveFileName(window_, caption, proposedPath, filter);
}

bool DialogOrderOutputUi::askPrinter(QPrinter &printer) { return PrintDialog::exec(printer, window_); }

void DialogOrderOutputUi::companyDetailsIncomplete()
{
    // The parent is read before the message and the callback run, since the callback may close the
    // order details window; the company window then opens on that window's parent, not on the
    // window itself.
    QWidget *parent = window_ ? window_->parentWidget() : nullptr;
    showCompanyDetailsIncomplete(window_);
    if (companyIncomplete_)
        companyIncomplete_();
    if (openCompanyWindow_)
        openCompanyWindow_(parent);
}

// Without a save callback the order counts as not saved (0).
qint32 DialogOrderOutputUi::saveOrder(const QString &orderNo) { return saveOrder_ ? saveOrder_(orderNo) : 0; }

void DialogOrderOutputUi::setBusy(bool busy)
{
    if (window_)
        window_->setEnabled(!busy);
}

}  // namespace kor
