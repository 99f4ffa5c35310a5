/*
 * Drives the table model from the product query. startLoad opens the statement, binds and resolves
 * its columns, formats them and shows a first step. loadStep first counts the query's rows, then
 * reads further steps, while finishLoad, releaseRead and endLoad drain or stop the read. Each
 * batch joins the table through showRows, which reads noted rows again, indexes item to row and
 * colours stock warnings. The data version taken during the load lets sortLoadedRows reorder rows
 * in memory only while no other connection has changed the file. The rest lays out, colours and
 * heads the columns of a basis and moves an item's prices between a row and ItemPrices.
 */
#include "creator/ProductTableController.h"

#include "creator/ProductTable.h"
#include "pricing/PriceBasis.h"

#include <QLoggingCategory>

#include <algorithm>
#include <limits>
#include <optional>

// Warnings go here when a written row or the data version cannot be read again; neither stops the
// load.
Q_LOGGING_CATEGORY(korProductTable, "kor.producttable")

namespace kor::creator {

namespace {

// Only the settings' show flags are taken here; price and percent keep their defaults until
// layoutColumns sets them for the basis.
ColumnVisibility columnVisibilityFromSettings(const SettingsRecord &s)
{
    ColumnVisibility v;
    // The ID number column shows when IDVisible equals 0, so any nonzero value hides it, unlike
    // the other flags.
    v.idNumber = s.IDVisible == 0;
    v.category = s.ShowProductCategory;
    v.productName = s.ShowProductName;
    v.articleAndSize = s.ShowProductArticleAndSize;
    v.productCode = s.ShowProductCode;
    v.packedNumber = s.ShowProductPackedNumber;
    v.packedForm = s.ShowProductPackedForm;
    v.stockOnHand = s.ShowStockOnHand;
    v.minimumStock = s.ShowMinStock;
    v.stockDiff = s.ShowStockDiff;
    return v;
}

// Text and Computed both map to Plain; the computed columns get their text from the owner-text
// callback that formatColumns installs.
CellFormat cellFormat(ColumnFormat f)
{
    switch (f) {
    case ColumnFormat::Currency: return CellFormat::Currency;
    case ColumnFormat::OneDecimal: return CellFormat::OneDecimal;
    case ColumnFormat::WholeNumber: return CellFormat::WholeNumber;
    case ColumnFormat::BlankZero: return CellFormat::BlankZero;
    default: return CellFormat::Plain;
    }
}

}  // namespace

ProductTableController::ProductTableController(KorTableModel &model, db::Connection &conn) : model_(model), conn_(conn)
{
}

ProductTableController::~ProductTableController() = default;

void ProductTableController::startLoad(const QString &orderBy)
{
    // The previous statement is finalized before the notes are cleared and a new statement opens,
    // so rows of an earlier load cannot arrive into this one.
    endRead();
    writtenItems_.clear();
    writtenCodes_.clear();
    quantitiesCleared_ = false;
    rowOfItem_.clear();
    // -1 means the row count is not yet taken; the first loadStep takes it.
    expected_ = -1;
    // Each row's place among the items of its product name comes with it, so that a later sort
    // command can order the loaded rows as its sort clause would.
    static const QStringList numberFields = productNumberFields() + QStringList{QStringLiteral("SortOrder")};
    try {
        read_ = std::make_unique<db::Statement>(conn_, productLoadQuery(orderBy));
        model_.bindColumns(*read_, numberFields);
        resolveColumns();
        formatColumns();
        readStep();
        // Asked inside the load's read, which the rows still to come belong to.
        loadedVersion_ = dataVersion();
    } catch (const db::DbError &) {
        // A failure leaves no half-built state: the statement closes, the model drops its bound
        // columns and the index empties before the error passes on.
        endRead();
        model_.unbind();
        rowOfItem_.clear();
        throw;
    }
}

// releaseRead can close the statement while rows still wait, so waiting rows keep the load
// running.
bool ProductTableController::loading() const { return read_ != nullptr || model_.waitingRows() > 0; }

bool ProductTableController::loadStep()
{
    if (!loading())
        return false;
    // How many rows the query gives, counted inside the load's read once the first rows are
    // shown: a pass over the items of its own, a step of its own.
    if (read_ && expected_ < 0) {
        try {
            expected_ = conn_.scalar(productCountQuery()).toInt();
        } catch (const db::DbError &) {
            loadFailed();
            throw;
        }
        // This step only counts and reserves, and returns true so the caller steps again; the next
        // call reads rows.
        model_.reserveRows(expected_);
        return true;
    }
    return readStep();
}

// Tops the waiting rows up to one step, then shows at most one step. With 2000 rows per step and
// 500 waiting, up to 1500 more are read, then 2000 are shown.
bool ProductTableController::readStep()
{
    if (read_ && model_.waitingRows() < rowsPerStep_) {
        bool more = false;
        try {
            more = model_.readRows(*read_, rowsPerStep_ - model_.waitingRows());
        } catch (const db::DbError &) {
            loadFailed();
            throw;
        }
        // The count was taken inside the same read: once that many rows are in, the statement
        // has no more.
        if (!more || (expected_ >= 0 && model_.count() + model_.waitingRows() >= expected_))
            endRead();
    }
    // After releaseRead the statement is gone, and the waiting rows keep joining one step at a
    // time here.
    showRows(std::min(model_.waitingRows(), rowsPerStep_));
    if (!loading())
        expected_ = rowsRead();
    return loading();
}

void ProductTableController::finishLoad()
{
    if (read_) {
        try {
            // Every remaining row is read in one call and shown in one showRows, so no step
            // remains afterwards.
            model_.readRows(*read_, std::numeric_limits<int>::max());
        } catch (const db::DbError &) {
            loadFailed();
            throw;
        }
        endRead();
    }
    showRows(model_.waitingRows());
    expected_ = rowsRead();
}

void ProductTableController::loadThrough(qint64 itemId)
{
    // rowOfItem gives -1 until the item is indexed; the loop stops when the row arrives or
    // loadStep reports no more rows.
    while (rowOfItem(itemId) < 0 && loadStep()) {
    }
}

void ProductTableController::endLoad()
{
    // Unlike loadFailed, this leaves loadedVersion_ as it was.
    endRead();
    showRows(model_.waitingRows());
}

void ProductTableController::endRead()
{
    // Finalizing the statement ends its read of the file.
    read_.reset();
}

bool ProductTableController::releaseRead()
{
    if (!read_)
        return false;
    try {
        // The rows go to the model's waiting rows, not to the table, so they still join through
        // later steps with their notes applied.
        model_.readRows(*read_, std::numeric_limits<int>::max());
    } catch (const db::DbError &) {
        loadFailed();
        throw;
    }
    endRead();
    return true;
}

void ProductTableController::loadFailed()
{
    // The rows read before the failure stay; no more come, and the table counts as not read
    // (a sort reads it again).
    endRead();
    showRows(model_.waitingRows());
    // A negative version makes sortLoadedRows refuse.
    loadedVersion_ = -1;
}

void ProductTableController::noteWritten(qint64 itemId, const QString &sharedCode)
{
    // Notes are kept only while rows are still to come, since only showRows consults them and it
    // clears them once loading ends.
    if (!loading())
        return;
    writtenItems_.insert(itemId);
    // An empty code is not noted, and refreshWrittenRows never matches empty codes, so rows
    // without a code match only by item ID.
    if (!sharedCode.isEmpty())
        writtenCodes_.insert(sharedCode);
}

void ProductTableController::noteQuantitiesCleared()
{
    if (loading())
        quantitiesCleared_ = true;
}

void ProductTableController::showRows(int rows)
{
    if (rows <= 0)
        return;
    const int first = model_.count();
    const int end = first + rows;
    // Noted rows are read again before they join the table, so the rows that come show the file's
    // current values.
    refreshWrittenRows(first, end);
    model_.showWaitingRows(rows, newRowTest_ ? newRowTest_() : RowTest());
    rowOfItem_.reserve(end);
    for (int r = first; r < end; ++r) {
        const qint64 itemId = qint64(model_.number(r, cols_.itemId));
        // Only an item's first row is indexed; a repeated item ID keeps the earliest row.
        if (!rowOfItem_.contains(itemId))
            rowOfItem_.insert(itemId, r);
    }
    if (stockWarnings_)
        colourStockWarningRows(first, end);
    // With no rows left to come, the notes have nothing more to apply to and are dropped.
    if (!loading()) {
        writtenItems_.clear();
        writtenCodes_.clear();
        quantitiesCleared_ = false;
    }
}

void ProductTableController::refreshWrittenRows(int from, int to)
{
    // Without notes, no ItemStore is opened and the rows keep what the load read.
    if (writtenItems_.isEmpty() && writtenCodes_.isEmpty() && !quantitiesCleared_)
        return;
    ItemStore store(conn_);
    for (int r = from; r < to; ++r) {
        const qint64 itemId = qint64(model_.number(r, cols_.itemId));
        const QString &code = model_.textColumn(cols_.productCode)[r];
        if (writtenItems_.contains(itemId) || (!code.isEmpty() && writtenCodes_.contains(code))) {
            try {
                // An item the store no longer holds leaves the row as the load read it.
                if (const std::optional<StoredItem> stored = store.read(itemId))
                    putStoredItem(r, *stored);
            } catch (const db::DbError &e) {
                // The row shows what the load read; the edit that wrote it said whether it failed.
                qCWarning(korProductTable) << "written row not read again:" << e.message();
            }
        } else if (quantitiesCleared_ && model_.number(r, cols_.noReqd) != 0) {
            // A cleared order whose rows were not noted otherwise: a row read with NoReqd 3 comes
            // with 0.
            model_.setNumber(r, cols_.noReqd, 0);
        }
    }
}

void ProductTableController::resolveColumns()
{
    auto c = [this](const char *key) { return model_.colIndex(QString::fromLatin1(key)); };
    // Reset each load, so a column missing from the new query reads -1 rather than an earlier
    // load's index.
    cols_ = ProductColumns{};
    cols_.itemId = c("ItemID");
    cols_.productId = c("ProductID");
    cols_.noReqd = c("NoReqd");
    cols_.productCode = c("ProductCode");
    cols_.productName = c("ProductName");
    cols_.category = c("Category");
    cols_.showPrice = c("ShowPrice");
    cols_.idNumber = c("IDNumber");
    cols_.repeated = c("Repeated");
    cols_.stockOnHand = c("StockOnHand");
    cols_.minimumStock = c("MinimumStock");
    cols_.stockDiff = c("StockDiff");
    cols_.packedNumber = c("PackedNumber");
    cols_.packedForm = c("PackedForm");
    cols_.sortOrder = c("SortOrder");
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        cols_.price[size_t(b)] = model_.colIndex(priceColumn(b));
        cols_.percent[size_t(b)] = b == ListBasis ? -1 : model_.colIndex(percentColumn(b));
    }
}

