/*
 * Carries out the price and percentage formulas. Most derived prices pass through toCent: the
 * product is held in single precision, rounded to the cent by RoundTo1Cent and returned as a
 * double by moneyValue. Both rounding functions start from singleText, so a float is judged by its
 * seven-digit decimal text rather than its binary value. Derived percentages stay unrounded, and
 * each division by a list or cost price returns a fixed answer when that price is 0. The item-edit
 * functions chain these formulas over an ItemPrices. The remaining helpers build SQL text and
 * parameters, or run the statement that clears discounts.
 */
#include "pricing/PriceRules.h"

#include "data/BusyPointer.h"
#include "data/Database.h"

#include "data/ItemLimits.h"
#include "data/Rounding.h"

#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>

namespace kor {

// ---------------------------------------------------------------- limits

bool priceWithinLimits(double price) { return itemlimits::priceWithinLimits(price); }

QString priceLimitsText()
{
    // A fixed English locale keeps the limit's grouping and decimal point the same whatever the
    // user's locale is.
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("A price must be a number from 0.00 to %1.")
        .arg(english.toString(itemlimits::kMaxPrice, 'f', 2));
}

// ---------------------------------------------------------------- rounding

namespace {

// The value of a single's decimal text with at most 7 significant digits.
double singleText(float x)
{
    // Infinity, NaN and zero skip the text round trip and are returned as they are.
    if (!std::isfinite(x) || x == 0.0f)
        return double(x);
    char buf[32];
    // For example, 1.15f holds a value slightly below 1.15, but "%.7g" prints it as "1.15", and
    // strtod reads that back as the double nearest 1.15.
    std::snprintf(buf, sizeof buf, "%.7g", double(x));
    return std::strtod(buf, nullptr);
}

// Whether a product can be held in single precision (a double beyond it has no single).
bool singleRange(double product) { return std::fabs(product) <= double(std::numeric_limits<float>::max()); }

// A product held in single precision, then rounded to the cent, as a money value; one beyond a
// single's range (or not a number) is handed back as it is, never a price.
double toCent(double product)
{
    // A finite double beyond float's range has no float to convert to, and NaN fails singleRange's
    // comparison, so both are returned unconverted.
    if (!singleRange(product))
        return product;
    return moneyValue(RoundTo1Cent(static_cast<float>(product)));
}

}  // namespace

float RoundTo1Cent(float x)
{
    const float r = static_cast<float>(roundHalfEven(singleText(x), 2));
    return r == 0.0f ? 0.0f : r;  // no negative zero
}

float RoundTo5Cents(float x)
{
    // Doubling a value of at most 7 significant digits is exact in double precision, and so is
    // halving the rounded result.
    const float r = static_cast<float>(roundHalfEven(2.0 * singleText(x), 1) / 2.0);
    return r == 0.0f ? 0.0f : r;
}

double moneyValue(float x) { return singleText(x); }

// ---------------------------------------------------------------- product table

double tableCostFromDiscount(double list, double discount) { return toCent((1.0 - discount / 100.0) * list); }

double tableDiscountFromCost(double list, double cost, double previousDiscount)
{
    // A zero list price would mean dividing by zero, so the stored discount is kept. Traced: list
    // 20 and cost 15 give 100 - 1500 / 20 = 25.
    if (list == 0.0)
        return previousDiscount;
    return 100.0 - cost * 100.0 / list;
}

// Equal in exact arithmetic to tableRetailFromMarkup, but computed in a different order, so the
// two can differ in the last bits before rounding. Cost 15 and mark-up 40 give 140 * 15 / 100 =
// 21.00.
double tableRetailFromCost(double cost, double markup) { return toCent((markup + 100.0) * cost / 100.0); }

double tableRetailFromMarkup(double cost, double markup) { return toCent((markup / 100.0 + 1.0) * cost); }

double tableMarkupFromRetail(double cost, double retail)
{
    // A zero cost has no mark-up to derive, so 0 is returned rather than an infinite or NaN
    // quotient.
    if (cost == 0.0)
        return 0.0;
    return retail * 100.0 / cost - 100.0;
}

// ---------------------------------------------------------------- user-defined item window

double itemCostFromList(double list, double discount)
{
    // Traced: list 19.99 and discount 10 give 17.991. Doubled, that is 35.982, which rounds to
    // 36.0, and halved it gives 18.00.
    const double product = (100.0 - discount) * list / 100.0;
    if (!singleRange(product))
        return product;
    return moneyValue(RoundTo5Cents(static_cast<float>(product)));
}

double itemCostFromDiscount(double list, double discount) { return toCent((100.0 - discount) * list / 100.0); }

// ---------------------------------------------------------------- prices-update dialog

double dialogCostFromDiscount(double list, double discount) { return toCent(list - list * discount / 100.0); }

double dialogDiscountFromCost(double list, double cost, double previousDiscount)
{
    if (list == 0.0)
        return previousDiscount;
    // Traced: list 20 and cost 15 give 5 * 100 / 20 = 25.
    return (list - cost) * 100.0 / list;
}

double dialogRetailFromMarkup(double cost, double markup) { return toCent(cost + cost * markup / 100.0); }

double dialogMarkupFromRetail(double cost, double retail)
{
    if (cost == 0.0)
        return 0.0;
    return (retail - cost) * 100.0 / cost;
}

double margin(double retail, double cost) { return retail - cost; }

// ---------------------------------------------------------------- database

double costFactor(double discount) { return (100.0 - discount) / 100.0; }

// For example, mark-up 40 gives 1.4, the factor that sqlRetailFromFactor's parameter multiplies
// CostPrice by.
double retailFactor(double markup) { return (markup + 100.0) / 100.0; }

QString sqlCostFromFactor() { return QStringLiteral("Round(([Price] * ?),2)"); }

QString sqlRetailFromFactor() { return QStringLiteral("Round(([CostPrice] * ?),2)"); }

QString sqlCostFromStoredDiscount() { return QStringLiteral("Round((([Price] * (100 - CostPercent)) / 100),2)"); }

QString sqlRetailFromStoredMarkup(int level)
{
    return QStringLiteral("Round(((CostPrice * (100 + Retail%1Percent)) / 100),2)").arg(level);
}

// ---------------------------------------------------------------- item edits

void costPriceChanged(ItemPrices &item, bool recomputeDiscount)
{
    const double cost = item.price[CostBasis];
    // Only a typed cost re-derives the discount. applyTypedPercent passes false, so a typed
    // discount stays as typed instead of being recomputed from the rounded cost.
    if (recomputeDiscount)
        item.percent[CostBasis] = tableDiscountFromCost(item.price[ListBasis], cost, item.percent[CostBasis]);
    // Each retail price is rebuilt from its own stored mark-up: the mark-ups stay and the prices
    // move.
    for (int b = Retail1Basis; b <= Retail5Basis; ++b)
        item.price[size_t(b)] = tableRetailFromCost(cost, item.percent[size_t(b)]);
}

void applyTypedPrice(ItemPrices &item, int basis, double value)
{
    // Any other basis, the list basis included, leaves the item untouched.
    if (basis == CostBasis) {
        item.price[CostBasis] = value;
        costPriceChanged(item, true);
    } else if (isRetailBasis(basis)) {
        item.price[size_t(basis)] = value;
        // Traced: cost 15 and a typed 18 give a mark-up of 1800 / 15 - 100 = 20.
        item.percent[size_t(basis)] = tableMarkupFromRetail(item.price[CostBasis], value);
    }
}

void applyTypedPercent(ItemPrices &item, int basis, double value)
{
    if (basis == CostBasis) {
        item.percent[CostBasis] = value;
        // The new cost is set before costPriceChanged, so the retail prices are built from it.
        item.price[CostBasis] = tableCostFromDiscount(item.price[ListBasis], value);
        costPriceChanged(item, false);
    } else if (isRetailBasis(basis)) {
        item.percent[size_t(basis)] = value;
        item.price[size_t(basis)] = tableRetailFromMarkup(item.price[CostBasis], value);
    }
}

bool editedPricesWithinLimits(const ItemPrices &before, const ItemPrices &after, int typedBasis)
{
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        const double p = after.price[size_t(b)];
        // A price that is not a number never equals itself, so it always counts as changed.
        const bool changed = b == typedBasis || !(p == before.price[size_t(b)]);
        // The first changed price outside the limits ends the check. With typedBasis -1 no basis
        // matches, so only prices that moved are judged.
        if (changed && !priceWithinLimits(p))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- repeated items

RepeatedItemValues repeatedItemValues(const ItemPrices &edited)
{
    RepeatedItemValues v;
    v.costPrice = edited.price[CostBasis];
    v.costPercent = edited.percent[CostBasis];
    // Retail level k sits at basis k + 1 in ItemPrices but at index k - 1 here, e.g. level 1 is
    // price[2] and retailPrice[0].
    for (int k = 1; k <= kRetailLevelCount; ++k) {
        v.retailPrice[size_t(k - 1)] = edited.price[size_t(retailBasis(k))];
        v.retailPercent[size_t(k - 1)] = edited.percent[size_t(retailBasis(k))];
    }
    return v;
}

void applyRepeatedItemValues(ItemPrices &other, const RepeatedItemValues &values)
{
    // The other item's list price, showPrice and repeated stay as they were.
    other.price[CostBasis] = values.costPrice;
    other.percent[CostBasis] = values.costPercent;
    for (int k = 1; k <= kRetailLevelCount; ++k) {
        other.price[size_t(retailBasis(k))] = values.retailPrice[size_t(k - 1)];
        other.percent[size_t(retailBasis(k))] = values.retailPercent[size_t(k - 1)];
    }
}

bool copiesToRepeatedItems(const ItemPrices &edited, int basis, bool percentEdited)
{
    if (!edited.repeated || !isValidBasis(basis) || basis == ListBasis)
        return false;
    // Of the remaining cases, only a percentage edit in a retail basis is refused: basis 3 with
    // percentEdited gives false, and basis 1 with it gives true.
    return !percentEdited || basis == CostBasis;
}

SqlStatement repeatedItemsStatement(const RepeatedItemValues &values, qint64 itemId, const QString &productCode)
{
    // Parameters are appended in placeholder order: cost price, five retail prices, discount, five
    // mark-ups, then the two WHERE values, fourteen in all.
    SqlStatement st;
    st.sql = QStringLiteral("UPDATE Item SET CostPrice=?");
    st.params << values.costPrice;
    for (int k = 1; k <= kRetailLevelCount; ++k) {
        st.sql += QStringLiteral(", Retail%1Price=?").arg(k);
        st.params << values.retailPrice[size_t(k - 1)];
    }
    st.sql += QStringLiteral(", CostPercent=?");
    st.params << values.costPercent;
    for (int k = 1; k <= kRetailLevelCount; ++k) {
        st.sql += QStringLiteral(", Retail%1Percent=?").arg(k);
        st.params << values.retailPercent[size_t(k - 1)];
    }
    // ItemID <> ? keeps the edited item itself out of the update.
    st.sql += QStringLiteral(" WHERE ItemID <> ? AND ProductCode = ?");
    st.params << itemId << productCode;
    return st;
}

// ---------------------------------------------------------------- price on application

QString poaPriceText() { return QStringLiteral("POA"); }

QString poaPercentText() { return QStringLiteral("N/A"); }

QString priceCellText(bool showPrice, double price, const QLocale &locale)
{
    if (!showPrice)
        return poaPriceText();
    return centsCurrencyText(wholeCents(price), locale);
}

QString percentCellText(bool showPrice, double percent, const QLocale &locale)
{
    if (!showPrice)
        return poaPercentText();
    // A copy of the caller's locale without group separators, so 1234.56 shows as "1234.6" rather
    // than "1,234.6" in English.
    QLocale plain(locale);
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(roundHalfEven(percent, 1), 'f', 1);
}

bool priceCellsEditable(bool showPrice, int basis, int tradePrices, int retailPrices, bool passwordGiven)
{
    return showPrice && basisEditable(basis, tradePrices, retailPrices, passwordGiven);
}

double orderLinePrice(bool showPrice, double price) { return showPrice ? price : 0.0; }

// ---------------------------------------------------------------- company discounts

bool ClearDiscounts(QString *failure)
{
    // busy stays alive until ExecuteSQL has returned.
    BusyPointer busy;
    // With no WHERE clause, every row of Item is reset.
    return ExecuteSQL(QStringLiteral("UPDATE Item SET CostPrice = Price, Retail1Price = Price, Retail2Price = Price, "
                                     "Retail3Price = Price, Retail4Price = Price, Retail5Price = Price, "
                                     "CostPercent = 0, Retail1Percent = 0, Retail2Percent = 0, Retail3Percent = 0, "
                                     "Retail4Percent = 0, Retail5Percent = 0"),
                      {}, nullptr, failure);
}

}  // namespace kor
