#pragma once
// The list window ("Add/Edit User Defined Items"): every user-defined item in the creator's sort,
// added, changed and deleted through the item window. The window works on the creator's
// connection inside a change level of its own, opened with the window: OK keeps what was done
// there (the creator's Save Price Changes then stores it, its Undo discards it), Cancel and every
// other way of closing undo every add, edit and delete made in the window.
#include "userproducts/UserProducts.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace kor {

class ChangeScope;
class KorTableModel;
class KorTableView;
class frmEditItem;

class frmAddEdititems : public QDialog {
    Q_OBJECT
public:
    // `scope` is the creator's change scope on `cnnMain`; `sOrderBYStr` the creator's sort clause.
    frmAddEdititems(db::Connection &cnnMain, ChangeScope &scope, const QString &sOrderBYStr, QWidget *parent = nullptr);
    ~frmAddEdititems() override;

    // Opens the window's change level and the window, modally. When the level cannot be opened
    // the user is told and the window does not open (Rejected).
    int exec() override;

    // Set after every add, edit or delete that reached the file.
    bool bPricesUpdated = false;
    // Whether OK kept changes in the creator's change scope.
    bool changesKept() const { return changesKept_; }

    KorTableView *table() const { return vsFlexGrdUDItems; }
    KorTableModel *tableModel() const { return model_; }
    QPushButton *addButton() const { return cmdAdd; }
    QPushButton *editButton() const { return cmdEdit; }
    QPushButton *deleteButton() const { return cmdDelete; }
    QPushButton *okButton() const { return cmdOK; }
    QPushButton *cancelButton() const { return cmdCancel; }

signals:
    // An item window was set up and is about to be shown, modally (tests answer it from here).
    void itemWindowOpening(frmEditItem *item);

public slots:
    void AddItem();
    void EditItem();
    void DeleteItems();
    void OkClicked();
    void reject() override;

private:
    // Reads the list again; false (the user was told) when it could not be read.
    bool loadList();
    void refitTable();
    // Shows the item window for the current row; true when OK stored the item.
    bool runItemWindow(bool adding);
    void makeRowCurrent(int row);

    db::Connection &cnn_;
    ChangeScope &scope_;
    QString sOrderBYStr_;
    userproducts::UserProductStore store_;
    KorTableModel *model_;
    // The list's columns, resolved after each read (all -1 while the list is not read).
    userproducts::UserItemColumns cols_;
    KorTableView *vsFlexGrdUDItems = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    bool levelOpen_ = false;
    bool changesKept_ = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace kor
