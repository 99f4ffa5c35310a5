#pragma once
// The widgets of one sales order creator window that its command classes show their work in: the
// product table and the typing into it, the order window, the status bar, the filter box and the
// menu and tool bar actions. The window fills them in as it builds them and owns them; the
// classes it hands its rules to (CreatorBasis, ProductViews, CreatorOrderLink, CreatorFavourites,
// CreatorPriceChanges, CreatorWindowCommands) read them when they run. The state they show lives
// in the creator's session (CreatorSession), never here.
#include "creator/CreatorCommands.h"
#include "creator/CreatorSession.h"

#include <QMap>

class QAction;
class QMainWindow;

namespace kor {

class CreatorStatusBar;
class FilterBox;
class KorTableView;
class ProductTableEditing;
class frmOrder;

// The creator's caption, also the caption of its prompts.
inline constexpr const char *kCreatorCaption = "Product Sales Order Creator";

struct CreatorParts {
    QMainWindow *window = nullptr;  // the creator: parent of its prompts and the windows it opens
    KorTableView *table = nullptr;
    ProductTableEditing *editing = nullptr;
    frmOrder *order = nullptr;  // the window that shows the session's order, from open() on
    CreatorStatusBar *status = nullptr;
    FilterBox *filterBox = nullptr;
    QMap<creator::Command, QAction *> actions;
    QMap<creator::Tool, QAction *> tools;

    QAction *action(creator::Command command) const { return actions.value(command); }
    QAction *tool(creator::Tool tool) const { return tools.value(tool); }
    // A cell being edited is written before another window reads the items.
    void commitPendingEdit() const;
    // The product table's columns fitted to its width.
    void refitTable() const;
    // Makes `row` current in `col`, or in `fallbackCol` (the quantity column) when `col` is hidden.
    void keepCell(int row, int col, int fallbackCol) const;
};

}  // namespace kor
