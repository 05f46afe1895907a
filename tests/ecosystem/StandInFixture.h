#pragma once

#include "common/FeatureFlagChecker.h"
#include "common/RuntimeEnvironment.h"
#include "common/ScopedRuntimeRoots.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/EcosystemModule.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/LegacyApiProvider.h"
#include "ecosystem/Preferences.h"
#include "webservice/WebServiceStandIn.h"

#include <gtest/gtest.h>

#include <memory>

namespace ecosystemtest
{
// The salt the tests configure: 57 letters and digits, like the service's.
inline const char* testSalt()
{
    return "TestSalt0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL";
}

// Every ecosystem test runs against a fresh web-service stand-in on 127.0.0.1 with the
// editor's settings pointed at its https addresses, its test authority trusted through the
// settings, and its public key as the password key (the probe page stays on plain http); the runtime
// environment says "remote" 5.0.9 and keeps its folders in a temporary folder; the provider
// is registered in a service scope of the test's own. Settings, names and preferences are
// put back afterwards.
class StandInFixture : public ::testing::Test
{
protected:
    // Everything is ready before the members of derived fixtures are made (a session takes
    // its web service, with the settings, when it is constructed).
    StandInFixture()
    {
        ecosystem::initializeModule();
        const auto authorityFile = roots.folder().file("stand-in-authority.pem");
        const auto identity = authority.issue(sim::TestCertificateAuthority::ServerKind::valid);
        serverStarted = identity && authority.writeCertificate(authorityFile.getFullPathName().toStdString()) &&
                        server.setTlsIdentity(*identity) && server.start();
        standIn = std::make_unique<sim::WebServiceStandIn>(server);

        oldSettings = ecosystem::EcosystemSettings::get();
        ecosystem::EcosystemSettings settings;
        settings.storeServer = base();
        settings.downloadServer = base();
        settings.libraryServer = base();
        settings.probeHost = "127.0.0.1:" + juce::String(server.getPort());
        settings.passwordSalt = testSalt();
        settings.passwordKey = standIn->publicKeyDer();
        settings.trustedAuthorities = authorityFile.getFullPathName();
        ecosystem::EcosystemSettings::set(settings);

        auto& environment = common::RuntimeEnvironment::getInstance();
        environment.setApplicationNames("Calvora Zadovo", "remote");
        environment.setVersion(5, 0, 9, 0, {});

        registry.registerService<ecosystem::SarnetWebServiceProvider>(ecosystem::SarnetWebServiceProvider::serviceName,
                                                                      new ecosystem::LegacyApiProvider(), true);
        ecosystem::Preferences::deleteInstance();
    }

    void SetUp() override
    {
        ASSERT_TRUE(serverStarted);
        ASSERT_TRUE(standIn->isReady());
    }

    void TearDown() override
    {
        server.stop();
        EXPECT_TRUE(standIn->getRefusals().empty()) << "The stand-in refused: " << standIn->getRefusals().front();
    }

    ~StandInFixture() override
    {
        ecosystem::Preferences::deleteInstance();
        ecosystem::EcosystemSettings::set(oldSettings);
    }

    // Turns a feature flag on for the rest of the test.
    void enableFeature(const juce::String& featuresXml)
    {
        auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
        ASSERT_TRUE(checker->loadFromText(featuresXml)) << checker->getLastError();
        registry.registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker", checker.release(), true);
    }

    // Restarts the stand-in on the same addresses, presenting another certificate.
    bool presentCertificate(sim::TestCertificateAuthority::ServerKind kind)
    {
        const int port = server.getPort();
        const int tlsPort = server.getTlsPort();
        server.stop();
        const auto identity = authority.issue(kind);
        return identity && server.setTlsIdentity(*identity) && server.start(port, tlsPort);
    }

    juce::String base() const { return juce::String(server.getTlsBaseUrl()); }
    juce::String api() const { return base() + "/modules/vqTallis/api.php?device=remote&ver=5.0.9&"; }

    // Made in this order, before the constructor's body runs.
    commontest::ScopedRuntimeRoots roots;
    common::ScopedServiceScope scope;
    common::ServiceRegistry& registry = common::ServiceRegistry::getInstance();
    sim::TestCertificateAuthority authority;
    sim::HttpTestServer server;
    std::unique_ptr<sim::WebServiceStandIn> standIn;

private:
    bool serverStarted = false;
    ecosystem::EcosystemSettings oldSettings;
};
} // namespace ecosystemtest
