#pragma once
// The company details window ("Company Details"): the user's own company as a two-column form in
// a table. Each value is stored the moment its edit ends, so closing the window undoes nothing.
#include "table/KorTableModel.h"

#include <QDialog>

class QPushButton;
class QToolButton;

namespace kor {

class KorTableView;

class frmCompany : public QDialog, private TableEditStore {
    Q_OBJECT
public:
    explicit frmCompany(QWidget *parent = nullptr);

    // Columns of the details table.
    enum Column { LabelColumn = 0, ValueColumn = 1, RequiredColumn = 2 };
    // The table row of a Company column ("Name", "Logo", ...); -1 for another name.
    static int rowOf(const QString &column);

    KorTableView *detailsTable() const { return vg; }
    KorTableModel *detailsModel() const { return model_; }
    QPushButton *okButton() const { return cmdOK; }
    QToolButton *browseButton() const { return cmdBrowse; }

public slots:
    // The open-file dialog for the logo picture; the chosen path is stored as a typed one is.
    void BrowseLogo();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    // The details table's store: a value takes an edit and is written to the file at once.
    bool editable(int row, int col) const override { return row >= 0 && col == ValueColumn; }
    EditWrite writeEdit(int row, int col, const QString &text) override;
    bool tableKey(QKeyEvent *event);
    void fitTable();
    void placeBrowseButton();

    KorTableModel *model_ = nullptr;
    KorTableView *vg = nullptr;
    QPushButton *cmdOK = nullptr;
    QToolButton *cmdBrowse = nullptr;
};

// The company details window, modal.
void ShowCompany(QWidget *parent = nullptr);

}  // namespace kor