void ProductTableController::formatColumns()
{
    for (int c = 0; c < model_.columnCountAll(); ++c) {
        const ColumnSpec spec = columnSpec(model_.columnKey(c));
        model_.setHeading(c, spec.heading);
        model_.setAlignment(c, spec.alignment);
        model_.setWidthWeight(c, spec.weight);
        model_.setFormat(c, cellFormat(spec.format));
    }
    colourReadOnlyColumns();
    // Price on application and the stock difference are drawn, not stored.
    QVector<char> priceOrPercent(model_.columnCountAll(), 0);
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        priceOrPercent[cols_.price[size_t(b)]] = 1;
        if (b != ListBasis)
            priceOrPercent[cols_.percent[size_t(b)]] = 2;
    }
    // The callback captures copies of the columns and marks, so it keeps this load's indexes.
    const ProductColumns k = cols_;
    KorTableModel *m = &model_;
    model_.setOwnerText([m, priceOrPercent, k](int row, int c, QString &text) {
        // Stock 3 with minimum 5 gives the text "-2"; both 0 gives a blank cell.
        if (c == k.stockDiff) {
            text = stockDiffText(m->number(row, k.stockOnHand), m->number(row, k.minimumStock));
            return true;
        }
        // A row whose ShowPrice is 0 shows the POA texts in every price and percentage column
        // instead of its numbers.
        if (priceOrPercent[c] && m->number(row, k.showPrice) == 0) {
            text = priceOrPercent[c] == 1 ? poaPriceText() : poaPercentText();
            return true;
        }
        return false;
    });
}

