// The sales order creator's prices update command, its favourites commands and panel, and the
// quantity and percentage slider panels with the cell buttons that open them.
#include "BusyPointer.h"
#include "CreatorIcons.h"
#include "Database.h"
#include "Dialogs.h"
#include "Gui.h"
#include "KorTableView.h"
#include "PriceBasis.h"
#include "Settings.h"
#include "SliderPanels.h"
#include "frmGetPassword.h"
#include "frmOrderCreator.h"
#include "frmPricesUpdate.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kor {

namespace {

// Colour of the "$" glyph on the favourites panel's prices update button. It matches the tool
// bar's prices purple.
const QColor kPanelPurple(110, 60, 150);

// An information box with Yes and No and No as the default, so Enter declines. Each caller acts
// only on Yes.
QMessageBox::StandardButton askFavourites(QWidget *parent, const char *caption, const QString &text)
{
    return MessageBox::show(parent, QMessageBox::Information, QString::fromLatin1(caption), text,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

}  // namespace

// ---- Building ----------------------------------------------------------------------------------

void frmOrderCreator::buildEditingPanels()
{
    // The panels are children of the central widget, not the table, so they float over the table
    // at positions set by ShowFavouritesList() and placeSliderPanel().
    QWidget *central = centralWidget();

    // Favourites panel.
    pnlFavourites = new QFrame(central);
    pnlFavourites->setObjectName(QStringLiteral("pnlFavourites"));
    pnlFavourites->setFrameShape(QFrame::StyledPanel);
    // A filled background keeps the table rows from showing through the floating panel.
    pnlFavourites->setAutoFillBackground(true);
    auto *fl = new QVBoxLayout(pnlFavourites);
    fl->setContentsMargins(4, 4, 4, 4);
    auto *head = new QHBoxLayout;
    // A heading, not a mnemonic: the list below has its own accessible name.
    auto *lblHead = new QLabel(QStringLiteral("Favourites"), pnlFavourites);
    lblHead->setObjectName(QStringLiteral("lblFavouritesHeading"));
    lblHead->setTextFormat(Qt::PlainText);
    QFont bold = lblHead->font();
    bold.setBold(true);
    lblHead->setFont(bold);
    head->addWidget(lblHead, 1);
    auto *cmdPricesUpdate = new QToolButton(pnlFavourites);
    cmdPricesUpdate->setObjectName(QStringLiteral("cmdFavouritesPricesUpdate"));
    cmdPricesUpdate->setIcon(glyphIcon(QStringLiteral("$"), kPanelPurple, 18));
    cmdPricesUpdate->setToolTip(QStringLiteral("Prices update"));
    cmdPricesUpdate->setAccessibleName(QStringLiteral("Prices update"));
    cmdPricesUpdate->setAutoRaise(true);
    head->addWidget(cmdPricesUpdate);
    auto *cmdClose = new QToolButton(pnlFavourites);
    cmdClose->setText(QStringLiteral(" X"));
    cmdClose->setAccessibleName(QStringLiteral("Close the favourites list"));
    cmdClose->setAutoRaise(true);
    // Closing goes through HidePanels, like the slider panels' close requests.
    connect(cmdClose, &QToolButton::clicked, this, &frmOrderCreator::HidePanels);
    head->addWidget(cmdClose);
    fl->addLayout(head);
    // Each item's text is a product name, and its Qt::UserRole data is the product id set by
    // rereadFavourites().
    lstFavourites = new QListWidget(pnlFavourites);
    lstFavourites->setObjectName(QStringLiteral("lstFavourites"));
    lstFavourites->setAccessibleName(QStringLiteral("Favourites"));
    lstFavourites->setUniformItemSizes(true);
    // The buddy ties the heading to the list for accessibility without adding a mnemonic.
    lblHead->setBuddy(lstFavourites);
    fl->addWidget(lstFavourites, 1);
    // The button and item activation share this. It uses the current item's id and name and does
    // nothing when no item is current.
    auto pricesUpdateForPick = [this] {
        if (QListWidgetItem *item = lstFavourites->currentItem())
            PricesUpdateFor(item->data(Qt::UserRole).toLongLong(), item->text());
    };
    connect(cmdPricesUpdate, &QToolButton::clicked, this, pricesUpdateForPick);
    connect(lstFavourites, &QListWidget::itemActivated, this, pricesUpdateForPick);
    // The widget shortcut context makes Delete act only while the list has focus, so the same key
    // elsewhere is left alone.
    auto *del = new QAction(lstFavourites);
    del->setShortcut(QKeySequence(Qt::Key_Delete));
    del->setShortcutContext(Qt::WidgetShortcut);
    connect(del, &QAction::triggered, this, &frmOrderCreator::DeleteFromFavourites);
    lstFavourites->addAction(del);
    // The panel stays hidden until ShowFavouritesList().
    pnlFavourites->hide();

    // Slider panels and the cell buttons that open them.
    pnlQuantity = new QuantitySliderPanel(central);
    pnlPercent = new PercentSliderPanel(central);
    connect(pnlQuantity, &QuantitySliderPanel::closeRequested, this, &frmOrderCreator::HidePanels);
    connect(pnlPercent, &PercentSliderPanel::closeRequested, this, &frmOrderCreator::HidePanels);
    // sliderRow_ is -1 when no panel is open and may be out of range after a reload, hence the
    // guard. The row is added to the order only when the quantity was set and that row is still
    // current in the table.
    connect(pnlQuantity, &QuantitySliderPanel::quantityChanged, this, [this](int q) {
        if (sliderRow_ < 0 || sliderRow_ >= model_->count())
            return;
        if (setQuantity(sliderRow_, q) && table_->currentSourceRow() == sliderRow_)
            AddToTheOrder();
    });
    connect(pnlPercent, &PercentSliderPanel::percentChanged, this, [this](int v) {
        if (sliderRow_ < 0 || sliderRow_ >= model_->count())
            return;
        // The third argument is true only while the cost basis is shown.
        percentEdited(sliderRow_, double(v), currentPriceBasis() == CostBasis);
    });
    // Children of the viewport share cellRect()'s coordinates, so placeIn() can take a cell
    // rectangle directly.
    cmdQuantityCell = new CellButton(QStringLiteral("Quantity slider"), table_->viewport());
    cmdQuantityCell->setObjectName(QStringLiteral("cmdQuantityCell"));
    cmdPercentCell = new CellButton(QStringLiteral("Percentage slider"), table_->viewport());
    cmdPercentCell->setObjectName(QStringLiteral("cmdPercentCell"));
    connect(cmdQuantityCell, &QToolButton::clicked, this, &frmOrderCreator::OpenQuantityPanel);
    connect(cmdPercentCell, &QToolButton::clicked, this, &frmOrderCreator::OpenPercentPanel);
    auto place = [this] { placeCellButtons(); };
    // The buttons are placed again after scrolling, row changes, resets, column resizes and editor
    // closes. The queued connections wait until the view has finished updating before cellRect()
    // is read.
    connect(table_, &KorTableView::scrolled, this, place);
    connect(model_, &KorTableModel::structureChanged, this, place, Qt::QueuedConnection);
    connect(model_, &QAbstractItemModel::modelReset, this, place, Qt::QueuedConnection);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, place);
    connect(table_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, place, Qt::QueuedConnection);
}

// ---- Cell buttons and slider panels ---------------------------------------------------------------

void frmOrderCreator::placeCellButtons()
{
    // Nothing is placed before buildEditingPanels() has created the buttons.
    if (!cmdQuantityCell)
        return;
    const int row = table_->currentSourceRow();
    // The column being edited gets no button, so the button does not cover the editor.
    const int editingCol = table_->isEditing() ? table_->currentSourceColumn() : -1;
    const QRect view = table_->viewport()->rect();
    // Gives an empty rectangle when there is no current row, the column is missing, hidden or
    // being edited, the row is hidden, or the cell's centre lies outside the viewport.
    auto rectFor = [&](int c) -> QRect {
        if (row < 0 || c < 0 || c == editingCol || model_->isColumnHidden(c) || model_->isRowHidden(row))
            return {};
        const QRect r = table_->cellRect(row, c);
        return view.contains(r.center()) ? r : QRect();
    };
    cmdQuantityCell->placeIn(rectFor(cNoReqd));
    const int basis = currentPriceBasis();
    const int pc = basis == ListBasis ? -1 : col(percentColumn(basis));
    // The percentage button needs a basis other than list, an unlocked table, and a row whose
    // ShowPrice value is non-zero.
    const bool percentShown = pc >= 0 && !locked_ && row >= 0 && model_->number(row, cShowPrice) != 0;
    cmdPercentCell->placeIn(percentShown ? rectFor(pc) : QRect());
}

void frmOrderCreator::placeSliderPanel(QWidget *panel, int row, int c)
{
    QWidget *central = centralWidget();
    panel->adjustSize();
    const QRect cell = table_->cellRect(row, c);
    const QPoint tl = table_->viewport()->mapTo(central, cell.topLeft());
    const QRect tr = table_->geometry();
    // The panel goes to the left of the cell and is clamped at the window's left edge.
    const int x = std::max(0, tl.x() - panel->width());
    // Normally the panel sits below the cell; on the last shown row it aligns with the cell's top.
    // If it would reach within 500 twips of the table's bottom, it flips above the cell. For a
    // cell at y 300 and 20 pixels high, a 150-pixel panel that overruns moves from 320 to 150. It
    // is never placed above the table's top.
    const bool lastRow = model_->viewRowOf(row) == model_->shownRowCount() - 1;
    int y = lastRow ? tl.y() : tl.y() + cell.height();
    if (y + panel->height() > tr.bottom() - twipsToPixelsY(500))
        y = tl.y() - panel->height();
    y = std::max(tr.top(), y);
    panel->move(x, y);
}

void frmOrderCreator::OpenQuantityPanel()
{
    const int row = table_->currentSourceRow();
    // cNoReqd is negative when the model has no quantity column.
    if (row < 0 || cNoReqd < 0)
        return;
    // No quantity panel for an item without a price in the current basis.
    if (model_->number(row, col(priceColumn(currentPriceBasis()))) == 0)
        return;
    // The quantity cell is made current so the panel edits the cell the user sees.
    if (table_->currentSourceColumn() != cNoReqd)
        table_->setCurrentCell(row, cNoReqd);
    // Only one slider panel is open at a time, so the other one is hidden first.
    pnlPercent->hide();
    sliderRow_ = row;
    sliderCol_ = cNoReqd;
    // The coarse slider takes focus so the arrow keys move it at once.
    pnlQuantity->open(int(model_->number(row, cNoReqd)));
    placeSliderPanel(pnlQuantity, row, cNoReqd);
    pnlQuantity->coarseSlider()->setFocus();
}

void frmOrderCreator::OpenPercentPanel()
{
    const int row = table_->currentSourceRow();
    const int basis = currentPriceBasis();
    // The list basis has no percentage column.
    if (row < 0 || basis == ListBasis)
        return;
    const int pc = col(percentColumn(basis));
    // No panel opens for a missing or hidden column, or for a cell that canEdit() refuses.
    if (pc < 0 || model_->isColumnHidden(pc) || !canEdit(row, pc))
        return;
    if (table_->currentSourceColumn() != pc)
        table_->setCurrentCell(row, pc);
    pnlQuantity->hide();
    sliderRow_ = row;
    sliderCol_ = pc;
    pnlPercent->open(model_->number(row, pc));
    placeSliderPanel(pnlPercent, row, pc);
    pnlPercent->slider()->setFocus();
}

void frmOrderCreator::HideSliderPanels()
{
    if (!pnlQuantity)
        return;
    // Focus is checked before hiding, because hiding a focused panel moves focus elsewhere. Focus
    // is returned to the table only when one of the panels held it.
    const bool hadFocus = pnlQuantity->isAncestorOf(QApplication::focusWidget()) ||
                          pnlPercent->isAncestorOf(QApplication::focusWidget());
    pnlQuantity->hide();
    pnlPercent->hide();
    // -1 tells the slider handlers that no row is being edited.
    sliderRow_ = sliderCol_ = -1;
    if (hadFocus)
        table_->setFocus();
}

// ---- Basis headings ---------------------------------------------------------------------------------

void frmOrderCreator::applyBasisHeadings()
{
    const SettingsRecord &s = settings();
    // Walks every basis from ListBasis to Retail5Basis as consecutive numbers and skips any column
    // the model lacks.
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        const int c = col(priceColumn(b));
        if (c >= 0)
            model_->setHeading(c, basisPriceHeading(b, s));
        // The list basis has a price column but no percentage column.
        if (b != ListBasis) {
            const int pc = col(percentColumn(b));
            if (pc >= 0)
                model_->setHeading(pc, percentHeading(b) + QLatin1Char('\n'));
        }
        // The open order's line table gets the same price headings, so the two windows agree.
        if (order_) {
            KorTableModel *lm = order_->lineModel();
            const int lc = lm->colIndex(priceColumn(b));
            if (lc >= 0)
                lm->setHeading(lc, basisPriceHeading(b, s));
        }
    }
}

