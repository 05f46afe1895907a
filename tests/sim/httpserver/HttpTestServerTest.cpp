/*
 * Checks a scripted HTTP server with real requests from JUCE's URL client. The fixture starts a
 * new server for each test; the tests register routes and request them through fetch(), which
 * reduces a transfer to status, body and completeness. A route has to be registered before the
 * request that needs it. Beside what the client received, some tests check the server's own hit
 * counts and recorded requests. fetch() blocks until the transfer ends, so tests that hold an
 * answer back run it on a second thread.
 */
#include "httpserver/HttpTestServer.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <fstream>
#include <future>
#include <thread>

namespace
{
// When no stream opens, the body stays empty and complete stays false.
struct Fetched
{
    bool opened = false; // a stream came back
    int status = 0;
    std::string body;
    bool complete = false; // the whole announced body arrived without a transfer error
};

// Sends a GET, or a POST as soon as postData is not empty; an empty POST cannot be asked for.
Fetched fetch(const std::string& url, const juce::String& postData = {}, int timeoutMs = 10000)
{
    Fetched result;
    auto target = juce::URL(juce::String(url));
    auto handling = juce::URL::ParameterHandling::inAddress;
    if (postData.isNotEmpty())
    {
        target = target.withPOSTData(postData);
        handling = juce::URL::ParameterHandling::inPostData;
    }
    // The status is written through the pointer while the stream is being created, so result has
    // to be alive by then. RequestsAreRecorded looks for the extra header.
    auto stream = target.createInputStream(juce::URL::InputStreamOptions(handling)
                                               .withConnectionTimeoutMs(timeoutMs)
                                               .withStatusCode(&result.status)
                                               .withExtraHeaders("X-Test: yes"));
    if (stream == nullptr)
        return result;
    result.opened = true;
    juce::MemoryBlock block;
    stream->readIntoMemoryBlock(block);
    result.body.assign(static_cast<const char*>(block.getData()), block.getSize());
    auto* web = dynamic_cast<juce::WebInputStream*>(stream.get());
    // A negative length means that none was announced, and then only isError() can reveal a cut
    // transfer. Otherwise the sizes must match too: 100000 announced and 1000 read is incomplete.
    const auto announced = stream->getTotalLength();
    result.complete =
        web != nullptr && !web->isError() && (announced < 0 || announced == (juce::int64) block.getSize());
    return result;
}

class HttpTestServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    sim::HttpTestServer server;
};

struct StatusCase
{
    int status;
    std::string body;
};

TEST_F(HttpTestServerTest, AnswersScriptedStatusesAndBodies)
{
    // The empty body and the error statuses must still give an open stream, not a failed
    // connection.
    const StatusCase cases[] = {{200, "hello"}, {201, ""}, {404, "missing page"}, {500, "server broke"}};
    for (const auto& c : cases)
    {
        const auto path = "/status/" + std::to_string(c.status);
        server.addRoute(sim::makeRoute(path, c.body, c.status, "text/plain"));
        const auto got = fetch(server.urlFor(path));
        SCOPED_TRACE(path);
        EXPECT_TRUE(got.opened);
        EXPECT_EQ(c.status, got.status);
        EXPECT_EQ(c.body, got.body);
    }
}

TEST_F(HttpTestServerTest, UnknownPathIsNotFound)
{
    const auto got = fetch(server.urlFor("/nowhere"));
    EXPECT_EQ(404, got.status);
    EXPECT_EQ("Not Found", got.body);
    // A request counts as a hit even when no route matches it.
    EXPECT_EQ(1, server.getHitCount("/nowhere"));
}

TEST_F(HttpTestServerTest, ResponsesComeInTurnAndTheLastRepeats)
{
    sim::HttpRoute route;
    route.path = "/flaky";
    route.responses = {sim::makeResponse(503, "busy"), sim::makeResponse(200, "first"),
                       sim::makeResponse(200, "then always")};
    server.addRoute(route);

    // Four requests for three responses: the fourth gets the last one again.
    const std::pair<int, std::string> expected[] = {
        {503, "busy"}, {200, "first"}, {200, "then always"}, {200, "then always"}};
    for (const auto& [status, body] : expected)
    {
        const auto got = fetch(server.urlFor("/flaky"));
        EXPECT_EQ(status, got.status);
        EXPECT_EQ(body, got.body);
    }
}

