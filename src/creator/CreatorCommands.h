#pragma once
// The sales order creator's commands in one table: each menu item with its object name, menu,
// caption, shortcut and the rule that enables it, and each tool-bar button with its glyph, tip and
// the command it runs. The window builds its menus and tool bar from these tables and reaches every
// command through its id; tests reach them by object name ("actionSavePriceChanges").
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace kor::creator {

enum class Command {
    PrintList,
    ExportDiscounts,
    Close,
    Exit,
    UndoPriceChanges,
    SavePriceChanges,
    CopyPercentage,
    PastePercentage,
    ProductNamesList,
    FavouritesList,
    PricesDisplayOptions,
    StartupPreferences,
    CompanyDetails,
    AlternativeNames,
    ShowAllProducts,
    ShowOrderedProducts,
    ShowFavourites,
    RestrictTable,
    SortByCategory,
    SortByName,
    SortByCode,
    UserDefinedProducts,
    PricesUpdate,
    StockControl,
    NewOrder,
    ViewCurrentOrder,
    EnterByCode,
    EnterById,
    SaveOrder,
    SaveOrderAs,
    RetrieveOrder,
    History,
    AutoOrder,
    FindById,
    FindByCode,
    FindByName,
    ViewFavourites,
    AddToFavourites,
    DeleteFromFavourites,
    ClearFavourites,
    ArrangeWindows,
    Help,
};

// When a command is available.
enum class EnableRule {
    Always,
    Later,                // its window is not installed in this version
    PriceChangesPending,  // Undo and Save Price Changes
    PercentColumn,        // the current cell is the basis percentage column
    PercentCopied,        // a percentage was copied
    IdNumbersShown,       // the ID number column is shown
};

struct CommandSpec {
    Command id;
    const char *objectName;
    const char *menu;  // the menu's title
    const char *caption;
    const char *shortcut;       // empty: none
    EnableRule rule;
    const char *laterWindow;    // for EnableRule::Later: what is missing
    bool checkable;
    bool separatorBefore;
};

// In menu order; menus appear in the order of their first command.
const std::vector<CommandSpec> &commandTable();
const CommandSpec &commandSpec(Command id);

// What the enable rules look at.
struct CommandState {
    bool priceChangesPending = false;
    bool percentColumnCurrent = false;
    bool percentCopied = false;
    bool idNumbersShown = true;
};
bool commandEnabled(EnableRule rule, const CommandState &state);

// The tool-bar buttons, in order. The numbers are the buttons' positions on the bar (gaps are
// separators), as the users' documentation counts them.
enum class Tool {
    ProductNames = 1,
    ViewOrder = 2,
    DisplayOptions = 4,
    PricesUpdate = 5,
    RetrieveOrder = 7,
    SaveOrder = 8,
    PrintOrder = 9,
    SavePriceChanges = 11,
    UndoPriceChanges = 12,
    CopyPercentage = 14,
    PastePercentage = 15,
    SortByCode = 17,
    SortByName = 18,
    FavouritesList = 20,
    AddToFavourites = 21,
    DeleteFromFavourites = 22,
    ClearFavourites = 23,
    EnterById = 25,
    EnterByCode = 26,
    FindById = 28,
    FindByCode = 29,
    FindByName = 30,
    ArrangeWindows = 32,
};

struct ToolSpec {
    Tool id;
    const char *objectName;
    const char *glyph;
    QColor colour;
    const char *tip;
    // The menu command the button runs and follows (enabled state); none for the buttons with a
    // command of their own.
    std::optional<Command> command;
};

const std::vector<ToolSpec> &toolTable();

// The tip of a command whose window is not installed.
QString laterTip(const QString &window);

}  // namespace kor::creator
