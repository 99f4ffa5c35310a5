/*
 * Shared helpers the creator's command classes use on the product table: writing a cell still
 * being edited, fitting the columns to the width, and choosing a shown cell to keep current.
 */
#include "creator/ui/CreatorParts.h"

#include "gui/Gui.h"
#include "table/ui/KorTableView.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QLineEdit>

#include <algorithm>

namespace kor {


void CreatorParts::commitPendingEdit() const
{
    if (!table->isEditing())
        return;
    if (QWidget *e = table->editor()) {
        // The editor's text goes into the model before the editor closes, so the closing does not
        // drop it.
        emit table->itemDelegate()->commitData(e);
        emit table->itemDelegate()->closeEditor(e);
    }
}

void CreatorParts::refitTable() const
{
    const int px = std::max(1, twipsToPixelsX(1440));
    // A table 960 pixels wide at 96 pixels per inch is 14400 twips, less 350.
    const int widthTwips = int(qint64(table->width()) * 1440 / px) - 350;
    table->fitColumns(std::max(1000, widthTwips));
}

void CreatorParts::keepCell(int row, int col, int fallbackCol) const
{
    if (col < 0 || table->tableModel()->isColumnHidden(col))
        col = fallbackCol;
    table->setCurrentCell(row, col);
}

}  // namespace kor
