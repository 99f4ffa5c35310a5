/*
 * Places a label over the product table's viewport on the cell the mouse is over, at least as wide
 * as that cell, and repeats a click on it as the matching selection or current-cell change on the
 * table. showFor records the row it shows, and the later mouse press acts on that row. After a
 * press the tip hides itself and then signals the press, plus the position for a right click.
 */
#include "creator/ui/CellTip.h"

#include "creator/ProductTableController.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QMouseEvent>

namespace kor {

CellTip::CellTip(KorTableView &table, KorTableModel &model, const creator::ProductTableController &products)
    : QLabel(table.viewport()), table_(table), model_(model), products_(products)
{
    setObjectName(QStringLiteral("lblCellTip"));
    setAutoFillBackground(true);
    setMargin(2);
    setFrameShape(QFrame::Box);
    hide();
}

void CellTip::applyLook()
{
    setFont(table_.font());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, model_.look().selectedBack);
    pal.setColor(QPalette::WindowText, model_.look().selectedFore);
    setPalette(pal);
}

QString CellTip::showFor(int row, int col)
{
    const creator::ProductColumns &k = products_.columns();
    // The category, name, code and Article&Size columns show their own text. Any other column
    // shows the row's product code over the code cell, so hovering a row's price puts its code
    // over its code column.
    const bool ownText = col == k.category || col == k.productName || col == k.productCode ||
                         model_.columnKey(col) == QLatin1String("Article&Size");
    const int tipCol = ownText ? col : k.productCode;
    const QString text = model_.rawText(row, tipCol);
    // The text still goes back for the status bar, but row_ keeps the row of the last tip shown.
    if (model_.isColumnHidden(tipCol)) {
        hide();
        return text;
    }
    const QRect cell = table_.cellRect(row, tipCol);
    setText(text);
    setAlignment((tipCol == k.productCode ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    row_ = row;
    // The tip is never narrower than the cell, and it grows to the right over the next columns
    // when its text needs more room.
    const int w = std::max(cell.width(), sizeHint().width());
    setGeometry(cell.left(), cell.top(), w, cell.height());
    show();
    raise();
    return text;
}

void CellTip::mousePressEvent(QMouseEvent *m)
{
    // This is the row from the last showFor, not the row under the table at this moment.
    const int row = row_;
    if (m->button() == Qt::LeftButton) {
        if (m->modifiers() & Qt::ShiftModifier) {
            const int from = table_.currentSourceRow();
            // The range is taken in view order because, after a sort, the source rows of a block
            // of on-screen rows are not consecutive.
            const int a = std::min(model_.viewRowOf(from), model_.viewRowOf(row));
            const int b = std::max(model_.viewRowOf(from), model_.viewRowOf(row));
            // The start is clamped at 0, so a negative view row selects from the top row down.
            for (int vr = std::max(0, a); vr <= b; ++vr)
                table_.selectSourceRow(model_.sourceRowOf(vr), QItemSelectionModel::Select);
        } else if (m->modifiers() & Qt::ControlModifier) {
            table_.selectSourceRow(row, QItemSelectionModel::Toggle);
        } else {
            const int c = table_.currentSourceColumn();
            // With no current column, the Quantity column is used.
            table_.setCurrentCell(row, c >= 0 ? c : products_.columns().noReqd);
        }
    }
    // The tip is hidden before the signals go out, so the handlers already find it gone.
    hide();
    emit pressed();
    if (m->button() == Qt::RightButton)
        emit contextMenuRequested(row, m->globalPosition().toPoint());
    m->accept();
}

}  // namespace kor

#include "moc_CellTip.cpp"
