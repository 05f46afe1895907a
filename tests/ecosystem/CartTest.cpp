/*
 * Checks how a cart keeps its items and tells observers about them. Items are kept in the order
 * they were added, and a product may occur more than once. Each test item sets a flag in its
 * destructor, which lets the observer tell whether an item still exists when its event arrives.
 */
#include "ecosystem/Cart.h"

#include <gtest/gtest.h>

namespace
{
class Item : public ecosystem::CartItem
{
public:
    Item(int id, int quantity, bool& deleted) : CartItem(id, quantity), deleted(deleted) {}
    ~Item() override { deleted = true; }
    juce::String getName() const override { return {}; }
    juce::String getDescription() const override { return {}; }

private:
    bool& deleted;
};

class TestCart : public ecosystem::Cart
{
public:
    bool addItem(int productId, int quantity) override
    {
        appendItem(std::make_unique<Item>(productId, quantity, deleted[productId]));
        return true;
    }
    // Each item keeps a reference to its entry here. A std::map does not move its entries when
    // others are added, so these references stay valid.
    std::map<int, bool> deleted;
};

// Copies what is needed from an event, since a removed item no longer exists when the results are
// compared.
struct Seen
{
    int productId;
    int kind;
    bool stillAlive;
};

TEST(Cart, ItemsComeAndGoWithEvents)
{
    TestCart cart;
    std::vector<Seen> seen;
    common::ObserverFunction<ecosystem::CartEvent> observer(
        cart,
        [&](const ecosystem::CartEvent& e)
        {
            EXPECT_EQ(&cart, e.cart);
            seen.push_back({e.item->getProductId(), e.kind, !cart.deleted[e.item->getProductId()]});
        });
    cart.addItem(12, 1);
    cart.addItem(40, 2);
    cart.addItem(12, 1);
    ASSERT_EQ(3u, cart.getItems().size());
    EXPECT_EQ(40, (*std::next(cart.getItems().begin()))->getProductId());
    EXPECT_EQ(2, (*std::next(cart.getItems().begin()))->getQuantity());
    EXPECT_EQ(0.0f, cart.getItems().front()->getPrice());

    // Product 12 is in the cart twice and only the first is removed: the order 12, 40, 12 becomes
    // 40, 12.
    EXPECT_TRUE(cart.removeItem(12));
    EXPECT_FALSE(cart.removeItem(99));
    ASSERT_EQ(2u, cart.getItems().size());
    EXPECT_EQ(40, cart.getItems().front()->getProductId());
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(ecosystem::CartEvent::removed, seen[3].kind);
    EXPECT_TRUE(seen[3].stillAlive) << "observers see the item before it is deleted";
    EXPECT_TRUE(cart.deleted[12]);

    seen.clear();
    cart.clear();
    EXPECT_TRUE(cart.getItems().empty());
    // Unlike removeItem, clear deletes the items without sending events.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(cart.deleted[40]);
}
} // namespace
