// The sales order creator's "&Auto Order" command.
#include "creator/frmOrderCreator.h"
#include "orders/frmAutoOrder.h"

namespace kor {

void frmOrderCreator::AutoOrder()
{
    commitPendingEdit();
    editing_->hideSliderPanels();
    ShowAutoOrder(cnnMain, *this, this);
    if (currentView_ == ProductView::OrderedProducts)
        ShowProducts(ProductView::OrderedProducts);
}

}  // namespace kor
