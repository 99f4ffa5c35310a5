#pragma once
// The restrict window ("Restrict the Products Table"): hides every row of a product table whose
// product name (or code) does not contain a text, with the alternative names as the fallback of a
// name. It works on whichever table its caller hands it and never changes data; the rule itself
// is restrictRows'.
#include "find/FindRestrict.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kor {

class KorTableModel;
class KorTableView;

class frmRestrictTable : public QDialog {
    Q_OBJECT
public:
    // `grid` is the table's model (it must outlive the window).
    explicit frmRestrictTable(KorTableModel &grid, QWidget *parent = nullptr);

    QLineEdit *nameBox() const { return txtName; }
    QLineEdit *codeBox() const { return txtCode; }
    QPushButton *findNameButton() const { return cmdFindName; }
    QPushButton *findCodeButton() const { return cmdFindCode; }
    QPushButton *closeButton() const { return cmdClose; }

public slots:
    void RestrictByName() { restrict(RestrictBy::ProductName); }
    void RestrictByCode() { restrict(RestrictBy::ProductCode); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restrict(RestrictBy by);

    KorTableModel &grid_;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtCode = nullptr;
    QPushButton *cmdFindName = nullptr;
    QPushButton *cmdFindCode = nullptr;
    QPushButton *cmdClose = nullptr;
};

// The restrict window on a table's rows, modal, placed clear of the table's top rows.
void ShowRestrictTable(KorTableView &table, QWidget *parent);

}  // namespace kor
