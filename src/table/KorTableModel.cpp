/*
 * Keeps a table's cells column by column: each column holds either a vector of numbers or a vector
 * of texts, and every vector has one entry per stored row. A row map (rows_) turns shown rows into
 * stored rows through hidden and filtered rows, and shownCols_ does the same for columns through
 * order_ and hidden columns. A bound statement's rows can be read ahead into the vectors and shown
 * later, so the vectors may be longer than the row map. Edits coming from the view go through an
 * attached TableEditStore, which can refuse them or write them itself. While drawing is off,
 * setRedraw keeps one model reset open, and structure changes made meanwhile are announced when
 * drawing comes back on.
 */
#include "table/KorTableModel.h"

#include "data/NumericValue.h"
#include "data/Rounding.h"

#include <QFont>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace kor {

KorTableModel::KorTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// Detaching here clears the store's back pointer, so a store that outlives the model does not
// point at a deleted table.
KorTableModel::~KorTableModel() { setEditStore(nullptr); }

// ---- Edits -----------------------------------------------------------------------------------

TableEditStore::~TableEditStore()
{
    // This is the mirror of the model's destructor: the model must not keep calling a store that
    // is gone.
    if (table_)
        table_->setEditStore(nullptr);
}

// Accepting any text is the default; editable() is still asked first, in editAccepted.
bool TableEditStore::acceptsEdit(int, int, const QString &) { return true; }

// The link is one to one: a model has at most one store and a store belongs to at most one model.
// Passing null only detaches.
void KorTableModel::setEditStore(TableEditStore *store)
{
    if (store_ == store)
        return;
    if (store_)
        store_->table_ = nullptr;
    if (store) {
        // A store still attached to another table is taken off it first. That call clears both the
        // other table's store_ and the store's table_.
        if (store->table_)
            store->table_->setEditStore(nullptr);
        store->table_ = this;
    }
    store_ = store;
}

// Without a store every text is accepted.
bool KorTableModel::editAccepted(int row, int col, const QString &text)
{
    if (!store_)
        return true;
    // committing_ stays set while the store is asked, so a setData the store makes in the meantime
    // is refused. The rollback restores the flag even when the store throws.
    const QScopedValueRollback<bool> busy(committing_, true);
    return store_->editable(row, col) && store_->acceptsEdit(row, col, text);
}

bool KorTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = sourceRow(index);
    const int col = sourceColumn(index);
    // Only edits from the edit role are taken. Any call made while the store is being asked or is
    // writing returns false, which stops a store's own writes from looping back in.
    if (role != Qt::EditRole || row < 0 || row >= count() || col < 0 || committing_)
        return false;
    const QString text = value.toString();
    // With no store the text is stored as it is; a Number column keeps its parsed value.
    if (!store_) {
        setText(row, col, text);
        return true;
    }
    if (!editAccepted(row, col, text))
        return false;
    EditWrite written = EditWrite::NotWritten;
    {
        const QScopedValueRollback<bool> busy(committing_, true);
        written = store_->writeEdit(row, col, text);
    }
    // Written means the model stores the text itself. WrittenShown means the store has already put
    // the value in and shown it. NotWritten refuses the edit, and the view keeps the old value.
    switch (written) {
    case EditWrite::NotWritten:
        return false;
    case EditWrite::Written:
        // Checked again because writeEdit may have removed rows or columns, and setText would then
        // index past the vectors.
        if (row >= count() || col >= columnCountAll())
            return false;  // the store took the row away
        setText(row, col, text);
        return true;
    case EditWrite::WrittenShown:
        return true;
    }
    return false;
}

// ---- Structure changes ---------------------------------------------------------------------

// With drawing off the model is already inside the reset that setRedraw began.
void KorTableModel::beginStructureEdit()
{
    // With drawing on this opens a reset that endStructureEdit closes, so every call must be
    // paired with one.
    if (redraw_)
        beginResetModel();
}

