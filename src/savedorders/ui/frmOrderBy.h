#pragma once
// The entry window ("Enter Order by Code" / "Enter Order by ID"): product codes or ID numbers
// and quantities typed row by row. Each completed row is written into the product table's
// quantity column and passed to the order, so the order window fills while the user types.
#include "orders/ui/OrderCreatorLink.h"
#include "savedorders/OrderEntry.h"
#include "table/KorTableModel.h"

#include <QDialog>

class QPushButton;
class QLabel;

namespace kor {

class EntryTableView;

class frmOrderBy : public QDialog, private TableEditStore {
    Q_OBJECT
    Q_PROPERTY(int OrderType READ OrderType)
public:
    // orderType: 0 entry by product code, 1 entry by ID number.
    frmOrderBy(OrderCreatorLink &creator, int orderType, QWidget *parent = nullptr);

    int OrderType() const { return orderType_; }

    KorTableView *entryTable() const;
    KorTableModel *entryModel() const { return model_; }
    QPushButton *deleteButton() const { return cmdDelete; }
    QPushButton *closeButton() const { return cmdClose; }
    // Source columns of the entry table.
    int idColumn() const { return cID; }
    int codeColumn() const { return cCode; }
    int quantityColumn() const { return cQty; }
    // The column typed into first: the code column, or the ID column in ID mode.
    int entryColumn() const { return orderType_ == EntryById ? cID : cCode; }

public slots:
    // "&Delete": removes the current row's product from the order, after asking.
    void DeleteRow();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillRows();
    // The entry table's store: a typed text goes into its row at once and is worked on once the
    // editor has closed (processEdit), when it is known how the edit ended.
    bool editable(int row, int col) const override;
    EditWrite writeEdit(int row, int col, const QString &text) override;
    // An edit begins: the row's texts are kept to go back to.
    void editStarting(int row);
    void processEdit(int row, int col, bool byEnter);
    // Makes a product row current in the product table (shown and scrolled into view).
    void showProduct(int productRow);
    bool askRemoval(int row);
    void removeEntryRow(int row);
    // Appends the empty typing row when the last row has a code, and puts the cursor in it.
    void toTypingRow();
    void fitColumns();
    int lastRow() const;

    OrderCreatorLink &creator_;
    int orderType_;
    KorTableModel *model_ = nullptr;
    EntryTableView *vsFlexEntry = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClose = nullptr;
    int cID = -1, cCode = -1, cQty = -1;
    // The row's texts before the current edit began.
    QString rememberedID_, rememberedCode_, rememberedQty_;
    int productRow_ = -1;
    bool placed_ = false;
};

// "&Enter by Product Code..." (0) and "Enter by &ID Number..." (1): the entry window, modal.
void ShowOrderBy(OrderCreatorLink &creator, int orderType, QWidget *parent = nullptr);

}  // namespace kor
