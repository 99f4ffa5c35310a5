/*
 * Holds the creator's command and tool-bar tables as function-local statics, built on first use
 * and shared read-only afterwards. commandSpec() looks a command's row up by id, and
 * commandEnabled() turns a row's EnableRule into a yes or no from a CommandState. Tool rows point
 * at the command whose action they run, except PrintOrder, which has none. laterTip() gives the
 * tip text for a command whose window is missing.
 */
#include "creator/CreatorCommands.h"

#include <algorithm>

namespace kor::creator {

namespace {

// Glyph colours for the tool-bar buttons, grouped by kind: blue for viewing and order entry,
// purple for prices, teal for saved orders, grey for sorting and finding, and red for favourites
// and undo.
const QColor kBlue(39, 94, 160), kGreen(46, 125, 50), kOrange(200, 110, 20), kRed(170, 40, 40), kGrey(90, 96, 110),
    kPurple(110, 60, 150), kTeal(0, 120, 130);

using R = EnableRule;
using C = Command;

}  // namespace

// All 42 Command values appear here, each exactly once, so commandSpec() finds a row for every
// enumerator. A new Command needs a row here. Rows of one menu stay together in menu order. The
// separators fall before Close, Copy, Show All Products, Sort by Product Category, Add/Edit User
// Defined Products, Enter by Product Code, Save Current Order and History. Only the three Show
// commands, Restrict Table and the three Sort commands are checkable.
const std::vector<CommandSpec> &commandTable()
{
    // id, object name, menu, caption, shortcut, rule, missing window, checkable, separator before
    static const std::vector<CommandSpec> table = {
        {C::PrintList, "actionPrintList", "&File", "&Print List...", "", R::Always, nullptr, false, false},
        {C::ExportDiscounts, "actionExportDiscounts", "&File", "Export &Discounts/Markups", "", R::Always, nullptr,
         false, false},
        {C::Close, "actionClose", "&File", "&Close", "", R::Always, nullptr, false, true},
        {C::Exit, "actionExit", "&File", "E&xit ... to system", "", R::Always, nullptr, false, false},

        {C::UndoPriceChanges, "actionUndoPriceChanges", "&Edit", "&Undo Price Changes", "", R::PriceChangesPending,
         nullptr, false, false},
        {C::SavePriceChanges, "actionSavePriceChanges", "&Edit", "&Save Price Changes", "Ctrl+S", R::PriceChangesPending,
         nullptr, false, false},
        {C::CopyPercentage, "actionCopyPercentage", "&Edit", "&Copy", "Ctrl+Ins", R::PercentColumn, nullptr, false, true},
        {C::PastePercentage, "actionPastePercentage", "&Edit", "&Paste", "Shift+Ins", R::PercentCopied, nullptr, false,
         false},

        {C::ProductNamesList, "actionProductNamesList", "&View", "&Product Names List", "Ctrl+P", R::Always, nullptr,
         false, false},
        {C::FavouritesList, "actionFavouritesList", "&View", "&Favourites List", "", R::Always, nullptr, false, false},
        {C::PricesDisplayOptions, "actionPricesDisplayOptions", "&View", "Prices &Display Options...", "Ctrl+D",
         R::Always, nullptr, false, false},
        {C::StartupPreferences, "actionStartupPreferences", "&View", "&Start-up Preferences...", "", R::Always,
         nullptr, false, false},
        {C::CompanyDetails, "actionCompanyDetails", "&View", "Compan&y Details...", "", R::Always, nullptr, false,
         false},
        {C::AlternativeNames, "actionAlternativeNames", "&View", "A&lternative Names...", "", R::Always, nullptr,
         false, false},
        {C::ShowAllProducts, "actionShowAllProducts", "&View", "Show &All Products", "Ctrl+X", R::Always, nullptr, true,
         true},
        {C::ShowOrderedProducts, "actionShowOrderedProducts", "&View", "Show &Ordered Products", "Ctrl+Y", R::Always,
         nullptr, true, false},
        {C::ShowFavourites, "actionShowFavourites", "&View", "Show Fa&vourites", "Ctrl+Z", R::Always, nullptr, true,
         false},
        {C::RestrictTable, "actionRestrictTable", "&View", "&Restrict Table", "", R::Always, nullptr, true, false},
        {C::SortByCategory, "actionSortByCategory", "&View", "Sort by Product &Category", "", R::Always, nullptr, true,
         true},
        {C::SortByName, "actionSortByName", "&View", "Sort by Product &Name", "", R::Always, nullptr, true, false},
        {C::SortByCode, "actionSortByCode", "&View", "Sort by Product Co&de", "", R::Always, nullptr, true, false},
        {C::UserDefinedProducts, "actionUserDefinedProducts", "&View", "Add/Edit User Defined Products", "", R::Always,
         nullptr, false, true},
        {C::PricesUpdate, "actionPricesUpdate", "&View", "Prices &Update", "", R::Always, nullptr, false, false},
        {C::StockControl, "actionStockControl", "&View", "Stock Control", "F2", R::Always, nullptr, false, false},

        {C::NewOrder, "actionNewOrder", "&Order", "&New Order", "", R::Always, nullptr, false, false},
        {C::ViewCurrentOrder, "actionViewCurrentOrder", "&Order", "&View Current Order...", "Ctrl+O", R::Always, nullptr,
         false, false},
        {C::EnterByCode, "actionEnterByCode", "&Order", "&Enter by Product Code...", "Ctrl+E", R::Always, nullptr, false,
         true},
        {C::EnterById, "actionEnterById", "&Order", "Enter by &ID Number...", "Ctrl+I", R::IdNumbersShown, nullptr,
         false, false},
        {C::SaveOrder, "actionSaveOrder", "&Order", "&Save Current Order...", "Ctrl+Q", R::Always, nullptr, false, true},
        {C::SaveOrderAs, "actionSaveOrderAs", "&Order", "&Save Current Order As...", "", R::Always, nullptr, false,
         false},
        {C::RetrieveOrder, "actionRetrieveOrder", "&Order", "&Retrieve Saved Order...", "Ctrl+R", R::Always, nullptr,
         false, false},
        {C::History, "actionHistory", "&Order", "&History", "", R::Always, nullptr, false, true},
        {C::AutoOrder, "actionAutoOrder", "&Order", "&Auto Order", "", R::Always, nullptr, false, false},

        {C::FindById, "actionFindById", "F&ind", "by &ID Number...", "Ctrl+F", R::IdNumbersShown, nullptr, false,
         false},
        {C::FindByCode, "actionFindByCode", "F&ind", "by Product &Code...", "Ctrl+C", R::Always, nullptr, false, false},
        {C::FindByName, "actionFindByName", "F&ind", "by Product &Name...", "Ctrl+N", R::Always, nullptr, false, false},

        {C::ViewFavourites, "actionViewFavourites", "F&avourites", "&View List", "Ctrl+V", R::Always, nullptr, false,
         false},
        {C::AddToFavourites, "actionAddToFavourites", "F&avourites", "&Add to List", "Ctrl+A", R::Always, nullptr, false,
         false},
        {C::DeleteFromFavourites, "actionDeleteFromFavourites", "F&avourites", "&Delete Item", "Shift+Del", R::Always,
         nullptr, false, false},
        {C::ClearFavourites, "actionClearFavourites", "F&avourites", "&Clear List", "Ctrl+L", R::Always, nullptr, false,
         false},

        {C::ArrangeWindows, "actionArrangeWindows", "&Window", "&Arrange Windows", "Ctrl+W", R::Always, nullptr, false,
         false},
        {C::Help, "actionHelp", "&Help", "&On this form...", "F1", R::Always, nullptr, false, false},
    };
    // A static local is built once, on the first call, and C++ makes that first initialisation
    // thread-safe.
    return table;
}

// Searches the table in order and returns a reference into the static table, which stays valid for
// the life of the program.
const CommandSpec &commandSpec(Command id)
{
    const auto &table = commandTable();
    return *std::find_if(table.begin(), table.end(), [id](const CommandSpec &s) { return s.id == id; });
}

// Maps each rule to a single CommandState flag. Always and Later are fixed answers.
bool commandEnabled(EnableRule rule, const CommandState &state)
{
    switch (rule) {
    case R::Always: return true;
    case R::Later: return false;
    // Drives both Undo and Save Price Changes, so the two are enabled together.
    case R::PriceChangesPending: return state.priceChangesPending;
    case R::PercentColumn: return state.percentColumnCurrent;
    case R::PercentCopied: return state.percentCopied;
    // The default CommandState shows ID numbers, so Enter by ID and Find by ID start enabled.
    case R::IdNumbersShown: return state.idNumbersShown;
    }
    // Reached only for a value outside the enumerators listed.
    return false;
}

// Each of the 23 Tool values has one row, in ascending order of its position number. The gaps in
// the numbering are where the bar puts separators.
const std::vector<ToolSpec> &toolTable()
{
    using T = Tool;
    // Each button runs its command and follows its enabled state. Save and Undo Price Changes
    // therefore enable only while price changes are pending, and Paste only after a Copy.
    // PrintOrder's empty command means its button is wired up elsewhere.
    static const std::vector<ToolSpec> table = {
        {T::ProductNames, "toolProductNames", "≡", kBlue, "View products list", C::ProductNamesList},
        {T::ViewOrder, "toolViewOrder", "O", kBlue, "View current order", C::ViewCurrentOrder},
        {T::DisplayOptions, "toolDisplayOptions", "$?", kPurple, "View prices display options window",
         C::PricesDisplayOptions},
        {T::PricesUpdate, "toolPricesUpdate", "$", kPurple, "Prices update", C::PricesUpdate},
        {T::RetrieveOrder, "toolRetrieveOrder", "R", kTeal, "Retrieve saved order", C::RetrieveOrder},
        {T::SaveOrder, "toolSaveOrder", "S", kTeal, "Save current order", C::SaveOrder},
        {T::PrintOrder, "toolPrintOrder", "P", kTeal, "Print/Email order", std::nullopt},
        {T::SavePriceChanges, "toolSavePriceChanges", "✓", kGreen, "Save price changes", C::SavePriceChanges},
        {T::UndoPriceChanges, "toolUndoPriceChanges", "↶", kRed, "Undo price changes", C::UndoPriceChanges},
        {T::CopyPercentage, "toolCopyPercentage", "%", kOrange, "Copy discount/mark-up percentage", C::CopyPercentage},
        {T::PastePercentage, "toolPastePercentage", "%↓", kOrange,
         "Paste the discount/mark-up percentage to the selected table rows.", C::PastePercentage},
        {T::SortByCode, "toolSortByCode", "#", kGrey, "Sort the products table by product code", C::SortByCode},
        {T::SortByName, "toolSortByName", "A", kGrey, "Sort the products table by product name", C::SortByName},
        {T::FavouritesList, "toolFavouritesList", "♥", kRed, "View favourites list", C::FavouritesList},
        {T::AddToFavourites, "toolAddToFavourites", "♥+", kRed, "Add to favourites", C::AddToFavourites},
        {T::DeleteFromFavourites, "toolDeleteFromFavourites", "♥-", kRed, "Delete from favourites list",
         C::DeleteFromFavourites},
        {T::ClearFavourites, "toolClearFavourites", "♥×", kRed, "Clear favourites list/table", C::ClearFavourites},
        {T::EnterById, "toolEnterById", "ID", kBlue, "Order enter by ID", C::EnterById},
        {T::EnterByCode, "toolEnterByCode", "C", kBlue, "Order enter by Code", C::EnterByCode},
        {T::FindById, "toolFindById", "?I", kGrey, "Find product by ID number", C::FindById},
        {T::FindByCode, "toolFindByCode", "?C", kGrey, "Find product by code", C::FindByCode},
        {T::FindByName, "toolFindByName", "?N", kGrey, "Find product by name", C::FindByName},
        {T::ArrangeWindows, "toolArrangeWindows", "▤", kBlue, "Arrange order creator and order windows in the screen",
         C::ArrangeWindows},
    };
    return table;
}

// The window name is inserted as given into the sentence, so it should read as a noun phrase after
// "the".
QString laterTip(const QString &window)
{
    return QStringLiteral("Not available in this version: the %1 is not installed.").arg(window);
}

}  // namespace kor::creator
