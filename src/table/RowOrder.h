#pragma once
// The table model's row-order layer: which of the stored rows are hidden, and where each shown row
// sits among the rows the view sees. Rows are addressed by their source index (their place in
// the stored columns); the view sees the shown rows in source order. Sorting puts the stored
// rows themselves in a new order (permute), so that a source index keeps naming the same stored
// row and callers may walk the rows in the order the user sees them.
//
// Above the hidden flags sits a filter layer: a row the filter leaves out is not shown whatever
// its hidden flag says, and the flags keep their values under it, so a view and a filter narrow
// the rows together and either can change without the other.
//
// The shown-row maps are rebuilt on demand (rebuild) so that a caller changing many flags pays
// for one walk over the rows; append and remove keep them up to date themselves.
#include <QVector>
#include <functional>

namespace kor {

class RowOrder {
public:
    // Stored rows, hidden ones included.
    int count() const { return int(hidden_.size()); }
    // `rows` rows, all shown, without a filter.
    void reset(int rows);
    // Adds a row at the end, shown unless the filter is on and leaves it out (`filteredOut`);
    // returns its view row (-1 when left out).
    int append(bool filteredOut = false);
    // Removes a stored row; later rows move up one place.
    void remove(int row);

    // The row's hidden flag (whatever the filter does).
    bool isHidden(int row) const { return hidden_[row] != 0; }
    // False when the row already had that state (nothing to rebuild).
    bool setHidden(int row, bool hidden);
    void setAllHidden(bool hidden);
    // Shows exactly the rows for which `visible` is true.
    void setVisible(const std::function<bool(int row)> &visible);
    // Puts the hidden flags (and the filter's) in a new row order: `order` lists the old rows in
    // their new order.
    void permute(const QVector<int> &order);

    // The filter layer: rows for which `keep` is false are left out.
    void setFilter(const std::function<bool(int row)> &keep);
    void clearFilter();
    bool hasFilter() const { return filtering_; }
    bool isFilteredOut(int row) const { return filtering_ && filteredOut_[row] != 0; }

    // Makes the shown-row maps follow the hidden flags and the filter.
    void rebuild();
    int shownCount() const { return int(shown_.size()); }
    const QVector<int> &shownRows() const { return shown_; }
    int viewRowOf(int row) const { return row >= 0 && row < shownPos_.size() ? shownPos_[row] : -1; }
    int sourceRowOf(int viewRow) const { return shown_.value(viewRow, -1); }

private:
    QVector<char> hidden_;
    QVector<char> filteredOut_;  // by row, while filtering_
    bool filtering_ = false;
    QVector<int> shown_;     // view row -> source row
    QVector<int> shownPos_;  // source row -> view row, -1 when hidden
};

}  // namespace kor
