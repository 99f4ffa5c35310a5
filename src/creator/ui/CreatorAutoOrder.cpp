// The sales order creator's "&Auto Order" command.
#include "creator/ui/frmOrderCreator.h"
#include "autoorder/ui/frmAutoOrder.h"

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