void KorTableModel::endStructureEdit()
{
    // The row map and the shown columns are rebuilt before the view hears of the change. With
    // drawing off, pendingReset_ tells setRedraw(true) to emit structureChanged.
    rows_.rebuild();
    rebuildShownColumns();
    if (redraw_) {
        endResetModel();
        emit structureChanged();
    } else {
        pendingReset_ = true;
    }
}

void KorTableModel::cellEdited(int row, int col)
{
    // No per-cell signal while drawing is off; the reset that ends at setRedraw(true) repaints
    // every cell.
    if (!redraw_)
        return;
    const QModelIndex idx = viewIndex(row, col);
    if (idx.isValid())
        emit dataChanged(idx, idx);
}

// Turning drawing off begins a reset that stays open until drawing is turned back on. Setting the
// value it already has does nothing, so the begin and end calls stay paired.
void KorTableModel::setRedraw(bool on)
{
    if (redraw_ == on)
        return;
    redraw_ = on;
    if (!on) {
        beginResetModel();
        return;
    }
    endResetModel();
    // structureChanged is only emitted when rows or columns changed while drawing was off; a pause
    // with only cell edits emits just the end of the reset.
    if (pendingReset_)
        emit structureChanged();
    pendingReset_ = false;
}

// shownCols_ maps a view column to a source column, and shownColPos_ maps a source column to its
// view column, or -1 when it is hidden. Example: order_ {2,0,1} with column 0 hidden gives
// shownCols_ {2,1} and shownColPos_ {-1,1,0}.
void KorTableModel::rebuildShownColumns()
{
    shownCols_.clear();
    shownColPos_.fill(-1, columns_.size());
    for (int c : order_) {
        if (!columns_[c].hidden) {
            shownColPos_[c] = int(shownCols_.size());
            shownCols_.push_back(c);
        }
    }
}

// ---- Binding -------------------------------------------------------------------------------

void KorTableModel::bind(db::Statement &stmt, const QStringList &numberFields)
{
    // The outer beginStructureEdit runs while drawing may still be on, so the whole bind is one
    // reset. Turning redraw_ off for the inner bindColumns and endStructureEdit calls keeps them
    // from nesting further resets.
    ++revision_;
    beginStructureEdit();
    const bool was = redraw_;
    redraw_ = false;
    bindColumns(stmt, numberFields);
    try {
        // Every row the statement has is read.
        readRows(stmt, std::numeric_limits<int>::max());
    } catch (const db::DbError &) {
        // A read that fails part way leaves an empty table, not part of one; the caller reports it.
        columns_.clear();
        keyIndex_.clear();
        order_.clear();
        rows_.reset(0);
        redraw_ = was;
        endStructureEdit();
        throw;
    }
    // The vectors grew one push at a time; squeezing drops their spare capacity once the read is
    // complete.
    for (Column &col : columns_) {
        col.numbers.squeeze();
        col.texts.squeeze();
    }
    // All the rows that were read become shown rows; no filter is kept.
    rows_.reset(storedRows());
    redraw_ = was;
    endStructureEdit();
}

void KorTableModel::bindColumns(const db::Statement &stmt, const QStringList &numberFields)
{
    ++revision_;
    beginStructureEdit();
    const bool was = redraw_;
    redraw_ = false;
    // unbind drops the old columns, keys, row map and cell colours, so a bind never mixes two
    // statements' columns.
    unbind();
    for (int c = 0, n = stmt.columnCount(); c < n; ++c) {
        const QString name = stmt.columnName(c);
        // Field names are matched against numberFields case-insensitively; a field that matches
        // becomes a Number column and every other field becomes a Text column.
        addColumn(name, numberFields.contains(name, Qt::CaseInsensitive) ? CellKind::Number : CellKind::Text);
    }
    redraw_ = was;
    endStructureEdit();
}

