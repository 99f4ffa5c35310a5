#pragma once
// What the sales order creator's product table shows and in which order: its load from the
// file, the four views (all products, the current order, favourites, the restrict window), the
// three sorts with their menu checks and underlined heading, the filter box applied again after
// a load, the jump to the first row starting with a typed letter, and the copy of the selected
// rows as shown.
//
// The load shows the first rows and reads the rest on the event loop (CreatorSession): the views
// other than all products, the sorts and the letter jump read the rows still to come first, and a
// copy whose selection reaches the last row read takes them in.
#include "orders/ui/OrderCreatorLink.h"

#include <QString>
#include <array>

class QBoxLayout;
class QRadioButton;
class QWidget;

namespace kor {

class CreatorBasis;
class FavouritesLists;
class CreatorSession;
struct CreatorParts;

class ProductViews {
public:
    ProductViews(CreatorSession &session, CreatorParts &parts, CreatorBasis &basis, const FavouritesLists &favourites)
        : session_(session), parts_(parts), basis_(basis), favourites_(favourites)
    {
    }

    // The view options above the table, added to `strip` (on `stripWidget`).
    void buildViewOptions(QBoxLayout *strip, QWidget *stripWidget);

    ProductView currentView() const;
    int currentSort() const { return currentSort_; }
    // The sort the creator opens with (SortBy, or the name sort); the first load uses it.
    void setStartSort(int sortBy);
    QRadioButton *viewOption(ProductView view) const { return viewOptions_[size_t(int(view) - 1)]; }

    // Reads the table's first rows from the file in the current sort (through the row that was
    // current) and lays out the basis; the rest come on the event loop. Throws DbError.
    void LoadTable();
    // Reads the table again after a command changed prices; the user is told when it fails.
    void reloadTable();
    void ShowProducts(ProductView view);
    // Sort commands: 0 category, 1 name, 2 code.
    void SortTable(int sortBy);
    void applySortChecks(int sortBy);
    // The restrict window on the product table (the restrict view).
    void RestrictTable();
    // The filter box's text on the rows read again.
    void reapplyFilter();
    // The selected rows, in the shown columns under their headings, to the clipboard.
    void CopyToClipboard();
    // The first shown row whose name (code, in the code sort) starts with `letter` becomes current.
    void letterJump(QChar letter);

    // The ORDER BY clause of the current sort.
    QString sOrderBYStr;

private:
    // Selects the shown rows from `viewRow` to the last, with what was selected.
    void selectShownRowsFrom(int viewRow);

    CreatorSession &session_;
    CreatorParts &parts_;
    CreatorBasis &basis_;
    const FavouritesLists &favourites_;
    int currentSort_ = 1;
    std::array<QRadioButton *, 4> viewOptions_{};
};

}  // namespace kor
