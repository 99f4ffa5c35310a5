#pragma once
// The auto order window ("Auto Order"): the standing re-order list with its month quantities,
// the quantity each product needs for a chosen period, and "C&reate", which turns the list into
// a new current order and opens the order details window for it. The list is read when the
// window opens and stored only by OK and Create, so Cancel, Esc and the close box leave the
// stored list as it was.
#include "autoorder/AutoOrder.h"
#include "orders/ui/OrderCreatorLink.h"
#include "table/KorTableModel.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace kor {

class KorTableView;

class frmAutoOrder : public QDialog, private TableEditStore {
    Q_OBJECT
public:
    enum Column { ColCode, ColMonth1, ColMonth2, ColMonth3, ColThreeMonths, ColPeriod, ColItemId, ColumnCount };

    frmAutoOrder(db::Connection &conn, OrderCreatorLink &creator, QWidget *parent = nullptr);

    // The table's rows as the list.
    QVector<AutoOrderRow> rows() const;
    // Whether the stored list could be read when the window opened (the user was told if not).
    bool loaded() const { return loaded_; }

    KorTableView *table() const { return gridAutoOrder; }
    KorTableModel *model() const { return model_; }
    QComboBox *periodList() const { return cboOrderPeriod; }
    QPushButton *addButton() const { return cmdAdd; }
    QPushButton *exportButton() const { return cmdExport; }
    QPushButton *importButton() const { return cmdImport; }
    QPushButton *okButton() const { return cmdOK; }
    QPushButton *cancelButton() const { return cmdCancel; }
    QPushButton *createButton() const { return cmdCreate; }

public slots:
    void AddRow();
    void ExportList();
    void ImportList();
    void SaveAndClose();
    void CreateOrder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTable();
    void setRows(const QVector<AutoOrderRow> &rows);
    void setRow(int row, const AutoOrderRow &values);
    // Column 4 from the months and column 5 from column 4, for one row / every row.
    void recomputeRow(int row);
    void recomputePeriods();
    int periodValue() const;
    // The list's store: every cell but the three-month quantity (which follows from the months)
    // and the item takes an edit; a code is matched to its item at once, a number is checked
    // before the row takes it.
    bool editable(int row, int col) const override;
    EditWrite writeEdit(int row, int col, const QString &text) override;
    void removeSelectedRows();
    // Stores the list; false when it could not be written (the user was told).
    [[nodiscard]] bool saveList();
    // False (and the user told which row) when a row has quantities but no product code.
    [[nodiscard]] bool everyRowHasAProduct();
    // The price list's items by product code, read once; null when they could not be read (the
    // user was told).
    const AutoOrderItems *items();
    void fitColumns();

    db::Connection &conn_;
    OrderCreatorLink &creator_;
    bool loaded_ = false;
    std::optional<AutoOrderItems> items_;
    KorTableModel *model_ = nullptr;
    KorTableView *gridAutoOrder = nullptr;
    QGroupBox *fraOrderFor = nullptr;
    QComboBox *cboOrderPeriod = nullptr;
    QPushButton *cmdCreate = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdImport = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// "&Auto Order": the auto order window, modal, on the creator's connection.
void ShowAutoOrder(db::Connection &conn, OrderCreatorLink &creator, QWidget *parent = nullptr);

}  // namespace kor