// Reads at most maxRows rows into the vectors without adding them to the row map; they wait there
// until showWaitingRows shows them. Returns false when the statement ran out, and true when it
// stopped at maxRows with rows possibly left.
bool KorTableModel::readRows(db::Statement &stmt, int maxRows)
{
    ++revision_;
    // Columns added after binding (past the statement's fields) start empty in every row.
    const int fields = std::min(stmt.columnCount(), int(columns_.size()));
    for (int i = 0; i < maxRows; ++i) {
        if (!stmt.step())
            return false;
        for (int c = 0; c < columns_.size(); ++c) {
            Column &col = columns_[c];
            // A NULL field is stored as 0.0 in a Number column and as an empty text in a Text
            // column.
            const bool value = c < fields && !stmt.isNull(c);
            if (col.kind == CellKind::Number)
                col.numbers.push_back(value ? stmt.real(c) : 0.0);
            else
                col.texts.push_back(value ? stmt.text(c) : QString());
        }
    }
    return true;
}

void KorTableModel::showWaitingRows(int rows, const std::function<bool(int)> &keep)
{
    // rows is clamped to the rows that are read but not yet shown; zero or a negative value does
    // nothing.
    rows = std::clamp(rows, 0, waitingRows());
    if (rows == 0)
        return;
    ++revision_;
    const int first = count();
    // keep is only asked when the row map has a filter. Example: 5 waiting rows, of which keep
    // rejects 2, gives shown = 3, and three view rows are inserted after the last shown row.
    const bool filtering = keep && rows_.hasFilter();
    QVector<char> leftOut(filtering ? rows : 0, 0);
    int shown = rows;
    if (filtering) {
        for (int i = 0; i < rows; ++i) {
            if (!keep(first + i)) {
                leftOut[i] = 1;
                --shown;
            }
        }
    }
    // The new rows come after every stored row, so the ones shown come after every shown row.
    const int viewRow = rows_.shownCount();
    if (redraw_ && shown > 0)
        beginInsertRows({}, viewRow, viewRow + shown - 1);
    for (int i = 0; i < rows; ++i)
        rows_.append(filtering && leftOut[i]);
    if (!redraw_)
        pendingReset_ = true;
    else if (shown > 0)
        endInsertRows();
}

// Only reserves room in the vectors; the row count and the view stay unchanged.
void KorTableModel::reserveRows(int rows)
{
    for (Column &c : columns_) {
        if (c.kind == CellKind::Number)
            c.numbers.reserve(rows);
        else
            c.texts.reserve(rows);
    }
}

// This is the length of the first column's vector, which counts waiting rows as well. A table
// without columns has no vectors, so it falls back to the row map's count.
int KorTableModel::storedRows() const
{
    if (columns_.isEmpty())
        return count();
    const Column &c = columns_.first();
    return int(c.kind == CellKind::Number ? c.numbers.size() : c.texts.size());
}

// Truncates every vector to the rows in the map, discarding rows read but not shown, so that a
// change by row index lines up with the map.
void KorTableModel::dropWaitingRows()
{
    const int rows = count();
    if (storedRows() == rows)
        return;
    for (Column &c : columns_) {
        if (c.kind == CellKind::Number)
            c.numbers.resize(rows);
        else
            c.texts.resize(rows);
    }
}

void KorTableModel::unbind()
{
    ++revision_;
    beginStructureEdit();
    columns_.clear();
    keyIndex_.clear();
    order_.clear();
    rows_.reset(0);
    cellColours_.clear();
    endStructureEdit();
}

// ---- Columns -------------------------------------------------------------------------------

int KorTableModel::colIndex(const QString &key) const
{
    // A missing key stops the program; this lookup is for columns that must exist.
    const int c = findColumn(key);
    if (c < 0)
        qFatal("KorTableModel: no column \"%s\" in the table", qUtf8Printable(key));
    return c;
}

