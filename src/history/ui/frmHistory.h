#pragma once
// The ordered-products history window: per product code and cost price, what the saved orders
// of a date range asked for and what it costs at today's cost price. Rows can be removed from the
// table (never from the saved orders), and the table exported as CSV or printed as it stands.
#include "history/History.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;

namespace kor {

class KorTableModel;
class KorTableView;

class frmHistory : public QDialog {
    Q_OBJECT
public:
    explicit frmHistory(QWidget *parent = nullptr);

    history::Range range() const;
    KorTableView *table() const { return vsFlexGridProducts; }
    KorTableModel *model() const { return model_; }
    QDateEdit *fromDate() const { return dtpFrom; }
    QDateEdit *toDate() const { return dtpTo; }
    QLabel *productsLabel() const { return lblProducts; }
    QLabel *costLabel() const { return lblCost; }
    QPushButton *exportButton() const { return cmdExport; }
    QPushButton *printButton() const { return cmdPrint; }
    QPushButton *closeButton() const { return cmdClose; }
    QMenu *popupMenu() const { return mnuPopup; }

    // The table's rows and columns as it shows them now (source indices, in display order).
    QVector<int> rowsInOrder() const;
    QVector<int> columnsInOrder() const;

public slots:
    // Reads the history of the dates shown (when the window opens and whenever a date changes).
    void LoadHistory();
    void DeleteSelected();
    void ExportTable();
    void PrintTable();

private:
    void showAllTotals();
    void showSelectionTotal();
    void showPopupMenu(const QPoint &globalPos);
    QStringList rowKey(int row) const;

    KorTableModel *model_ = nullptr;
    KorTableView *vsFlexGridProducts = nullptr;
    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    QLabel *lblProducts = nullptr;
    QLabel *lblCost = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QMenu *mnuPopup = nullptr;
    QAction *mnuDeleteSelected = nullptr;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool loading_ = false;
};

// "&History" of the creator's Order menu, after the prices password: the window, modal.
void ShowHistory(QWidget *parent);

constexpr const char *kHistoryExportFailedCaption = "Export failed";

}  // namespace kor
