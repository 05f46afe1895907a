/*
 * Loads real content through URIInfo::load() and checks the three things a caller sees afterwards:
 * the return value, the error text and the bytes. Local files, a temporary resource folder and a
 * local test server feed the loads, so the same pattern covers file, resource, http and https,
 * with ftp tried just for a refused connection. The module is initialized before a handler is
 * used, and the server or resource source has to be in place before load() is called. Failing
 * loads run under a LogCapture, because whether and under which name a failure is logged is part
 * of what is pinned here.
 */
#include "ScopedNetworkSettings.h"
#include "ScopedResourceSource.h"
#include "support/LogCapture.h"

#include "common/CommonModule.h"
#include "common/FileHandler.h"
#include "common/FtpHandler.h"
#include "common/HttpHandler.h"
#include "common/HttpsHandler.h"
#include "common/ResourceURIHandler.h"
#include "common/URIHandlerFactory.h"
#include "common/URIInfo.h"
#include "httpserver/HttpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using common::URIInfo;

namespace
{
// The size is passed along with the pointer, so zero bytes inside the text do not end the block
// early.
juce::MemoryBlock bytesOf(const std::string& text)
{
    return juce::MemoryBlock(text.data(), text.size());
}

std::string textOf(const juce::MemoryBlock& block)
{
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// Passing false leaves query parameters out of the text, so the result is the plain file URL.
URIInfo fileUri(const juce::File& file)
{
    // The way the cabinet library names its files.
    return URIInfo(juce::URL(file).toString(false));
}

TEST(URIHandlerFactory, EachSchemeHasItsHandler)
{
    common::initializeModule();
    auto& factory = common::URIHandlerFactory::getInstance();
    for (const char* scheme : {"file", "http", "https", "ftp", "resource"})
    {
        auto handler = factory.create(scheme);
        ASSERT_NE(nullptr, handler) << scheme;
        EXPECT_EQ(juce::String(scheme), handler->getScheme());
        EXPECT_FALSE(handler->hasError());
        EXPECT_TRUE(handler->getData().isEmpty());
    }
    // The handler is a temporary that dies at the end of the statement. The cast pointer is
    // compared with null and never kept, so nothing refers to the dead handler.
    EXPECT_NE(nullptr, dynamic_cast<common::FileHandler*>(factory.create("file").get()));
    EXPECT_NE(nullptr, dynamic_cast<common::HttpsHandler*>(factory.create("https").get()));
    // An unknown scheme gives null instead of a fallback handler, so whoever calls create() has to
    // check the result.
    EXPECT_EQ(nullptr, factory.create("gopher"));
}

class FileLoads : public ::testing::Test
{
protected:
    void SetUp() override { common::initializeModule(); }
    testsupport::TempFolder temp;
};

TEST_F(FileLoads, AFileIsReadWhole)
{
    const auto file = temp.file("plain.bin");
    // The length must be given because the first byte is zero: built from the bare literal, the
    // string would be empty. The 17 counts two leading bytes, a space, "binary", a space, the 0xff
    // byte, a space and "bytes", that is 2+1+6+1+1+1+5.
    const std::string contents("\x00\x01 binary \xff bytes", 17);
    ASSERT_TRUE(file.replaceWithData(contents.data(), contents.size()));

    URIInfo uri = fileUri(file);
    EXPECT_EQ(juce::String("file"), uri.getScheme());
    EXPECT_TRUE(uri.load());
    EXPECT_FALSE(uri.hasError());
    EXPECT_EQ(contents, textOf(uri.getData()));
}

TEST_F(FileLoads, EscapedNamesAreUnescapedWhenOpened)
{
    const auto file = temp.file("My Files/vaz cab.png");
    // create() also makes missing parent folders, here "My Files", so that the text can be written
    // into the file afterwards.
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.replaceWithText("image"));

    // The raw path goes in with its spaces. They become %20 when the URIInfo is built, and the
    // handler has to turn them back to find the file on disk.
    const URIInfo fromText("file://" + file.getFullPathName());
    EXPECT_TRUE(fromText.toString().contains("My%20Files/vaz%20cab.png"));
    EXPECT_EQ(fileUri(file), fromText);

    // load() changes the object it is called on, so the const URI is copied first.
    URIInfo loading(fromText);
    ASSERT_TRUE(loading.load()) << loading.getErrorMessage();
    EXPECT_EQ("image", textOf(loading.getData()));
}

// A file of zero bytes is a success. This differs from the resource scheme, where an empty entry
// counts as not found.
TEST_F(FileLoads, AnEmptyFileLoadsAsNoBytes)
{
    const auto file = temp.file("empty.txt");
    ASSERT_TRUE(file.create());
    URIInfo uri = fileUri(file);
    EXPECT_TRUE(uri.load());
    EXPECT_TRUE(uri.getData().isEmpty());
}

TEST_F(FileLoads, MissingFilesAndFoldersFailAndAreLogged)
{
    // The second target is the temporary folder itself. It exists, so this shows that existing is
    // not enough: what cannot be opened as a file fails with the same message as a missing one.
    for (const auto& target : {temp.file("missing.xml"), temp.get()})
    {
        URIInfo uri = fileUri(target);
        testsupport::LogCapture log;
        const bool loaded = uri.load();
        const auto logged = log.text();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(uri.hasError());
        EXPECT_EQ("Failed to open " + uri.toString(), uri.getErrorMessage());
        EXPECT_TRUE(uri.getData().isEmpty());
        EXPECT_TRUE(logged.contains("common::FileHandler::open")) << logged;
        EXPECT_TRUE(logged.contains("[Error]: ")) << logged;
        EXPECT_TRUE(logged.contains("Failed to open ")) << logged;
    }
}

// One URIInfo goes through success, failure and success again, so state left over from an earlier
// load would show up in a later step.
TEST_F(FileLoads, EachLoadReplacesTheLastOne)
{
    const auto file = temp.file("changing.txt");
    ASSERT_TRUE(file.replaceWithText("one"));
    URIInfo uri = fileUri(file);
    ASSERT_TRUE(uri.load());
    EXPECT_EQ("one", textOf(uri.getData()));
    ASSERT_TRUE(file.deleteFile());
    // The bytes "one" are still in the object when this load starts. The failure has to drop them,
    // or the caller would take old content for the current one.
    EXPECT_FALSE(uri.load());
    EXPECT_TRUE(uri.getData().isEmpty());
    ASSERT_TRUE(file.replaceWithText("two"));
    EXPECT_TRUE(uri.load());
    EXPECT_EQ("two", textOf(uri.getData()));
}

// Serves resources from a temporary folder that holds one entry with text and one empty entry. The
// files are written before the source is pointed at the folder, and TearDown drops the source
// while the folder still exists.
class ResourceLoads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        common::initializeModule();
        ASSERT_TRUE(temp.file("config/usermessages.xml").create());
        ASSERT_TRUE(temp.file("config/usermessages.xml").replaceWithText("<messages/>"));
        ASSERT_TRUE(temp.file("config/empty.xml").create());
        source = std::make_unique<commontest::ScopedResourceSource>(temp.get());
    }
    void TearDown() override { source.reset(); }

    testsupport::TempFolder temp;
    std::unique_ptr<commontest::ScopedResourceSource> source;
};

