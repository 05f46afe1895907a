#pragma once

#include "ecosystem/CartItem.h"

namespace ecosystem
{
class DefaultStore;

// An entry of the store's cart: its name and description are looked up in the store each
// time, so they follow the store's current list (empty once the product is gone from it).
class DefaultStoreCartItem : public CartItem
{
public:
    DefaultStoreCartItem(int productId, int quantity, float price, const DefaultStore& store);

    juce::String getName() const override;
    juce::String getDescription() const override;

private:
    const DefaultStore& store;
};
} // namespace ecosystem