// ---- Prices update ------------------------------------------------------------------------------------

void frmOrderCreator::PricesUpdate()
{
    const int row = table_->currentSourceRow();
    if (row < 0)
        return;
    PricesUpdateFor(qint64(model_->number(row, col(QStringLiteral("ProductID")))), model_->rawText(row, cProductName));
}

void frmOrderCreator::PricesUpdateFor(qint64 productId, const QString &productName)
{
    // A refused password stops the command before anything else changes.
    if (!CheckPricesUpdatePassword(this))
        return;
    // A pending edit is written before the dialog reads the items.
    if (table_->isEditing()) {
        if (QWidget *e = table_->editor()) {
            emit table_->itemDelegate()->commitData(e);
            emit table_->itemDelegate()->closeEditor(e);
        }
    }
    HideSliderPanels();
    // The flag is reset first, and the dialog's scope ends before the reload starts.
    bPricesUpdated = false;
    {
        frmPricesUpdate dialog(cnnMain, this);
        dialog.lProductID = productId;
        dialog.setWindowTitle(QStringLiteral("Prices Update for: ") + productName);
        // Basis names renamed in the dialog update the price basis menu immediately.
        dialog.onNamesChanged = [this] { ChangePriceBasisMenu(); };
        dialog.exec();
        bPricesUpdated = dialog.bPricesUpdated;
    }
    // Nothing was changed, so there is no reload.
    if (!bPricesUpdated)
        return;
    BusyPointer busy;
    // bReloading is set for the whole reload and cleared even when LoadTable() fails, because the
    // error is caught and only shown.
    bReloading = true;
    try {
        LoadTable();
    } catch (const db::DbError &e) {
        MessageBox::critical(this, QStringLiteral("Product Sales Order Creator"), openErrorText(e));
    }
    // For these two views, the shown rows are worked out again from the reloaded table.
    if (currentView_ == 2 || currentView_ == 3)
        ShowProducts(currentView_);
    bReloading = false;
    // The reload leaves unsaved price changes, so Undo and Save are offered.
    setUndoSaveAvailable(true);
}

