/*
 * Adds a product to the cart after checking it against the store's list, and fixes its price at
 * that moment.
 */
#include "ecosystem/DefaultStoreCart.h"

#include "ecosystem/DefaultStore.h"
#include "ecosystem/DefaultStoreCartItem.h"

namespace ecosystem
{
DefaultStoreCart::DefaultStoreCart(const DefaultStore& owner) : store(owner) {}

bool DefaultStoreCart::addItem(int productId, int quantity)
{
    // Without this test, -1 would match a listed cabinet that has no details yet.
    if (productId < 0)
        return false;
    const auto& cabinet = store.findCabinetById(productId);
    if (cabinet.id != productId)
        return false;
    appendItem(std::make_unique<DefaultStoreCartItem>(productId, quantity, cabinet.price, store));
    return true;
}
} // namespace ecosystem
