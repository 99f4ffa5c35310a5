/*
 * Keeps whether the product table's basis price cells are locked and whether the prices-update
 * password was given. apply() and optionsApplied() set both flags, and the edit checks combine
 * them with the display options in SettingsRecord.
 */
#include "creator/BasisLock.h"

#include "pricing/PriceBasis.h"
#include "pricing/PriceRules.h"

namespace kor {

namespace {
// The list basis never allows change. Any other basis allows it only when its governing option is
// "display and allow change".
bool allowsChange(int basis, const SettingsRecord &s)
{
    return basis != ListBasis && governingDisplayOption(basis, s.TradePrices, s.RetailPrices) == DisplayAndAllowChange;
}
}  // namespace

bool BasisLock::asksPassword(int basis, Reason reason, const SettingsRecord &s)
{
    return allowsChange(basis, s) && reason == Reason::Chosen;
}

void BasisLock::apply(int basis, Reason reason, const SettingsRecord &s, bool passwordGiven)
{
    // A basis that does not allow change is always locked, whatever password was given.
    if (!allowsChange(basis, s)) {
        locked_ = true;
        return;
    }
    // Only a Chosen basis records a new answer. Reloaded and Refreshed keep the earlier one, so a
    // refused password stays refused.
    if (reason == Reason::Chosen)
        passwordGiven_ = passwordGiven;
    locked_ = !passwordGiven_;
}

void BasisLock::optionsApplied(int basis, const SettingsRecord &s)
{
    const bool allowed = allowsChange(basis, s);
    // Applying the options counts as having given the password for a basis that allows change.
    if (allowed)
        passwordGiven_ = true;
    locked_ = !allowed;
}

bool BasisLock::pricesEditable(int basis, const SettingsRecord &s) const { return priceCellsEditable(true, basis, s); }

bool BasisLock::priceCellsEditable(bool showPrice, int basis, const SettingsRecord &s) const
{
    return !locked_ && kor::priceCellsEditable(showPrice, basis, s.TradePrices, s.RetailPrices, passwordGiven_);
}

}  // namespace kor
