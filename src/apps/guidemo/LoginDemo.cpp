/*
 * Runs the login flow against the web service named in a section file and prints how it ended. The
 * file is checked and read into the process-wide ecosystem settings first; only then are the
 * application's name and version set, the service's provider registered and the login loop
 * started. The settings and the application identity stay changed after the call, while the
 * provider and the session are locals that end with it.
 */
#include "LoginDemo.h"

#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/EcosystemModule.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/LegacyApiProvider.h"
#include "ecosystem/Password.h"
#include "ecosystem/UserSession.h"
#include "ecosystemgui/EcosystemGuiModule.h"
#include "ecosystemgui/LoginManager.h"

#include <iostream>

namespace guidemo
{
namespace
{
// Fills error on the failures it finds itself and leaves it to readFrom for a section that can't
// be read. The global settings are replaced only as the last step, so a failed call leaves them as
// they were.
bool useServiceSection(const juce::File& file, juce::String& error)
{
    // A section file is a few hundred bytes; anything far larger is not the stand-in's.
    if (!file.existsAsFile() || file.getSize() > 64 * 1024)
    {
        error = "no web-service section at " + file.getFullPathName() + " (start ./run.sh WebServiceStandIn first)";
        return false;
    }
    // A null result means the text isn't well-formed XML; it gets the same message as a document
    // with another root tag.
    const auto section = juce::parseXML(file.loadFileAsString());
    if (section == nullptr || !section->hasTagName("section"))
    {
        error = file.getFullPathName() + " is not a configuration section";
        return false;
    }
    // Reading starts from the built-in settings, not from those currently set, so an earlier
    // call's values don't carry over.
    auto settings = ecosystem::EcosystemSettings::builtIn();
    if (!settings.readFrom(*section, error))
        return false;
    ecosystem::EcosystemSettings::set(settings);
    return true;
}
} // namespace

juce::File defaultServiceSection()
{
    // With XDG_STATE_HOME set to /var/state the result is
    // /var/state/calvora-webservice-standin/WebService.section.xml. Unset or empty, it falls back
    // to .local/state in the home folder.
    const auto state = juce::SystemStats::getEnvironmentVariable("XDG_STATE_HOME", {});
    const auto folder =
        state.isNotEmpty() ? juce::File(state)
                           : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/state");
    return folder.getChildFile("calvora-webservice-standin").getChildFile("WebService.section.xml");
}

bool runLoginDemo(const juce::File& serviceSection, juce::Component* centreAround, juce::String& error)
{
    ecosystemgui::initializeModule();
    if (!useServiceSection(serviceSection, error))
        return false;
    // The service answers the editor's own name and version only.
    auto& environment = common::RuntimeEnvironment::getInstance();
    environment.setApplicationNames("Calvora Zadovo", "remote");
    environment.setVersion(5, 0, 9, 0, {});
    // The web service's provider lives as long as the login: nothing of it is left for JUCE's
    // shutdown to find.
    const common::ScopedServiceScope scope;
    ecosystem::LegacyApiProvider provider;
    common::ServiceRegistry::getInstance().registerService<ecosystem::SarnetWebServiceProvider>(
        ecosystem::SarnetWebServiceProvider::serviceName, &provider, false);
    std::cout << "Signing in to " << ecosystem::EcosystemSettings::get().storeServer << std::endl;

    // The editor's own login flow: the form, the sign-up wizard, the failed-login box.
    ecosystem::UserSession session;
    ecosystemgui::LoginManager manager("ui/default/dialogs/common", centreAround);
    const auto result = manager.runLoginLoop(session);
    const auto& credentials = result.credentials;
    std::cout << "Login flow: "
              << (credentials.action == ecosystem::Credentials::logIn         ? "sign in"
                  : credentials.action == ecosystem::Credentials::goOnAsGuest ? "guest"
                                                                              : "closed without a choice")
              << ", e-mail \"" << credentials.email << "\", remember " << (credentials.rememberMe ? "yes" : "no")
              << std::endl;
    // The outcome is read from the session, not from the chosen action: the action printed above
    // tells what the user picked, the status whether a login came of it.
    if (session.getStatus() == ecosystem::UserSession::LoggedIn)
        std::cout << "Signed in as " << session.getEmail() << std::endl;
    else if (session.getStatus() == ecosystem::UserSession::Guest)
        std::cout << "Going on as a guest" << std::endl;
    else
        std::cout << "Not signed in" << std::endl;
    // True means that the section file was usable, even if the user closed the form without
    // signing in.
    return true;
}
} // namespace guidemo