int KorTableModel::addColumn(const QString &key, CellKind kind)
{
    ++revision_;
    beginStructureEdit();
    Column c;
    c.key = key;
    c.kind = kind;
    if (kind == CellKind::Number)
        c.numbers.fill(0.0, storedRows());
    else
        c.texts.resize(storedRows());
    columns_.push_back(std::move(c));
    const int index = int(columns_.size()) - 1;
    // Keys are stored in lower case. When a key is added twice, QHash::insert makes it point at
    // the newer column.
    keyIndex_.insert(key.toLower(), index);
    order_.push_back(index);
    endStructureEdit();
    return index;
}

void KorTableModel::setHeading(int col, const QString &heading)
{
    columns_[col].heading = heading;
    const int vc = viewColumnOf(col);
    // The header is only told when the column is shown and drawing is on.
    if (redraw_ && vc >= 0)
        emit headerDataChanged(Qt::Horizontal, vc, vc);
}

void KorTableModel::setAlignment(int col, Qt::Alignment alignment)
{
    columns_[col].alignment = alignment;
    columnEdited(col, {Qt::TextAlignmentRole});
}

void KorTableModel::setFormat(int col, CellFormat format)
{
    columns_[col].format = format;
    columnEdited(col, {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole});
}

void KorTableModel::columnEdited(int col, const QList<int> &roles)
{
    const int vc = viewColumnOf(col);
    // The signal covers the column's shown rows only, and is skipped for a hidden column or an
    // empty table.
    if (redraw_ && vc >= 0 && rowCount() > 0)
        emit dataChanged(index(0, vc), index(rowCount() - 1, vc), roles);
}

void KorTableModel::setHeadingUnderlined(int col, bool on)
{
    columns_[col].underline = on;
    const int vc = viewColumnOf(col);
    if (redraw_ && vc >= 0)
        emit headerDataChanged(Qt::Horizontal, vc, vc);
}

void KorTableModel::setColumnHidden(int col, bool hidden)
{
    // Setting the state a column already has does nothing, so no reset happens.
    if (columns_[col].hidden == hidden)
        return;
    beginStructureEdit();
    columns_[col].hidden = hidden;
    endStructureEdit();
}

void KorTableModel::moveColumn(int col, int position)
{
    const int from = int(order_.indexOf(col));
    if (from < 0)
        return;
    // A column that is not in the order is ignored, and the position is clamped. Example: order_
    // {0,1,2,3} with moveColumn(3,0) gives {3,0,1,2}.
    position = std::clamp(position, 0, int(order_.size()) - 1);
    if (from == position)
        return;
    beginStructureEdit();
    order_.remove(from);
    order_.insert(position, col);
    endStructureEdit();
}

void KorTableModel::setColumnOrder(const QVector<int> &order)
{
    // Any column the caller left out keeps its relative place at the end.
    QVector<int> full = order;
    // Example: order_ {0,1,2,3} with order {2,0} gives {2,0,1,3}.
    for (int c : std::as_const(order_))
        if (!full.contains(c))
            full.push_back(c);
    beginStructureEdit();
    order_ = full;
    endStructureEdit();
}

// Returns -1 for a hidden column and for an index out of range.
int KorTableModel::viewColumnOf(int col) const { return col >= 0 && col < shownColPos_.size() ? shownColPos_[col] : -1; }

// ---- Rows ----------------------------------------------------------------------------------

int KorTableModel::appendRow()
{
    ++revision_;
    // Waiting rows are discarded first, so the new row's vector index equals the row map's count
    // and it is shown after every shown row.
    dropWaitingRows();
    const int viewRow = rows_.shownCount();
    if (redraw_)
        beginInsertRows({}, viewRow, viewRow);
    for (Column &c : columns_) {
        if (c.kind == CellKind::Number)
            c.numbers.push_back(0.0);
        else
            c.texts.push_back(QString());
    }
    const int row = count();
    rows_.append();
    if (redraw_)
        endInsertRows();
    else
        pendingReset_ = true;
    return row;
}

