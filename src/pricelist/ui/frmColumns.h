#pragma once
// "Columns to display": the choices of the discount/mark-up export. OK writes the export and
// closes the window once the file is written; a cancelled file choice keeps it open.
#include "pricelist/PriceList.h"

#include <QDialog>
#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kor {

class frmColumns : public QDialog {
    Q_OBJECT
public:
    // The check boxes, in the window's order.
    enum Box {
        ProductId,
        ProductCode,
        ProductName,
        PackedForm,
        PackedNumber,
        CostPercent,
        Retail1Percent,
        Retail2Percent,
        Retail3Percent,
        Retail4Percent,
        Retail5Percent,
        ShowListPrice,
        ShowAllPrices,
        BoxCount
    };

    explicit frmColumns(std::vector<PriceListRow> rows, QWidget *parent = nullptr);

    ExportChoices choices() const;
    bool written() const { return written_; }

    QCheckBox *checkBox(Box box) const { return chk_[size_t(box)]; }
    QLineEdit *separatorBox() const { return txtSeparator; }
    QPushButton *okButton() const { return cmdOK; }
    QPushButton *cancelButton() const { return cmdCancel; }

public slots:
    void OkClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<PriceListRow> rows_;
    std::array<QCheckBox *, BoxCount> chk_{};
    QLabel *lblSeparator = nullptr;
    QLineEdit *txtSeparator = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    bool written_ = false;
};

}  // namespace kor
