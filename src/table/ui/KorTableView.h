#pragma once
// The table component's window side: a table view over KorTableModel with the program's table
// style, whole-row selection, two-line headings, proportional column widths, edits that the
// owner may filter as they are typed and that commit through the model's store, and the cell under
// the mouse. Every table window uses it.
#include "table/KorTableModel.h"
#include "table/TableStyle.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class QLineEdit;

namespace kor {

struct SettingsRecord;

// A table style (heading, grid, text and selection colours, the table font and the header font)
// resolved for drawing: system colours through `palette`.
TableLook tableLookFromStyle(const TableStyle &style, const QPalette &palette);
// The same for the style the settings record holds.
TableLook tableLookFromSettings(const SettingsRecord &s, const QPalette &palette);

class KorTableView;

class KorTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KorTableDelegate(KorTableView *view);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // Commits an edited text through the model, the one way an edit reaches a cell.
    void commit(QAbstractItemModel *model, const QModelIndex &index, const QString &text) const;
    // A commit or its check is under way (its message may be on the screen).
    bool committing() const { return committing_; }
    // Draws a cell as every table does (background, grid lines, focus frame); `drawText` puts the
    // text into the cell's rectangle, with the pen and font already set.
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   const std::function<void(QPainter *painter, const QRect &cell, const QString &text, int alignment)>
                       &drawText) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pasteInto(QLineEdit *editor, int col, const QString &pasted) const;

    KorTableView *view_;
    mutable bool committing_ = false;
};

class KorTableView : public QTableView {
    Q_OBJECT
public:
    explicit KorTableView(QWidget *parent = nullptr);

    void setTableModel(KorTableModel *model);
    KorTableModel *tableModel() const { return model_; }

    // ---- Look ------------------------------------------------------------------------------
    // Colours, fonts, grid; `minRowHeightTwips` 0 lets the font decide the row height. The
    // header row is `headerRows` data rows high.
    void applyLook(const TableLook &look, int minRowHeightTwips, int headerRows = 2);
    // The ten colours and two fonts of a table style (system colours resolved through the
    // application's palette), keeping the row height and the heading rows. The table keeps the
    // style's values, so a window that changes them can read back what the table shows.
    void applyTableStyle(const TableStyle &style);
    // The style last given with applyTableStyle (the defaults before that).
    const TableStyle &tableStyle() const { return style_; }
    // The least height of a data row, in twips (0: the font decides).
    void setMinimumRowHeight(int twips);
    int minimumRowHeightTwips() const { return minRowHeightTwips_; }
    // How many data rows high the heading row is.
    void setHeaderRows(int rows);
    // A header row of its own height instead of `headerRows` data rows (never lower than the
    // header font's lines); 0 goes back to the data rows.
    void setHeaderHeightTwips(int twips);
    int rowHeightPixels() const;
    // Shares `widthTwips` among the shown columns in proportion to their width weights.
    void fitColumns(int widthTwips);
    // Column widths as set by fitColumns, in twips, by source column (0 for hidden columns).
    int columnWidthTwips(int col) const;

    // ---- Rows, cells, selection -----------------------------------------------------------
    int currentSourceRow() const;
    int currentSourceColumn() const;
    // Makes a cell current (without changing the selection beyond that row); false when the
    // row or column is hidden.
    bool setCurrentCell(int row, int col);
    void scrollRowToTop(int row);
    // Selected rows (source rows) in the order they were selected.
    QVector<int> selectedSourceRows() const;
    void selectSourceRow(int row, QItemSelectionModel::SelectionFlags how);
    // Source row and column under a point of the viewport; -1 when none.
    int sourceRowAt(const QPoint &viewportPos) const;
    int sourceColumnAt(const QPoint &viewportPos) const;
    // The cell rectangle in viewport coordinates.
    QRect cellRect(int row, int col) const;

    // ---- Editing ----------------------------------------------------------------------------
    // Starts editing a cell, passing it `initialKey` (the key that started the edit) when given.
    bool startEdit(int row, int col, QKeyEvent *initialKey = nullptr);
    // Enter and F2 open the current cell; a typed character opens it with itself. True when the
    // key was one of those and there is a current cell (whether the owner let the edit begin or not).
    bool startEditByKey(QKeyEvent *event);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an open edit at once: `keep` commits it as Enter does, otherwise it is dropped as with
    // Esc. Nothing when no cell is being edited.
    void finishEdit(bool keep);
    QLineEdit *editor() const;

    // Asked for each typed character while editing; false drops it.
    std::function<bool(int col, QChar ch)> editKeyFilter;
    // Asked for the whole text an editor would hold after a paste (of the characters that
    // editKeyFilter lets through); false refuses the paste and the editor keeps its text.
    std::function<bool(int col, const QString &text)> editTextAccepted;
    // Sees every key pressed in the table (not while editing) first; true consumes it.
    std::function<bool(QKeyEvent *event)> keyHandler;

signals:
    // applyTableStyle gave the table new colours or fonts.
    void tableStyleChanged();
    void currentCellChanged(int row, int col);
    // An editor is about to open on a cell the model's store lets be edited.
    void editStarting(int row, int col);
    // A left button release on the heading of a column.
    void headingClicked(int col);
    // The mouse moved over a data cell (row, col) or left the rows (-1, -1).
    void mouseOverCell(int row, int col);
    void mouseReleasedOnTable(Qt::MouseButton button, int row, int col, const QPoint &globalPos);
    void tableClicked();
    void scrolled();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // Tab moves between the cells of a table that can be edited; a read-only table (no store)
    // hands Tab on to the next input of its window. Ctrl+Tab and Ctrl+Shift+Tab leave any table.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class KorTableDelegate;
    void restoreHeaderSizes();

    KorTableModel *model_ = nullptr;
    KorTableDelegate *delegate_ = nullptr;
    TableLook look_;
    TableStyle style_;
    int minRowHeightTwips_ = 0;
    int headerRows_ = 2;
    int headerTwips_ = 0;
    int fitWidthTwips_ = 0;
    QVector<int> widthTwips_;
};

}  // namespace kor
