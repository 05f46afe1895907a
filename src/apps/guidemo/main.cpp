// A window of the widget kit's widgets, drawn from the editor's resources.
#include "ArcadePage.h"
#include "DialogsPage.h"
#include "FrontPanelsPage.h"
#include "ListsPage.h"
#include "WidgetGallery.h"

#include "common/DefaultSocialNetworkService.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "common/UserMessageLibrary.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/GuiModule.h"
#include "gui/ResourceLoader.h"
#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class GalleryWindow : public juce::DocumentWindow
{
public:
    // Opens at the page of that name ("--page NAME" on the command line), else the first.
    explicit GalleryWindow(const juce::String& page)
        : juce::DocumentWindow(
              "Widget kit",
              gui::Theme::getInstance().getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
              juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(false);
        // The widgets on one page, the boxes on another.
        auto* gallery = new guidemo::WidgetGallery();
        const auto pageSize = gallery->getBounds().getBottomRight();
        auto* tabs = new juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop);
        const auto background = findColour(juce::ResizableWindow::backgroundColourId);
        tabs->addTab("Widgets", background, gallery, true);
        tabs->addTab("Dialogs", background, new guidemo::DialogsPage(), true);
        auto* panels = new guidemo::FrontPanelsPage();
        const auto panelsSize = panels->getBounds().getBottomRight(); // before the tabs size it
        tabs->addTab("Front panel", background, panels, true);
        auto* arcade = new guidemo::ArcadePage();
        const auto arcadeSize = arcade->getBounds().getBottomRight();
        tabs->addTab("Arcade", background, arcade, true);
        auto* lists = new guidemo::ListsPage();
        const auto listsSize = lists->getBounds().getBottomRight();
        tabs->addTab("Lists", background, lists, true);
        tabs->setSize(juce::jmax(pageSize.x, panelsSize.x, arcadeSize.x, listsSize.x),
                      juce::jmax(pageSize.y, panelsSize.y, arcadeSize.y, listsSize.y) + tabs->getTabBarDepth());
        if (const int index = tabs->getTabNames().indexOf(page); index >= 0)
            tabs->setCurrentTabIndex(index);
        setContentOwned(tabs, true);
        setTopLeftPosition(20, 20);
        setVisible(true);
    }
    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class GuiDemoApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "gui-demo"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override
    {
        gui::initializeModule();
        if (gui::ResourceLoader::setUpResourceStore("remote"))
            gui::DefaultResourceLoaderFallbackService::registerDefault();
        // What the boxes' frame reads: the texts and the maker's social pages.
        auto& registry = common::ServiceRegistry::getInstance();
        messages.initResources(common::URIInfo("resource://config/usermessages.xml"));
        registry.registerService<common::UserMessageLibrary>(common::UserMessageLibrary::serviceName, &messages, false);
        socialNetworks.initialize();
        registry.registerService<common::SocialNetworkService>("common::SocialNetworkService", &socialNetworks, false);
        auto& theme = gui::Theme::getInstance();
        theme.setResourceFolder("ui/default");
        juce::LookAndFeel::setDefaultLookAndFeel(&theme.getLookAndFeel());
        tooltips = std::make_unique<juce::TooltipWindow>(nullptr, 600);
        const auto arguments = juce::StringArray::fromTokens(commandLine, true);
        const int page = arguments.indexOf("--page");
        window = std::make_unique<GalleryWindow>(page >= 0 ? arguments[page + 1].unquoted() : juce::String());
    }

    void shutdown() override
    {
        window.reset();
        tooltips.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

private:
    common::DefaultUserMessageLibrary messages;
    common::DefaultSocialNetworkService socialNetworks;
    std::unique_ptr<juce::TooltipWindow> tooltips;
    std::unique_ptr<GalleryWindow> window;
};
} // namespace

START_JUCE_APPLICATION(GuiDemoApplication)
