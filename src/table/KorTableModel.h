#pragma once
// The table component's data side: the rows of a table window held in memory, column by column,
// with the columns keyed by field name. Every table window of the program (product table, order
// lines, stock, user-defined products, history, auto order, entry by code) uses this model with
// KorTableView on top of it.
//
// Rows and columns are addressed by their source index, which does not change when rows are
// hidden or columns move or hide: the view sees only the shown rows and the shown columns in
// display order. Cell texts come from the stored values through the column's format, unless an
// owner-drawn text hook supplies the text of a cell. Which rows are hidden, and where the shown
// ones sit, is kept by the row-order layer (RowOrder).
//
// With drawing on, every change reaches the view through the model's signals, announced before
// the change is made. With drawing off (setRedraw), the model is inside one reset from the moment
// drawing goes off until it comes back on, so a batch of changes costs the view one reload.
//
// An edit of a cell (typed, pasted, picked from a list, or set by an accessibility client) has one
// way in: setData, which asks the owner's store (TableEditStore) whether the text may be written,
// has the store write it, and changes the cell only when the store wrote it.
#include "data/Sqlite.h"
#include "table/RowOrder.h"
#include "table/TableLook.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace kor {

// How a column keeps its values.
enum class CellKind {
    Text,     // texts as given
    Number,   // numbers (doubles); a text written into the cell is read as its numeric value
};

// How a column shows its values.
enum class CellFormat {
    Plain,        // the text, or the number in its shortest form
    Currency,     // the locale's currency format; a text that is not a number is shown as it is
    OneDecimal,   // "0.0"
    WholeNumber,  // the number as a whole number
    BlankZero,    // a whole number, 0 shown blank
};

class KorTableModel;

// What became of an edit that a table's store was given.
enum class EditWrite {
    NotWritten,    // refused or failed (the store told the user), or nothing to write: the cell keeps its value
    Written,       // written as it was typed: the cell takes the text
    WrittenShown,  // written, and the store has already put into the rows what the file now holds
};

// The owner of a table's data, behind every edit of its cells: an edited text reaches the file (or
// whatever the owner keeps) through it before the table shows it. A table without a store takes
// no edit from its views. The store lets go of its table when it is destroyed, and the other way
// round.
class TableEditStore {
public:
    TableEditStore() = default;
    TableEditStore(const TableEditStore &) = delete;
    TableEditStore &operator=(const TableEditStore &) = delete;
    virtual ~TableEditStore();
    // Whether the cell (source row and column) takes an edit. Asked whenever a view looks at the
    // cell's flags, so it only looks and changes nothing.
    virtual bool editable(int row, int col) const = 0;
    // Whether a committed text may be written; a refusal tells the user why.
    virtual bool acceptsEdit(int row, int col, const QString &text);
    // Writes an accepted text and says what became of it.
    [[nodiscard]] virtual EditWrite writeEdit(int row, int col, const QString &text) = 0;

private:
    friend class KorTableModel;
    KorTableModel *table_ = nullptr;
};

class KorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit KorTableModel(QObject *parent = nullptr);
    ~KorTableModel() override;

    // ---- Binding -------------------------------------------------------------------------
    // Detaches the current rows and columns, then takes every row of the statement: one column
    // per field in query order, keyed by the field name. `numberFields` names the fields kept
    // as numbers; every other field is kept as text. All rows shown.
    void bind(db::Statement &stmt, const QStringList &numberFields);
    // Removes every row and column.
    void unbind();

    // ---- Reading rows in steps ---------------------------------------------------------------
    // A table read a few rows at a time (a long query the window shows while it reads on): the
    // columns first, then each step's rows, which are read into the table and then join its
    // views at their end. Rows read but not joined yet are "waiting": no view sees them and
    // count() leaves them out, but their cells can be read and set by source row (count() and
    // up). Any other change of the rows (append, remove, reorder, bind) drops them.
    //
    // Detaches the current rows and columns and takes the statement's fields as columns, as bind
    // does, without reading a row. The statement need not have been stepped.
    void bindColumns(const db::Statement &stmt, const QStringList &numberFields);
    // Reads up to `maxRows` rows of the statement into the waiting rows. False once the statement
    // has no more rows. db::DbError passes to the caller; the rows read before it stay waiting.
    bool readRows(db::Statement &stmt, int maxRows);
    int waitingRows() const { return storedRows() - count(); }
    // Room for `rows` stored rows in every column, so that reading them moves no cell.
    void reserveRows(int rows);
    // The first `rows` waiting rows join the table at the end of its views, in one insertion.
    // While a row filter is on, `keep` says which of them it keeps (rows it leaves out are not
    // shown); without `keep` they are shown until the filter is applied again.
    void showWaitingRows(int rows, const std::function<bool(int row)> &keep = {});

    // ---- Columns -------------------------------------------------------------------------
    // Adds a column at the end of the display order; returns its index.
    int addColumn(const QString &key, CellKind kind = CellKind::Text);
    int columnCountAll() const { return int(columns_.size()); }
    // The column of a key that the table must have: an unknown key is a fault of the caller and
    // stops the program with the key's name, in every build. Windows resolve their columns once,
    // after the columns are made, and keep the indexes (see the window's column struct).
    int colIndex(const QString &key) const;
    // The column of a key the table may not have (settings naming optional columns): -1 when absent.
    int findColumn(const QString &key) const { return keyIndex_.value(key.toLower(), -1); }
    QString columnKey(int col) const { return columns_[col].key; }
    CellKind columnKind(int col) const { return columns_[col].kind; }

    void setHeading(int col, const QString &heading);
    QString heading(int col) const { return columns_[col].heading; }
    void setAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment alignment(int col) const { return columns_[col].alignment; }
    void setFormat(int col, CellFormat format);
    CellFormat format(int col) const { return columns_[col].format; }
    void setWidthWeight(int col, int twips) { columns_[col].widthWeight = twips; }
    int widthWeight(int col) const { return columns_[col].widthWeight; }
    void setHeadingUnderlined(int col, bool on);
    bool headingUnderlined(int col) const { return columns_[col].underline; }

    void setColumnHidden(int col, bool hidden);
    bool isColumnHidden(int col) const { return columns_[col].hidden; }
    // Moves a column to a place in the display order (0 = first, counting hidden columns too).
    void moveColumn(int col, int position);
    int columnPosition(int col) const { return int(order_.indexOf(col)); }
    // The display order of every column, hidden ones included.
    const QVector<int> &columnOrder() const { return order_; }
    void setColumnOrder(const QVector<int> &order);
    // Shown columns in display order (the view's columns).
    const QVector<int> &shownColumns() const { return shownCols_; }
    int viewColumnOf(int col) const;
    int sourceColumnOf(int viewColumn) const { return shownCols_.value(viewColumn, -1); }

    // ---- Rows ----------------------------------------------------------------------------
    int count() const { return rows_.count(); }
    int appendRow();
    void removeSourceRow(int row);
    // Removes every row, keeping the columns.
    void removeAllRows();
    // The views hide and show rows with these; the row filter below narrows what they show.
    void setRowHidden(int row, bool hidden);
    // Whether the row is not shown: hidden, or left out by the row filter.
    bool isRowHidden(int row) const { return rows_.viewRowOf(row) < 0; }
    // Hides or shows every row at once.
    void setAllRowsHidden(bool hidden);
    // Shows exactly the rows for which `visible` is true.
    void setVisibleRows(const std::function<bool(int row)> &visible);
    // A filter over the views: rows for which `keep` is false are not shown, whatever the views
    // hid or showed, and the views' hidden flags stay as they are under it. Binding rows again
    // removes it.
    void setRowFilter(const std::function<bool(int row)> &keep);
    void clearRowFilter();
    bool hasRowFilter() const { return rows_.hasFilter(); }
    bool isRowFilteredOut(int row) const { return rows_.isFilteredOut(row); }
    int shownRowCount() const { return rows_.shownCount(); }
    int viewRowOf(int row) const { return rows_.viewRowOf(row); }
    int sourceRowOf(int viewRow) const { return rows_.sourceRowOf(viewRow); }
    // Puts the rows in a new order: `order` lists source rows in their new order. Cell colours
    // move with their rows.
    void reorderRows(const QVector<int> &order);
    // Sorts the rows by one column (numbers by value, texts by text), stable.
    void sortByColumn(int col, Qt::SortOrder order);

    // ---- Cells ---------------------------------------------------------------------------
    // Changes whenever a stored value, a row or the order of the rows changes (not for hiding,
    // colours or formats), so a caller can keep what it worked out from the cells until then.
    quint64 revision() const { return revision_; }
    QString rawText(int row, int col) const;
    // The stored texts of a text column, for callers that walk many rows (empty for numbers). The
    // table's rows are the first count(); waiting rows may follow them.
    const QVector<QString> &textColumn(int col) const { return columns_[col].texts; }
    double number(int row, int col) const;
    // The text the cell shows: owner-drawn text, else the value through the column format.
    QString cellText(int row, int col) const;
    void setText(int row, int col, const QString &text);
    void setNumber(int row, int col, double value);
    // The first row (from `from`) whose cell equals `text` (texts) or `value` (numbers); -1.
    int findRow(int col, const QString &text, int from = 0) const;
    int findRow(int col, double value, int from = 0) const;

    // Per-cell colours (an invalid colour removes the setting).
    void setCellColours(int row, int col, const QColor &back, const QColor &fore);
    void clearCellColours(int col);
    // Colours the cells of one column at once: rows for which `marked` is true get `back` and
    // `fore`, the others lose their own colours. One repaint of the column.
    void markCells(int col, const std::function<bool(int row)> &marked, const QColor &back, const QColor &fore);
    void clearAllCellColours();
    // Column-wide colours for every data row of a column (below per-cell colours).
    void setColumnColours(int col, const QColor &back, const QColor &fore);
    QColor cellBackground(int row, int viewRow, int col) const;
    QColor cellForeground(int row, int col) const;

    // Owner-drawn texts: the hook may set the text a cell shows instead of its value.
    using OwnerText = std::function<bool(int row, int col, QString &text)>;
    void setOwnerText(OwnerText hook);

    // ---- Edits -----------------------------------------------------------------------------
    // The owner's store behind every edit (nullptr: none, and no cell takes an edit from a view).
    void setEditStore(TableEditStore *store);
    TableEditStore *editStore() const { return store_; }
    // Whether a view may open an editor on the cell: the store says.
    bool cellEditable(int row, int col) const { return store_ && store_->editable(row, col); }
    // Whether the store takes a committed text: the check of every commit, also asked by an editor
    // that stays open on a refusal. A refusal tells the user why.
    bool editAccepted(int row, int col, const QString &text);

    // ---- Table-wide ----------------------------------------------------------------------
    void setLook(const TableLook &look);
    const TableLook &look() const { return look_; }
    void setLocale(const QLocale &locale);
    // Drawing off: changes are collected and the view is told once when drawing comes back on.
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    // ---- QAbstractTableModel ---------------------------------------------------------------
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The one way an edit reaches a cell (EditRole, the text as the editor holds it): the store
    // checks it and writes it, and only then does the cell change. Without a store the text is
    // written into the cell. False when the cell did not take it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order) override;

    // Source row and column of a view index.
    int sourceRow(const QModelIndex &index) const { return index.isValid() ? sourceRowOf(index.row()) : -1; }
    int sourceColumn(const QModelIndex &index) const { return index.isValid() ? sourceColumnOf(index.column()) : -1; }
    QModelIndex viewIndex(int row, int col) const;

