/*
 * Drives the creator's product table through CreatorSession. LoadTable reads the first rows in the
 * sort held in sOrderBYStr, keeps the previously current item current and lays out the price
 * basis, while the remaining rows arrive later on the event loop. ShowProducts (for every view but
 * all products), SortTable, letterJump and CopyToClipboard call finishLoading before they need
 * rows that may not be read yet. ShowProducts keeps the view options and the four Show commands in
 * step, and applySortChecks does the same for the sort commands, tool buttons and underlined
 * heading. reloadTable and SortTable hold the session's reloading flag around their work and then
 * apply the ordered or favourites view again.
 */
#include "creator/ui/ProductViews.h"

#include "creator/Favourites.h"
#include "creator/CreatorSession.h"
#include "creator/ProductTable.h"
#include "creator/ui/CreatorBasis.h"
#include "creator/ui/CreatorParts.h"
#include "data/BusyPointer.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "find/ui/FilterBox.h"
#include "find/ui/frmRestrictTable.h"
#include "gui/Dialogs.h"
#include "orders/ui/frmOrder.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QRadioButton>
#include <QSet>

namespace kor {

using namespace kor::creator;

ProductView ProductViews::currentView() const { return session_.view(); }

// Option index v stands for ProductView v + 1 and gets the object name optView(v + 1);
// viewOptions_ keeps that order, so ShowProducts reaches an option by view minus one.
void ProductViews::buildViewOptions(QBoxLayout *strip, QWidget *stripWidget)
{
    const char *captions[4] = {"All Products", "Current Order", "Favourites", "Restrict Table"};
    for (int v = 0; v < 4; ++v) {
        auto *o = new QRadioButton(QString::fromLatin1(captions[v]), stripWidget);
        o->setObjectName(QStringLiteral("optView%1").arg(v + 1));
        o->setAccessibleName(QString::fromLatin1(captions[v]));
        strip->addWidget(o);
        viewOptions_[size_t(v)] = o;
        const auto view = ProductView(v + 1);
        // Clicking the option of the view already shown does nothing, so the table is not rebuilt
        // without a change.
        QObject::connect(o, &QRadioButton::clicked, stripWidget, [this, view] {
            // "Restrict Table" opens the restrict window on every use.
            if (session_.view() != view || view == ProductView::Restricted)
                ShowProducts(view);
        });
    }
    viewOptions_[0]->setChecked(true);
}

void ProductViews::setStartSort(int sortBy)
{
    // Only 0, 1 and 2 are sorts; any other value, such as -1 or 5, falls back to the name sort,
    // and the ORDER BY text follows it so the first load uses it.
    currentSort_ = (sortBy >= 0 && sortBy <= 2) ? sortBy : SortByName;
    sOrderBYStr = sortClause(currentSort_);
}

void ProductViews::LoadTable()
{
    KorTableModel &model = session_.productModel();
    KorTableView &table = *parts_.table;
    creator::ProductTableController &products = session_.products();
    session_.order().forgetSaved();
    // The current row is remembered by its item ID because row numbers change with a new read and
    // sort; a negative ID means there was no current row.
    const qint64 keepItem = products.itemIdOfRow(table.currentSourceRow());
    // Drawing stays off while rows are read and columns laid out, and comes back on before the
    // current cell is set.
    model.setRedraw(false);
    try {
        session_.loadProducts(sOrderBYStr);
    } catch (const db::DbError &) {
        model.setRedraw(true);  // the empty table is drawn; the caller tells the user why
        throw;
    }
    // The row that was current stays current: the rows up to it are read now, the rest come on.
    if (keepItem >= 0)
        session_.loadThrough(keepItem);
    products.layoutColumns(basis_.current(), basis_.locked(), settings());
    // Row 1 current (or the row of the item that was current), then the basis columns.
    const int current = keepItem >= 0 ? products.rowOfItem(keepItem, 0) : 0;
    model.setRedraw(true);
    // The cursor goes to the quantity column, and only when there are rows, since row 0 of an
    // empty table does not exist.
    if (model.count() > 0)
        table.setCurrentCell(current, session_.columns().noReqd);
    basis_.layout(basis_.current(), true);
    products.colourStockWarnings(settings().ShowStockWarnings);
    model.setRedraw(true);
    // The newly read rows replace the old ones, so the filter box's text is applied to them again.
    reapplyFilter();
    parts_.refitTable();
    // The ID commands follow IDVisible.
    session_.setIdNumbersShown(settings().IDVisible == 0);
}

void ProductViews::reloadTable()
{
    // The reloading flag covers the read and the view applied afterwards, and is cleared even when
    // the read fails, because that failure is caught and reported here rather than thrown.
    session_.setReloading(true);
    try {
        LoadTable();
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "reload failed:" << e.message();
        MessageBox::critical(parts_.window, QString::fromLatin1(kCreatorCaption),
                             QStringLiteral("The price list could not be read again.\n%1").arg(openErrorText(e)));
    }
    // The ordered and favourites views hide rows by their contents, so they are applied again to
    // the new rows; the restrict view is not reopened.
    if (session_.view() == ProductView::OrderedProducts || session_.view() == ProductView::Favourites)
        ShowProducts(session_.view());
    session_.setReloading(false);
}

void ProductViews::ShowProducts(ProductView view)
{
    // Values outside 1 to 4 are ignored.
    if (int(view) < 1 || int(view) > 4)
        return;
    // A view narrows every row: the rows still to come are read first.
    if (view != ProductView::AllProducts)
        session_.finishLoading();
    KorTableModel &model = session_.productModel();
    KorTableView &table = *parts_.table;
    BusyPointer busy;
    // The window is disabled while rows are hidden, so no input reaches the table halfway through.
    parts_.window->setEnabled(false);
    for (int v = 1; v <= 4; ++v) {
        // The four Show commands follow ShowAllProducts in order, so view 3 (favourites) checks
        // ShowAllProducts + 2 and option index 2.
        parts_.action(Command(int(Command::ShowAllProducts) + v - 1))->setChecked(v == int(view));
        viewOptions_[size_t(v - 1)]->setChecked(v == int(view));
    }
    session_.setView(view);
    // The current source row is taken before the view hides rows, so it can stay current if still
    // shown.
    const int keepRow = table.currentSourceRow();
    switch (view) {
    case ProductView::AllProducts:
        model.setAllRowsHidden(false);
        break;
    case ProductView::OrderedProducts: {
        const int cQty = session_.columns().noReqd;
        // A row is shown when its quantity is not 0, negative quantities included.
        model.setVisibleRows([&model, cQty](int r) { return model.number(r, cQty) != 0; });
        break;
    }
    case ProductView::Favourites: {
        QSet<int> rows;
        for (qint64 itemId : favourites_.itemIds()) {
            const int r = session_.products().rowOfItem(itemId);
            // Favourite items without a row in the table are skipped.
            if (r >= 0)
                rows.insert(r);
        }
        model.setVisibleRows([&rows](int r) { return rows.contains(r); });
        break;
    }
    case ProductView::Restricted:
        // Rows are left as they are here; the restrict window hides them after the window is
        // enabled again.
        break;
    }
    parts_.window->setEnabled(true);
    // The restrict window hides rows itself.
    if (view == ProductView::Restricted)
        RestrictTable();
    table.setFocus();
    // The row that was current stays current when the view still shows it, else the first shown
    // row; for example, a row with quantity 0 in the ordered view gives way to the first ordered
    // row. A negative result means nothing to show.
    const int row = keepRow >= 0 && model.viewRowOf(keepRow) >= 0 ? keepRow : model.sourceRowOf(0);
    if (row >= 0) {
        parts_.keepCell(row, table.currentSourceColumn(), session_.columns().noReqd);
        table.scrollRowToTop(row);
    }
}

void ProductViews::applySortChecks(int sortBy)
{
    parts_.action(Command::SortByCategory)->setChecked(sortBy == SortByCategory);
    parts_.action(Command::SortByName)->setChecked(sortBy == SortByName);
    parts_.action(Command::SortByCode)->setChecked(sortBy == SortByCode);
    parts_.tool(Tool::SortByCode)->setEnabled(sortBy != SortByCode);
    parts_.tool(Tool::SortByName)->setEnabled(sortBy != SortByName);
    const ProductColumns &k = session_.columns();
    // Category sort underlines the category heading, code sort the code heading, anything else the
    // name heading.
    const int underlined = sortBy == SortByCategory ? k.category : sortBy == SortByCode ? k.productCode : k.productName;
    // Every column's underline is set or cleared, so the previous sort's heading loses it.
    for (int c = 0; c < session_.productModel().columnCountAll(); ++c)
        session_.productModel().setHeadingUnderlined(c, c == underlined);
}

void ProductViews::SortTable(int sortBy)
{
    // Same sort with a matching clause: only the checks are refreshed, nothing is read.
    if (sortBy == currentSort_ && sOrderBYStr == sortClause(sortBy)) {
        applySortChecks(sortBy);
        return;
    }
    KorTableModel &model = session_.productModel();
    KorTableView &table = *parts_.table;
    BusyPointer busy;
    // Every row is sorted: the rows still to come are read first.
    session_.finishLoading();
    session_.setReloading(true);
    currentSort_ = sortBy;
    sOrderBYStr = sortClause(sortBy);
    // The current item and column are taken before sorting so the cursor can follow the item to
    // its new row.
    const qint64 keepItem = session_.products().itemIdOfRow(table.currentSourceRow());
    const int keepCol = table.currentSourceColumn();
    // When the rows already read can be sorted in place there is no read; otherwise the whole
    // table is loaded again in the new sort.
    if (session_.products().sortLoadedRows(sortBy)) {
        // What a reload does besides reading: the order counts as new and unchanged.
        session_.order().forgetSaved();
        const int row = keepItem >= 0 ? session_.products().rowOfItem(keepItem, 0) : 0;
        if (model.count() > 0)
            parts_.keepCell(model.isRowHidden(row) ? model.sourceRowOf(0) : row, keepCol, session_.columns().noReqd);
        parts_.refitTable();
    } else {
        try {
            LoadTable();
        } catch (const db::DbError &e) {
            // A failed load is reported here; the checks below still follow the requested sort.
            MessageBox::critical(parts_.window, QString::fromLatin1(kCreatorCaption), openErrorText(e));
        }
    }
    applySortChecks(sortBy);
    if (session_.view() == ProductView::OrderedProducts || session_.view() == ProductView::Favourites)
        ShowProducts(session_.view());
    else if (session_.view() == ProductView::Restricted)
        ShowProducts(ProductView::AllProducts);
    session_.setReloading(false);
}

void ProductViews::RestrictTable() { ShowRestrictTable(*parts_.table, parts_.window); }

void ProductViews::reapplyFilter()
{
    // The filter box may be absent, in which case there is nothing to reapply.
    if (parts_.filterBox)
        parts_.filterBox->reapply();
}

void ProductViews::letterJump(QChar letter)
{
    KorTableModel &model = session_.productModel();
    // The code sort searches product codes; the name and category sorts search names.
    const int textCol = currentSort_ == SortByCode ? session_.columns().productCode : session_.columns().productName;
    // Collects the texts of the shown rows in view order; letterJumpIndex gives a view row, or a
    // negative value when none matches.
    auto firstShown = [&] {
        QStringList shownTexts;
        shownTexts.reserve(model.shownRowCount());
        for (int vr = 0; vr < model.shownRowCount(); ++vr)
            shownTexts << model.rawText(model.sourceRowOf(vr), textCol);
        return letterJumpIndex(shownTexts, letter);
    };
    // Rows still to come are shown after every row read, so a row read is the first there is;
    // only when none starts with the letter are the rest read.
    int vr = firstShown();
    if (vr < 0 && session_.loading()) {
        session_.finishLoading();
        vr = firstShown();
    }
    if (vr < 0)
        return;
    // The match is a view row; setCurrentCell takes a source row.
    const int r = model.sourceRowOf(vr);
    parts_.table->setCurrentCell(r, session_.columns().noReqd);
    parts_.table->scrollRowToTop(r);
}

void ProductViews::CopyToClipboard()
{
    const KorTableModel &model = session_.productModel();
    QVector<int> rows = parts_.table->selectedSourceRows();
    // With nothing selected the clipboard is left untouched.
    if (rows.isEmpty())
        return;
    // A selection down to the last row read (select all, or to the end) reaches the rows still to
    // come: they are read and join the selection.
    const int lastShown = model.sourceRowOf(model.shownRowCount() - 1);
    if (session_.loading() && rows.contains(lastShown)) {
        // The rows read by finishLoading are shown from this view row onward, so only they are
        // added to the selection; for example, with 200 rows shown and 800 to come, view rows 200
        // to 999 are selected.
        const int shownBefore = model.shownRowCount();
        session_.finishLoading();
        selectShownRowsFrom(shownBefore);
        rows = parts_.table->selectedSourceRows();
    }
    // Headings and cells both follow shownColumns, so each value lines up under its heading.
    QStringList headings;
    for (int c : model.shownColumns())
        headings << model.heading(c);
    QVector<QStringList> cells;
    for (int r : rows) {
        QStringList line;
        for (int c : model.shownColumns())
            line << model.cellText(r, c);
        cells << line;
    }
    QClipboard *cb = QApplication::clipboard();
    cb->clear();
    cb->setText(clipboardText(headings, cells));
}

void ProductViews::selectShownRowsFrom(int viewRow)
{
    const KorTableModel &model = session_.productModel();
    // Nothing is selected when no rows arrived past viewRow or there are no columns, since the
    // indexes would be invalid.
    if (viewRow >= model.shownRowCount() || model.columnCount() == 0)
        return;
    const QItemSelection added(model.index(viewRow, 0),
                               model.index(model.shownRowCount() - 1, model.columnCount() - 1));
    // Select with Rows adds whole rows to what is already selected.
    parts_.table->selectionModel()->select(added, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace kor