TEST_F(ResourceLoads, AnEntryIsReadByItsPath)
{
    URIInfo uri(juce::String("resource://config/usermessages.xml"));
    EXPECT_TRUE(uri.load());
    EXPECT_FALSE(uri.hasError());
    EXPECT_EQ("<messages/>", textOf(uri.getData()));
}

// An empty entry cannot be told from a missing one: both report "Cannot find resource" with the
// path, without the scheme. Nothing is logged at this level, so a caller that wants a log line has
// to write it, as the user-message library does.
TEST_F(ResourceLoads, MissingAndEmptyEntriesFailWithoutLogging)
{
    for (const char* path : {"config/missing.xml", "config/empty.xml"})
    {
        URIInfo uri("resource://" + juce::String(path));
        testsupport::LogCapture log;
        const bool loaded = uri.load();
        const auto logged = log.text();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(logged.isEmpty()) << logged;
        EXPECT_TRUE(uri.hasError());
        EXPECT_EQ("Cannot find resource " + juce::String(path), uri.getErrorMessage());
        EXPECT_TRUE(uri.getData().isEmpty());
    }
}

// Loads through "http" against the local test server.
class HttpLoads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        common::initializeModule();
        ASSERT_TRUE(server.start());
    }

    URIInfo uriFor(const std::string& path) const { return URIInfo(juce::String(server.urlFor(path))); }

    sim::HttpTestServer server;
};

