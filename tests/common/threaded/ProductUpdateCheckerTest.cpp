/*
 * Tests how an update feed is parsed, how a checker loads it from a local HTTP server and answers
 * from it, and how deadlines and stops end a network read. Small helpers nest strings into feed
 * XML, which is either handed straight to parseFeed or served by FeedServer at /updates. The
 * checker tests call startCheck and then query, and the queries see the finished result. Where a
 * read must hang, a closed gate holds back the server's answer and the network time-out is raised,
 * so that the limit or stop under test has to end it; gate and time-out are put back afterwards.
 */
#include "common/ProductUpdateChecker.h"
#include "common/CommonModule.h"
#include "common/NetworkRead.h"
#include "httpserver/HttpTestServer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <future>

using common::ProductUpdateChecker;
using common::VersionNumber;

namespace
{
// The arguments go in without escaping, so downloads and changeLog can be markup of their own. An
// empty changeLog leaves the tag out altogether, which one of the error cases relies on.
std::string update(const char* product, const char* version, const char* downloads,
                   const char* changeLog = "<change-log> Fixes </change-log>")
{
    return std::string("<update product=\"") + product + "\" version=\"" + version + "\">" + changeLog + "<downloads>" +
           downloads + "</downloads></update>";
}

std::string download(const char* platform, const char* url = "http://dl.example/f.bin")
{
    return std::string("<download platform=\"") + platform + "\"><url>" + url +
           "</url><md5>0123abcd</md5><filename>f.bin</filename></download>";
}

// Without a firmware argument the firmware list is still present, but empty.
std::string feed(const std::string& software, const std::string& firmware = {})
{
    return "<sarnet-updates><software-updates>" + software + "</software-updates><firmware-updates>" + firmware +
           "</firmware-updates></sarnet-updates>";
}

// Serves one body at /updates for as long as it lives. The server runs once the constructor is
// done, so address() can be asked right away. A failed start is noted with EXPECT because the
// ASSERT macros cannot be used in a constructor.
struct FeedServer
{
    FeedServer(const std::string& body, int status = 200)
    {
        server.addRoute(sim::makeRoute("/updates", body, status, "application/xml"));
        EXPECT_TRUE(server.start());
    }
    common::URIInfo address() const { return common::URIInfo(juce::String(server.urlFor("/updates"))); }
    sim::HttpTestServer server;
};
} // namespace

