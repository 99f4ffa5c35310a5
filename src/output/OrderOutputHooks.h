#pragma once
// The outputs the order details window starts: print, save as PDF with the order file, and
// e-mail. The window gathers its inputs and calls the hook; the program installs the hooks that
// build the order document, so the window itself knows nothing of documents. No windows here.
#include "output/OrderDetailsInputs.h"

#include <functional>

class QWidget;

namespace kor {

struct OrderOutputHooks {
    using Output = std::function<void(const OrderDetailsInputs &inputs, QWidget *parent)>;
    Output printOrder;  // "&Print Order", after the company details were found complete
    Output saveOrder;   // "&Save Order"
    Output emailOrder;  // "&E-mail Order"
};

// The hooks in force for the whole program; a hook left empty makes its output unavailable.
const OrderOutputHooks &orderOutputHooks();
void setOrderOutputHooks(OrderOutputHooks hooks);

}  // namespace kor