void KorTableModel::removeSourceRow(int row)
{
    ++revision_;
    // An index out of range changes nothing, but revision_ has already gone up.
    if (row < 0 || row >= count())
        return;
    dropWaitingRows();
    // A shown row leaves the view; a hidden one changes no shown row, but the source rows behind
    // the view rows move up, so the view reloads.
    const int vr = viewRowOf(row);
    // A shown row leaves the view through a row removal; a hidden row goes through a full reset.
    if (redraw_ && vr >= 0)
        beginRemoveRows({}, vr, vr);
    else
        beginStructureEdit();
    for (Column &c : columns_) {
        if (c.kind == CellKind::Number)
            c.numbers.remove(row);
        else
            c.texts.remove(row);
    }
    // Cell colours of later rows move up one row.
    if (!cellColours_.isEmpty()) {
        QHash<quint64, CellColours> moved;
        for (auto it = cellColours_.cbegin(); it != cellColours_.cend(); ++it) {
            // A colour key keeps the row in its high 32 bits and the column in its low 32 bits.
            // The removed row's entries are dropped, and entries below it move up one row.
            const int r = int(it.key() >> 32);
            const int c = int(it.key() & 0xffffffffu);
            if (r < row)
                moved.insert(it.key(), it.value());
            else if (r > row)
                moved.insert(cellKey(r - 1, c), it.value());
        }
        cellColours_ = moved;
    }
    if (redraw_ && vr >= 0) {
        rows_.remove(row);
        endRemoveRows();
    } else {
        rows_.remove(row);
        endStructureEdit();
    }
}

void KorTableModel::removeAllRows()
{
    ++revision_;
    // Waiting rows go too, because every vector is cleared.
    beginStructureEdit();
    for (Column &c : columns_) {
        c.numbers.clear();
        c.texts.clear();
    }
    rows_.reset(0);
    cellColours_.clear();
    endStructureEdit();
}

void KorTableModel::setRowHidden(int row, bool hidden)
{
    // Out-of-range rows are ignored, as is setting the state a row already has.
    if (row < 0 || row >= count() || rows_.isHidden(row) == hidden)
        return;
    beginStructureEdit();
    rows_.setHidden(row, hidden);
    endStructureEdit();
}

void KorTableModel::setAllRowsHidden(bool hidden)
{
    beginStructureEdit();
    rows_.setAllHidden(hidden);
    endStructureEdit();
}

void KorTableModel::setVisibleRows(const std::function<bool(int)> &visible)
{
    beginStructureEdit();
    rows_.setVisible(visible);
    endStructureEdit();
}

void KorTableModel::setRowFilter(const std::function<bool(int)> &keep)
{
    beginStructureEdit();
    rows_.setFilter(keep);
    endStructureEdit();
}

void KorTableModel::clearRowFilter()
{
    if (!rows_.hasFilter())
        return;
    beginStructureEdit();
    rows_.clearFilter();
    endStructureEdit();
}

void KorTableModel::reorderRows(const QVector<int> &order)
{
    ++revision_;
    const int rowCount = count();
    // order[i] is the stored row that becomes row i; it must list each row exactly once, and a
    // list of the wrong length does nothing.
    if (order.size() != rowCount)
        return;
    dropWaitingRows();
    beginStructureEdit();
    for (Column &c : columns_) {
        if (c.kind == CellKind::Number) {
            QVector<double> v(rowCount);
            for (int i = 0; i < rowCount; ++i)
                v[i] = c.numbers[order[i]];
            c.numbers.swap(v);
        } else {
            QVector<QString> v(rowCount);
            for (int i = 0; i < rowCount; ++i)
                v[i] = std::move(c.texts[order[i]]);
            c.texts.swap(v);
        }
    }
    rows_.permute(order);
    if (!cellColours_.isEmpty()) {
        QVector<int> newPos(rowCount);
        // newPos inverts order for the colour keys. Example: order {2,0,1} gives newPos[2]=0,
        // newPos[0]=1 and newPos[1]=2.
        for (int i = 0; i < rowCount; ++i)
            newPos[order[i]] = i;
        QHash<quint64, CellColours> moved;
        for (auto it = cellColours_.cbegin(); it != cellColours_.cend(); ++it)
            moved.insert(cellKey(newPos[int(it.key() >> 32)], int(it.key() & 0xffffffffu)), it.value());
        cellColours_ = moved;
    }
    endStructureEdit();
}

