/*
 * Maps a basis number to its item and settings column names, its captions and headings, and
 * answers the show and edit tests from the two display options. Each function first sorts the
 * number into list (0), cost (1), retail (2..6) or out of range. Column names, default captions
 * and headings give an empty string for an out-of-range basis. governingDisplayOption and
 * basisShown read the trade option for it, and basisAllowsChange refuses it.
 */
#include "pricing/PriceBasis.h"

namespace kor {

QString priceColumn(int basis)
{
    switch (basis) {
    case ListBasis:
        return QStringLiteral("Price");
    case CostBasis:
        return QStringLiteral("CostPrice");
    default:
        // A retail basis uses its level, e.g. basis 4 has retailLevel 3 and gives "Retail3Price".
        // Any number outside 0..6 gives an empty string.
        return isRetailBasis(basis) ? QStringLiteral("Retail%1Price").arg(retailLevel(basis)) : QString();
    }
}

QString percentColumn(int basis)
{
    if (basis == CostBasis)
        return QStringLiteral("CostPercent");
    return isRetailBasis(basis) ? QStringLiteral("Retail%1Percent").arg(retailLevel(basis)) : QString();
}

QString headingColumn(int basis)
{
    // Headings are numbered from 1: basis 0 reads Heading1, basis 6 reads Heading7.
    return isValidBasis(basis) ? QStringLiteral("Heading%1").arg(basis + 1) : QString();
}

QString defaultBasisMenuCaption(int basis)
{
    switch (basis) {
    case ListBasis:
        return QStringLiteral("&List");
    case CostBasis:
        return QStringLiteral("&Cost");
    default:
        return isRetailBasis(basis) ? QStringLiteral("Retail &%1").arg(retailLevel(basis)) : QString();
    }
}

int governingDisplayOption(int basis, int tradePrices, int retailPrices)
{
    // Any basis that is not retail, an out-of-range one included, follows tradePrices.
    return isRetailBasis(basis) ? retailPrices : tradePrices;
}

int governingDisplayOption(int basis, const SettingsRecord &s)
{
    return governingDisplayOption(basis, s.TradePrices, s.RetailPrices);
}

bool basisShown(int basis, int tradePrices, int retailPrices)
{
    return governingDisplayOption(basis, tradePrices, retailPrices) != DontDisplay;
}

bool basisAllowsChange(int basis, int tradePrices, int retailPrices)
{
    // The list basis reaches the final false even when tradePrices is 2.
    if (basis == CostBasis)
        return tradePrices == DisplayAndAllowChange;
    if (isRetailBasis(basis))
        return retailPrices == DisplayAndAllowChange;
    return false;
}

bool basisEditable(int basis, int tradePrices, int retailPrices, bool passwordGiven)
{
    return passwordGiven && basisAllowsChange(basis, tradePrices, retailPrices);
}

void applyStartupPriceDisplay(SettingsRecord &s)
{
    // With the setting on, both options keep the values already in the record.
    if (!s.ShowStartupPrices) {
        s.TradePrices = DontDisplay;
        s.RetailPrices = DontDisplay;
    }
}

QString basisName(int basis, const SettingsRecord &s)
{
    // The range check keeps the index into Heading in bounds.
    return isValidBasis(basis) ? s.Heading[size_t(basis)] : QString();
}

QString basisMenuCaption(int basis, const SettingsRecord &s)
{
    // Numbered from basis + 1, so basis 2 reads "&3.  " followed by its name. An out-of-range
    // basis still gets a number, but with an empty name.
    return QStringLiteral("&%1.  %2").arg(basis + 1).arg(basisName(basis, s));
}

QString basisLabelText(int basis, const SettingsRecord &s)
{
    return QStringLiteral("Price Basis = ") + basisName(basis, s);
}

QString basisPriceHeading(int basis, const SettingsRecord &s)
{
    // Ends with a line break, unlike fixedPriceHeading.
    return basisName(basis, s) + QStringLiteral("\nPrice\n");
}

QString fixedPriceHeading(int basis)
{
    switch (basis) {
    case ListBasis:
        return QStringLiteral("List\nPrice");
    case CostBasis:
        return QStringLiteral("Nett\nPrice");
    default:
        return isRetailBasis(basis) ? QStringLiteral("Retail %1\nPrice").arg(retailLevel(basis)) : QString();
    }
}

QString percentHeading(int basis)
{
    if (basis == CostBasis)
        return QStringLiteral("Discount\n%");
    if (isRetailBasis(basis))
        return QStringLiteral("Mark-up\n%");
    return {};
}

}  // namespace kor
