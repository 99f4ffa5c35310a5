#pragma once
// The order outputs' questions put to the user through the program's dialogs (gui/Dialogs.h, so
// tests answer them). The company details window is opened by whatever the caller hands over.
#include "orderoutput/OrderOutputCommands.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace kor {

// Opens the company details window for `parent`; handed over by the window's opener (the
// creator), which knows the company window. Empty: nothing opens.
using CompanyWindowOpener = std::function<void(QWidget *parent)>;

// "At least one required item of Company data has not been entered" ("Company Details
// Incomplete"), then the company details window.
void showCompanyDetailsIncomplete(QWidget *parent);

// OrderOutputUi on the program's dialogs, for a window that runs the order commands.
class DialogOrderOutputUi : public OrderOutputUi {
public:
    // `saveOrder` saves the current order under a number without a window (the saved orders' silent
    // save); `openCompanyWindow` opens the company details window; `companyIncomplete` runs after the
    // company message (the order details window closes itself there), before the company window
    // opens.
    DialogOrderOutputUi(QWidget *window, std::function<qint32(const QString &orderNo)> saveOrder,
                        CompanyWindowOpener openCompanyWindow, std::function<void()> companyIncomplete = {});

    void showMessage(Icon icon, const QString &caption, const QString &text) override;
    QString askPdfFileName(const QString &caption, const QString &proposedPath, const QString &filter) override;
    bool askPrinter(QPrinter &printer) override;
    void companyDetailsIncomplete() override;
    qint32 saveOrder(const QString &orderNo) override;
    void setBusy(bool busy) override;

private:
    QPointer<QWidget> window_;
    std::function<qint32(const QString &)> saveOrder_;
    CompanyWindowOpener openCompanyWindow_;
    std::function<void()> companyIncomplete_;
};

}  // namespace kor
