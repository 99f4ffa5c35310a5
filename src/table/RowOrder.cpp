/*
 * Keeps a hidden flag and, while filtering, a filter flag for each stored row, and derives two
 * maps from them: view row to source row, and source row to view row. Flag changes leave the maps
 * stale until rebuild runs, while reset, append and remove bring the maps up to date themselves.
 */
#include "table/RowOrder.h"

namespace kor {

void RowOrder::reset(int rows)
{
    hidden_.fill(0, rows);
    clearFilter();
    rebuild();
}

int RowOrder::append(bool filteredOut)
{
    hidden_.push_back(0);
    if (filtering_) {
        // A row the caller did not test is shown until the filter is applied again.
        filteredOut_.push_back(filteredOut ? 1 : 0);
        if (filteredOut) {
            shownPos_.push_back(-1);
            return -1;
        }
    }
    // The new row has the highest source index, so it goes last in the view: with three shown rows
    // it becomes view row 3. This relies on the maps being current when it is called.
    const int viewRow = int(shown_.size());
    shownPos_.push_back(viewRow);
    shown_.push_back(int(hidden_.size()) - 1);
    return viewRow;
}

void RowOrder::remove(int row)
{
    hidden_.remove(row);
    if (filtering_)
        filteredOut_.remove(row);
    // Every later row's place shifts by one, so the maps are rebuilt instead of patched.
    rebuild();
}

bool RowOrder::setHidden(int row, bool hidden)
{
    // Nothing is rebuilt here, so a caller changing many flags rebuilds once afterwards.
    if ((hidden_[row] != 0) == hidden)
        return false;
    hidden_[row] = hidden ? 1 : 0;
    return true;
}

void RowOrder::setAllHidden(bool hidden) { hidden_.fill(hidden ? 1 : 0, hidden_.size()); }

void RowOrder::setVisible(const std::function<bool(int)> &visible)
{
    const int rows = count();
    for (int r = 0; r < rows; ++r)
        hidden_[r] = visible(r) ? 0 : 1;
}

static void permuteFlags(QVector<char> &flags, const QVector<int> &order)
{
    QVector<char> f(flags.size());
    // New row i takes old row order[i]'s flag: with order {2,0,1}, old row 2's flag moves to row
    // 0.
    for (int i = 0; i < f.size(); ++i)
        f[i] = flags[order[i]];
    flags.swap(f);
}

void RowOrder::permute(const QVector<int> &order)
{
    permuteFlags(hidden_, order);
    if (filtering_)
        permuteFlags(filteredOut_, order);
}

void RowOrder::setFilter(const std::function<bool(int)> &keep)
{
    const int rows = count();
    filteredOut_.resize(rows);
    for (int r = 0; r < rows; ++r)
        filteredOut_[r] = keep(r) ? 0 : 1;
    filtering_ = true;
}

void RowOrder::clearFilter()
{
    filteredOut_.clear();
    filtering_ = false;
}

void RowOrder::rebuild()
{
    const int rows = count();
    shown_.clear();
    shown_.reserve(rows);
    shownPos_.resize(rows);
    for (int r = 0; r < rows; ++r) {
        // A row is shown only when its hidden flag is clear and, while filtering, its filter flag
        // is clear too.
        if (hidden_[r] || (filtering_ && filteredOut_[r])) {
            shownPos_[r] = -1;
        } else {
            shownPos_[r] = int(shown_.size());
            shown_.push_back(r);
        }
    }
}

}  // namespace kor
