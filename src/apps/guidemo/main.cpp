// A window of the widget kit's widgets, drawn from the editor's resources.
#include "ArcadePage.h"
#include "DialogsPage.h"
#include "FlightCasesPage.h"
#include "FrontPanelsPage.h"
#include "ListsPage.h"
#include "LoginDemo.h"
#include "WidgetGallery.h"

#include "common/ConfigurationFile.h"
#include "common/DefaultSocialNetworkService.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "common/UserMessageLibrary.h"
#include "gui/ComponentConfiguration.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/GuiModule.h"
#include "gui/MenuBarModel.h"
#include "gui/ResourceLoader.h"
#include "gui/TabbedDocumentWindow.h"
#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Where the window's bounds are kept in the demo's configuration.
constexpr const char* windowSection = "gui-demo-window";

// One page of the demo, shown at the size shared by all pages on the page colour.
class PageFrame : public juce::Component
{
public:
    PageFrame(std::unique_ptr<juce::Component> content, juce::Point<int> size) : page(std::move(content))
    {
        addAndMakeVisible(*page);
        setSize(size.x, size.y);
    }
    void paint(juce::Graphics& g) override { g.fillAll(findColour(juce::ResizableWindow::backgroundColourId)); }
    void resized() override { page->setBounds(getLocalBounds()); }

private:
    std::unique_ptr<juce::Component> page;
};

class GalleryWindow;

// The demo's menus: File to quit, Page to choose a page (the one shown is ticked).
class GalleryMenus : public gui::MenuBarModel
{
public:
    GalleryMenus(GalleryWindow& w, juce::StringArray names) : window(w), pageNames(std::move(names)) {}

protected:
    void createMenus() override;

private:
    GalleryWindow& window;
    juce::StringArray pageNames;
};

class GalleryWindow : public gui::TabbedDocumentWindow
{
public:
    // Opens at the page of that name ("--page NAME" on the command line), else the first; at
    // the bounds it had when last closed when they lie on a display.
    explicit GalleryWindow(const juce::String& page) : gui::TabbedDocumentWindow("Widget kit")
    {
        setUsingNativeTitleBar(false);
        // Each page keeps the size it asks for until all are made; then every page gets the
        // largest width and height so that none is cut.
        std::vector<std::pair<juce::String, std::unique_ptr<juce::Component>>> pages;
        pages.emplace_back("Widgets", std::make_unique<guidemo::WidgetGallery>());
        pages.emplace_back("Dialogs", std::make_unique<guidemo::DialogsPage>());
        pages.emplace_back("Front panel", std::make_unique<guidemo::FrontPanelsPage>());
        pages.emplace_back("Arcade", std::make_unique<guidemo::ArcadePage>());
        pages.emplace_back("Lists", std::make_unique<guidemo::ListsPage>());
        pages.emplace_back("Flight cases", std::make_unique<guidemo::FlightCasesPage>());
        juce::Point<int> size;
        juce::StringArray names;
        for (const auto& [name, component] : pages)
        {
            const auto corner = component->getBounds().getBottomRight();
            size = {juce::jmax(size.x, corner.x), juce::jmax(size.y, corner.y)};
            names.add(name);
        }
        // The menu bar first, so that the window's size counts it when the first page sets it.
        menus = std::make_unique<GalleryMenus>(*this, names);
        setMenuBar(menus.get());
        for (int key = 0; key < (int) pages.size(); ++key)
            getContent().addTab<PageFrame>(key, std::move(pages[(size_t) key].second), size);
        if (const int index = names.indexOf(page); index >= 0)
            setCurrentTab(index);
        setTopLeftPosition(20, 20);
        bounds.load(windowSection);
        setVisible(true);
    }
    ~GalleryWindow() override { setMenuBar(nullptr); }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

private:
    std::unique_ptr<GalleryMenus> menus;
    gui::ComponentConfiguration bounds{*this};
};

void GalleryMenus::createMenus()
{
    addMenu({"File", {{"Quit", [] { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }, {}}}});
    Menu pages{"Page", {}};
    for (int key = 0; key < pageNames.size(); ++key)
        pages.items.push_back({pageNames[key], [this, key] { window.setCurrentTab(key); },
                               [this, key] {
                                   return ItemState{true, window.getCurrentTab() == key};
                               }});
    addMenu(std::move(pages));
}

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
        // Where the window was when closed: "--config FILE", else the demo's own file in the
        // user's application data folder.
        const int config = arguments.indexOf("--config");
        const auto file = config >= 0 && arguments[config + 1].isNotEmpty()
                              ? juce::File::getCurrentWorkingDirectory().getChildFile(arguments[config + 1].unquoted())
                              : juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                                    .getChildFile("gui-demo")
                                    .getChildFile("gui-demo.config");
        configuration.setFile(file);
        registry.registerService<common::Configuration>("common::Configuration", &configuration, false);
        const int page = arguments.indexOf("--page");
        window = std::make_unique<GalleryWindow>(page >= 0 ? arguments[page + 1].unquoted() : juce::String());
        // "--login [--service FILE]": the editor's login step against the running web-service
        // stand-in (its section file, by default where the stand-in writes it); the demo ends
        // with the login.
        if (arguments.contains("--login"))
        {
            const int service = arguments.indexOf("--service");
            const auto section =
                service >= 0 && arguments[service + 1].isNotEmpty()
                    ? juce::File::getCurrentWorkingDirectory().getChildFile(arguments[service + 1].unquoted())
                    : guidemo::defaultServiceSection();
            juce::MessageManager::callAsync(
                [this, section]
                {
                    juce::String error;
                    if (!guidemo::runLoginDemo(section, window.get(), error))
                    {
                        std::cerr << "gui-demo: " << error << std::endl;
                        setApplicationReturnValue(1);
                    }
                    systemRequestedQuit();
                });
        }
    }

    void shutdown() override
    {
        // Stores the window's bounds (the window hears the configuration's update first).
        if (window != nullptr)
        {
            const auto folder = configuration.getFile().getParentDirectory();
            if (!folder.createDirectory() || !configuration.save())
                VQ_LOG_ERROR("cannot store the window's place in " + configuration.getFile().getFullPathName());
        }
        window.reset();
        tooltips.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

private:
    common::ConfigurationFile configuration{"gui-demo"};
    common::DefaultUserMessageLibrary messages;
    common::DefaultSocialNetworkService socialNetworks;
    std::unique_ptr<juce::TooltipWindow> tooltips;
    std::unique_ptr<GalleryWindow> window;
};
} // namespace

START_JUCE_APPLICATION(GuiDemoApplication)
