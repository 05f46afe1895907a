/*
 * Fetches one route from the HTTP test server with curl over TLS, under certificates that are
 * good, expired, made for another host or signed by an authority the client does not know. A fresh
 * authority for each test writes its own certificate to a temporary file, and curl gets that path
 * as its trust store. An identity has to be issued and set before the server starts, so
 * startPresenting comes ahead of the fetches. Hit counts then show whether a request got as far as
 * the route.
 */
#include "httpserver/HttpTestServer.h"

#include "support/CurlFetch.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
using testsupport::curlGet;

class TlsListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(authority.isReady());
        ASSERT_TRUE(authority.writeCertificate(authorityFile.getFile().getFullPathName().toStdString()));
        server.addRoute(sim::makeRoute("/hello", "over tls", 200, "text/plain"));
    }

    // The identity goes in before start(), because setTlsIdentity refuses while the server runs. A
    // port above 0 proves the TLS listener came up, since the port stays 0 when no identity was
    // set.
    void startPresenting(sim::TestCertificateAuthority::ServerKind kind)
    {
        const auto identity = authority.issue(kind);
        ASSERT_TRUE(identity.has_value());
        ASSERT_TRUE(server.setTlsIdentity(*identity));
        ASSERT_TRUE(server.start());
        ASSERT_GT(server.getTlsPort(), 0);
    }

    std::string trusted() const { return authorityFile.getFile().getFullPathName().toStdString(); }

    // The file is deleted when the fixture is destroyed, so the path from trusted() stays usable
    // for the whole test.
    juce::TemporaryFile authorityFile{".pem"};
    sim::TestCertificateAuthority authority;
    sim::HttpTestServer server;
};

TEST_F(TlsListenerTest, AValidCertificateServesTheSameRoutesAsThePlainListener)
{
    startPresenting(sim::TestCertificateAuthority::ServerKind::valid);
    EXPECT_NE(server.getPort(), server.getTlsPort());
    EXPECT_EQ("https://127.0.0.1:" + std::to_string(server.getTlsPort()) + "/hello", server.tlsUrlFor("/hello"));

    const auto overTls = curlGet(server.tlsUrlFor("/hello"), trusted());
    EXPECT_EQ(CURLE_OK, overTls.result) << overTls.error;
    EXPECT_EQ(200, overTls.status);
    EXPECT_EQ("over tls", overTls.body);
    // localhost is named in the certificate as well
    const auto byName = curlGet("https://localhost:" + std::to_string(server.getTlsPort()) + "/hello", trusted());
    EXPECT_EQ(CURLE_OK, byName.result) << byName.error;

    const auto plain = curlGet(server.urlFor("/hello"), trusted());
    EXPECT_EQ("over tls", plain.body);
    // One counter serves both listeners: two TLS fetches and one plain fetch give 3. The requests
    // are kept in order of arrival, so only the last one is not secure.
    EXPECT_EQ(3, server.getHitCount("/hello"));
    const auto requests = server.getRequests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_TRUE(requests[0].secure);
    EXPECT_TRUE(requests[1].secure);
    EXPECT_FALSE(requests[2].secure);
}

TEST_F(TlsListenerTest, AClientThatTrustsAnotherAuthorityRefusesTheServer)
{
    startPresenting(sim::TestCertificateAuthority::ServerKind::valid);
    sim::TestCertificateAuthority other;
    juce::TemporaryFile otherFile(".pem");
    ASSERT_TRUE(other.writeCertificate(otherFile.getFile().getFullPathName().toStdString()));
    const auto fetched = curlGet(server.tlsUrlFor("/hello"), otherFile.getFile().getFullPathName().toStdString());
    EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, fetched.result);
    // Verification fails during the handshake, before curl sends any HTTP request, so the route
    // counts nothing.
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
        // The second round finds the server still running from the first, and a running server
        // would refuse the new identity.
        server.stop();
        startPresenting(c.kind);
        const auto fetched = curlGet(server.tlsUrlFor("/hello"), trusted());
        // Both faults give the same curl result code, so only the error text tells an expired
        // certificate from a wrong host.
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
    // Both halves are well formed here, but the key belongs to the other certificate. The check
    // above that the two keys differ is what makes this a real mismatch.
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
    // Names are matched with their case, and an unknown one gives an empty optional.
    EXPECT_FALSE(sim::TestCertificateAuthority::kindFromName("Valid").has_value());
}
} // namespace
