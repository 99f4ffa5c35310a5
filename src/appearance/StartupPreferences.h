#pragma once
// The start-up preferences as choices, apart from their window: which option and box each field
// of the settings record selects, what the choices write back, and how a table window applies the
// settings that govern its columns and rows. No widgets.
#include <QString>
#include <array>

namespace kor {

class KorTableModel;
struct SettingsRecord;

// One choice per group of the start-up preferences window, by option index.
struct StartupPreferences {
    int idNumbers = 0;       // 0 "Show + print", 1 "Don't show or print"
    int startupView = 0;     // 0 "All products show", 1 "Favourites show"
    int priceBasis = 0;      // 0..6
    int rowHeight = 1;       // 0 "Small", 1 "Large"
    int sortBy = 1;          // 0 category, 1 name, 2 code
    std::array<bool, 4> stock{};          // on hand, minimum, difference, warnings
    std::array<bool, 6> productDetails{};  // category, name, article and size, code, packed number, packed form
    bool operator==(const StartupPreferences &) const = default;
};

// The choices the settings record selects. A value outside its options selects the option the
// sales order creator acts on: any IDVisible but 0 hides the ID numbers, only ListBoxVisible 1
// opens on the favourites, a sort outside 0..2 sorts by name, a basis outside 0..6 is the list.
StartupPreferences preferencesOf(const SettingsRecord &s);
// Writes the choices into the settings record (the fields the window sets, nothing else).
void storePreferences(const StartupPreferences &p, SettingsRecord &s);

// The minimum row height of every product-style table, in twips: 400 unless the rows are small.
int minimumRowHeightTwips(const SettingsRecord &s);

// A column of a table by its key, and whether the settings show it.
struct ColumnChoice {
    const char *key;
    bool shown;
};
// The six product-detail columns, in display order: Category, ProductName, Article&Size,
// ProductCode, PackedNumber, PackedForm.
std::array<ColumnChoice, 6> productDetailColumns(const SettingsRecord &s);
// The three stock columns of the product table: StockOnHand, MinimumStock, StockDiff.
std::array<ColumnChoice, 3> stockColumns(const SettingsRecord &s);
// Shows or hides a table's product-detail columns as the settings say. Columns the table does not
// have are passed over, so any table keyed by these names can use it (product table, stock table).
void applyProductDetailColumns(KorTableModel &model, const SettingsRecord &s);

}  // namespace kor
