#pragma once
// The outputs the order details window starts: print, save as PDF with the order file, and
// e-mail. The window gathers its inputs and calls the output it was handed; whoever opens the
// window (the sales order creator) hands over outputs that build the order document from its own
// order, so the window itself knows nothing of documents. No windows here.
#include "orderdetails/OrderDetailsInputs.h"

#include <functional>

class QWidget;

namespace kor {

struct OrderDetailsOutputs {
    using Output = std::function<void(const OrderDetailsInputs &inputs, QWidget *parent)>;
    Output printOrder;  // "&Print Order", after the company details were found complete
    Output saveOrder;   // "&Save Order"
    Output emailOrder;  // "&E-mail Order"
};

}  // namespace kor
