#pragma once
// The item window ("Edit Product Item:"): one user-defined item, its category and product name,
// its texts and its seven prices with their percentages, kept consistent while the user types
// (ItemBoxes). OK checks the item and adds or changes it; Cancel (and Esc) leaves it as it was.
// A statement that fails is reported and the window stays open with what was typed.
#include "userproducts/UserProducts.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kor {

class frmEditItem : public QDialog {
    Q_OBJECT
public:
    explicit frmEditItem(userproducts::UserProductStore &store, QWidget *parent = nullptr);

    // Fills the window from a row of the list: a new item when `adding` (empty boxes, the code
    // "<new>", percentages 0), otherwise the row's item with its category and product chosen.
    void Setup(bool adding, const userproducts::UserItem &row);

    // True for Cancel, false for OK.
    bool cancelPressed = true;
    // The item as stored by OK (its key too when it was added).
    qint64 savedItemId() const { return savedItemId_; }

    QLineEdit *box(int number) const { return txtBox[size_t(number)]; }
    QComboBox *categoryList() const { return cboCategory; }
    QComboBox *productList() const { return cboProduct; }
    QPushButton *okButton() const { return cmdOK; }
    QPushButton *cancelButton() const { return cmdCancel; }
    const userproducts::ItemBoxes &boxes() const { return boxes_; }

public slots:
    void OkClicked();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fills a list with what `read` returns, nothing chosen; when the file cannot be read the
    // list keeps what it got and the user is told.
    void fillList(QComboBox *list, const QString &what, const std::function<QVector<userproducts::Choice>()> &read);
    void readFailed(const QString &what, const db::DbError &e);
    void fillCategories();
    void categoryChosen(int index);
    void boxEdited(int number, const QString &text);
    void showBoxes();

    userproducts::UserProductStore &store_;
    userproducts::ItemBoxes boxes_;
    bool adding_ = true;
    qint64 itemId_ = 0;
    qint64 savedItemId_ = 0;
    QComboBox *cboCategory = nullptr;
    QComboBox *cboProduct = nullptr;
    std::array<QLineEdit *, userproducts::kBoxCount> txtBox{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

}  // namespace kor
