#pragma once
// The alternative names window ("Alternative Product Names"): the table of alternative product
// names, edited in place on the shared connection. A row is written when the user leaves it (or
// with "&OK"); "&Cancel" and Esc drop what was typed into the row still being edited. A row that
// cannot be written stays on the screen as typed and the user is told; "&OK" tries it again.
#include "table/KorTableModel.h"

#include <QDialog>

class QPushButton;

namespace kor {

class KorTableView;

class frmAlternativeNames : public QDialog, private TableEditStore {
    Q_OBJECT
public:
    explicit frmAlternativeNames(QWidget *parent = nullptr);

    KorTableView *table() const { return vsFlexNames; }
    KorTableModel *model() const { return model_; }
    QPushButton *addButton() const { return cmdAdd; }
    QPushButton *deleteButton() const { return cmdDelete; }
    QPushButton *okButton() const { return cmdOK; }
    QPushButton *cancelButton() const { return cmdCancel; }
    // Source columns.
    int productNameColumn() const { return cName_; }
    int alternativeNameColumn() const { return cAlternative_; }

public slots:
    void AddRow();
    void DeleteRow();
    void accept() override;
    void reject() override;

private:
    // The names table's store: the two names take edits, kept in the row (marked as holding
    // changes) until the row is written.
    bool editable(int, int col) const override { return col == cName_ || col == cAlternative_; }
    EditWrite writeEdit(int row, int col, const QString &text) override;
    void load();
    // Writes a row that holds typed changes; false when it could not be written (the user was told).
    bool writeRow(int row);
    bool isPending(int row) const;
    void leaveRow(int row);

    KorTableModel *model_;
    KorTableView *vsFlexNames = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    int cKey_ = -1, cName_ = -1, cAlternative_ = -1, cPending_ = -1;
    int currentRow_ = -1;
};

// The alternative names window, modal.
void ShowAlternativeNames(QWidget *parent);

}  // namespace kor
