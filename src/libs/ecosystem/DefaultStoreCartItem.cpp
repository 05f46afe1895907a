/*
 * Reads an entry's name and description from the store on demand, while the price is set once at
 * construction. The store must therefore outlive the entry.
 */
#include "ecosystem/DefaultStoreCartItem.h"

#include "ecosystem/DefaultStore.h"

namespace ecosystem
{
DefaultStoreCartItem::DefaultStoreCartItem(int productId, int quantity, float price, const DefaultStore& owner)
    : CartItem(productId, quantity), store(owner)
{
    setPrice(price);
}

juce::String DefaultStoreCartItem::getName() const
{
    return store.findCabinetById(getProductId()).name;
}

juce::String DefaultStoreCartItem::getDescription() const
{
    return store.findCabinetById(getProductId()).description;
}
} // namespace ecosystem
