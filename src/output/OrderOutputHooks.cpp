/*
 * Keeps the program-wide order output hooks in one function-local static, read by reference and
 * replaced whole.
 */
#include "output/OrderOutputHooks.h"

namespace kor {

namespace {
OrderOutputHooks &hooks()
{
    static OrderOutputHooks installed;
    return installed;
}
}  // namespace

const OrderOutputHooks &orderOutputHooks() { return hooks(); }

void setOrderOutputHooks(OrderOutputHooks h) { hooks() = std::move(h); }

}  // namespace kor
