#pragma once
// The product table's data, apart from its window: reading the product query into the table
// model, the columns resolved once after each load, the index from item to row, the sort of the
// loaded rows in memory, the column layout of a basis, the colours of the basis columns and the
// stock warnings, and the reading and writing of an item's prices on a row. No widgets.
//
// The query is read in steps, so that a window can show the first rows while the rest come:
// startLoad reads the first step's rows (the engine sorts the whole query then), loadStep one more
// step, finishLoad every row still to come. Until the last row is in, the query's statement stays
// open on the creator's connection, and its read holds the file as it was when the load began:
//  - The rows still to come show what the file held then. An edit that writes items whose rows
//    have not come yet (a price copied to the items that share its code, a quantity by code, a
//    new order's cleared quantities) is noted (noteWritten, noteQuantitiesCleared), and those rows
//    come showing what the file holds, read again.
//  - The connection cannot write after another connection changed the file: the engine refuses
//    at once (db::DbError::isStaleRead). releaseRead then takes the rest of the rows into memory
//    and ends the read, and the write can run again.
// endLoad ends a load where it is (a reload, a close): the statement is finalized before the
// creator's change scope commits or rolls back, and the rows read stay.
#include "creator/ItemStore.h"
#include "data/Settings.h"
#include "data/Sqlite.h"
#include "pricing/PriceRules.h"
#include "table/KorTableModel.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace kor::creator {

// Source columns of the product table, resolved once after a load (-1: not in the query).
struct ProductColumns {
    int itemId = -1, productId = -1, noReqd = -1, productCode = -1, productName = -1, category = -1;
    int showPrice = -1, idNumber = -1, repeated = -1, sortOrder = -1, stockOnHand = -1, minimumStock = -1;
    int stockDiff = -1, packedNumber = -1, packedForm = -1;
    std::array<int, kPriceBasisCount> price{};
    std::array<int, kPriceBasisCount> percent{};  // [ListBasis] is -1
};

class ProductTableController {
public:
    // Which rows of a step the table's filter keeps (see KorTableModel::showWaitingRows).
    using RowTest = std::function<bool(int row)>;
    // Rows a step reads: each step is over in a few hundredths of a second.
    static constexpr int kDefaultRowsPerStep = 2000;

    ProductTableController(KorTableModel &model, db::Connection &conn);
    ~ProductTableController();

    // ---- Reading the product query ---------------------------------------------------------
    // Starts reading the product query with `orderBy` (ending a load still running): the model
    // takes the query's columns and the first step's rows. db::DbError passes to the caller and
    // leaves the table empty.
    void startLoad(const QString &orderBy);
    // Reads the next step's rows into the model; false once every row is in. A step that fails
    // (db::DbError, passed to the caller) ends the load with the rows read before it.
    bool loadStep();
    // Reads every row still to come (as loadStep).
    void finishLoad();
    // Reads steps until the item's row is in or every row is (as loadStep).
    void loadThrough(qint64 itemId);
    // Ends the load where it is: no more rows come, the rows read stay.
    void endLoad();
    // Rows are still to come.
    bool loading() const;
    // The rows the load has read, and how many the query gives (-1 while not known).
    int rowsRead() const { return model_.count(); }
    int rowsExpected() const { return expected_; }
    int rowsPerStep() const { return rowsPerStep_; }
    void setRowsPerStep(int rows) { rowsPerStep_ = std::max(1, rows); }
    // Asked at each step for the test of the table's filter (none while no filter is on), so that
    // the rows the filter leaves out are not shown when they come.
    void setNewRowTest(std::function<RowTest()> test) { newRowTest_ = std::move(test); }
    // Ends the load's read of the file, taking the rows still to come into memory (they still join
    // the table step by step). False when no read was open. db::DbError passes to the caller.
    bool releaseRead();
    // This connection wrote an item, and the items that share `sharedCode` (when given): while the
    // load runs, their rows come read again.
    void noteWritten(qint64 itemId, const QString &sharedCode = QString());
    // Every quantity was set to 0: while the load runs, the rows come with 0 unless noted.
    void noteQuantitiesCleared();

    // Puts the loaded rows in the order of a sort clause without reading them again. False when
    // another connection or program wrote to the file since the load: then the table must be
    // read again.
    bool sortLoadedRows(int sortBy);

    const ProductColumns &columns() const { return cols_; }
    // The row of an item; `fallback` when it is not loaded.
    int rowOfItem(qint64 itemId, int fallback = -1) const { return rowOfItem_.value(itemId, fallback); }
    qint64 itemIdOfRow(int row) const;

    bool isPriceColumn(int c, int basis) const { return c >= 0 && c == cols_.price[size_t(basis)]; }
    bool isPercentColumn(int c, int basis) const
    {
        return c >= 0 && basis != ListBasis && c == cols_.percent[size_t(basis)];
    }

    // Column order and hidden columns for a basis: the basis percentage shows while unlocked.
    void layoutColumns(int basis, bool locked, const SettingsRecord &s);
    // The read-only columns in the table-background colour of the table's look.
    void colourReadOnlyColumns();
    // The basis columns in the editable look while unlocked, the others in the table's colour.
    void colourBasisColumns(int basis, bool locked);
    // Red rows where the stock on hand is below a minimum (when the warnings are on).
    void colourStockWarnings(bool show);
    // The price headings carry the basis names of the settings record.
    void applyBasisHeadings(const SettingsRecord &s);

    ItemPrices pricesOfRow(int row) const;
    void putPricesOfRow(int row, const ItemPrices &p);
    // The row shows an item as the file holds it.
    void putStoredItem(int row, const StoredItem &stored);

private:
    void resolveColumns();
    void formatColumns();
    void reindexRows();
    qint64 dataVersion();
    // The first `rows` rows read join the table: noted ones read again, indexed, coloured.
    void showRows(int rows);
    // Reads and shows one step's rows; false once every row is in.
    bool readStep();
    void refreshWrittenRows(int from, int to);
    void colourStockWarningRows(int from, int to);
    void endRead();
    void loadFailed();

    KorTableModel &model_;
    db::Connection &conn_;
    ProductColumns cols_;
    QHash<qint64, int> rowOfItem_;
    qint64 loadedVersion_ = -1;
    bool stockWarnings_ = false;
    // The load's statement, open while rows are still to be read from it.
    std::unique_ptr<db::Statement> read_;
    int expected_ = -1;
    int rowsPerStep_ = kDefaultRowsPerStep;
    std::function<RowTest()> newRowTest_;
    QSet<qint64> writtenItems_;
    QSet<QString> writtenCodes_;
    bool quantitiesCleared_ = false;
};

}  // namespace kor::creator