void KorTableModel::sortByColumn(int col, Qt::SortOrder order)
{
    // col is a source column; an index out of range does nothing.
    if (col < 0 || col >= columns_.size())
        return;
    const int rowCount = count();
    QVector<int> idx(rowCount);
    std::iota(idx.begin(), idx.end(), 0);
    const Column &c = columns_[col];
    const bool descending = order == Qt::DescendingOrder;
    // Texts that read as numbers (prices, quantities kept as text) sort by value.
    bool numericTexts = c.kind == CellKind::Text && c.format != CellFormat::Plain;
    if (c.kind == CellKind::Number) {
        // The sort is stable, and descending order swaps the operands rather than reversing, so
        // rows with equal values keep their order both ways. Example: values {3,1,3} ascending
        // give rows {1,0,2}.
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            return descending ? c.numbers[b] < c.numbers[a] : c.numbers[a] < c.numbers[b];
        });
    } else if (numericTexts) {
        QVector<double> v(rowCount);
        for (int i = 0; i < rowCount; ++i)
            v[i] = numericValue(c.texts[i]);
        std::stable_sort(idx.begin(), idx.end(),
                         [&](int a, int b) { return descending ? v[b] < v[a] : v[a] < v[b]; });
    } else {
        // Plain texts are compared case-insensitively.
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            const int r = QString::compare(c.texts[a], c.texts[b], Qt::CaseInsensitive);
            return descending ? r > 0 : r < 0;
        });
    }
    reorderRows(idx);
}

// ---- Cells ---------------------------------------------------------------------------------

QString KorTableModel::rawText(int row, int col) const
{
    const Column &c = columns_[col];
    if (c.kind == CellKind::Text)
        return c.texts[row];
    const double v = c.numbers[row];
    // Fifteen significant digits: 0.1 gives "0.1", and 1e20 gives "1e+20".
    return QString::number(v, 'g', 15);
}

double KorTableModel::number(int row, int col) const
{
    const Column &c = columns_[col];
    // Text cells are parsed with numericValue.
    return c.kind == CellKind::Number ? c.numbers[row] : numericValue(c.texts[row]);
}

void KorTableModel::setText(int row, int col, const QString &text)
{
    ++revision_;
    Column &c = columns_[col];
    // In a Number column the text is stored as its parsed value, so the original text is not kept.
    if (c.kind == CellKind::Number)
        c.numbers[row] = numericValue(text);
    else
        c.texts[row] = text;
    cellEdited(row, col);
}

void KorTableModel::setNumber(int row, int col, double value)
{
    ++revision_;
    Column &c = columns_[col];
    if (c.kind == CellKind::Number)
        c.numbers[row] = value;
    else
        c.texts[row] = QString::number(value, 'g', 15);
    cellEdited(row, col);
}

int KorTableModel::findRow(int col, const QString &text, int from) const
{
    const Column &c = columns_[col];
    if (c.kind == CellKind::Number)
        return findRow(col, numericValue(text), from);
    // Text matches are exact and case-sensitive. A negative from starts at 0, and -1 means no
    // match.
    for (int r = std::max(0, from), rows = count(); r < rows; ++r)
        if (c.texts[r] == text)
            return r;
    return -1;
}

int KorTableModel::findRow(int col, double value, int from) const
{
    const Column &c = columns_[col];
    // Matches need exact equality of doubles, and text cells are parsed before they are compared.
    for (int r = std::max(0, from), rows = count(); r < rows; ++r)
        if ((c.kind == CellKind::Number ? c.numbers[r] : numericValue(c.texts[r])) == value)
            return r;
    return -1;
}

static QString wholeNumberText(double v)
{
    // With the default mode 2.5 rounds to 2 and 3.5 rounds to 4.
    const double r = std::nearbyint(v);  // the default rounding mode: halves to even
    return QString::number(qint64(r));
}

