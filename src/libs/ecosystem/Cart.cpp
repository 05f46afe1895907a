/*
 * Changes the list first and notifies afterwards, so observers see the cart as it now is.
 */
#include "ecosystem/Cart.h"

namespace ecosystem
{
Cart::~Cart() = default;

bool Cart::removeItem(int productId)
{
    auto it = std::find_if(items.begin(), items.end(),
                           [productId](const auto& item) { return item->getProductId() == productId; });
    if (it == items.end())
        return false;
    // Held here past the erase, so the event's pointer stays valid until the observers have
    // returned.
    auto item = std::move(*it);
    items.erase(it);
    notify({this, item.get(), CartEvent::removed});
    return true;
}

void Cart::clear()
{
    items.clear();
}

void Cart::appendItem(std::unique_ptr<CartItem> item)
{
    auto* added = item.get();
    items.push_back(std::move(item));
    notify({this, added, CartEvent::added});
}
} // namespace ecosystem
