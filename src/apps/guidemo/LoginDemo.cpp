#include "LoginDemo.h"

#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/EcosystemModule.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/LegacyApiProvider.h"
#include "ecosystem/Password.h"
#include "ecosystem/UserSession.h"
#include "gui/BoxSeam.h"
#include "gui/LoginDialogComponent.h"

#include <iostream>

namespace guidemo
{
namespace
{
const char* choiceName(int choice)
{
    switch (choice)
    {
        case gui::LoginDialogComponent::signIn:
            return "sign in";
        case gui::LoginDialogComponent::signUp:
            return "sign up";
        case gui::LoginDialogComponent::guest:
            return "guest";
        default:
            return "closed without a choice";
    }
}

bool useServiceSection(const juce::File& file, juce::String& error)
{
    // A section file is a few hundred bytes; anything far larger is not the stand-in's.
    if (!file.existsAsFile() || file.getSize() > 64 * 1024)
    {
        error = "no web-service section at " + file.getFullPathName() + " (start ./run.sh WebServiceStandIn first)";
        return false;
    }
    const auto section = juce::parseXML(file.loadFileAsString());
    if (section == nullptr || !section->hasTagName("section"))
    {
        error = file.getFullPathName() + " is not a configuration section";
        return false;
    }
    auto settings = ecosystem::EcosystemSettings::builtIn();
    if (!settings.readFrom(*section, error))
        return false;
    ecosystem::EcosystemSettings::set(settings);
    return true;
}
} // namespace

juce::File defaultServiceSection()
{
    const auto state = juce::SystemStats::getEnvironmentVariable("XDG_STATE_HOME", {});
    const auto folder =
        state.isNotEmpty() ? juce::File(state)
                           : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/state");
    return folder.getChildFile("calvora-webservice-standin").getChildFile("WebService.section.xml");
}

bool runLoginDemo(const juce::File& serviceSection, juce::Component* centreAround, juce::String& error)
{
    ecosystem::initializeModule();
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

    ecosystem::UserSession session;
    juce::String email;
    bool remember = false;
    for (;;)
    {
        const auto run = gui::LoginDialogComponent::run("ui/default/dialogs/common", email, remember, centreAround);
        const auto& result = run.result;
        std::cout << "Login form: " << choiceName(result.choice) << " (window result " << run.modalResult
                  << "), e-mail \"" << result.email << "\", password of " << result.password.length()
                  << " characters, remember " << (result.remember ? "yes" : "no") << std::endl;
        if (result.choice == gui::LoginDialogComponent::signIn)
        {
            email = result.email;
            remember = result.remember;
            const auto login = session.login(result.email, ecosystem::Password(result.password));
            if (login.outcome == ecosystem::LoginResult::success)
            {
                std::cout << "Signed in as " << session.getEmail() << std::endl;
                return true;
            }
            std::cout << "Sign-in refused: " << login.message << std::endl;
            gui::boxseam::show(gui::boxicon::warning, "Sign in", login.message, {"OK"}, centreAround);
            continue;
        }
        if (result.choice == gui::LoginDialogComponent::signUp)
        {
            email = result.email;
            std::cout << "New account: create it with ./run.sh account-signup, then sign in here" << std::endl;
            continue;
        }
        if (result.choice == gui::LoginDialogComponent::guest)
        {
            const auto guest = session.loginAsGuest();
            std::cout << "Going on as a guest: "
                      << (guest.outcome == ecosystem::LoginResult::success ? "yes" : guest.message) << std::endl;
        }
        return true;
    }
}
} // namespace guidemo
