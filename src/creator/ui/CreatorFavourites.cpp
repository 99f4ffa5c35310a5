// The sales order creator's prices update command and its favourites commands.
#include "creator/ui/frmOrderCreator.h"
#include "creator/ui/frmPricesUpdate.h"
#include "creator/ui/SidePanel.h"
#include "data/BusyPointer.h"
#include "data/Database.h"
#include "gui/Dialogs.h"
#include "pricing/ui/frmGetPassword.h"
#include "table/ui/KorTableView.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QListWidget>

namespace kor {

namespace {

QMessageBox::StandardButton askFavourites(QWidget *parent, const char *caption, const QString &text)
{
    return MessageBox::show(parent, QMessageBox::Information, QString::fromLatin1(caption), text,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

// A favourites change that did not reach the file; the lists are read again afterwards, so they
// show what the file holds.
void favouritesNotChanged(QWidget *parent, const char *caption, const QString &failure)
{
    MessageBox::critical(parent, QString::fromLatin1(caption), failure);
}

}  // namespace

// ---- Prices update ------------------------------------------------------------------------------------

void frmOrderCreator::PricesUpdate()
{
    const int row = table_->currentSourceRow();
    if (row < 0)
        return;
    PricesUpdateFor(qint64(model_->number(row, columns().productId)), model_->rawText(row, columns().productName));
}

void frmOrderCreator::PricesUpdateFor(qint64 productId, const QString &productName)
{
    if (!CheckPricesUpdatePassword(this))
        return;
    commitPendingEdit();
    editing_->hideSliderPanels();
    bPricesUpdated = false;
    {
        frmPricesUpdate dialog(cnnMain, this);
        dialog.lProductID = productId;
        dialog.setWindowTitle(QStringLiteral("Prices Update for: ") + productName);
        dialog.onNamesChanged = [this] { ChangePriceBasisMenu(); };
        dialog.exec();
        bPricesUpdated = dialog.bPricesUpdated;
    }
    if (!bPricesUpdated)
        return;
    BusyPointer busy;
    reloadTable();
    priceChangesMade();
}

void frmOrderCreator::commitPendingEdit()
{
    if (!table_->isEditing())
        return;
    if (QWidget *e = table_->editor()) {
        emit table_->itemDelegate()->commitData(e);
        emit table_->itemDelegate()->closeEditor(e);
    }
}

// ---- Favourites -------------------------------------------------------------------------------------------

void frmOrderCreator::rereadFavourites()
{
    const QString keep = favouritesPanel_->current().name;
    favLists_.reread();
    QVector<SidePanel::Entry> entries;
    for (const FavouriteName &n : favLists_.names())
        entries.push_back({n.productName, n.productId});
    favouritesPanel_->setEntries(entries, keep);
}

void frmOrderCreator::ShowFavouritesList()
{
    productNamesPanel_->hide();
    editing_->hideSliderPanels();
    favouritesPanel_->showOver(table_->geometry(), 0.5);
}

void frmOrderCreator::AddToFavourites()
{
    if (productNamesPanel_->isVisible()) {
        const SidePanel::Entry pick = productNamesPanel_->current();
        if (pick.name.isEmpty())
            return;
        if (favLists_.hasName(pick.name)) {
            MessageBox::show(this, QMessageBox::Information, QString::fromLatin1(kFavouriteExistsCaption),
                             favouriteAlreadyExistsText(pick.name));
            return;
        }
        if (askFavourites(this, kAddFavouritesCaption, addProductToFavouritesText(pick.name)) != QMessageBox::Yes)
            return;
        BusyPointer busy;
        QString failure;
        if (!AddProductToFavourites(pick.productId, &failure))
            favouritesNotChanged(this, kAddFavouritesCaption, failure);
    } else if (currentView_ != ProductView::Favourites) {
        const QVector<int> rows = table_->selectedSourceRows();
        if (rows.isEmpty())
            return;
        if (askFavourites(this, kAddFavouritesCaption, addRowsToFavouritesText(int(rows.size()))) != QMessageBox::Yes)
            return;
        BusyPointer busy;
        QSet<qint64> added;
        QVector<FavouriteItem> items;
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            const int r = rows[i];
            if (model_->isRowHidden(r))
                continue;
            const qint64 itemId = products_.itemIdOfRow(r);
            if (favLists_.hasItem(itemId) || added.contains(itemId))
                continue;
            items.push_back({qint64(model_->number(r, columns().productId)), itemId});
            added.insert(itemId);
        }
        QString failure;
        if (!items.isEmpty() && !AddItemsToFavourites(items, &failure))
            favouritesNotChanged(this, kAddFavouritesCaption, failure);
    }
    if (currentView_ != ProductView::Favourites || productNamesPanel_->isVisible()) {
        rereadFavourites();
        if (currentView_ == ProductView::Favourites)
            ShowProducts(ProductView::Favourites);
    }
    // Only the first selected row stays selected, scrolled to the top.
    const QVector<int> rows = table_->selectedSourceRows();
    if (!rows.isEmpty() && !model_->isRowHidden(rows.first())) {
        int c = table_->currentSourceColumn();
        if (c < 0 || model_->isColumnHidden(c))
            c = columns().noReqd;
        table_->setCurrentCell(rows.first(), c);
        table_->scrollRowToTop(rows.first());
    }
}

void frmOrderCreator::DeleteFromFavourites()
{
    if (favouritesPanel_->isVisible()) {
        const SidePanel::Entry pick = favouritesPanel_->current();
        if (pick.name.isEmpty())
            return;
        if (askFavourites(this, kDeleteFavouritesCaption, deleteProductFromFavouritesText(pick.name)) !=
            QMessageBox::Yes)
            return;
        BusyPointer busy;
        QString failure;
        if (!DeleteProductFromFavourites(pick.productId, &failure))
            favouritesNotChanged(this, kDeleteFavouritesCaption, failure);
    } else {
        if (currentView_ != ProductView::Favourites)
            return;
        const QVector<int> rows = table_->selectedSourceRows();
        if (rows.isEmpty())
            return;
        // No keeps the list, the view and the selection as they are.
        if (askFavourites(this, kDeleteFavouritesCaption, deleteRowsFromFavouritesText(int(rows.size()))) !=
            QMessageBox::Yes)
            return;
        BusyPointer busy;
        QVector<qint64> itemIds;
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            const int r = rows[i];
            if (!model_->isRowHidden(r))
                itemIds.push_back(products_.itemIdOfRow(r));
        }
        QString failure;
        if (!itemIds.isEmpty() && !DeleteItemsFromFavourites(itemIds, &failure))
            favouritesNotChanged(this, kDeleteFavouritesCaption, failure);
    }
    rereadFavourites();
    if (currentView_ == ProductView::Favourites)
        ShowProducts(ProductView::Favourites);
}

void frmOrderCreator::ClearFavouritesList()
{
    if (askFavourites(this, kClearFavouritesCaption, QString::fromLatin1(kClearFavouritesText)) != QMessageBox::Yes)
        return;
    QString failure;
    if (!ClearFavourites(&failure))
        favouritesNotChanged(this, kClearFavouritesCaption, failure);
    rereadFavourites();
    if (currentView_ == ProductView::Favourites)
        ShowProducts(ProductView::Favourites);
}

}  // namespace kor