TEST_F(HttpTestServerTest, ReplacingARouteRestartsItsResponses)
{
    server.addRoute(sim::makeRoute("/r", "old"));
    EXPECT_EQ("old", fetch(server.urlFor("/r")).body);
    // The same path with the same lack of conditions replaces the route. Were the old one kept,
    // its only response would go on repeating.
    server.addRoute(sim::makeRoute("/r", "new"));
    EXPECT_EQ("new", fetch(server.urlFor("/r")).body);
}

TEST_F(HttpTestServerTest, TheRouteWithMostMatchingQueryConditionsAnswers)
{
    auto any = sim::makeRoute("/api.php", "any");
    auto login = sim::makeRoute("/api.php", "login");
    login.query = {{"opt", "clp"}};
    auto loginForDevice = sim::makeRoute("/api.php", "login for remote");
    loginForDevice.query = {{"opt", "clp"}, {"device", "remote"}};
    server.setRoutes({any, login, loginForDevice});

    // All three routes match, and the one with two conditions wins. The order of the parameters in
    // the address does not matter.
    EXPECT_EQ("login for remote", fetch(server.urlFor("/api.php?device=remote&opt=clp")).body);
    // The device differs, so the third route drops out and one condition beats none.
    EXPECT_EQ("login", fetch(server.urlFor("/api.php?device=other&opt=clp")).body);
    EXPECT_EQ("any", fetch(server.urlFor("/api.php?opt=gac")).body);
}

TEST_F(HttpTestServerTest, RedirectsAreFollowedByTheClient)
{
    server.addRoute(sim::makeRedirect("/old", "/new"));
    server.addRoute(sim::makeRoute("/new", "moved here"));
    const auto got = fetch(server.urlFor("/old"));
    EXPECT_EQ(200, got.status);
    EXPECT_EQ("moved here", got.body);
    EXPECT_EQ(1, server.getHitCount("/new"));
}

TEST_F(HttpTestServerTest, LargeBodiesArriveWhole)
{
    // 6291473 bytes; the extra 17 leave a partial last piece for any power-of-two buffer larger
    // than one byte.
    const auto body = sim::makePatternBody(6 * 1024 * 1024 + 17);
    server.addRoute(sim::makeRoute("/big", body));
    const auto got = fetch(server.urlFor("/big"), {}, 60000);
    EXPECT_TRUE(got.complete);
    EXPECT_EQ(body.size(), got.body.size());
    // Compared inside EXPECT_TRUE, so a failure does not print megabytes of body.
    EXPECT_TRUE(body == got.body);
}

TEST_F(HttpTestServerTest, PatternBodiesDependOnTheSeed)
{
    EXPECT_EQ(sim::makePatternBody(64, 7), sim::makePatternBody(64, 7));
    EXPECT_NE(sim::makePatternBody(64, 7), sim::makePatternBody(64, 8));
    EXPECT_TRUE(sim::makePatternBody(0).empty());
}

TEST_F(HttpTestServerTest, TruncatedBodiesEndTheTransferEarly)
{
    auto route = sim::makeRoute("/cut", sim::makePatternBody(100000));
    // The server stops after 1000 of the 100000 bytes. The test only requires fewer than the full
    // size, since the client may hand over less than was sent.
    route.responses.front().truncateAfter = 1000;
    server.addRoute(route);
    const auto got = fetch(server.urlFor("/cut"));
    EXPECT_FALSE(got.complete);
    EXPECT_LT(got.body.size(), 100000u);
}

TEST_F(HttpTestServerTest, BodiesCanComeFromFiles)
{
    const auto file = juce::File::createTempFile(".bin");
    ASSERT_TRUE(file.replaceWithText("from a file"));
    sim::HttpRoute route;
    route.path = "/file";
    sim::HttpResponse response;
    response.bodyFile = file.getFullPathName().toStdString();
    route.responses = {response};
    server.addRoute(route);
    EXPECT_EQ("from a file", fetch(server.urlFor("/file")).body);

    // The file is read at each request, not when the route is added, so deleting it turns the same
    // route's answer into a 500.
    ASSERT_TRUE(file.deleteFile());
    EXPECT_EQ(500, fetch(server.urlFor("/file")).status);
}

