/*
 * Builds the window in a fixed sequence: look and tooltips, login, update offer, rack, size
 * limits, menu, and last the stored bounds. A failed login asks the application to quit and leaves
 * the constructor early, so the window then has no rack and no menu, which getRack() and hasUser()
 * show as null and false. The destructor takes the parts down by hand, since some of them point at
 * others.
 */
#include "MainWindow.h"

#include "MainFlightCase.h"
#include "MainMenu.h"
#include "SoftwareUpdateOffer.h"

#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/UserSession.h"
#include "ecosystemgui/LoginManager.h"
#include "gui/ComponentConfiguration.h"
#include "gui/ResizableComponent.h"
#include "gui/Theme.h"

CalvoraRemoteApplication::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(
          name, juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::allButtons, true)
{
    storedBounds = std::make_unique<gui::ComponentConfiguration>(*this);
    tooltipWindow = std::make_unique<juce::TooltipWindow>(this);
    tooltipWindow->setOpaque(false);
    // Set before the login manager and the update offer exist, so that components they create take
    // the editor's look by default.
    juce::LookAndFeel::setDefaultLookAndFeel(&gui::Theme::getInstance().getLookAndFeel());
    setUsingNativeTitleBar(true);

    // The login manager lives until the end of the construction.
    auto* session =
        common::ServiceRegistry::getInstance().getService<ecosystem::UserSession>(ecosystem::UserSession::serviceName);
    ecosystemgui::LoginManager loginManager(vq::MainMenu::loginResourceFolder, this);
    if (session == nullptr || !loginManager.autoLogin(*session))
    {
        VQ_LOG_INFO("No user logged in: the program ends");
        if (auto* app = CalvoraRemoteApplication::getInstance())
            app->systemRequestedQuit();
        // The quit request does not end the constructor; this return is what keeps the rack, the
        // menu and setVisible() from running without a user.
        return;
    }

    checkForSoftwareUpdate();

    auto* rack = createRack();
    setContentOwned(new gui::ResizableComponent(rack), true);
    // A rack without a size (its picture missing) would give no ratio at all: it is shown
    // square rather than with an infinite height.
    if (rack->getWidth() > 0 && rack->getHeight() > 0)
        contentRatio = (float) rack->getWidth() / (float) rack->getHeight();
    else
        VQ_LOG_ERROR("The rack has no size (is its picture missing?): the window is square");

    setResizable(true, true);
    getConstrainer()->setFixedAspectRatio(std::max(contentRatio, 0.0));
    getConstrainer()->setMaximumHeight(maximumHeight);
    // The height follows from the ratio: 0.5 gives 318 x 636, the square fallback 318 x 318. These
    // are only starting bounds, which load() below may replace.
    setBounds(initialX, initialY, initialWidth, (int) (initialWidth / contentRatio));

    mainMenu = std::make_unique<vq::MainMenu>(this);
    setMenuBarComponent(new juce::MenuBarComponent(mainMenu.get()));

    storedBounds->load(boundsSection);
    // Shown last, so the window first appears with its content, menu and final bounds.
    setVisible(true);
}

CalvoraRemoteApplication::MainWindow::~MainWindow()
{
    // The menu bar component holds a plain pointer to mainMenu, so it has to go before the menu
    // does.
    setMenuBarComponent(nullptr);
    tooltipWindow.reset();
    storedBounds.reset();
    mainMenu.reset();
}

juce::Component* CalvoraRemoteApplication::MainWindow::createRack()
{
    return new vq::MainFlightCase();
}

juce::Component* CalvoraRemoteApplication::MainWindow::getRack() const
{
    auto* content = dynamic_cast<gui::ResizableComponent*>(getContentComponent());
    // Without a login there is no content component; the cast of null gives null, and so does this
    // method.
    return content != nullptr ? content->getContent() : nullptr;
}

bool CalvoraRemoteApplication::MainWindow::checkForSoftwareUpdate()
{
    vq::SoftwareUpdateOffer(this).run();
    return false;
}

void CalvoraRemoteApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = CalvoraRemoteApplication::getInstance())
        app->systemRequestedQuit();
}
