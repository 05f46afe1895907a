#pragma once

#include "ecosystem/Cart.h"

namespace ecosystem
{
class DefaultStore;

// The store's cart: it takes only products that the store currently lists with an
// identifier, at the store's price.
class DefaultStoreCart : public Cart
{
public:
    explicit DefaultStoreCart(const DefaultStore& store);

    // False, without an event, when no listed cabinet has that identifier (cabinets without
    // details carry -1, which is no product).
    bool addItem(int productId, int quantity) override;

private:
    const DefaultStore& store;
};
} // namespace ecosystem