TEST_F(HttpTestServerTest, RequestsAreRecorded)
{
    server.addRoute(sim::makeRoute("/get", "got"));
    sim::HttpRoute post;
    post.method = "POST";
    post.path = "/post";
    post.responses = {sim::makeResponse(200, "posted")};
    server.addRoute(post);

    EXPECT_EQ("got", fetch(server.urlFor("/get?x=1")).body);
    EXPECT_EQ("posted", fetch(server.urlFor("/post"), "payload=42").body);

    // A copy of the list, in order of arrival. The path is recorded without its query, so
    // "/get?x=1" gives "/get" and x = 1.
    const auto requests = server.getRequests();
    ASSERT_EQ(2u, requests.size());
    const auto& get = requests[0];
    EXPECT_EQ("GET", get.method);
    EXPECT_EQ("/get", get.path);
    // Has to be fatal: if the entry were missing, the next line would dereference end().
    ASSERT_EQ(1u, get.query.count("x"));
    EXPECT_EQ("1", get.query.find("x")->second);
    ASSERT_EQ(1u, get.headers.count("X-Test"));
    EXPECT_EQ("yes", get.headers.find("X-Test")->second);
    const auto& posted = requests[1];
    EXPECT_EQ("POST", posted.method);
    EXPECT_EQ("/post", posted.path);
    EXPECT_EQ("payload=42", posted.body);

    server.clearRequests();
    EXPECT_TRUE(server.getRequests().empty());
    // Clearing the records resets the hit counts as well.
    EXPECT_EQ(0, server.getHitCount("/post"));
}

TEST_F(HttpTestServerTest, AResponderComputesTheAnswer)
{
    sim::HttpRoute route;
    route.path = "/echo";
    // Computes the response from the recorded request in place of a scripted list; without "say"
    // the body is empty.
    route.responder = [](const sim::HttpRequestRecord& request)
    {
        auto it = request.query.find("say");
        return sim::makeResponse(200, it == request.query.end() ? "" : it->second);
    };
    server.addRoute(route);
    EXPECT_EQ("hi", fetch(server.urlFor("/echo?say=hi")).body);
}

TEST_F(HttpTestServerTest, AClosedGateHoldsTheAnswerUntilOpened)
{
    auto route = sim::makeRoute("/gated", "released");
    route.responses.front().gate = "g";
    server.addRoute(route);
    // Closed before the request starts, or the answer could leave at once.
    server.closeGate("g");

    // std::launch::async is needed: a deferred call would not start before get(), and
    // waitForHits() would time out.
    auto pending = std::async(std::launch::async, [&] { return fetch(server.urlFor("/gated")); });
    ASSERT_TRUE(server.waitForHits("/gated", 1, std::chrono::seconds(10)));
    // The hit is counted before the answer goes out, so at this point the request has arrived and
    // is held. A zero wait only polls.
    EXPECT_EQ(std::future_status::timeout, pending.wait_for(std::chrono::milliseconds(0)));
    server.openGate("g");
    EXPECT_EQ("released", pending.get().body);
}

TEST_F(HttpTestServerTest, StoppingCutsDelaysShort)
{
    auto route = sim::makeRoute("/slow", "late");
    route.responses.front().delay = std::chrono::minutes(10);
    server.addRoute(route);

    auto pending = std::async(std::launch::async, [&] { return fetch(server.urlFor("/slow")); });
    ASSERT_TRUE(server.waitForHits("/slow", 1, std::chrono::seconds(10)));
    // Has to end the ten-minute delay, or get() below would block for that long.
    server.stop();
    EXPECT_FALSE(server.isRunning());
    pending.get(); // the client is released, whatever it received
}

TEST_F(HttpTestServerTest, RestartsOnANewPortAndKeepsItsRoutes)
{
    server.addRoute(sim::makeRoute("/kept", "still here"));
    EXPECT_FALSE(server.start()); // already running
    // Taken before the stop, because it carries the port of the first run.
    const auto oldUrl = server.urlFor("/kept");
    server.stop();
    EXPECT_FALSE(fetch(oldUrl, {}, 1000).opened);
    ASSERT_TRUE(server.start());
    EXPECT_GT(server.getPort(), 0);
    // The address is asked for again, as the port may have changed; the route was not added again.
    EXPECT_EQ("still here", fetch(server.urlFor("/kept")).body);
}
} // namespace