// ---- Favourites -------------------------------------------------------------------------------------------

void frmOrderCreator::rereadFavourites()
{
    // The selection is kept by product name across the reread. If the name is gone, the first row
    // is selected; if a name repeats, the last match wins.
    const QString keep = lstFavourites->currentItem() ? lstFavourites->currentItem()->text() : QString();
    favLists_.reread();
    lstFavourites->clear();
    int select = 0;
    for (const FavouriteName &n : favLists_.names()) {
        auto *item = new QListWidgetItem(n.productName, lstFavourites);
        item->setData(Qt::UserRole, n.productId);
        if (n.productName == keep)
            select = lstFavourites->count() - 1;
    }
    // An empty list is left with no current row.
    if (lstFavourites->count() > 0)
        lstFavourites->setCurrentRow(select);
}

void frmOrderCreator::ShowFavouritesList()
{
    // Only one list panel shows at a time. This one is placed 1000 twips in from the table's left,
    // 4000 twips wide and half the table's height.
    pnlProductNames->hide();
    HideSliderPanels();
    const QRect tr = table_->geometry();
    pnlFavourites->setGeometry(tr.left() + twipsToPixelsX(1000), tr.top(), twipsToPixelsX(4000), tr.height() / 2);
    pnlFavourites->show();
    pnlFavourites->raise();
    lstFavourites->setFocus();
}

