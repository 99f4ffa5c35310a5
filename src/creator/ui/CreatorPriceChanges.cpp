#include "creator/ui/CreatorPriceChanges.h"

#include "creator/ItemStore.h"
#include "creator/ui/CreatorParts.h"
#include "creator/ui/ProductViews.h"
#include "data/BusyPointer.h"
#include "data/Database.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "table/ui/KorTableView.h"

#include <QMainWindow>

namespace kor {

bool CreatorPriceChanges::open(bool keepQuantities)
{
    db::Connection &conn = *parts_.conn;
    if (!OpenConnection(conn, nullptr)) {
        MessageBox::critical(parts_.window, QString::fromLatin1(kOpenErrorCaption),
                             QStringLiteral("The price list database could not be opened."));
        return false;
    }
    try {
        parts_.scope = std::make_unique<ChangeScope>(conn);
        parts_.scope->setLogLostHandler([window = parts_.window] { tellLogLost(window); });
        parts_.scope->begin();
        if (!keepQuantities)
            ItemStore(conn).clearQuantities();
    } catch (const db::DbError &e) {
        MessageBox::critical(parts_.window, QString::fromLatin1(kOpenErrorCaption), openErrorText(e));
        parts_.scope.reset();
        conn.close();
        return false;
    }
    return true;
}

void CreatorPriceChanges::priceChangesEnded()
{
    try {
        parts_.scope->begin();
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "new change level not opened:" << e.message();
    }
    views_.reloadTable();
    parts_.commandState.priceChangesPending = false;
    parts_.refreshCommands();
}

void CreatorPriceChanges::SavePriceChanges()
{
    if (!parts_.scope)
        return;
    BusyPointer busy;
    // A save that fails keeps every change pending and undoable; the next save stores it.
    try {
        parts_.scope->commit();
    } catch (const db::DbError &e) {
        MessageBox::critical(parts_.window, QStringLiteral("Save Price Changes"), writeFailureText(e));
        return;
    }
    priceChangesEnded();
}

void CreatorPriceChanges::UndoPriceChanges()
{
    if (!parts_.scope)
        return;
    BusyPointer busy;
    KorTableView &table = *parts_.table;
    if (table.isEditing())
        table.closePersistentEditor(table.currentIndex());
    try {
        parts_.scope->rollback();
    } catch (const db::DbError &e) {
        MessageBox::critical(parts_.window, QStringLiteral("Undo Price Changes"), writeFailureText(e));
        return;
    }
    priceChangesEnded();
}

bool CreatorPriceChanges::keepOnClose()
{
    // Edits are stored on close without a question.
    KorTableView &table = *parts_.table;
    if (table.isEditing())
        table.setCurrentIndex(table.currentIndex());
    if (!parts_.scope)
        return true;
    try {
        while (parts_.scope->depth() > 0)
            parts_.scope->commit();
    } catch (const db::DbError &e) {
        // Closing now would throw the price changes away: the creator stays open with them
        // pending, and the next close (or Save Price Changes) stores them.
        qCWarning(korCreator) << "price changes not stored on close:" << e.message();
        MessageBox::critical(parts_.window, QString::fromLatin1(kCreatorCaption),
                             writeFailureText(e) +
                                 QStringLiteral("\n\nThe Sales Order Creator stays open with your price changes."));
        return false;
    }
    parts_.scope.reset();
    return true;
}

}  // namespace kor
