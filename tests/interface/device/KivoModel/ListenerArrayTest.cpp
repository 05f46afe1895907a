#include "KivoModel/ListenerArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
struct Listener
{
    std::string name;
    std::function<void()> onCall;
};

// Listeners that change the list while a pass runs: each listener still present is called once,
// last added first; one removed before its turn is not called; one added waits for the next pass.
TEST(ListenerArray, APassCallsEachRemainingListenerOnceWhateverTheListenersChange)
{
    ListenerArray<Listener> listeners;
    Listener a{"a", {}}, b{"b", {}}, c{"c", {}}, d{"d", {}};
    std::string calls;
    const auto record = [&](Listener& l)
    {
        calls += l.name;
        if (l.onCall)
            l.onCall();
    };
    ASSERT_TRUE(listeners.add(&a));
    ASSERT_TRUE(listeners.add(&b));
    ASSERT_TRUE(listeners.add(&c));
    EXPECT_FALSE(listeners.add(&b));
    EXPECT_FALSE(listeners.add(nullptr));

    listeners.call(record);
    EXPECT_EQ(calls, "cba");

    // b takes out a listener added before it and adds another one.
    b.onCall = [&]
    {
        listeners.remove(&a);
        listeners.add(&d);
    };
    calls.clear();
    listeners.call(record);
    EXPECT_EQ(calls, "cb");

    // c takes itself out and the one called after it.
    b.onCall = {};
    c.onCall = [&]
    {
        listeners.remove(&c);
        listeners.remove(&b);
    };
    calls.clear();
    listeners.call(record);
    EXPECT_EQ(calls, "dc");
    EXPECT_EQ(listeners.size(), 1);
}
} // namespace
