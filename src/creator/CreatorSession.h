#pragma once
// One sales order creator's state apart from its windows: its own connection to the price list
// with the change scope open on it, the product table's model and data, the current order, the
// price basis with its lock, the view shown, and what the commands enable themselves from (pending price changes, the
// current cell, a copied percentage, the ID numbers shown). The creator's window and the classes it
// hands its commands to read and change it here, and follow it by its signals.
//
// The change scope is open from a successful open() until close(): quantity, price, percentage and
// ID-number edits are written inside it, "Save Price Changes" keeps them (savePriceChanges),
// "Undo Price Changes" discards them (undoPriceChanges), and closing keeps every level (close).
// A session that goes away without close() keeps nothing it did.
//
// The product table is read in steps (loadProducts): the first rows at once, the rest a step at a
// time on the event loop, so the window shows and takes input while they come. A command that
// works on every row reads the rest first (finishLoading); saving, undoing and closing the change
// scope end the load's read of the file before they write.
#include "creator/BasisLock.h"
#include "creator/CreatorCommands.h"
#include "creator/ProductTableController.h"
#include "data/ChangeScope.h"
#include "data/Sqlite.h"
#include "orders/Order.h"
#include "orders/ProductView.h"
#include "pricing/PriceBasis.h"
#include "table/KorTableModel.h"

#include <QLoggingCategory>
#include <QObject>

class QTimer;

#include <functional>
#include <memory>

namespace kor {

Q_DECLARE_LOGGING_CATEGORY(korCreator)

class CreatorSession : public QObject {
    Q_OBJECT
public:
    explicit CreatorSession(QObject *parent = nullptr);
    ~CreatorSession() override;

    // Opens the connection and its change scope and clears the stored quantities, unless
    // `keepQuantities` (they are an order that is being brought back). `logLost` runs when the
    // scope finds its log gone. False when the price list could not be opened; db::DbError when
    // it could not be written; either way nothing stays open.
    [[nodiscard]] bool open(bool keepQuantities, std::function<void()> logLost);
    // Keeps every level of changes and ends the scope. On db::DbError nothing changed: the changes
    // stay pending and the session stays open.
    void close();
    bool isOpen() const { return scope_ != nullptr; }

    db::Connection &connection() { return conn_; }
    ChangeScope *changeScope() const { return scope_.get(); }
    KorTableModel &productModel() { return *model_; }
    const KorTableModel &productModel() const { return *model_; }
    creator::ProductTableController &products() { return products_; }
    const creator::ProductTableController &products() const { return products_; }
    const creator::ProductColumns &columns() const { return products_.columns(); }
    // The current order: the order window, the product table's quantities and the status bar
    // follow it.
    Order &order() { return order_; }
    const Order &order() const { return order_; }

    // ---- Price basis ------------------------------------------------------------------------
    // The creator's price basis, which its order's totals are in (a basis out of range: the list basis).
    int basis() const { return order_.basis(); }
    void setBasis(int basis);
    BasisLock &basisLock() { return lock_; }
    const BasisLock &basisLock() const { return lock_; }
    bool basisLocked() const { return lock_.locked(); }

    // ---- View ----------------------------------------------------------------------------------
    ProductView view() const { return view_; }
    void setView(ProductView view);

    // ---- Reading the product table -------------------------------------------------------------
    // Reads the product query in `orderBy`'s order: the first rows now, the rest in steps on the
    // event loop (loadProgress after each step, loadEnded after the last). db::DbError from the
    // first rows passes to the caller, with an empty table.
    void loadProducts(const QString &orderBy);
    // Reads every row still to come now, under the busy pointer, for a command that works on
    // every row. A step that fails ends the load (loadFailed) with the rows read before it.
    void finishLoading();
    // Reads on until the item's row is in (a command about that item), as finishLoading.
    void loadThrough(qint64 itemId);
    bool loading() const { return products_.loading(); }

    // The first load is done; until then the table's layout is not the user's yet.
    bool loaded() const { return loaded_; }
    void setLoaded() { loaded_ = true; }
    // The table is being read again (a sort or a reload): the basis lock stays as the user earned it.
    bool reloading() const { return reloading_; }
    void setReloading(bool reloading) { reloading_ = reloading; }

    // ---- Price changes ------------------------------------------------------------------------
    bool priceChangesPending() const { return commands_.priceChangesPending; }
    // A price, percentage, ID number or user-defined product was written inside the scope.
    void priceChangesMade();
    // Keeps (save) or discards (undo) the changes since the last save or undo, and starts the next
    // level. On db::DbError nothing changed: the changes stay pending and undoable.
    void savePriceChanges();
    void undoPriceChanges();

    // ---- What the commands enable themselves from ----------------------------------------------
    const creator::CommandState &commandState() const { return commands_; }
    void setPercentColumnCurrent(bool current);
    void setPercentCopied();
    void setIdNumbersShown(bool shown);

signals:
    void basisChanged(int basis);
    void viewChanged(ProductView view);
    void priceChangesPendingChanged(bool pending);
    // Any input of the commands' enable rules changed.
    void commandStateChanged();
    // After each step of a load: rows read so far of the rows the query gives (-1: not known).
    void loadProgress(int rowsRead, int rowsExpected);
    // No more rows come: every row is in, or a step failed (loadFailed came first).
    void loadEnded();
    // A step could not read the file; the rows read before it stay. `reason` is for the user.
    void loadFailed(const QString &reason);

private:
    void loadNextStep();
    // Runs `read` (a read of rows still to come) and says what became of the load.
    void readOn(const std::function<void()> &read);
    void priceChangesEnded();
    void setCommandState(const creator::CommandState &state);
    void setCommandFlag(bool creator::CommandState::*flag, bool value);

    db::Connection conn_;
    std::unique_ptr<ChangeScope> scope_;
    KorTableModel *model_;  // a child of the session
    creator::ProductTableController products_;
    Order order_;
    BasisLock lock_;
    ProductView view_ = ProductView::AllProducts;
    creator::CommandState commands_;
    QTimer *steps_;  // a child of the session: the load's next step
    bool loaded_ = false;
    bool reloading_ = false;
};

}  // namespace kor
