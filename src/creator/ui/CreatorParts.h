#pragma once
// The parts of one sales order creator window that its command classes share: the connection
// and change scope, the product table with its model and columns, the typing into it, the order
// window, the status bar, the filter box, the menu and tool bar actions and their enabled state.
// The window fills them in as it builds and owns everything here; the classes it hands its rules
// to (CreatorBasis, ProductViews, CreatorOrderLink, CreatorFavourites, CreatorPriceChanges,
// CreatorWindowCommands) read them when they run.
#include "creator/CreatorCommands.h"
#include "creator/ProductTableController.h"
#include "data/ChangeScope.h"

#include <QLoggingCategory>
#include <QMap>
#include <memory>

class QAction;
class QMainWindow;

namespace kor {

class CreatorStatusBar;
class FilterBox;
class KorTableModel;
class KorTableView;
class Order;
class ProductTableEditing;
class frmOrder;

Q_DECLARE_LOGGING_CATEGORY(korCreator)

// The creator's caption, also the caption of its prompts.
inline constexpr const char *kCreatorCaption = "Product Sales Order Creator";

struct CreatorParts {
    QMainWindow *window = nullptr;  // the creator: parent of its prompts and the windows it opens
    db::Connection *conn = nullptr;  // the creator's cnnMain
    std::unique_ptr<ChangeScope> scope;  // open from a successful open() until the close
    KorTableModel *model = nullptr;
    creator::ProductTableController *products = nullptr;
    KorTableView *table = nullptr;
    ProductTableEditing *editing = nullptr;
    Order *currentOrder = nullptr;  // the creator's order, there from the start
    frmOrder *order = nullptr;  // the window that shows it, from open() on
    CreatorStatusBar *status = nullptr;
    FilterBox *filterBox = nullptr;
    QMap<creator::Command, QAction *> actions;
    QMap<creator::Tool, QAction *> tools;
    creator::CommandState commandState;
    // The creator has opened (its first load is done).
    bool opened = false;
    // The table is being read again (a sort or a reload): the basis lock stays as the user earned it.
    bool reloading = false;

    const creator::ProductColumns &columns() const { return products->columns(); }
    QAction *action(creator::Command command) const { return actions.value(command); }
    QAction *tool(creator::Tool tool) const { return tools.value(tool); }
    // Every command enabled or not as the command state says.
    void refreshCommands();
    // A price or cost discount changed: Undo and Save Price Changes become available.
    void priceChangesMade();
    // A cell being edited is written before another window reads the items.
    void commitPendingEdit() const;
    // The product table's columns fitted to its width.
    void refitTable() const;
    // Makes `row` current in the column that was current, or in the quantity column when that
    // one is hidden.
    void keepCell(int row, int col) const;
};

}  // namespace kor
