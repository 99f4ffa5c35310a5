// The creator's commands for the catalogue windows: find, restrict, alternative names, stock
// control, and the filter box above the product table.
#include "find/ui/FilterBox.h"
#include "find/ui/frmAlternativeNames.h"
#include "find/ui/frmFind.h"
#include "find/ui/frmRestrictTable.h"
#include "creator/ui/frmOrderCreator.h"
#include "creator/ui/ProductTableEditing.h"
#include "stock/ui/frmStockControl.h"
#include "table/ui/KorTableView.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kor {

void frmOrderCreator::buildFilterBox(QBoxLayout *strip)
{
    filterBox_ = new FilterBox(*table_, strip_);
    strip->addWidget(filterBox_);
    connect(filterBox_, &FilterBox::filtered, this, [this] { editing_->placeCellButtons(); });
}

void frmOrderCreator::reapplyFilter()
{
    if (filterBox_)
        filterBox_->reapply();
}

void frmOrderCreator::FindProduct(FindType type)
{
    ShowFind(*table_, type, this, [this](int row) { return revealRow(row); });
    // The find window may have opened the alternative names.
    reapplyFilter();
}

QString frmOrderCreator::revealRow(int row)
{
    QStringList lifted;
    if (model_->isRowFilteredOut(row) && filterBox_) {
        filterBox_->edit()->clear();
        lifted << QStringLiteral("the filter was cleared");
    }
    if (model_->isRowHidden(row)) {
        ShowProducts(ProductView::AllProducts);
        lifted << QStringLiteral("all products are shown");
    }
    if (lifted.isEmpty())
        return QString();
    return QStringLiteral("The table hid the found item, so ") + lifted.join(QStringLiteral(" and ")) +
           QLatin1Char('.');
}

void frmOrderCreator::RestrictTable() { ShowRestrictTable(*table_, this); }

void frmOrderCreator::AlternativeNames()
{
    ShowAlternativeNames(this);
    reapplyFilter();
}

void frmOrderCreator::StockControl()
{
    if (!scope_)
        return;
    if (stock::ShowStockControl(*scope_, *this, this))
        priceChangesMade();
    // The table shows the stock as stored now, in the same sort and view (a restricted table
    // shows every row again).
    reloadTable();
    if (currentView_ == ProductView::Restricted)
        ShowProducts(ProductView::AllProducts);
}

}  // namespace kor
