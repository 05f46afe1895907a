/*
 * Tests an in-memory cache of downloaded data with a byte limit, first on its own and then behind
 * URIInfo::loadCached. The first group stores blocks under made-up URIs and checks which are
 * accepted, which are evicted and in what order. The CachedLoads fixture registers a cache as a
 * service and loads from a local HTTP server, whose hit counts tell a cached answer from a fresh
 * request.
 */
#include "common/CommonModule.h"
#include "common/MemoryURIDataCache.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "httpserver/HttpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using common::MemoryURIDataCache;
using common::URIInfo;

namespace
{
// A distinct fill lets a test tell whose data came back. Size 0 gives an empty block, which the
// cache refuses.
juce::MemoryBlock bytes(size_t size, char fill = 'b')
{
    juce::MemoryBlock block;
    for (size_t i = 0; i < size; ++i)
        block.append(&fill, 1);
    return block;
}

// These URIs serve only as keys; the tests that use them load nothing from the host.
URIInfo http(const char* path)
{
    return URIInfo("http://cache.test/" + juce::String(path));
}

// Builds the expected use order, most recent first. It goes through URIInfo::toString so that the
// texts take the same form as the cache's keys.
juce::StringArray texts(std::initializer_list<const char*> paths)
{
    juce::StringArray result;
    for (auto* p : paths)
        result.add(http(p).toString());
    return result;
}

TEST(MemoryURIDataCache, TheApplicationLimitIsFiftyMebibytes)
{
    // 50 * 1024 * 1024 = 52428800, the limit of a cache built without an argument.
    EXPECT_EQ(52428800u, MemoryURIDataCache().getMaxSize());
}

TEST(MemoryURIDataCache, StoreAcceptsNetworkSchemesAndSizesUpToTheLimit)
{
    struct Case
    {
        const char* uri;
        size_t size;
        bool kept;
    };
    // The limit is 100 and is inclusive: 100 bytes are kept and 101 are not. Empty data is
    // refused, and schemes are compared with case, so HTTP in capitals does not count as a network
    // scheme.
    const Case cases[] = {
        {"http://h/a", 100, true},
        {"https://h/a", 1, true},
        {"ftp://h/a", 50, true},
        {"http://h/a", 101, false},
        {"http://h/a", 0, false},
        {"file:///tmp/a", 10, false},
        {"resource://config/a.xml", 10, false},
        {"HTTP://h/a", 10, false},
        {"no scheme", 10, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.uri) + " " + juce::String((int) c.size));
        // A new cache for each case, so the total is exactly the size of this one entry, or 0 if
        // it was refused.
        MemoryURIDataCache cache(100);
        const URIInfo uri{juce::String(c.uri)};
        cache.store(uri, bytes(c.size));
        EXPECT_EQ(c.kept, cache.contains(uri));
        EXPECT_EQ(c.kept ? c.size : 0u, cache.getTotalSize());
    }
    MemoryURIDataCache cache(100);
    EXPECT_TRUE(cache.isCacheable("http"));
    EXPECT_TRUE(cache.isCacheable("https"));
    EXPECT_TRUE(cache.isCacheable("ftp"));
    EXPECT_FALSE(cache.isCacheable("file"));
    EXPECT_FALSE(cache.isCacheable("Https"));
}

TEST(MemoryURIDataCache, TheEntryJustStoredSurvivesAndOlderOnesGo)
{
    MemoryURIDataCache cache(100);
    cache.store(http("a"), bytes(60));
    // 60 + 50 = 110 exceeds 100, so the older entry is dropped and 50 bytes remain.
    cache.store(http("b"), bytes(50));
    EXPECT_FALSE(cache.contains(http("a")));
    EXPECT_TRUE(cache.contains(http("b")));
    EXPECT_EQ(50u, cache.getTotalSize());

    // Reading the older entry first does not save it: the new one is the most recent.
    MemoryURIDataCache other(100);
    other.store(http("a"), bytes(60));
    other.get(http("a"));
    other.store(http("b"), bytes(50));
    EXPECT_FALSE(other.contains(http("a")));
    EXPECT_TRUE(other.contains(http("b")));
}

