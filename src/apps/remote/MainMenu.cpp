/*
 * Builds the menu bar's entries as pairs of a text key and a lambda, and carries out what they
 * start. An entry's action runs only when it is chosen, so session, web service and environment
 * links are looked up at that moment and only the window pointer is kept here. Login and logout
 * act on the session found in the service registry and do nothing without one. The web entries end
 * in openWebPage(), while the log export, the About box and the update check hand the main window
 * on.
 */
#include "MainMenu.h"

#include "CalvoraRemoteApplication.h"
#include "DirectoriesSetting.h"
#include "SoftwareUpdateOffer.h"
#include "UserIRManager.h"
#include "WebPages.h"

#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "common/UserMessageScope.h"
#include "ecosystem/SarnetWebService.h"
#include "ecosystem/SarnetWebServiceProvider.h"
#include "ecosystem/UserSession.h"
#include "ecosystemgui/LoginManager.h"
#include "gui/BoxSeam.h"
#include "gui/FileChooserSeam.h"

namespace vq
{
namespace
{
// Gives null when no session is registered; each caller tests for that before using it.
ecosystem::UserSession* findSession()
{
    return common::ServiceRegistry::getInstance().getService<ecosystem::UserSession>(
        ecosystem::UserSession::serviceName);
}

// A missing session counts as not logged in, and so does any status other than LoggedIn.
bool isLoggedIn()
{
    auto* session = findSession();
    return session != nullptr && session->getStatus() == ecosystem::UserSession::LoggedIn;
}
} // namespace

MainMenu::MainMenu(juce::Component* window) : mainWindow(window) {}

MainMenu::~MainMenu() = default;

void MainMenu::createMenus()
{
    // The item helper holds this scope by reference, which works because it is only called inside
    // this function. The stored actions and states outlive the scope and must not capture it.
    const common::UserMessageScope texts(textScope);
    auto item = [&texts](const char* key, std::function<void()> action, std::function<ItemState()> state = {})
    {
        MenuItem made;
        made.text = texts.getString(key);
        made.action = std::move(action);
        made.state = std::move(state);
        return made;
    };
    // A default-made item, with neither text nor action, stands for the dividing line.
    const MenuItem separator;
    auto quit = []
    {
        if (auto* app = CalvoraRemoteApplication::getInstance())
            app->systemRequestedQuit();
    };

    addMenu({texts.getString("File"), {item("Quit", quit)}});
    // The two account entries read the session in opposite senses, so their first flags always
    // differ: without a session Login gets {true, false} and Logout gets {false, false}.
    addMenu({texts.getString("User"),
             {item(
                  "Login", [this] { login(); },
                  [] {
                      return ItemState{!isLoggedIn(), false};
                  }),
              item(
                  "Logout", [this] { logout(); },
                  [] {
                      return ItemState{isLoggedIn(), false};
                  }),
              separator, item("GoToMyAccount", [this] { openMyAccount(); })}});
    addMenu({texts.getString("Folder"),
             {item("Preset", [] { DirectoriesSetting::choosePresetDirectory(); }),
              item("Impulse", [] { UserIRManager::chooseUserIRDirectory(); })}});
    addMenu({texts.getString("Help"),
             {item("KB", [this] { openKnowledgeBase(); }), item("CreateTicket", [this] { openSupportTicket(); }),
              item("SaveLogs/Menu", [this] { saveLogs(); }), separator, item("WebSite", [this] { openWebSite(); }),
              item("Updates", [this] { checkForUpdates(); }), separator, item("About", [this] { showAbout(); })}});
}

void MainMenu::login()
{
    auto* session = findSession();
    if (session == nullptr)
        return;
    ecosystemgui::LoginManager manager(loginResourceFolder, nullptr);
    manager.login(*session);
}

void MainMenu::logout()
{
    auto* session = findSession();
    if (session == nullptr)
        return;
    ecosystemgui::LoginManager manager(loginResourceFolder, nullptr);
    manager.logout(*session);
}

void MainMenu::openMyAccount()
{
    auto webService = ecosystem::SarnetWebServiceProvider::createFromRegistry();
    if (webService == nullptr)
    {
        // Without a web service there is no address to open, so the log entry is the only trace of
        // the click.
        VQ_LOG_ERROR("No web service to name the account page");
        return;
    }
    openWebPage(webService->getAccountPageURI().toString(), "account page");
}

void MainMenu::openWebSite()
{
    openWebPage(common::RuntimeEnvironment::getInstance().getWebSiteLink(), "web site");
}

void MainMenu::openSupportTicket()
{
    openWebPage(common::RuntimeEnvironment::getInstance().getSupportTicketLink(), "support ticket");
}

void MainMenu::openKnowledgeBase()
{
    openWebPage(common::RuntimeEnvironment::getInstance().getKnowledgeBaseLink(), "knowledge base");
}

void MainMenu::saveLogs()
{
    // The scope reaches one level deeper than the menu's, so "Menu" here is the text createMenus()
    // asks for as "SaveLogs/Menu": the chooser's title matches the menu entry.
    const common::UserMessageScope texts(juce::String(textScope) + "/SaveLogs");
    gui::FileChooserRequest request;
    request.title = texts.getString("Menu");
    request.browserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    request.initialLocation =
        juce::File::getSpecialLocation(juce::File::userDesktopDirectory).getChildFile("calvora.log");
    request.filePatterns = "*.log";
    request.warnAboutOverwriting = true;
    request.background =
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    request.parent = mainWindow;
    const auto chosen = gui::chooserseam::runModal(request);
    // An empty result means no file was chosen: nothing is copied and no box appears.
    if (chosen.isEmpty())
        return;

    const auto file = chosen.getFirst();
    const auto path = file.getFullPathName();
    // Replacing an existing file was already put to the user by the chooser's overwrite warning,
    // so the copy is made without asking again; its result alone picks the success or the error
    // box.
    if (common::Logger::getInstance().copyLogFile(file))
        gui::boxseam::show(gui::boxicon::information, texts.getString("SuccessTitle"), texts.format("Success", path),
                           {texts.getString("Button")}, mainWindow);
    else
        gui::boxseam::show(gui::boxicon::warning, texts.getString("ErrorTitle"), texts.format("Error", path),
                           {texts.getString("Button")}, mainWindow);
}

juce::String MainMenu::aboutTitle()
{
    return common::RuntimeEnvironment::getInstance().getDisplayName();
}

juce::String MainMenu::aboutText()
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    const common::UserMessageScope texts("Dialogs/About");
    // Message1 is filled with the name, the version and the build date in that order; Message2
    // follows on a new line without arguments.
    return texts.format("Message1", environment.getDisplayName(), environment.getVersionString(),
                        common::RuntimeEnvironment::getBuildDate()) +
           "\n" + texts.getString("Message2");
}

void MainMenu::showAbout()
{
    gui::boxseam::show(gui::boxicon::information, aboutTitle(), aboutText(),
                       {common::UserMessageScope("Words").getString("Ok")}, mainWindow);
}

void MainMenu::checkForUpdates()
{
    // The main window's own check at the start calls run() instead of this fresh check.
    SoftwareUpdateOffer(mainWindow).runOnFreshCheck();
}
} // namespace vq
