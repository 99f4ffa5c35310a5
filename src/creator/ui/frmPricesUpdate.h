#pragma once
// The prices update dialog: sets the cost price, the five retail prices and their percentages for
// every item of one product at once, and renames the seven price bases. The user types a
// percentage (discount for the cost row, mark-up for the retail rows) or a price; Update writes
// them to every item of the product on the creator's connection, inside its price-change scope,
// and copies the result to items elsewhere that share a product code.
//
// Basis table: rows 1..7 stand for bases 0..6 (source rows 0..6 here); columns (A) basis name,
// (B) current price, (C) discount or mark-up, (D) margin, (E) what the percentage is relative to.
// A cell reads "Various" when the items of the product differ, "NA" where it does not apply. The
// rows and their arithmetic are a PricesUpdateRows; the table shows them and takes the typed values.
#include "creator/PricesUpdateRows.h"
#include "data/Sqlite.h"
#include "report/ReportPage.h"
#include "table/KorTableModel.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kor {

class KorTableView;

class frmPricesUpdate : public QDialog, private TableEditStore {
    Q_OBJECT
public:
    enum Column { ColNumber = 0, ColName = 1, ColPrice = 2, ColPercent = 3, ColMargin = 4, ColRelative = 5 };

    explicit frmPricesUpdate(db::Connection &cnnMain, QWidget *parent = nullptr);

    // The product whose items are updated; set before load().
    qint64 lProductID = 0;
    // Set by Update.
    bool bPricesUpdated = false;

    // Fills the table from the product's items (done by exec() when not yet loaded).
    void load();
    int exec() override;

    // Runs when a basis name was changed, after the settings record was saved (the caller applies
    // the names to its menus, labels and headings).
    std::function<void()> onNamesChanged;

    KorTableView *table() const { return vsFlexGrd; }
    KorTableModel *tableModel() const { return model_; }
    // The raw text of a cell (row 1..7 as the user counts them, column 0..5).
    QString cell(int row, int col) const;
    // What the cell shows.
    QString shownCell(int row, int col) const;
    QPlainTextEdit *notesBox() const { return txtNotes; }
    QPushButton *updateButton() const { return cmdUpdate; }
    QPushButton *printButton() const { return cmdPrint; }
    QPushButton *closeButton() const { return cmdClose; }
    bool namesChanged() const { return bNamesChanged; }

    // The text of the Notes box.
    static QString notesText();

public slots:
    void UpdateClicked();
    void PrintClicked();
    void CloseClicked();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The basis table's store: the names, and the prices and percentages that apply, take edits;
    // a typed value changes the rows, which the table then shows.
    bool editable(int row, int col) const override;
    bool acceptsEdit(int row, int col, const QString &text) override;
    EditWrite writeEdit(int row, int col, const QString &text) override;
    bool tableKey(QKeyEvent *event);
    void setCell(int row, int col, const QString &text);
    // Writes the rows into the table's cells.
    void showRows();
    void saveNamesIfChanged();
    void commitPendingEdit();
    // The basis table as the Print button prints it.
    ReportDocument printedTable() const;

    db::Connection &cnn_;
    KorTableModel *model_;
    KorTableView *vsFlexGrd;
    QPlainTextEdit *txtNotes;
    QPushButton *cmdUpdate;
    QPushButton *cmdPrint;
    QPushButton *cmdClose;
    PricesUpdateRows rows_{PricesUpdateRows::Names{}};
    bool bNamesChanged = false;
    // The basis names as the file held them when the dialog loaded; put back when saving fails.
    std::array<QString, 7> namesAtLoad_;
    bool loaded_ = false;
    bool done_ = false;
};

}  // namespace kor
