#pragma once
// The floating tip over the product table: the whole text of the name, article or code under the
// mouse (the row's product code for any other cell), drawn over the cell in the selection colours
// so that a long text can be read in a narrow column. A click on the tip acts on the row under it
// as a click on the table would: Shift extends the selection, Ctrl toggles the row.
#include <QLabel>

namespace kor {

class KorTableModel;
class KorTableView;
namespace creator {
class ProductTableController;
}

class CellTip : public QLabel {
    Q_OBJECT
public:
    CellTip(KorTableView &table, KorTableModel &model, const creator::ProductTableController &products);

    // Font and colours from the table's look.
    void applyLook();
    // Shows the tip for the cell under the mouse and returns its text (for the status bar); a
    // cell whose tip column is hidden shows no tip.
    QString showFor(int row, int col);
    int row() const { return row_; }

signals:
    // The tip was clicked and has gone; the window closes its panels.
    void pressed();
    void contextMenuRequested(int row, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    KorTableView &table_;
    KorTableModel &model_;
    const creator::ProductTableController &products_;
    int row_ = -1;
};

}  // namespace kor
