/*
 * Builds two side panels over the product table, a product names list and a favourites list, and
 * runs the add, delete and clear favourites commands against them or against the table's
 * selection. Each command asks a Yes/No question, writes with a busy pointer, shows a critical box
 * when the write fails, and then calls reread so the favourites list matches the file. When the
 * Favourites view is current, that view is shown again. The product names are read from the
 * database only on the first show. buildPanels must run before any other member, because every one
 * of them uses the panel pointers.
 */
#include "creator/ui/CreatorFavourites.h"

#include "creator/CreatorSession.h"
#include "creator/ui/CreatorParts.h"
#include "creator/ui/CreatorWindowCommands.h"
#include "creator/ui/ProductTableEditing.h"
#include "creator/ui/ProductViews.h"
#include "creator/ui/SidePanel.h"
#include "data/BusyPointer.h"
#include "data/Database.h"
#include "gui/Dialogs.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QSet>
#include <QToolButton>

namespace kor {

namespace {

const QColor kPurple(110, 60, 150), kTeal(0, 120, 130);

// No is the default button, so a command goes on only after an explicit Yes.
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

// Both panels are children of central, and every connection uses the main window as its context,
// so the handlers stop when the window is destroyed.
void CreatorFavourites::buildPanels(QWidget *central)
{
    QMainWindow *window = parts_.window;
    productNamesPanel_ = new SidePanel(QStringLiteral("pnlProductNames"), QStringLiteral("Product &Name"),
                                       QStringLiteral("lstProductNames"), QStringLiteral("Product names"),
                                       QStringLiteral("Close the product names list"), central);
    QToolButton *namesUpdate = productNamesPanel_->addTool(QStringLiteral("cmdNamesPricesUpdate"), QStringLiteral("$"),
                                                           kPurple, QStringLiteral("Prices update"));
    QToolButton *picture = productNamesPanel_->addTool(QStringLiteral("cmdProductPicture"), QStringLiteral("▣"), kTeal,
                                                       QStringLiteral("Product picture"));
    QObject::connect(picture, &QToolButton::clicked, window, [this] { ShowProductPicture(); });

    favouritesPanel_ = new SidePanel(QStringLiteral("pnlFavourites"), QStringLiteral("Favourites"),
                                     QStringLiteral("lstFavourites"), QStringLiteral("Favourites"),
                                     QStringLiteral("Close the favourites list"), central);
    QToolButton *favouritesUpdate = favouritesPanel_->addTool(
        QStringLiteral("cmdFavouritesPricesUpdate"), QStringLiteral("$"), kPurple, QStringLiteral("Prices update"));
    auto *del = new QAction(favouritesPanel_->list());
    del->setShortcut(QKeySequence(Qt::Key_Delete));
    // The WidgetShortcut context makes the Delete key act only while the favourites list has
    // focus.
    del->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(del, &QAction::triggered, window, [this] { DeleteFromFavourites(); });
    favouritesPanel_->list()->addAction(del);

    // Each panel's prices update button and a pick in its list (double click or Enter) open the
    // prices update dialog for that name.
    for (auto [panel, button] : {std::pair{productNamesPanel_, namesUpdate}, std::pair{favouritesPanel_, favouritesUpdate}}) {
        QObject::connect(panel, &SidePanel::closeRequested, window, [this] { HidePanels(); });
        QObject::connect(panel, &SidePanel::activated, window, [this](qint64 productId, const QString &name) {
            commands_.PricesUpdateFor(productId, name);
        });
        // The explicit init-capture copies the panel pointer out of the structured binding into
        // the lambda.
        QObject::connect(button, &QToolButton::clicked, window, [this, panel = panel] {
            const SidePanel::Entry e = panel->current();
            // An empty name means the panel has no current entry, so the button then does nothing.
            if (!e.name.isEmpty())
                commands_.PricesUpdateFor(e.productId, e.name);
        });
    }
}

void CreatorFavourites::readProductNames()
{
    // A database error is only logged, and the panel keeps the entries it already had, which are
    // none on the first read.
    try {
        const db::ResultSet names =
            OpenRecordset(QStringLiteral("SELECT ProductName, ProductID FROM Product ORDER BY ProductName"));
        QVector<SidePanel::Entry> entries;
        for (int r = 0; r < names.rowCount(); ++r)
            entries.push_back({names.at(r, 0).toString(), names.at(r, 1).toLongLong()});
        productNamesPanel_->setEntries(entries);
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "product names unreadable:" << e.message();
    }
}

void CreatorFavourites::reread()
{
    // The current favourite's name is taken before the lists change and passed to setEntries as
    // the entry to keep.
    const QString keep = favouritesPanel_->current().name;
    lists_.reread();
    QVector<SidePanel::Entry> entries;
    for (const FavouriteName &n : lists_.names())
        entries.push_back({n.productName, n.productId});
    favouritesPanel_->setEntries(entries, keep);
}

void CreatorFavourites::ShowProductNamesList()
{
    if (!namesRead_) {
        BusyPointer busy;
        readProductNames();
        // This is set even when the read failed, so a failed read is not tried again.
        namesRead_ = true;
    }
    productNamesPanel_->showOver(parts_.table->geometry());
}

void CreatorFavourites::ShowFavouritesList()
{
    // Opening favourites hides the names list and the slider panels. Opening the names list does
    // not hide favourites.
    productNamesPanel_->hide();
    parts_.editing->hideSliderPanels();
    favouritesPanel_->showOver(parts_.table->geometry(), 0.5);
}

void CreatorFavourites::HidePanels()
{
    productNamesPanel_->hide();
    favouritesPanel_->hide();
    parts_.editing->hideSliderPanels();
}

void CreatorFavourites::ShowProductPicture()
{
    const QString name = productNamesPanel_->current().name;
    if (name.isEmpty())
        return;
    // The last row of the name is looked for among every row.
    session_.finishLoading();
    // The model is scanned in shown order, and the source row of the last match wins. For example,
    // if the name is at shown rows 3 and 7, the result is sourceRowOf(7). finishLoading runs first
    // so rows still being read take part.
    const KorTableModel &model = session_.productModel();
    int last = -1;
    for (int vr = 0; vr < model.shownRowCount(); ++vr) {
        const int r = model.sourceRowOf(vr);
        if (model.rawText(r, session_.columns().productName) == name)
            last = r;
    }
    if (last < 0)
        return;
    parts_.table->setCurrentCell(last, session_.columns().noReqd);
    parts_.table->scrollRowToTop(last);
}

void CreatorFavourites::placePanels()
{
    productNamesPanel_->placeOver(parts_.table->geometry());
    favouritesPanel_->placeOver(parts_.table->geometry(), 0.5);
}

void CreatorFavourites::AddToFavourites()
{
    QWidget *window = parts_.window;
    const KorTableModel &model = session_.productModel();
    const bool inFavouritesView = views_.currentView() == ProductView::Favourites;
    // There are three cases. With the names list visible, the picked product is added by id.
    // Outside the Favourites view, the selected table rows are added. Inside the Favourites view
    // with the names list hidden, nothing is added.
    if (productNamesPanel_->isVisible()) {
        const SidePanel::Entry pick = productNamesPanel_->current();
        if (pick.name.isEmpty())
            return;
        // A name already in favourites is reported and not added, with no question asked.
        if (lists_.hasName(pick.name)) {
            MessageBox::show(window, QMessageBox::Information, QString::fromLatin1(kFavouriteExistsCaption),
                             favouriteAlreadyExistsText(pick.name));
            return;
        }
        if (askFavourites(window, kAddFavouritesCaption, addProductToFavouritesText(pick.name)) != QMessageBox::Yes)
            return;
        BusyPointer busy;
        QString failure;
        if (!AddProductToFavourites(pick.productId, &failure))
            favouritesNotChanged(window, kAddFavouritesCaption, failure);
    } else if (!inFavouritesView) {
        const QVector<int> rows = parts_.table->selectedSourceRows();
        if (rows.isEmpty())
            return;
        if (askFavourites(window, kAddFavouritesCaption, addRowsToFavouritesText(int(rows.size()))) != QMessageBox::Yes)
            return;
        BusyPointer busy;
        QSet<qint64> added;
        QVector<FavouriteItem> items;
        // The selection is walked from last to first. Hidden rows, items already in favourites,
        // and repeats within the selection are skipped. For example, if rows 5 and 8 both hold
        // item 42, only row 8 is added, because it is visited first.
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            const int r = rows[i];
            if (model.isRowHidden(r))
                continue;
            const qint64 itemId = session_.products().itemIdOfRow(r);
            if (lists_.hasItem(itemId) || added.contains(itemId))
                continue;
            items.push_back({qint64(model.number(r, session_.columns().productId)), itemId});
            added.insert(itemId);
        }
        QString failure;
        // An empty item list skips the write, but the lists are still read again below.
        if (!items.isEmpty() && !AddItemsToFavourites(items, &failure))
            favouritesNotChanged(window, kAddFavouritesCaption, failure);
    }
    // reread runs only in the cases where something could have been added.
    if (!inFavouritesView || productNamesPanel_->isVisible()) {
        reread();
        if (inFavouritesView)
            views_.ShowProducts(ProductView::Favourites);
    }
    // Only the first selected row stays selected, scrolled to the top.
    const QVector<int> rows = parts_.table->selectedSourceRows();
    if (!rows.isEmpty() && !model.isRowHidden(rows.first())) {
        parts_.keepCell(rows.first(), parts_.table->currentSourceColumn(), session_.columns().noReqd);
        parts_.table->scrollRowToTop(rows.first());
    }
}

void CreatorFavourites::DeleteFromFavourites()
{
    QWidget *window = parts_.window;
    // With the favourites list visible, the picked product is deleted by id. Otherwise, deletion
    // works only in the Favourites view, on the item ids of the selected rows that are not hidden.
    if (favouritesPanel_->isVisible()) {
        const SidePanel::Entry pick = favouritesPanel_->current();
        if (pick.name.isEmpty())
            return;
        if (askFavourites(window, kDeleteFavouritesCaption, deleteProductFromFavouritesText(pick.name)) !=
            QMessageBox::Yes)
            return;
        BusyPointer busy;
        QString failure;
        if (!DeleteProductFromFavourites(pick.productId, &failure))
            favouritesNotChanged(window, kDeleteFavouritesCaption, failure);
    } else {
        if (views_.currentView() != ProductView::Favourites)
            return;
        const QVector<int> rows = parts_.table->selectedSourceRows();
        if (rows.isEmpty())
            return;
        // No keeps the list, the view and the selection as they are.
        if (askFavourites(window, kDeleteFavouritesCaption, deleteRowsFromFavouritesText(int(rows.size()))) !=
            QMessageBox::Yes)
            return;
        BusyPointer busy;
        QVector<qint64> itemIds;
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            const int r = rows[i];
            if (!session_.productModel().isRowHidden(r))
                itemIds.push_back(session_.products().itemIdOfRow(r));
        }
        QString failure;
        if (!itemIds.isEmpty() && !DeleteItemsFromFavourites(itemIds, &failure))
            favouritesNotChanged(window, kDeleteFavouritesCaption, failure);
    }
    // This runs after a failed write too, so the list shows what the file now holds.
    reread();
    if (views_.currentView() == ProductView::Favourites)
        views_.ShowProducts(ProductView::Favourites);
}

void CreatorFavourites::ClearFavouritesList()
{
    if (askFavourites(parts_.window, kClearFavouritesCaption, QString::fromLatin1(kClearFavouritesText)) !=
        QMessageBox::Yes)
        return;
    QString failure;
    // Clearing has no busy pointer. The lists are read again whether or not it succeeded.
    if (!ClearFavourites(&failure))
        favouritesNotChanged(parts_.window, kClearFavouritesCaption, failure);
    reread();
    if (views_.currentView() == ProductView::Favourites)
        views_.ShowProducts(ProductView::Favourites);
}

}  // namespace kor