TEST(MemoryURIDataCache, TheLeastRecentlyUsedEntriesGoFirst)
{
    MemoryURIDataCache cache(100);
    cache.store(http("a"), bytes(30, 'a'));
    cache.store(http("b"), bytes(30, 'b'));
    cache.store(http("c"), bytes(30, 'c'));
    EXPECT_EQ(texts({"c", "b", "a"}), cache.getUseOrder());

    EXPECT_EQ(bytes(30, 'a'), cache.get(http("a"))); // now a is the most recent
    EXPECT_EQ(texts({"a", "c", "b"}), cache.getUseOrder());

    cache.store(http("d"), bytes(30, 'd')); // 120 bytes: b goes
    EXPECT_EQ(texts({"d", "a", "c"}), cache.getUseOrder());
    EXPECT_EQ(90u, cache.getTotalSize());

    // 90 + 70 = 160. Dropping c leaves 130 and dropping a leaves 100, which is within the limit,
    // so eviction stops before d.
    cache.store(http("e"), bytes(70, 'e')); // c and a go; d stays, 100 bytes in all
    EXPECT_EQ(texts({"e", "d"}), cache.getUseOrder());
    EXPECT_EQ(100u, cache.getTotalSize());

    cache.store(http("f"), bytes(100, 'f')); // exactly the limit: everything else goes
    EXPECT_EQ(texts({"f"}), cache.getUseOrder());
    EXPECT_EQ(100u, cache.getTotalSize());
}

TEST(MemoryURIDataCache, ReplacingAnEntryUpdatesTheTotalAndTheOrder)
{
    MemoryURIDataCache cache(100);
    cache.store(http("a"), bytes(40, 'a'));
    cache.store(http("b"), bytes(40, 'b'));
    // The old 40 bytes must be subtracted before the new 10 are added: 80 - 40 + 10 = 50. Storing
    // under an existing key also moves it to the front.
    cache.store(http("a"), bytes(10, 'A'));
    EXPECT_EQ(50u, cache.getTotalSize());
    EXPECT_EQ(texts({"a", "b"}), cache.getUseOrder());
    EXPECT_EQ(bytes(10, 'A'), cache.get(http("a")));
}

TEST(MemoryURIDataCache, GetOfAnUnknownTextIsEmptyAndChangesNothing)
{
    MemoryURIDataCache cache(100);
    cache.store(http("a"), bytes(10));
    // An empty block means a miss. It cannot be mistaken for a stored entry, since empty data is
    // never accepted.
    EXPECT_TRUE(cache.get(http("zzz")).isEmpty());
    EXPECT_EQ(texts({"a"}), cache.getUseOrder());
    EXPECT_FALSE(cache.contains(http("zzz")));
}

TEST(MemoryURIDataCache, ClearEmptiesTheCache)
{
    MemoryURIDataCache cache(100);
    cache.store(http("a"), bytes(10));
    cache.store(http("b"), bytes(10));
    cache.clear();
    EXPECT_EQ(0u, cache.getTotalSize());
    EXPECT_FALSE(cache.contains(http("a")));
    EXPECT_TRUE(cache.getUseOrder().isEmpty());
}

TEST(MemoryURIDataCache, KeepsPrivateCopies)
{
    MemoryURIDataCache cache(100);
    auto data = bytes(10, 'x');
    cache.store(http("a"), data);
    // Overwrites the caller's block after the store; a cache that shared its memory would now
    // return y.
    data.fillWith('y');
    EXPECT_EQ(bytes(10, 'x'), cache.get(http("a")));
}

// loadCached through the cache service against the local test server.
class CachedLoads : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a server.
    // The cache is registered under its interface type and service name, which is how loadCached
    // finds it.
    void SetUp() override
    {
        common::initializeModule();
        ASSERT_TRUE(server.start());
        common::ServiceRegistry::getInstance().registerService<common::URIDataCache>("common::URIDataCache", &cache,
                                                                                     false);
    }

    URIInfo uriFor(const std::string& path) const { return URIInfo(juce::String(server.urlFor(path))); }

    // GoogleTest builds a new fixture for each test, so the cache and hit counts start empty.
    // Members are destroyed in reverse order: the server goes first, then the cache, and the scope
    // last.
    common::ScopedServiceScope scope;
    MemoryURIDataCache cache;
    sim::HttpTestServer server;
};

