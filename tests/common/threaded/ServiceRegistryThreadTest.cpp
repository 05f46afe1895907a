#include "common/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Marker
{
    int value = 0;
};
} // namespace

// Background work started during the start-up (a feed read) looks services up while the start-up
// registers the later ones: every look-up finds either nothing or the whole entry, and every
// registration keeps its place in the order.
TEST(ServiceRegistryThreads, LookUpsWhileServicesAreRegisteredSeeWholeEntries)
{
    common::ScopedServiceScope scope;
    auto& registry = common::ServiceRegistry::getInstance();
    constexpr int serviceCount = 400;
    std::vector<Marker> markers(serviceCount);
    for (int i = 0; i < serviceCount; ++i)
        markers[(size_t) i].value = i;

    std::atomic<bool> registering{true};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back(
            [&, t]
            {
                while (registering)
                    for (int i = t; i < serviceCount; i += 7)
                        if (auto* marker = registry.getService<Marker>("test::Marker" + juce::String(i)))
                        {
                            if (marker->value != i)
                                ++wrong;
                        }
            });
    for (int i = 0; i < serviceCount; ++i)
        registry.registerService<Marker>("test::Marker" + juce::String(i), &markers[(size_t) i], false);
    registering = false;
    for (auto& reader : readers)
        reader.join();

    EXPECT_EQ(0, wrong.load());
    const auto names = registry.getNamesInRegistrationOrder();
    ASSERT_EQ((size_t) serviceCount, names.size());
    for (int i = 0; i < serviceCount; ++i)
        EXPECT_EQ("test::Marker" + juce::String(i), names[(size_t) i]);
}
