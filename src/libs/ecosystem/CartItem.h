#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
// One entry of a cart: a product of the store and how many of it.
class CartItem
{
public:
    CartItem(int productId, int quantity) : productId(productId), quantity(quantity) {}
    virtual ~CartItem() = default;
    CartItem(const CartItem&) = delete;
    CartItem& operator=(const CartItem&) = delete;

    virtual juce::String getName() const = 0;
    virtual juce::String getDescription() const = 0;

    int getProductId() const { return productId; }
    int getQuantity() const { return quantity; }
    float getPrice() const { return price; }

protected:
    void setPrice(float newPrice) { price = newPrice; }

private:
    int productId;
    int quantity;
    float price = 0.0f;
};
} // namespace ecosystem
