#include "WebService.h"

#include "StartupSettings.h"

#include <gtest/gtest.h>

namespace editortest
{
WebService::WebService(const juce::File& folder)
{
    folder.createDirectory();
    const auto authorityFile = folder.getChildFile("stand-in-authority.pem");
    const auto identity = authority.issue(sim::TestCertificateAuthority::ServerKind::valid);
    const bool started = identity && authority.writeCertificate(authorityFile.getFullPathName().toStdString()) &&
                         server.setTlsIdentity(*identity) && server.start();
    service = std::make_unique<sim::WebServiceStandIn>(server);
    if (!started || !service->isReady())
        return;

    const auto key = service->publicKeyDer();
    juce::XmlElement section("section");
    section.setAttribute("name", "WebService");
    auto entry = [&section](const char* name, const juce::String& value)
    {
        auto* element = section.createNewChildElement("value");
        element->setAttribute("name", name);
        element->addTextElement(value);
    };
    entry("storeServer", base());
    entry("downloadServer", base());
    entry("libraryServer", base());
    entry("probeHost", "127.0.0.1:" + juce::String(server.getPort()));
    entry("passwordSalt", "EditorKitSalt0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH");
    entry("passwordKey", juce::Base64::toBase64(key.data(), key.size()));
    entry("trustedAuthorities", authorityFile.getFullPathName());
    sectionFile = folder.getChildFile("WebService.section.xml");
    if (!section.writeTo(sectionFile))
        return;
    variable = std::make_unique<testsupport::ScopedEnvironmentVariable>(vq::StartupSettings::webServiceSectionVariable,
                                                                        sectionFile.getFullPathName().toRawUTF8());
    ready = true;
}

WebService::~WebService()
{
    server.stop();
    const auto refusals = service->getRefusals();
    EXPECT_TRUE(refusals.empty()) << "The web-service stand-in refused: " << refusals.front();
}
} // namespace editortest
