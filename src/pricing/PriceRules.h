#pragma once
// The arithmetic that links each price of an item to its percentage: the two rounding functions,
// the price and percentage formulas in the forms the product table, the prices-update dialog and
// the database statements use, price on application and the repeated-items copy.
//
// L list price, C cost price, d cost discount, R_k retail price of level k, m_k its mark-up.
// Percentages are plain numbers (25 means 25 %). Prices computed here are rounded to the cent
// in single precision and handed back as the double nearest to that cent amount, so that they
// can be stored and compared with what the database's Round writes.
#include "data/Sqlite.h"
#include "pricing/PriceBasis.h"

#include <QLocale>
#include <QString>
#include <array>

namespace kor {

// ---- Limits ----------------------------------------------------------------------------

// Whether a price may be stored: a finite number from 0 to itemlimits::kMaxPrice (the largest
// amount a price box shows and takes back). Every price a window is about to write, typed or
// worked out from a typed percentage, passes this first; nothing is written when one does not.
bool priceWithinLimits(double price);
// What the user is told where a price outside those limits was typed or would follow from what
// was typed: "A price must be a number from 0.00 to 9,999,999.99."
QString priceLimitsText();

// ---- Rounding --------------------------------------------------------------------------

// Both take the single-precision value through its decimal text of at most 7 significant digits
// (so a single holding 1.15 counts as exactly 1.15), round halves to the even neighbour
// (0.125 -> 0.12, 0.375 -> 0.38; negative values symmetrically) and return single precision.
// The formulas below hold a product in single precision only when it is within a single's range;
// one beyond it (a typed 1e300) is handed back unrounded, for priceWithinLimits to refuse.
float RoundTo1Cent(float x);
// To a multiple of 0.05: 2x rounded to one decimal, halved (1.125 -> 1.10, 1.13 -> 1.15).
float RoundTo5Cents(float x);

// The double whose value is the decimal text (7 significant digits) of a single: 10.05f -> 10.05.
double moneyValue(float x);

// ---- Product table ----------------------------------------------------------------------

// C = RoundTo1Cent((1 - d / 100) * L)
double tableCostFromDiscount(double list, double discount);
// d = 100 - C * 100 / L, unrounded. A list price of 0 gives no discount to derive: the
// discount stays `previousDiscount`.
double tableDiscountFromCost(double list, double cost, double previousDiscount);
// After the cost price changed: R_k = RoundTo1Cent((m_k + 100) * C / 100)
double tableRetailFromCost(double cost, double markup);
// After the mark-up was typed: R_k = RoundTo1Cent((m_k / 100 + 1) * C)
double tableRetailFromMarkup(double cost, double markup);
// m_k = R_k * 100 / C - 100, unrounded; 0 when C is 0.
double tableMarkupFromRetail(double cost, double retail);

// ---- User-defined item window ----------------------------------------------------------------

// After the list price changed: C = RoundTo5Cents((100 - d) * L / 100), to 5 cents.
double itemCostFromList(double list, double discount);
// After the discount changed: C = RoundTo1Cent((100 - d) * L / 100), to the cent.
double itemCostFromDiscount(double list, double discount);
// The retail prices follow the cost with tableRetailFromCost, and a typed retail price gives its
// mark-up with tableMarkupFromRetail (the window leaves the mark-up alone while C is 0 or less).

// ---- Prices-update dialog -----------------------------------------------------------------

// C = RoundTo1Cent(L - L * d / 100)
double dialogCostFromDiscount(double list, double discount);
// d = (L - C) * 100 / L; `previousDiscount` when L is 0.
double dialogDiscountFromCost(double list, double cost, double previousDiscount);
// R_k = RoundTo1Cent(C + C * m_k / 100)
double dialogRetailFromMarkup(double cost, double markup);
// m_k = (R_k - C) * 100 / C; 0 when C is 0.
double dialogMarkupFromRetail(double cost, double retail);
// Margin of a retail level in dollars: R_k - C.
double margin(double retail, double cost);

// ---- Database ---------------------------------------------------------------------------

// f = (100 - d) / 100 for "Round(([Price] * f),2)".
double costFactor(double discount);
// g = (m_k + 100) / 100 for "Round(([CostPrice] * g),2)".
double retailFactor(double markup);
// Expressions with the factor as a bound parameter: "Round(([Price] * ?),2)" and
// "Round(([CostPrice] * ?),2)".
QString sqlCostFromFactor();
QString sqlRetailFromFactor();
// Expressions over the stored percentages, used when every item is recomputed:
// "Round((([Price] * (100 - CostPercent)) / 100),2)" and
// "Round(((CostPrice * (100 + Retail<k>Percent)) / 100),2)".
QString sqlCostFromStoredDiscount();
QString sqlRetailFromStoredMarkup(int level);

// ---- An item's price set and the product table's edits ------------------------------------

struct ItemPrices {
    std::array<double, kPriceBasisCount> price{};    // by basis: list, cost, retail 1..5
    std::array<double, kPriceBasisCount> percent{};  // by basis: [0] unused, discount, mark-ups
    bool showPrice = true;                           // false: price on application
    bool repeated = false;                           // the product code is shared by other items
};

// A price typed into the basis price column. Cost: the discount follows the typed price and all
// five retail prices follow the new cost. Retail level k: only that level's mark-up follows.
// The list price is never edited here.
void applyTypedPrice(ItemPrices &item, int basis, double value);
// A percentage typed (or pasted, or set with the slider) into the basis percentage column. Cost:
// the cost price follows the discount, the retail prices follow the cost, the discount stays as
// typed. Retail level k: only that level's price follows.
void applyTypedPercent(ItemPrices &item, int basis, double value);
// Whether every price an edit changed from `before` to `after` may be stored, and the price typed
// into `typedBasis` (-1 after a typed percentage) even where it equals what was held; a price the
// edit left alone is not judged again (the file may hold one from elsewhere).
bool editedPricesWithinLimits(const ItemPrices &before, const ItemPrices &after, int typedBasis);
// The cost price changed: optionally re-derive the discount, then every retail price.
void costPriceChanged(ItemPrices &item, bool recomputeDiscount);

// ---- Repeated items -----------------------------------------------------------------------

// What goes to every other item with the same product code: the cost price, the five retail
// prices, the cost discount and the five mark-ups, unchanged.
struct RepeatedItemValues {
    double costPrice = 0;
    std::array<double, kRetailLevelCount> retailPrice{};
    double costPercent = 0;
    std::array<double, kRetailLevelCount> retailPercent{};
};
RepeatedItemValues repeatedItemValues(const ItemPrices &edited);
void applyRepeatedItemValues(ItemPrices &other, const RepeatedItemValues &values);
// Whether an edit in the product table is copied to the items sharing the code: a typed price in
// any basis and a typed or pasted cost discount are; a typed retail mark-up is not.
bool copiesToRepeatedItems(const ItemPrices &edited, int basis, bool percentEdited);

struct SqlStatement {
    QString sql;
    db::Params params;
};
// UPDATE of every other item with the product code (ItemID <> itemId) to the given values.
SqlStatement repeatedItemsStatement(const RepeatedItemValues &values, qint64 itemId, const QString &productCode);

// ---- Price on application -----------------------------------------------------------------

QString poaPriceText();    // "POA"
QString poaPercentText();  // "N/A"
// What a price or percentage cell shows: "POA" / "N/A" for an item without shown price,
// otherwise the locale's currency format and the format "0.0".
QString priceCellText(bool showPrice, double price, const QLocale &locale = QLocale());
QString percentCellText(bool showPrice, double percent, const QLocale &locale = QLocale());
// Price and percentage cells of a price-on-application item never accept edits.
bool priceCellsEditable(bool showPrice, int basis, int tradePrices, int retailPrices, bool passwordGiven);
// The price an order line carries for an item: 0 in every basis for price on application.
double orderLinePrice(bool showPrice, double price);

// ---- Company discounts ------------------------------------------------------------------------

// Clears every discount and mark-up: each item's cost and retail prices become its list price.
// False when the statement did not run; `failure` (when given) then says why, for the caller to
// show (without it a busy file is reported through the busy reporter).
[[nodiscard]] bool ClearDiscounts(QString *failure = nullptr);

}  // namespace kor
