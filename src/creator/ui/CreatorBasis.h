#pragma once
// The price basis of one sales order creator as its windows show it (the basis and its lock are
// the session's; each creator has its own): the Price Basis menu, and the layout of the product table's price columns for the
// basis, the lock and the display options. The order window follows the basis through the
// creator's OrderProductTable.
#include "creator/BasisLock.h"
#include "pricing/PriceBasis.h"

#include <array>

class QAction;
class QActionGroup;
class QMenu;

namespace kor {

class CreatorSession;
struct CreatorParts;

class CreatorBasis {
public:
    CreatorBasis(CreatorSession &session, CreatorParts &parts) : session_(session), parts_(parts) {}

    int current() const;
    bool locked() const;
    QAction *action(int basis) const { return actions_[size_t(basis)]; }

    // The seven basis items of the Price Basis menu.
    void buildMenu(QMenu *menu);
    // Lays the table out for `basis` (asking the password when the basis needs it) and the order
    // window follows; `force` lays it out even when the basis is already in place.
    void layout(int basis, bool force);
    // The basis and percentage columns as the lock and the display options say.
    void applyLock();
    // The ID number, product-detail and stock columns, the stock warnings and the ID commands as
    // the settings record says, at once.
    void applyColumnSettings();
    // The table's colours changed: the columns painted in the table background follow.
    void tableStyleChanged();
    // The basis names on both windows' menus and, after a name change, on the price headings.
    void ChangePriceBasisMenu();
    // The Price Basis command.
    void ChoosePriceBasis(int basis);
    void OpenPricesDisplayOptions();

private:
    void checkMenu(int basis);

    CreatorSession &session_;
    CreatorParts &parts_;
    std::array<QAction *, kPriceBasisCount> actions_{};
    QActionGroup *group_ = nullptr;
};

}  // namespace kor