QString KorTableModel::formatted(const Column &c, int row) const
{
    switch (c.format) {
    case CellFormat::Plain:
        return c.kind == CellKind::Text ? c.texts[row] : QString::number(c.numbers[row], 'g', 15);
    case CellFormat::Currency: {
        // Shown to the cent as the program rounds money (halves to the even cent), so a table
        // shows the cents its amount counts with in every order, document and sum.
        if (c.kind == CellKind::Text) {
            const QString &t = c.texts[row];
            bool ok = false;
            const double v = t.trimmed().toDouble(&ok);
            // A text that does not parse as a number is shown unchanged.
            return ok ? centsCurrencyText(wholeCents(v), locale_) : t;
        }
        return centsCurrencyText(wholeCents(c.numbers[row]), locale_);
    }
    case CellFormat::OneDecimal: {
        if (c.kind == CellKind::Text && c.texts[row].isEmpty())
            return QString();
        QLocale plain(locale_);
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // The column's index is recovered from its address in columns_. The group separator is
        // left out: 1234.5 shows as "1234.5".
        return plain.toString(number(row, int(&c - columns_.constData())), 'f', 1);
    }
    case CellFormat::WholeNumber:
        // Text cells are shown unchanged under this format.
        if (c.kind == CellKind::Text)
            return c.texts[row];
        return wholeNumberText(c.numbers[row]);
    case CellFormat::BlankZero: {
        const double v = c.kind == CellKind::Number ? c.numbers[row] : numericValue(c.texts[row]);
        // Zero shows as a blank cell; any other value shows rounded to a whole number the way
        // wholeNumberText rounds.
        return v == 0 ? QString() : wholeNumberText(v);
    }
    }
    return QString();
}

QString KorTableModel::cellText(int row, int col) const
{
    // When the owner's hook returns true, its text replaces the column's formatting for that cell.
    if (ownerText_) {
        QString t;
        if (ownerText_(row, col, t))
            return t;
    }
    return formatted(columns_[col], row);
}

void KorTableModel::setCellColours(int row, int col, const QColor &back, const QColor &fore)
{
    // Passing two invalid colours removes the cell's entry, and the cell falls back to its
    // column's colours.
    if (!back.isValid() && !fore.isValid())
        cellColours_.remove(cellKey(row, col));
    else
        cellColours_.insert(cellKey(row, col), {back, fore});
    cellEdited(row, col);
}

void KorTableModel::eraseCellColours(int col)
{
    // The row map is not involved, and no signal is sent; callers send their own.
    for (auto it = cellColours_.begin(); it != cellColours_.end();) {
        if (int(it.key() & 0xffffffffu) == col)
            it = cellColours_.erase(it);
        else
            ++it;
    }
}

void KorTableModel::clearCellColours(int col)
{
    eraseCellColours(col);
    // Only that column's cells change; a table without rows, or with the column hidden, has
    // none to repaint.
    columnEdited(col, {Qt::BackgroundRole, Qt::ForegroundRole});
}

void KorTableModel::markCells(int col, const std::function<bool(int)> &marked, const QColor &back, const QColor &fore)
{
    // marked is called with stored row indexes, hidden rows included; the column's earlier cell
    // colours are all replaced.
    eraseCellColours(col);
    for (int r = 0, rows = count(); r < rows; ++r)
        if (marked(r))
            cellColours_.insert(cellKey(r, col), {back, fore});
    columnEdited(col, {Qt::BackgroundRole, Qt::ForegroundRole});
}

