#pragma once
// The views of the sales order creator's product table. The order windows switch to the current
// order's view after they changed it, so the views are named where both the creator and the order
// windows see them.

namespace kor {

enum class ProductView : int {
    AllProducts = 1,
    OrderedProducts = 2,  // the current order
    Favourites = 3,
    Restricted = 4,
};

}  // namespace kor