void frmOrderCreator::AddToFavourites()
{
    // With the product names panel open, the whole product picked there is added; otherwise the
    // selected table rows are added.
    if (pnlProductNames->isVisible()) {
        QListWidgetItem *item = lstProductNames->currentItem();
        if (!item)
            return;
        const QString name = item->text();
        // A name already in favourites is reported and not added again.
        if (favLists_.hasName(name)) {
            MessageBox::show(this, QMessageBox::Information, QString::fromLatin1(kFavouriteExistsCaption),
                             favouriteAlreadyExistsText(name));
            return;
        }
        if (askFavourites(this, kAddFavouritesCaption, addProductToFavouritesText(name)) != QMessageBox::Yes)
            return;
        BusyPointer busy;
        AddProductToFavourites(item->data(Qt::UserRole).toLongLong());
    } else if (currentView_ != 3) {
        const QVector<int> rows = table_->selectedSourceRows();
        if (rows.isEmpty())
            return;
        if (askFavourites(this, kAddFavouritesCaption, addRowsToFavouritesText(int(rows.size()))) != QMessageBox::Yes)
            return;
        BusyPointer busy;
        const int cProductID = col(QStringLiteral("ProductID"));
        QSet<qint64> added;
        // The selection is walked from its end. Hidden rows are skipped, and so are items already
        // in favourites or already added in this pass, so a selection with repeats adds each item
        // once.
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            const int r = rows[i];
            if (model_->isRowHidden(r))
                continue;
            const qint64 itemId = qint64(model_->number(r, cItemID));
            if (favLists_.hasItem(itemId) || added.contains(itemId))
                continue;
            AddItemToFavourites(qint64(model_->number(r, cProductID)), itemId);
            added.insert(itemId);
        }
    }
    // The table path does nothing in view 3, so the list is reread only when something may have
    // been added.
    if (currentView_ != 3 || pnlProductNames->isVisible()) {
        rereadFavourites();
        if (currentView_ == 3)
            ShowProducts(3);
    }
    // Only the first selected row stays selected, scrolled to the top.
    const QVector<int> rows = table_->selectedSourceRows();
    if (!rows.isEmpty() && !model_->isRowHidden(rows.first())) {
        int c = table_->currentSourceColumn();
        if (c < 0 || model_->isColumnHidden(c))
            c = cNoReqd;
        table_->setCurrentCell(rows.first(), c);
        table_->scrollRowToTop(rows.first());
    }
}

