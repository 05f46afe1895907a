#include "WebService.h"

#include "StartupSettings.h"

#include "common/RuntimeEnvironment.h"
#include "ecosystem/Preferences.h"

#include <gtest/gtest.h>

namespace editortest
{
WebService::WebService(const juce::File& folder)
{
    folder.createDirectory();
    const auto authorityFile = folder.getChildFile("stand-in-authority.pem");
    const auto identity = authority.issue(sim::TestCertificateAuthority::ServerKind::valid);
    // The chain stops at the first failure, so the server does not start before its certificate is
    // written and its identity set.
    const bool started = identity && authority.writeCertificate(authorityFile.getFullPathName().toStdString()) &&
                         server.setTlsIdentity(*identity) && server.start();
    // Created even after a failed start, because standIn() and the destructor dereference it.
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
    // Set after the file is written, so the variable does not name a section that could not be
    // saved.
    variable = std::make_unique<testsupport::ScopedEnvironmentVariable>(vq::StartupSettings::webServiceSectionVariable,
                                                                        sectionFile.getFullPathName().toRawUTF8());
    ready = true;
}

ecosystem::EcosystemSettings WebService::settings() const
{
    auto result = ecosystem::EcosystemSettings::builtIn();
    juce::String error;
    auto section = juce::parseXML(sectionFile);
    // A section that does not parse or read fails the test, but the settings are still returned.
    EXPECT_TRUE(section != nullptr && result.readFrom(*section, error)) << error;
    return result;
}

ecosystem::Password WebService::passwordFor(const juce::String& clearText) const
{
    const auto previous = ecosystem::EcosystemSettings::get();
    ecosystem::EcosystemSettings::set(settings());
    ecosystem::Password password(clearText);
    ecosystem::EcosystemSettings::set(previous);
    return password;
}

void WebService::rememberAccount(const juce::File& applicationDataFolder, const juce::String& email,
                                 const juce::String& password)
{
    // An account already known under this address is kept as it is, with its own password.
    if (!service->findAccount(email.toStdString()))
        service->addAccount(
            {email.toStdString(), password.toStdString(), sim::WebServiceStandIn::AccountState::active, {}});

    // Written by the preferences themselves, so the file is byte for byte what the editor
    // writes. They live in the data folder of the running environment's names: the editor's.
    ASSERT_TRUE(applicationDataFolder.createDirectory());
    ASSERT_EQ(applicationDataFolder.getParentDirectory(),
              common::RuntimeEnvironment::getInstance().getApplicationDataRoot())
        << "the folder lies below the runtime root";
    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto displayName = environment.getDisplayName();
    const auto shortName = environment.getShortName();
    environment.setApplicationNames(applicationDataFolder.getFileName(), shortName);
    // An instance made earlier may belong to other names; dropping it makes getInstance() build a
    // new one under the names just set.
    ecosystem::Preferences::deleteInstance();
    {
        auto& preferences = ecosystem::Preferences::getInstance();
        preferences.rememberMe.setValue(true);
        preferences.rememberedLogin.setValue(email);
        preferences.rememberedPassword.setValue(passwordFor(password));
    }
    // The instance goes while the names still lead to the editor's folder.
    ecosystem::Preferences::deleteInstance();
    environment.setApplicationNames(displayName, shortName);
    EXPECT_TRUE(applicationDataFolder.getChildFile(ecosystem::Preferences::fileName).existsAsFile());
}

WebService::~WebService()
{
    // Stopped before the refusals are read, so no later request can add one.
    server.stop();
    const auto refusals = service->getRefusals();
    // The message is evaluated just when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(refusals.empty()) << "The web-service stand-in refused: " << refusals.front();
}
} // namespace editortest
