#include "creator/ui/CreatorPriceChanges.h"

#include "creator/CreatorSession.h"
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
    try {
        if (session_.open(keepQuantities, [window = parts_.window] { tellLogLost(window); }))
            return true;
        MessageBox::critical(parts_.window, QString::fromLatin1(kOpenErrorCaption),
                             QStringLiteral("The price list database could not be opened."));
    } catch (const db::DbError &e) {
        MessageBox::critical(parts_.window, QString::fromLatin1(kOpenErrorCaption), openErrorText(e));
    }
    return false;
}

void CreatorPriceChanges::SavePriceChanges()
{
    if (!session_.isOpen())
        return;
    BusyPointer busy;
    session_.finishLoading();
    // A save that fails keeps every change pending and undoable; the next save stores it.
    try {
        session_.savePriceChanges();
    } catch (const db::DbError &e) {
        MessageBox::critical(parts_.window, QStringLiteral("Save Price Changes"), writeFailureText(e));
        return;
    }
    views_.reloadTable();
}

void CreatorPriceChanges::UndoPriceChanges()
{
    if (!session_.isOpen())
        return;
    BusyPointer busy;
    session_.finishLoading();
    KorTableView &table = *parts_.table;
    if (table.isEditing())
        table.closePersistentEditor(table.currentIndex());
    try {
        session_.undoPriceChanges();
    } catch (const db::DbError &e) {
        MessageBox::critical(parts_.window, QStringLiteral("Undo Price Changes"), writeFailureText(e));
        return;
    }
    views_.reloadTable();
}

bool CreatorPriceChanges::keepOnClose()
{
    // Edits are stored on close without a question.
    KorTableView &table = *parts_.table;
    if (table.isEditing())
        table.setCurrentIndex(table.currentIndex());
    try {
        session_.close();
    } catch (const db::DbError &e) {
        // Closing now would throw the price changes away: the creator stays open with them
        // pending, and the next close (or Save Price Changes) stores them.
        qCWarning(korCreator) << "price changes not stored on close:" << e.message();
        MessageBox::critical(parts_.window, QString::fromLatin1(kCreatorCaption),
                             writeFailureText(e) +
                                 QStringLiteral("\n\nThe Sales Order Creator stays open with your price changes."));
        return false;
    }
    return true;
}

}  // namespace kor
