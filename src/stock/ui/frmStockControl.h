#pragma once
// The stock control window ("Stock Control"): stock on hand and minimum stock of every item, with
// red warnings where the minimum is above the stock, and the booking of deliveries against a
// retrieved saved order. It works on the order creator's connection inside a level of the
// creator's change scope: what Update (or Yes in the "Save Changes" prompt) writes is committed
// into the creator's changes at once, so the creator's Save or close keeps it and its Undo takes
// it back; closing the window ends its level. Writing the changed rows is one unit: when it fails
// the user is told, nothing of it is kept and the edits stay on the screen.
//
// The window builds and wires; the table's rules are StockTable's.
#include "stock/StockTable.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace kor {

class ChangeScope;
class FilterBox;
class KorTableView;
class OrderCreatorLink;

namespace stock {

// The "Save Changes" prompt.
constexpr const char *kSaveChangesCaption = "Save Changes";
QString saveChangesText();

class frmStockControl : public QDialog, private TableEditStore {
    Q_OBJECT
public:
    // `scope` is the creator's change scope on its connection; `creator` picks saved orders.
    frmStockControl(ChangeScope &scope, OrderCreatorLink &creator, QWidget *parent = nullptr);
    ~frmStockControl() override;

    // Opens the window's level of the change scope and loads the first view; false when it could
    // not (the user was told).
    bool prepare();
    // Whether stock figures were written (they are now among the creator's changes).
    bool stockWritten() const { return stockWritten_; }

    KorTableView *table() const { return vsFlexStock; }
    KorTableModel *model() const { return model_; }
    const StockTable &stockTable() const { return stock_; }
    FilterBox *filterBox() const { return filter_; }
    QRadioButton *viewButton(StockView view) const { return optView[size_t(int(view))]; }
    QCheckBox *minimumCheck() const { return chkMinStock; }
    QCheckBox *warningsCheck() const { return chkWarnings; }
    QPushButton *retrieveButton() const { return cmdRetrieve; }
    QPushButton *findButton() const { return cmdFind; }
    QPushButton *updateButton() const { return cmdUpdate; }
    QPushButton *closeButton() const { return cmdClose; }
    bool isDirty() const { return dirty_; }
    StockView currentView() const { return currentView_; }
    qint32 retrievedOrder() const { return retrievedOrder_; }

public slots:
    void Update();
    void RetrieveOrder();
    void Find();
    void ChooseView(kor::stock::StockView view);
    void ToggleMinimum();
    void ToggleWarnings();
    // "&Close", Esc and the window's close box: the prompt when there are edits, then the
    // window's level ends.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWindow();
    void loadView(StockView view);
    void selectViewButton(StockView view);
    void refitColumns();
    bool tableKey(QKeyEvent *event);
    // The stock table's store: the typed figures are kept in the rows (and marked changed) until
    // Update or OK writes them.
    bool editable(int row, int col) const override;
    bool acceptsEdit(int row, int col, const QString &text) override;
    EditWrite writeEdit(int row, int col, const QString &text) override;
    // The prompt; false when the action must stop (Cancel, or a write that failed).
    bool askSaveChanges();
    // Writes the changed rows; false when nothing could be written (the user was told).
    bool writeChanges();
    // Commits the window's level into the creator's changes and opens a new one.
    void renewLevel();
    void endLevel();
    bool levelOpen() const;

    ChangeScope &scope_;
    OrderCreatorLink &creator_;
    KorTableModel *model_;
    StockTable stock_;
    KorTableView *vsFlexStock = nullptr;
    FilterBox *filter_ = nullptr;
    std::array<QRadioButton *, 4> optView{};
    QCheckBox *chkMinStock = nullptr;
    QCheckBox *chkWarnings = nullptr;
    QPushButton *cmdRetrieve = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdClose = nullptr;

    bool dirty_ = false;
    StockView currentView_ = StockView::None;
    qint32 retrievedOrder_ = 0;
    bool showMinimum_ = false;
    bool showWarnings_ = false;
    StockColumnFlags columnFlags_;
    bool guard_ = false;
    bool closing_ = false;
    bool stockWritten_ = false;
    int level_ = -1;  // the scope depth of the window's level; -1 when none is open
};

// Opens the window modally and maximised. Returns whether stock figures were written.
bool ShowStockControl(ChangeScope &scope, OrderCreatorLink &creator, QWidget *parent);

}  // namespace stock
}  // namespace kor