void ProductTableController::reindexRows()
{
    rowOfItem_.clear();
    rowOfItem_.reserve(model_.count());
    // Walking from the last row up lets the first row of a repeated item overwrite later ones, as
    // showRows indexes them.
    for (int r = model_.count() - 1; r >= 0; --r)
        rowOfItem_.insert(qint64(model_.number(r, cols_.itemId)), r);
}

qint64 ProductTableController::itemIdOfRow(int row) const
{
    // -1 for a row outside the loaded rows.
    return row >= 0 && row < model_.count() ? qint64(model_.number(row, cols_.itemId)) : -1;
}

qint64 ProductTableController::dataVersion()
{
    // Changes to the file made by other connections (the shared one, other programs) since the
    // last read; this connection's own writes go through the table and are already in it.
    try {
        return conn_.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    } catch (const db::DbError &e) {
        qCWarning(korProductTable) << "data version unreadable:" << e.message();
        // -2 never equals a version the engine reports; stored at startLoad it makes
        // loadedVersion_ negative, so sorting refuses.
        return -2;
    }
}

bool ProductTableController::sortLoadedRows(int sortBy)
{
    // Every row is sorted: the rows still to come are read first.
    finishLoad();
    // Without SortOrder, after a failed load or after another connection's write, nothing is moved
    // and the caller must read again.
    if (cols_.sortOrder < 0 || loadedVersion_ < 0 || dataVersion() != loadedVersion_)
        return false;
    const int n = model_.count();
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // The keys of the sort clauses, compared as the database compares them (binary text order).
    struct Key {
        const QString *a;
        const QString *b;
        double sortOrder;
    };
    QVector<Key> keys(n);
    static const QString none;
    const QVector<QString> &names = model_.textColumn(cols_.productName);
    // The first key is the sort's own column; the second is the name, except in the name sort,
    // where an empty string leaves ties to SortOrder. Sorting by code, rows with codes B, A, A and
    // names x, z, y come out as A/y, A/z, B/x.
    const QVector<QString> &firsts = model_.textColumn(sortBy == SortByCategory ? cols_.category
                                                       : sortBy == SortByCode   ? cols_.productCode
                                                                                : cols_.productName);
    for (int i = 0; i < n; ++i)
        keys[i] = {&firsts[i], sortBy == SortByName ? &none : &names[i], model_.number(i, cols_.sortOrder)};
    std::stable_sort(order.begin(), order.end(), [&keys](int x, int y) {
        const Key &p = keys[x];
        const Key &q = keys[y];
        // A case-sensitive compare orders by UTF-16 code units, so "Z" sorts before "a".
        int c = QString::compare(*p.a, *q.a, Qt::CaseSensitive);
        if (c != 0)
            return c < 0;
        c = QString::compare(*p.b, *q.b, Qt::CaseSensitive);
        if (c != 0)
            return c < 0;
        return p.sortOrder < q.sortOrder;
    });
    // The model's rows move, so the item index is built again from the new order.
    model_.reorderRows(order);
    reindexRows();
    return true;
}

