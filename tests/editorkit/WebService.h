#pragma once

#include "support/TestSupport.h"

#include "httpserver/HttpTestServer.h"
#include "httpserver/TestCertificates.h"
#include "webservice/WebServiceStandIn.h"

#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/Password.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace editortest
{
// The web-service stand-in on 127.0.0.1 (https) with its "WebService" section written into a
// folder of the test and named by VQ_WEBSERVICE_SECTION, as the editor reads it at start-up.
// Refusals of the stand-in fail the test when it goes.
class WebService
{
public:
    explicit WebService(const juce::File& folder);
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    bool isReady() const { return ready; }
    sim::WebServiceStandIn& standIn() { return *service; }
    juce::File getSectionFile() const { return sectionFile; }
    juce::String base() const { return juce::String(server.getTlsBaseUrl()); }
    sim::HttpTestServer& httpServer() { return server; }

    // The settings the editor takes from the section (servers, salt, key, authority).
    ecosystem::EcosystemSettings settings() const;
    // The password as the editor would keep it after the user typed the clear text.
    ecosystem::Password passwordFor(const juce::String& clearText) const;
    // Adds an active account to the stand-in and leaves in the editor's data folder the
    // preferences that an earlier run wrote for a user who signed in with "Remember me" ticked:
    // the editor then logs in at start without asking. The folder is the editor's own below
    // the runtime root (RuntimeRoot::applicationDataFolder).
    void rememberAccount(const juce::File& applicationDataFolder, const juce::String& email,
                         const juce::String& password);

private:
    sim::TestCertificateAuthority authority;
    sim::HttpTestServer server;
    std::unique_ptr<sim::WebServiceStandIn> service;
    juce::File sectionFile;
    std::unique_ptr<testsupport::ScopedEnvironmentVariable> variable;
    bool ready = false;
};
} // namespace editortest
