// The sales order creator's "Add/Edit User Defined Products" command.
#include "userproducts/ui/frmAddEdititems.h"
#include "creator/ui/frmOrderCreator.h"
#include "data/BusyPointer.h"
#include "pricing/ui/frmGetPassword.h"

namespace kor {

void frmOrderCreator::AddEditUserDefinedProducts()
{
    if (!scope_ || !CheckPricesUpdatePassword(this))
        return;
    commitPendingEdit();
    editing_->hideSliderPanels();
    bPricesUpdated = false;
    bool kept = false;
    {
        frmAddEdititems dialog(cnnMain, *scope_, sOrderBYStr, this);
        dialog.exec();
        bPricesUpdated = dialog.bPricesUpdated;
        kept = dialog.changesKept();
    }
    if (!bPricesUpdated)
        return;
    BusyPointer busy;
    reloadTable();
    // What the window kept waits for Save Price Changes like any other price change.
    if (kept)
        priceChangesMade();
}

}  // namespace kor