void ProductTableController::layoutColumns(int basis, bool locked, const SettingsRecord &s)
{
    ColumnVisibility v = columnVisibilityFromSettings(s);
    v.price = basisShown(basis, s.TradePrices, s.RetailPrices);
    // The percentage column shows only when unlocked and not on List, which has no percentage
    // column.
    v.percent = !locked && basis != ListBasis;
    const QStringList order = displayOrder(basis, v);
    const bool was = model_.redraw();
    // Drawing is off while the columns are reordered and hidden, then restored to whatever it was
    // before.
    model_.setRedraw(false);
    QVector<int> shown;
    for (const QString &k : order) {
        const int c = model_.findColumn(k);
        // Keys the query does not give are skipped, so the order holds only existing columns.
        if (c >= 0)
            shown.push_back(c);
    }
    model_.setColumnOrder(shown);
    for (int c = 0; c < model_.columnCountAll(); ++c)
        model_.setColumnHidden(c, !columnShown(model_.columnKey(c), basis, v));
    model_.setRedraw(was);
}

void ProductTableController::colourReadOnlyColumns()
{
    for (int c = 0; c < model_.columnCountAll(); ++c) {
        const ColumnSpec spec = columnSpec(model_.columnKey(c));
        // Only read-only columns with a positive width weight get the table-background colour.
        if (spec.readOnly && spec.weight > 0)
            model_.setColumnColours(c, model_.look().tableBack, QColor());
    }
}