signals:
    // The rows or columns the view shows changed wholesale (rows hidden, columns moved...).
    void structureChanged();

private:
    struct Column {
        QString key;
        QString heading;
        CellKind kind = CellKind::Text;
        CellFormat format = CellFormat::Plain;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        int widthWeight = 1000;
        bool hidden = false;
        bool underline = false;
        QColor back, fore;
        QVector<QString> texts;
        QVector<double> numbers;
    };
    struct CellColours {
        QColor back, fore;
    };
    static quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    // Rows held in the columns, waiting ones included.
    int storedRows() const;
    void dropWaitingRows();
    QString formatted(const Column &c, int row) const;
    void rebuildShownColumns();
    // A change of the rows or columns the view sees: begin before changing anything, end after.
    void beginStructureEdit();
    void endStructureEdit();
    void cellEdited(int row, int col);
    void eraseCellColours(int col);
    void columnEdited(int col, const QList<int> &roles);
    void textsEdited();

    QVector<Column> columns_;
    QHash<QString, int> keyIndex_;
    QVector<int> order_;
    QVector<int> shownCols_;
    QVector<int> shownColPos_;  // source column -> view column, -1 when hidden
    RowOrder rows_;
    QHash<quint64, CellColours> cellColours_;
    OwnerText ownerText_;
    TableLook look_;
    QLocale locale_;
    bool redraw_ = true;
    bool pendingReset_ = false;
    TableEditStore *store_ = nullptr;
    // An edit is being checked or written: its message may take the focus from the editor, and a
    // commit that causes is the same edit, not a second one.
    bool committing_ = false;
    quint64 revision_ = 0;
};

}  // namespace kor
