#pragma once
// The order's outputs as the sales order creator offers them: the order details window's
// "&Print Order", "&Save Order" and "&E-mail Order" built from the creator's Order, the order
// window's "P&rint Window...", and the company details window reached from the order windows. An
// order without lines has none of them.
//
// The creator owns one and hands it to its order window (as its OrderWindowOutputs); it reaches the
// order and the save procedures through the creator's OrderCreatorLink, which outlives it.
#include "orderdetails/OrderDetailsOutputs.h"
#include "orders/ui/frmOrder.h"

#include <optional>

namespace kor {

class OrderCreatorLink;
struct OrderOutputData;

class CreatorOrderOutputs : public OrderWindowOutputs {
public:
    explicit CreatorOrderOutputs(OrderCreatorLink &creator);

    // What the order details window's "&Print Order", "&Save Order" and "&E-mail Order" run, handed
    // to the window when the order window opens it. A test may put its own in their place.
    OrderDetailsOutputs &detailsOutputs() { return outputs_; }
    // The order's data for an output as it stands.
    OrderOutputData orderOutputData(const OrderDetailsInputs &inputs, bool withPrices) const;

    // ---- OrderWindowOutputs -----------------------------------------------------------------
    void showOrderDetails(frmOrder &window) override;
    void showPrintWindow(frmOrder &window) override;

private:
    void buildDetailsOutputs();
    // The order's data for an output, none when the order has no lines (the user was told); the
    // prices password is asked only of an order that has an output.
    std::optional<OrderOutputData> outputDataFor(const OrderDetailsInputs &inputs, QWidget *parent) const;

    OrderCreatorLink &creator_;
    OrderDetailsOutputs outputs_;
};

}  // namespace kor