TEST_F(CachedLoads, ASecondLoadIsServedFromTheCache)
{
    server.addRoute(sim::makeRoute("/image.png", "png bytes"));
    {
        // Confined to a block so that this object and its data are gone before the second load;
        // the bytes must then come from the cache.
        auto first = uriFor("/image.png");
        ASSERT_TRUE(first.loadCached());
        EXPECT_EQ(juce::MemoryBlock("png bytes", 9), first.getData());
    }
    EXPECT_TRUE(cache.contains(uriFor("/image.png")));

    auto second = uriFor("/image.png");
    EXPECT_TRUE(second.loadCached());
    EXPECT_FALSE(second.hasError());
    EXPECT_EQ(juce::MemoryBlock("png bytes", 9), second.getData());
    // Still one hit: the second load did not reach the server.
    EXPECT_EQ(1, server.getHitCount("/image.png"));

    // load never asks the cache.
    auto plain = uriFor("/image.png");
    EXPECT_TRUE(plain.load());
    EXPECT_EQ(2, server.getHitCount("/image.png"));
}

TEST_F(CachedLoads, FailedAnswersAreNeverCached)
{
    for (int status : {404, 500})
    {
        SCOPED_TRACE(status);
        const auto path = "/fails" + std::to_string(status);
        server.addRoute(sim::makeRoute(path, "error page", status));
        auto uri = uriFor(path);
        EXPECT_FALSE(uri.loadCached());
        EXPECT_TRUE(uri.hasError());
        EXPECT_TRUE(uri.getData().isEmpty());
        EXPECT_FALSE(cache.contains(uri));

        // Once the server answers properly, the next load reaches it and is cached.
        server.addRoute(sim::makeRoute(path, "fixed"));
        auto again = uriFor(path);
        EXPECT_TRUE(again.loadCached());
        EXPECT_EQ(juce::MemoryBlock("fixed", 5), again.getData());
        // One hit for the failed load and one for the repeat. A cached failure would have left the
        // count at 1.
        EXPECT_EQ(2, server.getHitCount(path));
        EXPECT_TRUE(cache.contains(again));
    }
    // Two paths, each holding the 5 bytes of "fixed"; the error pages add nothing.
    EXPECT_EQ(10u, cache.getTotalSize());
}

TEST_F(CachedLoads, LocalSchemesAreNeverCached)
{
    testsupport::TempFolder temp;
    const auto file = temp.file("local.txt");
    ASSERT_TRUE(file.replaceWithText("local"));
    // loadCached still succeeds for a file URI; it just leaves no entry behind.
    URIInfo uri(juce::URL(file).toString(false));
    ASSERT_TRUE(uri.loadCached());
    EXPECT_EQ(juce::MemoryBlock("local", 5), uri.getData());
    EXPECT_FALSE(cache.contains(uri));
    EXPECT_EQ(0u, cache.getTotalSize());
}

TEST_F(CachedLoads, WithoutTheServiceLoadCachedJustLoads)
{
    common::ScopedServiceScope inner;
    // Registering null in an inner scope hides the fixture's cache, so both loads below go to the
    // server and the hit count follows i.
    common::ServiceRegistry::getInstance().registerService<common::URIDataCache>("common::URIDataCache", nullptr,
                                                                                 false);
    server.addRoute(sim::makeRoute("/x", "x"));
    for (int i = 1; i <= 2; ++i)
    {
        auto uri = uriFor("/x");
        EXPECT_TRUE(uri.loadCached());
        EXPECT_EQ(juce::MemoryBlock("x", 1), uri.getData());
        EXPECT_EQ(i, server.getHitCount("/x"));
    }
    EXPECT_FALSE(cache.contains(uriFor("/x")));
}

TEST_F(CachedLoads, AnswersLargerThanTheCacheAreLoadedButNotKept)
{
    common::ScopedServiceScope inner;
    // Five bytes do not fit into four. The cache refuses them, but the caller still receives the
    // full data.
    MemoryURIDataCache tiny(4);
    common::ServiceRegistry::getInstance().registerService<common::URIDataCache>("common::URIDataCache", &tiny, false);
    server.addRoute(sim::makeRoute("/five", "12345"));
    auto uri = uriFor("/five");
    EXPECT_TRUE(uri.loadCached());
    EXPECT_EQ(juce::MemoryBlock("12345", 5), uri.getData());
    EXPECT_FALSE(tiny.contains(uri));
}
} // namespace