// The status decides, not the body: 204 succeeds with no bytes, while 404 fails although it
// carries text. A 301 without a location fails too, since there is nowhere to go on to.
TEST_F(HttpLoads, OnlyA2xxAnswerIsASuccess)
{
    struct Case
    {
        int status;
        std::string body;
        bool success;
    };
    const Case cases[] = {{200, "the resource", true},     {204, "", true},
                          {404, "error page", false},      {500, "server error page", false},
                          {503, "try again later", false}, {301, "moved, no location", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        // A path of its own per status, such as "/status404", keeps the routes of the cases apart
        // on the one server.
        const auto path = "/status" + std::to_string(c.status);
        server.addRoute(sim::makeRoute(path, c.body, c.status));
        auto uri = uriFor(path);
        testsupport::LogCapture log;
        const bool loaded = uri.load();
        const auto logged = log.text();
        EXPECT_EQ(c.success, loaded);
        EXPECT_EQ(!c.success, uri.hasError());
        if (c.success)
        {
            EXPECT_EQ(c.body, textOf(uri.getData()));
            EXPECT_TRUE(uri.getErrorMessage().isEmpty());
        }
        else
        {
            EXPECT_TRUE(uri.getData().isEmpty()); // an error page is not the resource
            // The status in brackets appears when the server has answered. A connection that fails
            // outright gives the same text without it, so the two can be told apart.
            EXPECT_EQ("Failed to open " + uri.toString() + " (HTTP status " + juce::String(c.status) + ")",
                      uri.getErrorMessage());
            EXPECT_TRUE(logged.contains("common::HttpHandler::open")) << logged;
        }
    }
}

// The URI goes on naming "/old" while the bytes come from "/new": following the redirect happens
// inside the load and is not visible to the caller.
TEST_F(HttpLoads, RedirectsAreFollowed)
{
    server.addRoute(sim::makeRedirect("/old", "/new", 301));
    server.addRoute(sim::makeRoute("/new", "here now"));
    auto uri = uriFor("/old");
    EXPECT_TRUE(uri.load()) << uri.getErrorMessage();
    EXPECT_EQ("here now", textOf(uri.getData()));
}

TEST_F(HttpLoads, LargeBodiesArriveWhole)
{
    // This makes 8388611 bytes. The extra 3 keep the size from being a multiple of a power-of-two
    // buffer, so the last piece read is a partial one.
    const auto body = sim::makePatternBody(8 * 1024 * 1024 + 3);
    server.addRoute(sim::makeRoute("/large", body));
    auto uri = uriFor("/large");
    ASSERT_TRUE(uri.load()) << uri.getErrorMessage();
    EXPECT_EQ(bytesOf(body), uri.getData());
}

TEST_F(HttpLoads, ABodyCutShortIsAFailure)
{
    auto route = sim::makeRoute("/cut", sim::makePatternBody(200000));
    // The route has 200000 bytes to send but stops after 5000. Those 5000 must not be handed out
    // as if they were the resource, hence the check for empty data below.
    route.responses.front().truncateAfter = 5000;
    server.addRoute(route);
    auto uri = uriFor("/cut");
    testsupport::LogCapture log;
    const bool loaded = uri.load();
    const auto logged = log.text();
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(uri.getData().isEmpty());
    // Whether the break is noticed while connecting or while reading depends on timing.
    const auto error = uri.getErrorMessage();
    EXPECT_TRUE(error == "Failed to read " + uri.toString() || error == "Failed to open " + uri.toString()) << error;
    EXPECT_TRUE(logged.contains(error)) << logged;
}

TEST_F(HttpLoads, ASilentServerTimesOut)
{
    // The first argument is the time-out in milliseconds, the second the size limit in bytes. The
    // settings last as long as this object, so it has to outlive the load.
    commontest::ScopedNetworkSettings settings(1000, common::defaultNetworkSizeLimit);
    auto route = sim::makeRoute("/silent", "too late");
    route.responses.front().delay = std::chrono::minutes(5); // cut short when the server stops
    server.addRoute(route);
    auto uri = uriFor("/silent");
    testsupport::LogCapture log;
    // The steady clock is used because a change of the system time during the wait would spoil the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = uri.load();
    const auto waited = std::chrono::steady_clock::now() - start;
    const auto logged = log.text();
    EXPECT_FALSE(loaded);
    EXPECT_EQ("Failed to open " + uri.toString(), uri.getErrorMessage());
    EXPECT_TRUE(uri.getData().isEmpty());
    EXPECT_TRUE(logged.contains("Failed to open " + uri.toString())) << logged;
    // It waited for the time-out of one second and then gave up, long before the server would
    // have answered.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    // The bounds are wide on purpose: 900 ms allows for a timer that fires a little early, and one
    // minute leaves room for a slow machine while staying far below the five minutes of the route.
    EXPECT_LT(waited, std::chrono::minutes(1));
    // One hit shows that the request did reach the server and that it was not sent again after the
    // time-out.
    EXPECT_EQ(server.getHitCount("/silent"), 1);
}

TEST_F(HttpLoads, AnswersBeyondTheSizeLimitAreRefused)
{
    // The limit is inclusive. With 1000 set, a body of 1000 bytes loads and one of 1001 is
    // refused.
    commontest::ScopedNetworkSettings settings(30000, 1000);
    server.addRoute(sim::makeRoute("/small", std::string(1000, 's')));
    server.addRoute(sim::makeRoute("/toolarge", std::string(1001, 'x')));

    auto small = uriFor("/small");
    EXPECT_TRUE(small.load()) << small.getErrorMessage();
    EXPECT_EQ(1000u, small.getData().getSize());

    auto large = uriFor("/toolarge");
    testsupport::LogCapture log;
    const bool loaded = large.load();
    log.text();
    EXPECT_FALSE(loaded);
    // The connection itself worked, so the text says "read" and not "open". It also names the
    // limit, which tells the user why a reachable address gave nothing.
    EXPECT_TRUE(large.getErrorMessage().startsWith("Failed to read " + large.toString())) << large.getErrorMessage();
    EXPECT_TRUE(large.getErrorMessage().contains("1000")) << large.getErrorMessage();
    EXPECT_TRUE(large.getData().isEmpty());
}

TEST_F(HttpLoads, NoServerIsAFailureToOpen)
{
    // The address is taken while the server runs and used after it has stopped, so it names a port
    // where the server no longer listens.
    const auto url = server.urlFor("/gone");
    server.stop();
    // Swapping the scheme sends the same dead address through the ftp handler, which has to give
    // the same error text but log under its own name.
    for (const auto& text : {juce::String(url), juce::String(url).replace("http://", "ftp://")})
    {
        URIInfo uri(text);
        testsupport::LogCapture log;
        const bool loaded = uri.load();
        const auto logged = log.text();
        EXPECT_FALSE(loaded);
        EXPECT_EQ("Failed to open " + uri.toString(), uri.getErrorMessage());
        const auto expectedLogName =
            uri.getScheme() == "ftp" ? "common::FtpHandler::open" : "common::HttpHandler::open";
        EXPECT_TRUE(logged.contains(expectedLogName)) << logged;
    }
}

// Loads through "https" against the test server's TLS listener, whose authority the tests
// trust through the setting (the system knows nothing of it).
class HttpsLoads : public ::testing::Test
{
protected:
    using Kind = sim::TestCertificateAuthority::ServerKind;

    // The server gets its route here but is not started: it needs a certificate first, and that
    // differs from test to test. The authority's certificate goes into a temporary file because
    // the trust setting takes a path, which trusted() returns.
    void SetUp() override
    {
        common::initializeModule();
        ASSERT_TRUE(authority.isReady());
        ASSERT_TRUE(authority.writeCertificate(authorityFile.getFile().getFullPathName().toStdString()));
        server.addRoute(sim::makeRoute("/secure", "private answer"));
    }

    // Gives the server a certificate of the wanted kind and starts it. The identity is set while
    // the server is stopped, so a loop can call this repeatedly to change certificates. An ASSERT
    // that fails here leaves this helper, not the calling test.
    void startPresenting(Kind kind)
    {
        server.stop();
        const auto identity = authority.issue(kind);
        ASSERT_TRUE(identity.has_value());
        ASSERT_TRUE(server.setTlsIdentity(*identity));
        ASSERT_TRUE(server.start());
    }

    URIInfo uriFor(const std::string& path) const { return URIInfo(juce::String(server.tlsUrlFor(path))); }
    juce::String trusted() const { return authorityFile.getFile().getFullPathName(); }

    // Declared with the suffix ".pem"; the file is deleted together with this object.
    juce::TemporaryFile authorityFile{".pem"};
    sim::TestCertificateAuthority authority;
    sim::HttpTestServer server;
};

TEST_F(HttpsLoads, AServerOfATrustedAuthorityIsReadAsOverHttp)
{
    commontest::ScopedTrustedAuthorities trust(trusted());
    startPresenting(Kind::valid);
    auto uri = uriFor("/secure");
    ASSERT_TRUE(uri.load()) << uri.getErrorMessage();
    EXPECT_EQ("private answer", textOf(uri.getData()));

    // The status rule and redirects hold as over http.
    server.addRoute(sim::makeRoute("/missing", "error page", 404));
    server.addRoute(sim::makeRedirect("/moved", "/secure", 302));
    auto missing = uriFor("/missing");
    testsupport::LogCapture log;
    EXPECT_FALSE(missing.load());
    EXPECT_EQ("Failed to open " + missing.toString() + " (HTTP status 404)", missing.getErrorMessage());
    // The log names the http handler although the URI is https, so status failures are reported
    // from the code both schemes share.
    EXPECT_TRUE(log.text().contains("common::HttpHandler::open")) << log.text();
    auto moved = uriFor("/moved");
    EXPECT_TRUE(moved.load()) << moved.getErrorMessage();
    EXPECT_EQ("private answer", textOf(moved.getData()));
}

TEST_F(HttpsLoads, RefusedCertificatesFailWithTheirReasonAndReachNoRoute)
{
    struct Case
    {
        const char* name;
        Kind kind;
        bool trustAuthority;
        const char* reason; // in the error text
    };
    const Case cases[] = {{"unknown authority", Kind::valid, false, "unable to get local issuer certificate"},
                          {"expired", Kind::expired, true, "certificate has expired"},
                          {"another host", Kind::wrongHost, true, "host name '127.0.0.1'"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        commontest::ScopedTrustedAuthorities trust(c.trustAuthority ? trusted() : juce::String());
        startPresenting(c.kind);
        auto uri = uriFor("/secure");
        testsupport::LogCapture log;
        const bool loaded = uri.load();
        const auto logged = log.text();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(uri.getData().isEmpty());
        const auto error = uri.getErrorMessage();
        // The reason follows in brackets after this fixed beginning, so the full text tells a
        // refused certificate from a server that cannot be reached.
        EXPECT_TRUE(error.startsWith("Failed to open " + uri.toString() + ": the server's certificate was refused ("))
            << error;
        EXPECT_TRUE(error.contains(c.reason)) << error;
        EXPECT_TRUE(logged.contains(error)) << logged;
    }
    // The refusal comes before a request is sent, so the route stays at zero hits although the
    // server is running and has it.
    EXPECT_EQ(0, server.getHitCount("/secure"));
}

TEST_F(HttpsLoads, AnUnreadableAuthoritiesFileIsNoSecureConnection)
{
    // A path next to the authority file at which nothing was written. The server's certificate is
    // valid, which leaves the unreadable file as the cause of the failure.
    const auto missing = authorityFile.getFile().getSiblingFile("no-such-authorities.pem").getFullPathName();
    commontest::ScopedTrustedAuthorities trust(missing);
    startPresenting(Kind::valid);
    auto uri = uriFor("/secure");
    testsupport::LogCapture log;
    EXPECT_FALSE(uri.load());
    log.text();
    // The load stops with the path in its message instead of going on with other authorities, so a
    // mistyped setting is noticed.
    EXPECT_EQ("Failed to open " + uri.toString() + ": no secure connection (cannot read the trusted authorities in " +
                  missing + ")",
              uri.getErrorMessage());
    EXPECT_EQ(0, server.getHitCount("/secure"));
}
} // namespace
