#pragma once
// The order outputs' questions put to the user through the program's dialogs (gui/Dialogs.h, so
// tests answer them), and the way to the company details window.
#include "output/OrderOutputCommands.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace kor {

// Opens the company details window for `parent` (modeless: the order windows go on or close). The
// company window installs it; until then nothing opens.
void setCompanyWindowHook(std::function<void(QWidget *parent)> hook);
void openCompanyWindow(QWidget *parent);
// "At least one required item of Company data has not been entered" ("Company Details
// Incomplete"), then the company details window.
void showCompanyDetailsIncomplete(QWidget *parent);

// OrderOutputUi on the program's dialogs, for a window that runs the order commands.
class DialogOrderOutputUi : public OrderOutputUi {
public:
    // `saveOrder` saves the current order under a number without a window (the saved orders' silent
    // save); `companyIncomplete` runs after the company message (the order details window closes
    // itself there), before the company window opens.
    DialogOrderOutputUi(QWidget *window, std::function<qint32(const QString &orderNo)> saveOrder,
                        std::function<void()> companyIncomplete = {});

    void showMessage(Icon icon, const QString &caption, const QString &text) override;
    QString askPdfFileName(const QString &caption, const QString &proposedPath, const QString &filter) override;
    bool askPrinter(QPrinter &printer) override;
    void companyDetailsIncomplete() override;
    qint32 saveOrder(const QString &orderNo) override;
    void setBusy(bool busy) override;

private:
    QPointer<QWidget> window_;
    std::function<qint32(const QString &)> saveOrder_;
    std::function<void()> companyIncomplete_;
};

}  // namespace kor
