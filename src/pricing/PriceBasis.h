#pragma once
// The seven price bases, their columns and names, the two price display options and the tests
// that decide whether a basis is shown and whether its prices may be changed.
#include "data/Settings.h"

#include <QString>

namespace kor {

// 0 list price, 1 cost ("Nett") price, 2..6 retail levels 1..5.
enum PriceBasis : int {
    ListBasis = 0,
    CostBasis = 1,
    Retail1Basis = 2,
    Retail2Basis = 3,
    Retail3Basis = 4,
    Retail4Basis = 5,
    Retail5Basis = 6,
};
constexpr int kPriceBasisCount = 7;
constexpr int kRetailLevelCount = 5;

// Held in TradePrices (list and cost bases) and RetailPrices (the five retail bases).
enum PriceDisplayOption : int {
    DontDisplay = 0,
    DisplayWithoutChange = 1,
    DisplayAndAllowChange = 2,
};

constexpr bool isValidBasis(int basis) { return basis >= ListBasis && basis <= Retail5Basis; }
constexpr bool isRetailBasis(int basis) { return basis >= Retail1Basis && basis <= Retail5Basis; }
// Retail level 1..5 of a retail basis; 0 for the list and cost bases.
constexpr int retailLevel(int basis) { return isRetailBasis(basis) ? basis - 1 : 0; }
constexpr int retailBasis(int level) { return level + 1; }

// Item columns of a basis: "Price", "CostPrice", "Retail1Price"...; the percentage column is
// "CostPercent", "Retail1Percent"... and empty for the list basis, which has none.
QString priceColumn(int basis);
QString percentColumn(int basis);
// The settings column holding the basis name: "Heading1" ... "Heading7".
QString headingColumn(int basis);
// The basis menu caption a new installation starts from: "&List", "&Cost", "Retail &1"...
QString defaultBasisMenuCaption(int basis);

// The current basis of one sales order creator: set from PricesBasis when the creator opens and
// changed by its Price Basis menu. It is always one of the seven bases; anything else is taken as
// the list basis.
class CurrentPriceBasis {
public:
    int value() const { return basis_; }
    void set(int basis) { basis_ = isValidBasis(basis) ? basis : ListBasis; }

private:
    int basis_ = ListBasis;
};

// The display option that governs a basis: TradePrices for 0 and 1, RetailPrices for 2..6.
int governingDisplayOption(int basis, int tradePrices, int retailPrices);
int governingDisplayOption(int basis, const SettingsRecord &s);

// Basis shown test: the basis price column is shown unless its governing option is 0.
bool basisShown(int basis, int tradePrices, int retailPrices);
// Whether the display options allow the basis columns to be edited: never for the list basis,
// otherwise when the governing option is 2. The caller still needs the password check.
bool basisAllowsChange(int basis, int tradePrices, int retailPrices);
// Basis editable test: the options allow a change and the password was given when the basis
// was chosen.
bool basisEditable(int basis, int tradePrices, int retailPrices, bool passwordGiven);


// Start-up rule of the sales order creator: when ShowStartupPrices is off, both display options
// are set to "Don't display" in the record held in memory (saved with the next settings save).
void applyStartupPriceDisplay(SettingsRecord &s);

// ---- Basis names ------------------------------------------------------------------------

// The user's name of a basis (Heading1..Heading7 of the settings record).
QString basisName(int basis, const SettingsRecord &s);
// Price Basis menu item: "&", the number 1..7, ".  " and the basis name.
QString basisMenuCaption(int basis, const SettingsRecord &s);
// The order window's basis label: "Price Basis = " and the current basis name.
QString basisLabelText(int basis, const SettingsRecord &s);
// Price column heading after a basis name change: the name and "Price" on two lines.
QString basisPriceHeading(int basis, const SettingsRecord &s);
// The fixed price heading every load of the product table puts back: "List", "Nett",
// "Retail 1"... over "Price".
QString fixedPriceHeading(int basis);
// Percentage heading: "Discount" over "%" for the cost basis, "Mark-up" over "%" for retail,
// empty for the list basis.
QString percentHeading(int basis);

}  // namespace kor
