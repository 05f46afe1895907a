#pragma once

namespace ecosystem
{
class Cart;
class CartItem;

// An entry came into the cart (kind 0) or went out of it (kind 1). The item is valid during
// the notification only.
struct CartEvent
{
    enum Kind
    {
        added = 0,
        removed = 1
    };

    Cart* cart = nullptr;
    CartItem* item = nullptr;
    int kind = added;
};
} // namespace ecosystem