void KorTableModel::clearAllCellColours()
{
    cellColours_.clear();
    if (redraw_ && rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}

void KorTableModel::setColumnColours(int col, const QColor &back, const QColor &fore)
{
    columns_[col].back = back;
    columns_[col].fore = fore;
    const int vc = viewColumnOf(col);
    if (redraw_ && vc >= 0 && rowCount() > 0)
        emit dataChanged(index(0, vc), index(rowCount() - 1, vc), {Qt::BackgroundRole, Qt::ForegroundRole});
}

QColor KorTableModel::cellBackground(int row, int viewRow, int col) const
{
    // A cell's colour wins over its column's colour. The striping goes by view row, so the stripes
    // alternate over the shown rows even when rows are hidden.
    if (!cellColours_.isEmpty()) {
        auto it = cellColours_.constFind(cellKey(row, col));
        if (it != cellColours_.cend() && it->back.isValid())
            return it->back;
    }
    if (columns_[col].back.isValid())
        return columns_[col].back;
    return (viewRow % 2) ? look_.alternateBack : look_.textBack;
}

QColor KorTableModel::cellForeground(int row, int col) const
{
    if (!cellColours_.isEmpty()) {
        auto it = cellColours_.constFind(cellKey(row, col));
        if (it != cellColours_.cend() && it->fore.isValid())
            return it->fore;
    }
    if (columns_[col].fore.isValid())
        return columns_[col].fore;
    return look_.textFore;
}

void KorTableModel::setOwnerText(OwnerText hook)
{
    // Every shown text may change, so all cells are repainted.
    ownerText_ = std::move(hook);
    textsEdited();
}

void KorTableModel::setLocale(const QLocale &locale)
{
    locale_ = locale;
    textsEdited();
}

// Every shown text may read differently now.
void KorTableModel::textsEdited()
{
    if (redraw_ && rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole});
}

void KorTableModel::setLook(const TableLook &look)
{
    look_ = look;
    if (redraw_ && rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// ---- QAbstractTableModel -------------------------------------------------------------------

int KorTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_.shownCount(); }

// Hidden columns are not counted.
int KorTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(shownCols_.size()); }

// Returns an invalid index when the row or the column is not shown; callers use that to skip
// signals.
QModelIndex KorTableModel::viewIndex(int row, int col) const
{
    const int vr = viewRowOf(row);
    const int vc = viewColumnOf(col);
    return vr >= 0 && vc >= 0 ? index(vr, vc) : QModelIndex();
}

QVariant KorTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.shownCount() || index.column() >= shownCols_.size())
        return {};
    const int row = rows_.sourceRowOf(index.row());
    const int col = shownCols_[index.column()];
    // Guards against a row map that still lists a row the vectors no longer hold.
    if (row >= count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return cellText(row, col);
    case Qt::TextAlignmentRole:
        return int(columns_[col].alignment);
    case Qt::BackgroundRole:
        return cellBackground(row, index.row(), col);
    case Qt::ForegroundRole:
        return cellForeground(row, col);
    default:
        return {};
    }
}

QVariant KorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The vertical header numbers view rows from 1, whatever stored row each one is.
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= shownCols_.size())
        return {};
    const Column &c = columns_[shownCols_[section]];
    switch (role) {
    case Qt::DisplayRole:
        // Headings end with a line break; the header shows the text lines only.
        return QString(c.heading).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
    case Qt::AccessibleTextRole:
        // Screen readers get the heading on one line, with its line breaks turned into spaces.
        return QString(c.heading).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont f = look_.headerFont;
        f.setUnderline(c.underline);
        return f;
    }
    case Qt::BackgroundRole:
        return look_.headingBack;
    case Qt::ForegroundRole:
        return look_.headingFore;
    default:
        return {};
    }
}

Qt::ItemFlags KorTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = sourceRow(index);
    const int col = sourceColumn(index);
    // The cell becomes editable only when cellEditable allows it for a valid source row and
    // column.
    return row >= 0 && row < count() && col >= 0 && cellEditable(row, col) ? flags | Qt::ItemIsEditable : flags;
}

// The view passes a view column, which is mapped to its source column before sorting.
void KorTableModel::sort(int column, Qt::SortOrder order) { sortByColumn(sourceColumnOf(column), order); }

}  // namespace kor

#include "moc_KorTableModel.cpp"
