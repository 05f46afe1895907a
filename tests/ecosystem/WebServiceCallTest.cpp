#include "StandInFixture.h"

#include "ecosystem/LegacyAPI.h"
#include "support/LogCapture.h"

namespace
{
using ecosystem::LegacyAPI;

class WebServiceCalls : public ecosystemtest::StandInFixture
{
protected:
    // The path without the server's address, as both the scripted route and the hit count expect
    // it.
    const std::string apiPath = "/modules/vqTallis/api.php";
};

TEST_F(WebServiceCalls, FoldersAreAskedOnceAndKept)
{
    LegacyAPI webService;
    EXPECT_EQ(base() + "/sarnet_data/previews/", webService.getStorePreviewPath().toString());
    EXPECT_FALSE(webService.hasFailed());
    EXPECT_EQ(base() + "/sarnet_data/previews/", webService.getStorePreviewPath().toString());
    EXPECT_EQ(base() + "/sarnet_data/infos/", webService.getStoreInfoPath().toString());
    // Two calls for the preview folder made one request, and the info folder is counted on its
    // own.
    EXPECT_EQ(1, standIn->getApiRequestCount("prvpth"));
    EXPECT_EQ(1, standIn->getApiRequestCount("infopth"));

    // A new object starts with nothing kept, so the count for the preview folder rises to 2.
    LegacyAPI another;
    EXPECT_EQ(base() + "/sarnet_data/previews/", another.getStorePreviewPath().toString());
    EXPECT_EQ(2, standIn->getApiRequestCount("prvpth"));
}

TEST_F(WebServiceCalls, AFailedRequestIsAskedAgain)
{
    // The service fails once, then answers.
    sim::HttpRoute flaky;
    flaky.path = apiPath;
    // Matching on opt limits the scripted answers to this one request.
    flaky.query = {{"opt", "prvpth"}};
    // Handed out in order: the first call meets the 503, the second gets the folder.
    flaky.responses = {sim::makeResponse(503, "busy", "text/plain"),
                       sim::makeResponse(200, base().toStdString() + "/sarnet_data/previews/", "text/plain")};
    server.addRoute(flaky);

    LegacyAPI webService;
    {
        testsupport::LogCapture log;
        EXPECT_TRUE(webService.getStorePreviewPath().toString().isEmpty());
        EXPECT_TRUE(webService.hasFailed());
        EXPECT_TRUE(webService.getErrorText().contains("503")) << webService.getErrorText();
        EXPECT_TRUE(log.text().contains("[Error]") && log.text().contains("ecosystem::LegacyAPI::call@") &&
                    log.text().contains(": Failed to load " + api() + "opt=prvpth: " + webService.getErrorText()))
            << log.text();
    }
    EXPECT_EQ(base() + "/sarnet_data/previews/", webService.getStorePreviewPath().toString());
    // A success clears the failure left by the call before.
    EXPECT_FALSE(webService.hasFailed());
    EXPECT_EQ(base() + "/sarnet_data/previews/", webService.getStorePreviewPath().toString());
    // Three calls but two requests: the failure was not kept, the success was.
    EXPECT_EQ(2, server.getHitCount(apiPath));
}

TEST_F(WebServiceCalls, AnAnswerThatIsNoWebAddressIsRefused)
{
    // In turn: two schemes that are not for the web, a path without a scheme, a blank inside the
    // address, no text, and a page of HTML.
    const char* answers[] = {"file:///etc/passwd",
                             "resource://config/usermessages.xml",
                             "/home/user/cabinets/",
                             "http://host/a b",
                             "",
                             "<html><body>Portal</body></html>"};
    for (const char* answer : answers)
    {
        standIn->scriptFolderAnswer("infopth", answer);
        // A new object for each answer, so no earlier result or failure can be mistaken for this
        // one.
        LegacyAPI webService;
        testsupport::LogCapture log;
        EXPECT_TRUE(webService.getStoreInfoPath().toString().isEmpty()) << answer;
        EXPECT_TRUE(webService.hasFailed()) << answer;
        EXPECT_TRUE(log.text().contains("[Error]")) << answer;
    }
    // A line end after the address is cut off, whereas the blank inside an address above makes it
    // invalid.
    standIn->scriptFolderAnswer("infopth", "https://cdn.example/infos/\r\n");
    LegacyAPI webService;
    EXPECT_EQ(juce::String("https://cdn.example/infos/"), webService.getStoreInfoPath().toString());
}

TEST_F(WebServiceCalls, AnOversizedAnswerIsRefused)
{
    // The answer starts as a valid address, so its length is the reason for the refusal: the
    // letters alone reach the limit and the prefix goes past it.
    standIn->scriptFolderAnswer("prvpth", "https://cdn.example/" + std::string(LegacyAPI::maxFolderAnswerSize, 'a'));
    LegacyAPI webService;
    testsupport::LogCapture log;
    EXPECT_TRUE(webService.getStorePreviewPath().toString().isEmpty());
    EXPECT_TRUE(webService.hasFailed());
}

TEST_F(WebServiceCalls, AnUnreachableServiceFailsTheRequest)
{
    // Without a server there is no HTTP status to report, yet the error text still has to be
    // filled.
    server.stop();
    LegacyAPI webService;
    testsupport::LogCapture log;
    EXPECT_TRUE(webService.getStorePreviewPath().toString().isEmpty());
    EXPECT_TRUE(webService.hasFailed());
    EXPECT_FALSE(webService.getErrorText().isEmpty());
}

// For each bad certificate the caller and the log must get the same text, naming the actual
// reason.
TEST_F(WebServiceCalls, AServerWhoseCertificateIsWrongIsRefusedWithTheReason)
{
    using Kind = sim::TestCertificateAuthority::ServerKind;
    const std::pair<Kind, const char*> cases[] = {{Kind::expired, "certificate has expired"},
                                                  {Kind::wrongHost, "host name '127.0.0.1'"}};
    for (const auto& [kind, reason] : cases)
    {
        SCOPED_TRACE(reason);
        ASSERT_TRUE(presentCertificate(kind));
        LegacyAPI webService;
        testsupport::LogCapture log;
        EXPECT_TRUE(webService.getStorePreviewPath().toString().isEmpty());
        EXPECT_TRUE(webService.hasFailed());
        const auto error = webService.getErrorText();
        EXPECT_TRUE(error.contains("the server's certificate was refused") && error.contains(reason)) << error;
        EXPECT_TRUE(log.text().contains(error)) << log.text();
    }
    EXPECT_EQ(0, server.getHitCount(apiPath)); // nothing was sent to a server that could not prove itself

    // The same request succeeds once the certificate is valid. This comes after the hit count,
    // because it reaches the server and would raise it.
    ASSERT_TRUE(presentCertificate(Kind::valid));
    LegacyAPI webService;
    EXPECT_EQ(base() + "/sarnet_data/previews/", webService.getStorePreviewPath().toString());
}
} // namespace
