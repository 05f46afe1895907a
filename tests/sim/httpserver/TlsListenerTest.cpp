#include "httpserver/HttpTestServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace
{
struct TlsFetch
{
    CURLcode result = CURLE_OK;
    int status = 0;
    std::string body;
    std::string error;
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A GET with libcurl that trusts the given authority file and nothing else.
TlsFetch fetchTrusting(const std::string& url, const std::string& authorityFile)
{
    TlsFetch fetched;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (curl == nullptr)
    {
        fetched.result = CURLE_FAILED_INIT;
        return fetched;
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, authorityFile.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &fetched.body);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
    fetched.result = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    fetched.status = (int) status;
    fetched.error = error;
    return fetched;
}

class TlsListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(authority.isReady());
        ASSERT_TRUE(authority.writeCertificate(authorityFile.getFile().getFullPathName().toStdString()));
        server.addRoute(sim::makeRoute("/hello", "over tls", 200, "text/plain"));
    }

    void startPresenting(sim::TestCertificateAuthority::ServerKind kind)
    {
        const auto identity = authority.issue(kind);
        ASSERT_TRUE(identity.has_value());
        ASSERT_TRUE(server.setTlsIdentity(*identity));
        ASSERT_TRUE(server.start());
        ASSERT_GT(server.getTlsPort(), 0);
    }

    std::string trusted() const { return authorityFile.getFile().getFullPathName().toStdString(); }

    juce::TemporaryFile authorityFile{".pem"};
    sim::TestCertificateAuthority authority;
    sim::HttpTestServer server;
};

TEST_F(TlsListenerTest, AValidCertificateServesTheSameRoutesAsThePlainListener)
{
    startPresenting(sim::TestCertificateAuthority::ServerKind::valid);
    EXPECT_NE(server.getPort(), server.getTlsPort());
    EXPECT_EQ("https://127.0.0.1:" + std::to_string(server.getTlsPort()) + "/hello", server.tlsUrlFor("/hello"));

    const auto overTls = fetchTrusting(server.tlsUrlFor("/hello"), trusted());
    EXPECT_EQ(CURLE_OK, overTls.result) << overTls.error;
    EXPECT_EQ(200, overTls.status);
    EXPECT_EQ("over tls", overTls.body);
    // localhost is named in the certificate as well
    const auto byName = fetchTrusting("https://localhost:" + std::to_string(server.getTlsPort()) + "/hello", trusted());
    EXPECT_EQ(CURLE_OK, byName.result) << byName.error;

    const auto plain = fetchTrusting(server.urlFor("/hello"), trusted());
    EXPECT_EQ("over tls", plain.body);
    EXPECT_EQ(3, server.getHitCount("/hello"));
}

TEST_F(TlsListenerTest, AClientThatTrustsAnotherAuthorityRefusesTheServer)
{
    startPresenting(sim::TestCertificateAuthority::ServerKind::valid);
    sim::TestCertificateAuthority other;
    juce::TemporaryFile otherFile(".pem");
    ASSERT_TRUE(other.writeCertificate(otherFile.getFile().getFullPathName().toStdString()));
    const auto fetched = fetchTrusting(server.tlsUrlFor("/hello"), otherFile.getFile().getFullPathName().toStdString());
    EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, fetched.result);
    EXPECT_EQ(0, server.getHitCount("/hello"));
}

TEST_F(TlsListenerTest, TheFaultyCertificatesAreRefusedForWhatIsWrongWithThem)
{
    struct Case
    {
        sim::TestCertificateAuthority::ServerKind kind;
        const char* reason; // in the client's error text
    };
    for (const auto& c : {Case{sim::TestCertificateAuthority::ServerKind::expired, "certificate has expired"},
                          Case{sim::TestCertificateAuthority::ServerKind::wrongHost, "host name '127.0.0.1'"}})
    {
        server.stop();
        startPresenting(c.kind);
        const auto fetched = fetchTrusting(server.tlsUrlFor("/hello"), trusted());
        EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, fetched.result) << fetched.error;
        EXPECT_NE(std::string::npos, fetched.error.find(c.reason)) << fetched.error;
    }
    EXPECT_EQ(0, server.getHitCount("/hello"));
}

TEST_F(TlsListenerTest, IdentitiesThatCannotServeAreRefusedBeforeStarting)
{
    const auto first = authority.issue(sim::TestCertificateAuthority::ServerKind::valid);
    const auto second = authority.issue(sim::TestCertificateAuthority::ServerKind::valid);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->privateKeyPem, second->privateKeyPem);

    EXPECT_FALSE(server.setTlsIdentity({"not a certificate", first->privateKeyPem}));
    EXPECT_FALSE(server.setTlsIdentity({first->certificateChainPem, "not a key"}));
    EXPECT_FALSE(server.setTlsIdentity({first->certificateChainPem, second->privateKeyPem}));

    // Without an identity the server has no TLS listener.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(0, server.getTlsPort());
    EXPECT_FALSE(server.setTlsIdentity(*first)); // too late while it runs
}

TEST(TestCertificateAuthority, KindsAreNamedForTheProgramsSwitches)
{
    using Kind = sim::TestCertificateAuthority::ServerKind;
    EXPECT_EQ(Kind::valid, sim::TestCertificateAuthority::kindFromName("valid"));
    EXPECT_EQ(Kind::wrongHost, sim::TestCertificateAuthority::kindFromName("wrong-host"));
    EXPECT_EQ(Kind::expired, sim::TestCertificateAuthority::kindFromName("expired"));
    EXPECT_FALSE(sim::TestCertificateAuthority::kindFromName("Valid").has_value());
}
} // namespace