void frmOrderCreator::DeleteFromFavourites()
{
    // With the favourites panel open, the product picked there is removed; otherwise selected rows
    // are removed, in view 3 only.
    if (pnlFavourites->isVisible()) {
        QListWidgetItem *item = lstFavourites->currentItem();
        if (!item)
            return;
        if (askFavourites(this, kDeleteFavouritesCaption, deleteProductFromFavouritesText(item->text())) !=
            QMessageBox::Yes)
            return;
        BusyPointer busy;
        DeleteProductFromFavourites(item->data(Qt::UserRole).toLongLong());
    } else {
        if (currentView_ != 3)
            return;
        const QVector<int> rows = table_->selectedSourceRows();
        if (rows.isEmpty())
            return;
        // No keeps the list, the view and the selection as they are.
        if (askFavourites(this, kDeleteFavouritesCaption, deleteRowsFromFavouritesText(int(rows.size()))) !=
            QMessageBox::Yes)
            return;
        BusyPointer busy;
        // The selection is walked from its end, skipping hidden rows.
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            const int r = rows[i];
            if (!model_->isRowHidden(r))
                DeleteItemFromFavourites(qint64(model_->number(r, cItemID)));
        }
    }
    // The list panel and view 3 are refreshed to match the favourites just changed.
    rereadFavourites();
    if (currentView_ == 3)
        ShowProducts(3);
}

void frmOrderCreator::ClearFavouritesList()
{
    // Declining leaves the favourites untouched. On Yes, the list panel and view 3 are refreshed
    // after clearing.
    if (askFavourites(this, kClearFavouritesCaption, QString::fromLatin1(kClearFavouritesText)) != QMessageBox::Yes)
        return;
    ClearFavourites();
    rereadFavourites();
    if (currentView_ == 3)
        ShowProducts(3);
}

}  // namespace kor
