/*
 * Handles the price basis for one creator: the checkable basis menu items, laying out the price
 * columns for a basis behind its password lock, repainting after settings or style changes, and
 * renaming the basis headings. The basis and its lock are held by the session; this code changes
 * them there and then refreshes the table, the order window and the status bar through parts_.
 * layout is the shared path, and ChoosePriceBasis calls it unforced. The lock is applied before
 * the order totals, the kept cell and the table fit are refreshed.
 */
#include "creator/ui/CreatorBasis.h"

#include "creator/CreatorSession.h"
#include "creator/ui/CreatorParts.h"
#include "creator/ui/CreatorStatusBar.h"
#include "data/BusyPointer.h"
#include "data/Settings.h"
#include "orders/ui/frmOrder.h"
#include "pricing/PriceRules.h"
#include "pricing/ui/frmGetPassword.h"
#include "pricing/ui/frmPricesDisplayOptions.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>

namespace kor {

int CreatorBasis::current() const { return session_.basis(); }

bool CreatorBasis::locked() const { return session_.basisLocked(); }

void CreatorBasis::buildMenu(QMenu *menu)
{
    // A QActionGroup is exclusive by default, so checking one basis item unchecks the others.
    group_ = new QActionGroup(menu);
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        QAction *a = menu->addAction(defaultBasisMenuCaption(b));
        a->setObjectName(QStringLiteral("actionBasis%1").arg(b));
        a->setCheckable(true);
        group_->addAction(a);
        // b is captured by value so that each item chooses its own basis. The window is the
        // connection's context, so the connection ends with the window.
        QObject::connect(a, &QAction::triggered, parts_.window, [this, b] { ChoosePriceBasis(b); });
        actions_[size_t(b)] = a;
    }
}

void CreatorBasis::checkMenu(int basis)
{
    for (int b = ListBasis; b <= Retail5Basis; ++b)
        actions_[size_t(b)]->setChecked(b == basis);
}

void CreatorBasis::layout(int basis, bool force)
{
    KorTableModel &model = session_.productModel();
    const int current = session_.basis();
    // An unforced call for the basis already in place does nothing, as long as that basis's price
    // column already sits at position 7.
    if (!force && basis == current && model.columnPosition(session_.columns().price[size_t(basis)]) == 7)
        return;
    const SettingsRecord &s = settings();
    // The current cell is saved before the columns move, so it can be restored afterwards.
    const int keepRow = parts_.table->currentSourceRow();
    const int keepCol = parts_.table->currentSourceColumn();
    session_.setBasis(basis);
    checkMenu(basis);

    // The password is asked when the user picks a basis, when the creator opens and when another
    // basis is laid out; a reload keeps the lock the user already earned (or not).
    const BasisLock::Reason reason = session_.reloading()                                   ? BasisLock::Reason::Reloaded
                                     : (!force || !session_.loaded() || basis != current) ? BasisLock::Reason::Chosen
                                                                                      : BasisLock::Reason::Refreshed;
    // The reason is Reloaded during a reload, Chosen for an unforced call, before the first load
    // or for a different basis, and Refreshed otherwise; for example, layout(2, true) with basis 2
    // already loaded gives Refreshed. The password dialog opens only when asksPassword is true,
    // because && stops at a false first operand.
    const bool given = BasisLock::asksPassword(basis, reason, s) && CheckPricesUpdatePassword(parts_.window);
    session_.basisLock().apply(basis, reason, s, given);
    applyLock();

    // The order's totals followed the basis; the order window and the total panel show them with
    // the display options of the basis.
    if (parts_.order)
        parts_.order->applyPriceDisplay();
    parts_.status->showOrderTotal(session_.order());
    if (keepRow >= 0)
        parts_.keepCell(keepRow, keepCol, session_.columns().noReqd);
    parts_.refitTable();
}

void CreatorBasis::applyLock()
{
    const int basis = session_.basis();
    session_.products().layoutColumns(basis, session_.basisLock().locked(), settings());
    session_.products().colourBasisColumns(basis, session_.basisLock().locked());
}

void CreatorBasis::applyColumnSettings()
{
    const SettingsRecord &s = settings();
    const int keepRow = parts_.table->currentSourceRow();
    const int keepCol = parts_.table->currentSourceColumn();
    applyLock();
    session_.products().colourStockWarnings(s.ShowStockWarnings);
    // The cell is restored only when its row is still visible after the new column settings.
    if (keepRow >= 0 && !session_.productModel().isRowHidden(keepRow))
        parts_.keepCell(keepRow, keepCol, session_.columns().noReqd);
    // An IDVisible of 0 means the ID numbers are shown.
    session_.setIdNumbersShown(s.IDVisible == 0);
    parts_.refitTable();
}

void CreatorBasis::tableStyleChanged()
{
    if (session_.productModel().columnCountAll() == 0)
        return;  // nothing loaded yet: the load paints the columns
    session_.products().colourReadOnlyColumns();
    session_.products().colourBasisColumns(session_.basis(), session_.basisLock().locked());
}

void CreatorBasis::ChangePriceBasisMenu()
{
    const SettingsRecord &s = settings();
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        actions_[size_t(b)]->setText(basisMenuCaption(b, s));
        // The check marks are set again here because the captions have just been rewritten.
        actions_[size_t(b)]->setChecked(b == session_.basis());
    }
    frmOrder *order = parts_.order;
    if (order)
        order->applyBasisNames();
    // After a name change the price headings of both tables show the names until the next load.
    if (session_.loaded()) {
        session_.products().applyBasisHeadings(s);
        if (order) {
            KorTableModel *lines = order->lineModel();
            for (int b = ListBasis; b <= Retail5Basis; ++b)
                lines->setHeading(orderLinePriceColumn(b), basisPriceHeading(b, s));
        }
    }
}

void CreatorBasis::ChoosePriceBasis(int basis)
{
    if (!isValidBasis(basis))
        return;
    BusyPointer busy;
    layout(basis, false);
    // The menu is synced again because layout returns early, without checking the menu, when the
    // basis is already in place.
    checkMenu(session_.basis());
    if (parts_.order)
        parts_.order->applyBasisNames();
}

void CreatorBasis::OpenPricesDisplayOptions()
{
    // This callback runs once the display options have been applied, and it refreshes the lock,
    // the order window's prices, the total panel and the table fit.
    kor::OpenPricesDisplayOptions(parts_.window, [this] {
        // A "display and allow change" choice unlocks without another prompt.
        const SettingsRecord &s = settings();
        const int basis = session_.basis();
        session_.basisLock().optionsApplied(basis, s);
        applyLock();
        parts_.order->setPricesHidden(orderPricesHidden(basis, s.TradePrices, s.RetailPrices));
        parts_.status->showOrderTotal(session_.order());
        parts_.refitTable();
    });
}

}  // namespace kor
