#pragma once
// The lock of the product table's basis columns and the prices-update password it was earned
// with. The list basis and a basis whose display option is "display, don't allow change" are
// always locked; "display and allow change" unlocks once the password was given.
//
// When the password is asked: each time the user picks a basis, when the creator opens, and when
// another basis is laid out. A reload of the table (after a sort, a save, an undo) keeps the lock
// the user already earned, or did not: sorting never undoes a refused password.
#include "data/Settings.h"

namespace kor {

class BasisLock {
public:
    enum class Reason {
        Chosen,    // the user chose the basis (or the creator opened with it)
        Reloaded,  // the table was read again with the same basis
        Refreshed, // the same basis laid out again (nothing the user asked for)
    };

    // Whether laying out `basis` for `reason` asks for the password first.
    static bool asksPassword(int basis, Reason reason, const SettingsRecord &s);

    // Lays out `basis`; `passwordGiven` is the answer when asksPassword() said so.
    void apply(int basis, Reason reason, const SettingsRecord &s, bool passwordGiven = false);
    // The prices display options were changed and applied: "display and allow change" unlocks
    // without another question.
    void optionsApplied(int basis, const SettingsRecord &s);

    bool locked() const { return locked_; }
    bool passwordGiven() const { return passwordGiven_; }
    // Whether a price or percentage of `basis` may be typed now.
    bool pricesEditable(int basis, const SettingsRecord &s) const;
    // Whether the price and percentage cells of an item may be typed now (never for an item
    // without shown price).
    bool priceCellsEditable(bool showPrice, int basis, const SettingsRecord &s) const;

private:
    bool locked_ = true;
    bool passwordGiven_ = false;
};

}  // namespace kor