void ProductTableController::colourBasisColumns(int basis, bool locked)
{
    const QColor tableBack = model_.look().tableBack;
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        // Only the chosen basis, while unlocked, gets the editable look. With Retail 2 unlocked,
        // its price and percentage get QColor() and every other basis column gets the table
        // background.
        const bool editable = b == basis && !locked;
        model_.setColumnColours(cols_.price[size_t(b)], editable ? QColor() : tableBack, QColor());
        if (b != ListBasis)
            model_.setColumnColours(cols_.percent[size_t(b)], editable ? QColor() : tableBack, QColor());
    }
}

void ProductTableController::colourStockWarnings(bool show)
{
    // The flag is kept even when the stock columns are missing, so rows shown in later steps are
    // coloured as they come.
    stockWarnings_ = show;
    if (cols_.stockOnHand < 0 || cols_.minimumStock < 0 || cols_.stockDiff < 0)
        return;
    // Clearing the three columns first removes old red cells, whether the warnings are being
    // switched off or recoloured.
    model_.clearCellColours(cols_.stockOnHand);
    model_.clearCellColours(cols_.minimumStock);
    model_.clearCellColours(cols_.stockDiff);
    if (show)
        colourStockWarningRows(0, model_.count());
}

void ProductTableController::colourStockWarningRows(int from, int to)
{
    if (cols_.stockOnHand < 0 || cols_.minimumStock < 0 || cols_.stockDiff < 0)
        return;
    const QColor red(255, 0, 0);
    for (int r = from; r < to; ++r) {
        const double minimum = model_.number(r, cols_.minimumStock);
        // A row with no positive minimum is never warned. Minimum 5 with stock 3 gives -2, so the
        // row turns red; stock 5 gives 0 and stays plain.
        if (minimum <= 0)
            continue;
        if (model_.number(r, cols_.stockOnHand) - minimum < 0)
            for (int c : {cols_.stockOnHand, cols_.minimumStock, cols_.stockDiff})
                model_.setCellColours(r, c, red, Qt::white);
    }
}

void ProductTableController::applyBasisHeadings(const SettingsRecord &s)
{
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        if (cols_.price[size_t(b)] >= 0)
            model_.setHeading(cols_.price[size_t(b)], basisPriceHeading(b, s));
        if (b != ListBasis && cols_.percent[size_t(b)] >= 0)
            model_.setHeading(cols_.percent[size_t(b)], percentHeading(b) + QLatin1Char('\n'));
    }
}

ItemPrices ProductTableController::pricesOfRow(int row) const
{
    ItemPrices p;
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        p.price[size_t(b)] = model_.number(row, cols_.price[size_t(b)]);
        // List has no percentage column, so its percent entry keeps the ItemPrices default.
        if (b != ListBasis)
            p.percent[size_t(b)] = model_.number(row, cols_.percent[size_t(b)]);
    }
    p.showPrice = model_.number(row, cols_.showPrice) != 0;
    p.repeated = model_.number(row, cols_.repeated) != 0;
    return p;
}

void ProductTableController::putPricesOfRow(int row, const ItemPrices &p)
{
    for (int b = CostBasis; b <= Retail5Basis; ++b) {
        model_.setNumber(row, cols_.price[size_t(b)], p.price[size_t(b)]);
        model_.setNumber(row, cols_.percent[size_t(b)], p.percent[size_t(b)]);
    }
}

void ProductTableController::putStoredItem(int row, const StoredItem &stored)
{
    // The List price is set here as well as the prices putPricesOfRow writes; refreshWrittenRows
    // uses this to show a noted item as the file holds it.
    model_.setNumber(row, cols_.price[ListBasis], stored.prices.price[ListBasis]);
    putPricesOfRow(row, stored.prices);
    model_.setNumber(row, cols_.noReqd, stored.noReqd);
    model_.setText(row, cols_.idNumber, stored.idNumber);
}

}  // namespace kor::creator