TEST(ProductUpdateFeed, ErrorTexts)
{
    // The error column has three meanings: a text is the exact message of a refused feed, an empty
    // text is a feed refused without a message (an empty downloads tag), and nullptr is a feed
    // that must parse. A blank version counts as a missing attribute, and a version without a dot,
    // such as 7, gets another message than one with a bad part, such as 1.x.
    const struct
    {
        std::string text;
        const char* error;
    } cases[] = {
        {"<other/>", "Invalid XML format"},
        {"<SARNET-updates/>", "Invalid XML format"},
        {feed("<update version=\"1.0\"><change-log/><downloads/></update>"),
         "Software update should contain product and version attribute"},
        {feed("<update product=\"remote\" version=\"  \"><change-log/><downloads/></update>"),
         "Software update should contain product and version attribute"},
        {feed(update("remote", "7", "")), "Invalid version number:7"},
        {feed(update("remote", "1.x", download("Linux").c_str())), "Invalid version number value:1.x"},
        {feed(update("remote", "1.-1", download("Linux").c_str())), "Invalid version number value:1.-1"},
        {feed(update("remote", "1.99999999999", download("Linux").c_str())),
         "Invalid version number value:1.99999999999"},
        {feed(update("remote", "1..2", download("Linux").c_str())), "Invalid version number value:1..2"},
        {feed(update("remote", "1.2", download("Linux").c_str(), "")), "change-log tag not found"},
        {feed("<update product=\"remote\" version=\"1.2\"><change-log/></update>"),
         "downloads tag not found in sofware update"},
        {feed(update("remote", "1.2", "")), ""},
        {feed(update("remote", "1.2", "<download platform=\"Linux\"><url>u</url></download>")),
         "download tag should contain a platform attribute & url and md5 tag"},
        {feed(update("remote", "1.2", "<download><url>u</url><md5>m</md5></download>")),
         "download tag should contain a platform attribute & url and md5 tag"},
        {feed({}, update("fw", "1.0", "<download platform=\"firmware\"><md5>m</md5></download>")), nullptr},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto updates = ProductUpdateChecker::parseFeed(juce::String(c.text), error);
        // Has to come first, since the comparison with c.error further down needs a real text.
        if (c.error == nullptr)
        {
            // A firmware update keeps its place with an empty download list.
            ASSERT_TRUE(updates.has_value()) << c.text << ": " << error;
            ASSERT_EQ(updates->size(), 1u);
            EXPECT_TRUE((*updates)[0].downloads.empty());
            continue;
        }
        EXPECT_FALSE(updates.has_value()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }

    juce::String error;
    // A root tag that is not closed fails in the XML reader itself; just the start of its message
    // is compared.
    EXPECT_FALSE(ProductUpdateChecker::parseFeed("<sarnet-updates>", error).has_value());
    EXPECT_TRUE(error.startsWith("no element found")) << error;
}

TEST(ProductUpdateFeed, ReadsSoftwareThenFirmwareInFeedOrder)
{
    // The firmware list stands first in the text but is expected last in the result. List and
    // change-log tags are accepted in another letter case, while the second software list and the
    // unknown tag add nothing, so three updates come out and not four.
    const auto text =
        "<sarnet-updates>"
        "<FIRMWARE-UPDATES>" +
        update("unit-a", " 4.12 ", download("firmware").c_str()) +
        "</FIRMWARE-UPDATES>"
        "<software-updates>" +
        update("remote", "5.1.2", (download("Win64") + download(" Linux ", " http://dl.example/linux.tgz ")).c_str(),
               "<Change-Log>\n  New look\n</Change-Log>") +
        update("remote", "5.2.0.9", download("MacOSX").c_str()) +
        "</software-updates>"
        "<software-updates>" +
        update("ignored", "9.0", download("Linux").c_str()) + "</software-updates><other/></sarnet-updates>";
    juce::String error;
    const auto updates = ProductUpdateChecker::parseFeed(juce::String(text), error);
    ASSERT_TRUE(updates.has_value()) << error;
    ASSERT_EQ(updates->size(), 3u);
    const auto& first = (*updates)[0];
    EXPECT_EQ(first.product, "remote");
    EXPECT_EQ(first.version, VersionNumber(5, 1, 2));
    // The line breaks around the text are trimmed, as are the spaces around platform, address and
    // version in this feed.
    EXPECT_EQ(first.changeLog, "New look");
    EXPECT_EQ(first.kind, ProductUpdateChecker::Kind::software);
    ASSERT_EQ(first.downloads.size(), 2u);
    EXPECT_EQ(first.downloads[1].platform, "Linux");
    EXPECT_EQ(first.downloads[1].address.toString(), "http://dl.example/linux.tgz");
    EXPECT_EQ(first.downloads[1].md5, "0123abcd");
    EXPECT_EQ(first.downloads[1].fileName, "f.bin");
    EXPECT_EQ((*updates)[1].version, VersionNumber(5, 2, 0));
    EXPECT_EQ((*updates)[2].kind, ProductUpdateChecker::Kind::firmware);
    // 4.12 has no third part, which reads as 0.
    EXPECT_EQ((*updates)[2].version, VersionNumber(4, 12, 0));
}

TEST(ProductUpdateChecker, OnlyTheFirstNewerUpdateCounts)
{
    common::initializeModule();
    // Four software updates and one firmware update, hence the five entries expected below. The
    // firmware entry has the same product name and a higher version, so it would show up in the
    // answers if firmware were searched too.
    FeedServer feedServer(feed(
        update("remote", "5.0.9", download("Linux").c_str()) + update("remote", "5.1.0", download("Win64").c_str()) +
            update("remote", "5.2.0", download("Linux").c_str()) + update("other", "9.0", download("Linux").c_str()),
        update("remote", "9.9", download("Linux").c_str())));
    ProductUpdateChecker checker;
    checker.startCheck(feedServer.address());
    // getUpdates is asked straight after startCheck, so it has to wait for the feed before it
    // answers.
    ASSERT_EQ(checker.getUpdates().size(), 5u);

    // 5.1.0 is the first newer one and has no Linux download: the later 5.2.0 is not looked at.
    EXPECT_FALSE(checker.hasUpdate("remote", VersionNumber(5, 0, 9), "Linux"));
    EXPECT_FALSE(checker.getUpdate("remote", VersionNumber(5, 0, 9), "Linux").valid);
    // The same first newer update, 5.1.0, does have a Win64 download.
    EXPECT_TRUE(checker.hasUpdate("remote", VersionNumber(5, 0, 9), "Win64"));
    // Seen from 5.1.0 the first newer update is 5.2.0, which has a Linux download.
    EXPECT_TRUE(checker.hasUpdate("remote", VersionNumber(5, 1, 0), "Linux"));
    // Seen from 5.0.8 the first newer one is 5.0.9, so the missing Linux download of 5.1.0 does
    // not matter.
    EXPECT_TRUE(checker.hasUpdate("remote", VersionNumber(5, 0, 8), "Linux"));
    EXPECT_FALSE(checker.hasUpdate("remote", VersionNumber(5, 2, 0), "Linux")); // firmware lists never count
    // Product and platform names must match in letter case as well.
    EXPECT_FALSE(checker.hasUpdate("Remote", VersionNumber(1, 0, 0), "Linux"));
    EXPECT_FALSE(checker.hasUpdate("remote", VersionNumber(5, 0, 8), "linux"));

    // The answer joins the fields of the update (product, version, change log) with those of its
    // download for the platform asked for (address, md5).
    const auto answer = checker.getUpdate("remote", VersionNumber(5, 1, 0), "Linux");
    EXPECT_TRUE(answer.valid);
    EXPECT_EQ(answer.product, "remote");
    EXPECT_EQ(answer.version, VersionNumber(5, 2, 0));
    EXPECT_EQ(answer.changeLog, "Fixes");
    EXPECT_EQ(answer.platform, "Linux");
    EXPECT_EQ(answer.address.toString(), "http://dl.example/f.bin");
    EXPECT_EQ(answer.md5, "0123abcd");
    EXPECT_EQ(feedServer.server.getHitCount("/updates"), 1) << "the list is kept after the first request";
}

TEST(ProductUpdateChecker, FeedsThatCannotBeLoadedOrParsedLeaveAnEmptyList)
{
    common::initializeModule();
    // A page with an error status is logged as a failure to open, a page that arrives but cannot
    // be read as a failure to parse. Both leave the checker with no updates and wasFeedRead false.
    const struct
    {
        std::string body;
        int status;
        const char* logged;
    } cases[] = {
        {"missing", 404, "Fail to open:"},
        {feed(update("remote", "x.y", download("Linux").c_str())), 200, "Fail to parse file from:"},
        {"<a><?p?>x</a", 200, "Fail to parse file from:"},
    };
    for (const auto& c : cases)
    {
        FeedServer feedServer(c.body, c.status);
        // Created before startCheck so that the line logged by the check is caught.
        testsupport::LogCapture log;
        ProductUpdateChecker checker;
        checker.startCheck(feedServer.address());
        EXPECT_TRUE(checker.getUpdates().empty()) << c.body;
        EXPECT_FALSE(checker.wasFeedRead()) << c.body;
        EXPECT_FALSE(checker.hasUpdate("remote", VersionNumber(), "Linux"));
        // The address follows the logged text directly, without a space.
        EXPECT_TRUE(log.text().contains(c.logged + feedServer.address().toString())) << log.text();
    }

    // Without startCheck there is nothing to wait for: the queries return at once with empty
    // answers.
    ProductUpdateChecker neverStarted;
    EXPECT_TRUE(neverStarted.getUpdates().empty());
    EXPECT_FALSE(neverStarted.wasFeedRead());
    EXPECT_FALSE(neverStarted.getUpdate("remote", VersionNumber(), "Linux").valid);
}

TEST(ProductUpdateChecker, ATimeLimitEndsTheCheckOfAFeedThatNeverAnswers)
{
    // The check runs with three very different times: the limit of 300 ms, the 20 s this test is
    // willing to wait, and the time-out of 600 s. An answer within the 20 s can therefore not come
    // from the time-out.
    common::initializeModule();
    // Only the limit can end the read: the network time-out is far away.
    const int oldTimeout = common::getNetworkTimeoutMs();
    common::setNetworkTimeoutMs(600000);
    FeedServer feedServer(feed(update("remote", "9.0", download("Linux").c_str())));
    feedServer.server.closeGate("held");
    // A second route for the same path, with its response tied to the closed gate; the requests
    // below are meant to get this one and not the open route added by FeedServer.
    auto held = sim::makeRoute("/updates", feed(update("remote", "9.0", download("Linux").c_str())));
    held.responses[0].gate = "held";
    feedServer.server.addRoute(held);

    testsupport::LogCapture log;
    ProductUpdateChecker checker;
    checker.startCheck(feedServer.address(), std::chrono::milliseconds(300));
    // The query runs on another thread so that this one can put a bound on the wait.
    auto answered = std::async(std::launch::async,
                               [&checker]
                               {
                                   checker.waitForCheck();
                                   return checker.hasUpdate("remote", VersionNumber(5, 0, 9), "Linux");
                               });
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the limit did not hold";
    EXPECT_FALSE(answered.get());
    EXPECT_TRUE(checker.getUpdates().empty());
    EXPECT_FALSE(checker.wasFeedRead());
    // The limit passed before any answer came, so it is logged like a feed that could not be
    // opened.
    EXPECT_TRUE(log.text().contains("Fail to open:" + feedServer.address().toString())) << log.text();
    // Must come before the next check, which asks for the same route and would be held as well.
    feedServer.server.openGate("held");

    // The same feed answering in time is read whole, and the wait says so.
    ProductUpdateChecker inTime;
    inTime.startCheck(feedServer.address(), std::chrono::seconds(20));
    // Returns true when the feed was read within the limit.
    EXPECT_TRUE(inTime.waitForCheck());
    EXPECT_TRUE(inTime.hasUpdate("remote", VersionNumber(5, 0, 9), "Linux"));
    EXPECT_TRUE(inTime.wasFeedRead());
    common::setNetworkTimeoutMs(oldTimeout);
}

TEST(NetworkRead, AReadBegunAfterItsThreadsDeadlineFailsAtOnce)
{
    FeedServer feedServer("body");
    juce::MemoryBlock data;
    {
        // The deadline holds for the current thread while this object lives. It already lies 1 ms
        // in the past, so the read must fail without a request, which the hit count of 0 confirms.
        common::ScopedNetworkDeadline passed(std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
        EXPECT_EQ(common::readWholeResource(feedServer.address().toString(), data, true).outcome,
                  common::NetworkReadResult::notOpened);
    }
    // Leaving the block removed the deadline, so the same read on the same thread now completes.
    EXPECT_FALSE(common::ScopedNetworkDeadline::current().has_value());
    EXPECT_EQ(feedServer.server.getHitCount("/updates"), 0);
    EXPECT_EQ(common::readWholeResource(feedServer.address().toString(), data, true).outcome,
              common::NetworkReadResult::complete);
}

// A read that only its thread's stop can end (the server holds its answer, the network time-out
// is far away): the stop ends it with nothing kept, and a read begun while the stop is set never
// reaches the server. The stoppable path reads a whole body like the plain one.
TEST(NetworkRead, AStopEndsAReadInProgressAndRefusesTheNextOne)
{
    const int oldTimeout = common::getNetworkTimeoutMs();
    common::setNetworkTimeoutMs(600000);
    // 300 KB with a known pattern, so that a lost or misplaced piece shows in the comparison at
    // the end. Byte i is the low byte of i * 7: byte 1 is 7 and byte 37 is 259 & 255 = 3. The body
    // contains zero bytes and has to be compared by size, not as a C string.
    std::string large(300 * 1024, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = (char) ((i * 7) & 0xff);
    FeedServer feedServer(large);
    feedServer.server.closeGate("held");
    auto held = sim::makeRoute("/held", "never sent");
    held.responses[0].gate = "held";
    feedServer.server.addRoute(held);
    const auto heldAddress = juce::String(feedServer.server.urlFor("/held"));

    // Shared ownership lets this thread set the flag while the reading thread's stop still refers
    // to it.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    auto reading = std::async(std::launch::async,
                              [flag, heldAddress]
                              {
                                  // Has to be created on the reading thread, because a stop
                                  // applies to the thread that sets it up.
                                  common::ScopedNetworkStop stop(flag);
                                  // Starts with three old bytes, so a size of 0 afterwards proves
                                  // that the read emptied the buffer and did not merely leave it
                                  // alone.
                                  juce::MemoryBlock data("old", 3);
                                  const auto result = common::readWholeResource(heldAddress, data, true);
                                  return std::make_pair(result, data.getSize());
                              });
    // Waits until the request has reached the server. Without this the flag could be set before
    // the read begins, and the test would cover the refused read instead of the interrupted one.
    ASSERT_TRUE(feedServer.server.waitForHits("/held", 1, std::chrono::seconds(20)));
    *flag = true;
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the stop did not hold";
    const auto [result, size] = reading.get();
    EXPECT_EQ(result.outcome, common::NetworkReadResult::stopped);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(common::describeNetworkFailure(result, heldAddress), "Stopped reading " + heldAddress);
    feedServer.server.openGate("held");

    juce::MemoryBlock data;
    {
        // The flag is still set from above, so this read is refused before it opens a connection.
        common::ScopedNetworkStop stop(flag);
        EXPECT_TRUE(common::ScopedNetworkStop::isStopped());
        EXPECT_EQ(common::readWholeResource(feedServer.address().toString(), data, true).outcome,
                  common::NetworkReadResult::stopped);
    }
    // Checked before the reads below, which do reach /updates.
    EXPECT_EQ(feedServer.server.getHitCount("/updates"), 0);
    EXPECT_EQ(common::ScopedNetworkStop::current(), nullptr);

    // A stop that is never set changes nothing: the body arrives whole, an error page is refused.
    auto unset = std::make_shared<std::atomic<bool>>(false);
    // Stays in force to the end of the test, so both reads below take the stoppable path.
    common::ScopedNetworkStop stop(unset);
    EXPECT_EQ(common::readWholeResource(feedServer.address().toString(), data, true).outcome,
              common::NetworkReadResult::complete);
    EXPECT_EQ(std::string(static_cast<const char*>(data.getData()), data.getSize()), large);
    // No route was added for this path, so the server does answer, but with an error status:
    // badStatus and not notOpened.
    EXPECT_EQ(common::readWholeResource(juce::String(feedServer.server.urlFor("/missing")), data, true).outcome,
              common::NetworkReadResult::badStatus);
    common::setNetworkTimeoutMs(oldTimeout);
}

// A check started under a stop reads its feed under that stop on its own thread: setting it ends
// the check at once, without an error line, as when its owner shuts down.
TEST(ProductUpdateChecker, TheStartingThreadsStopEndsTheCheck)
{
    common::initializeModule();
    const int oldTimeout = common::getNetworkTimeoutMs();
    common::setNetworkTimeoutMs(600000);
    FeedServer feedServer(feed(update("remote", "9.0", download("Linux").c_str())));
    feedServer.server.closeGate("held");
    auto held = sim::makeRoute("/updates", feed(update("remote", "9.0", download("Linux").c_str())));
    held.responses[0].gate = "held";
    feedServer.server.addRoute(held);

    testsupport::LogCapture log;
    auto flag = std::make_shared<std::atomic<bool>>(false);
    ProductUpdateChecker checker;
    {
        // The stop covers the call to startCheck and is gone from this thread before the held read
        // can end. The check therefore has to take the stop over from the starting thread when it
        // begins.
        common::ScopedNetworkStop stop(flag);
        checker.startCheck(feedServer.address());
    }
    // Makes sure that the check is in the middle of its read when the flag is set.
    ASSERT_TRUE(feedServer.server.waitForHits("/updates", 1, std::chrono::seconds(20)));
    *flag = true;
    // getUpdates returns once the check has ended, so asking on another thread lets the wait be
    // bounded.
    auto answered = std::async(std::launch::async, [&checker] { return checker.getUpdates().size(); });
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the stop did not hold";
    EXPECT_EQ(answered.get(), 0u);
    EXPECT_FALSE(checker.wasFeedRead());
    // A stopped check stays silent, unlike one that runs into its time limit.
    EXPECT_FALSE(log.text().contains("Fail to open")) << log.text();
    feedServer.server.openGate("held");
    common::setNetworkTimeoutMs(oldTimeout);
}
