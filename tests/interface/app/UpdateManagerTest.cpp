#include "UpdateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Records the statuses it hears and runs an action on each.
struct Recording : UpdateManager::Listener
{
    Recording(std::vector<Recording*>& order) : order(order) {}
    void updateStatusChanged(int status) override
    {
        heard.push_back(status);
        order.push_back(this);
        if (onStatus)
            onStatus();
    }
    std::vector<Recording*>& order;
    std::vector<int> heard;
    std::function<void()> onStatus;
};
} // namespace

TEST(UpdateManager, ListenersHearTheStatusLastRegisteredFirst)
{
    UpdateManager manager;
    std::vector<Recording*> order;
    Recording a(order), b(order);
    manager.addListener(&a);
    manager.addListener(&b);
    manager.addListener(&a);
    manager.addListener(nullptr);
    manager.firstNotification();
    manager.secondNotification();
    EXPECT_EQ(manager.getStatus(), 2);
    EXPECT_EQ(a.heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(b.heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(order, (std::vector<Recording*>{&b, &a, &b, &a}));
}

TEST(UpdateManager, APassSurvivesListenersRemovedOrAddedDuringIt)
{
    // The last registered listener removes one that has not heard yet (and deletes it, as a
    // window closing on the news would), another removes itself, and one more is added.
    UpdateManager manager;
    std::vector<Recording*> order;
    Recording first(order), second(order), late(order);
    auto doomed = std::make_unique<Recording>(order);
    manager.addListener(&first);
    manager.addListener(doomed.get());
    manager.addListener(&second);
    Recording last(order);
    manager.addListener(&last);
    last.onStatus = [&]
    {
        manager.removeListener(doomed.get());
        doomed.reset();
        manager.addListener(&late);
    };
    second.onStatus = [&] { manager.removeListener(&second); };

    manager.firstNotification();
    EXPECT_EQ(order, (std::vector<Recording*>{&last, &second, &first}));
    EXPECT_TRUE(late.heard.empty());

    order.clear();
    last.onStatus = nullptr;
    manager.secondNotification();
    EXPECT_EQ(order, (std::vector<Recording*>{&late, &last, &first}));
}
