#pragma once

#include "common/Subject.h"
#include "ecosystem/CartEvent.h"
#include "ecosystem/CartItem.h"

#include <list>
#include <memory>

namespace ecosystem
{
// The products the user wants to buy, in the order added; the cart owns its items.
// Observers hear every item that comes or goes (not the ones clear drops).
class Cart : public common::Subject<CartEvent>
{
public:
    Cart() = default;
    virtual ~Cart();
    Cart(const Cart&) = delete;
    Cart& operator=(const Cart&) = delete;

    // Adds an entry when the product can be sold; true when it was added.
    virtual bool addItem(int productId, int quantity) = 0;

    const std::list<std::unique_ptr<CartItem>>& getItems() const { return items; }
    // Takes out the first entry of the product, tells the observers, then deletes it. False
    // when the product is not in the cart.
    bool removeItem(int productId);
    // Deletes every entry without an event.
    void clear();

protected:
    // Appends the item and tells the observers.
    void appendItem(std::unique_ptr<CartItem> item);

private:
    std::list<std::unique_ptr<CartItem>> items;
};
} // namespace ecosystem
