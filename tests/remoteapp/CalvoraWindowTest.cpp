// The unit window on strict simulated units: which pages a unit gets and in what order the bar
// shows them, the page bound to the unit's mode both ways, the titles, the window's shape and
// placement, its bounds kept per unit, and closing that only hides it.
#include "CalvoraWindow.h"
#include "ArcadeComponent.h"
#include "SimulationComponent.h"
#include "UnitPageStandIn.h"
#include "UserIRComponent.h"
#include "UserIRManager.h"

#include "GuiTestSupport.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/Configuration.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/ResizableComponent.h"
#include "panelrig/PanelRig.h"
#include "remote/CabinetHandler.h"
#include "remote/UnitSession.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/SimulatedUnit.h"

#include <gtest/gtest.h>

namespace
{
using vq::CalvoraWindow;

// Settings kept in memory only.
class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    bool save() override { return true; }
};

class UnitWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        common::ServiceRegistry::getInstance().registerService<common::Configuration>("common::Configuration",
                                                                                      &configuration, false);
    }
    void TearDown() override
    {
        window.reset();
        session.reset();
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    // A unit of the type on the bus with its session.
    void plug(const std::string& serial, int type, int subType = -1)
    {
        rig = std::make_unique<sim::PanelRig>(serial, type, subType);
        ASSERT_TRUE(rig->isReady());
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
        ASSERT_NE(session->getSessionRoot(), nullptr);
    }
    // The unit put in a mode on its own front panel, as the editor then knows it.
    void unitSwitchesTo(int unitMode)
    {
        auto* p = session->getRoot()->getParameterAs<model::NumericalParameter<int>>("mode");
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(rig->turnOnUnit("mode", unitMode));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return p->getValue() == unitMode; }, 5000));
    }
    void open(const juce::String& label = "Calvora Unit #1")
    {
        window = std::make_unique<CalvoraWindow>(label, *session);
    }

    // With VQ_SCREENSHOT_DIR set, the window as drawn goes to NAME.png there for people to
    // look at.
    void screenshot(const juce::String& name) const
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable("VQ_SCREENSHOT_DIR", {});
        if (folder.isEmpty())
            return;
        const auto image = window->createComponentSnapshot(window->getLocalBounds());
        const auto file = juce::File(folder).getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }

    juce::String serial() const { return rig->getModel()->getCalvora().getHardwareDescription().serialNumber; }
    model::NumericalParameter<int>& mode() const { return *window->getUnitParameter("mode"); }
    model::NumericalParameter<int>& activeMenu() const { return window->getActiveMenu(); }

    // The stand-in page under the key, unwrapped from its scaling holder.
    vq::UnitPageStandIn* page(int key) const
    {
        auto* tab = window->getContent().getTab(key);
        if (auto* holder = dynamic_cast<gui::ResizableComponent*>(tab))
            tab = holder->getContent();
        return dynamic_cast<vq::UnitPageStandIn*>(tab);
    }
    // The page under the key, unwrapped from its scaling holder.
    juce::Component* unwrapped(int key) const
    {
        auto* tab = window->getContent().getTab(key);
        if (auto* holder = dynamic_cast<gui::ResizableComponent*>(tab))
            tab = holder->getContent();
        return tab;
    }
    static bool offeredPage(const std::vector<int>& keys, int key)
    {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    // The navigation bar the page under the key draws across its top.
    gui::IntParameterMenubar* navigationBar(int key) const
    {
        auto* tab = window->getContent().getTab(key);
        if (auto* holder = dynamic_cast<gui::ResizableComponent*>(tab))
            tab = holder->getContent();
        if (tab != nullptr)
            for (auto* child : tab->getChildren())
            {
                // A page may hold its bar in a scaling holder of its own.
                if (auto* holder = dynamic_cast<gui::ResizableComponent*>(child))
                    child = holder->getContent();
                if (auto* bar = dynamic_cast<gui::IntParameterMenubar*>(child))
                    return bar;
            }
        return nullptr;
    }

    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    MemoryConfiguration configuration;
    sim::BusScope bus;
    std::unique_ptr<sim::PanelRig> rig;
    std::unique_ptr<remote::UnitSession> session;
    std::unique_ptr<CalvoraWindow> window;
};
// The simulation page shows what the unit's cabinet handler holds and steps through the
// cabinets with its buttons; it follows a handler replaced by a new session initialisation.
} // namespace

TEST_F(UnitWindow, TheSectionsAUnitOffersDecideItsPagesTheBarOrdersThemByKey)
{
    const struct
    {
        int type, subType;
        const char* serial;
        std::vector<int> keys;
        std::vector<const char*> bar; // labels left to right
    } units[] = {
        {14, -1, "WIN00014", {0, 3, 4}, {"Arcade", "Memory", "Presets"}},
        {9, 3, "WIN00093", {0, 1, 3, 4}, {"Arcade", "Simulation", "Memory", "Presets"}},
        {3, -1, "WIN00003", {0, 1, 2, 3, 4, 5}, {"Arcade", "Simulation", "User IR", "Memory", "Presets", "IR Manager"}},
    };
    for (const auto& u : units)
    {
        SCOPED_TRACE(u.serial);
        window.reset();
        session.reset();
        rig.reset();
        plug(u.serial, u.type, u.subType);
        open();
        EXPECT_EQ(window->getTabKeys(), u.keys);
        screenshot(juce::String("h49-unit-window-") + u.serial);
        for (int key = 0; key <= 5; ++key)
        {
            const bool offered = std::find(u.keys.begin(), u.keys.end(), key) != u.keys.end();
            EXPECT_EQ(window->getContent().getTab(key) != nullptr, offered) << "page " << key;
        }
        // The mode pages are the arcade, simulation and user-IR pages, scaled to the window; the
        // managers are added as they are.
        EXPECT_EQ(dynamic_cast<vq::ArcadeComponent*>(unwrapped(0)) != nullptr, offeredPage(u.keys, 0));
        EXPECT_EQ(dynamic_cast<vq::SimulationComponent*>(unwrapped(1)) != nullptr, offeredPage(u.keys, 1));
        EXPECT_EQ(dynamic_cast<vq::UserIRComponent*>(unwrapped(2)) != nullptr, offeredPage(u.keys, 2));
        EXPECT_EQ(dynamic_cast<vq::UserIRManager*>(unwrapped(5)) != nullptr, offeredPage(u.keys, 5));
        EXPECT_NE(dynamic_cast<gui::ResizableComponent*>(window->getContent().getTab(0)), nullptr);
        EXPECT_EQ(dynamic_cast<gui::ResizableComponent*>(window->getContent().getTab(4)), nullptr);

        // Every page draws the same bar: one label per page, left to right by key.
        for (int key : u.keys)
        {
            auto* shownBar = navigationBar(key);
            ASSERT_NE(shownBar, nullptr) << "page " << key;
            auto& bar = *shownBar;
            int lastX = -1;
            for (size_t i = 0; i < u.keys.size(); ++i)
            {
                auto* label = bar.getItem(u.keys[i]);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->getText(), u.bar[i]);
                EXPECT_GT(label->getX(), lastX);
                lastX = label->getX();
            }
        }
    }
}

TEST_F(UnitWindow, AManagerPageLeavesTheModeAndStaysWhenTheUnitSwitchesModes)
{
    plug("WIN00103", 3);
    unitSwitchesTo(0);
    open();
    // The unit starts in simulation mode: its page is shown.
    ASSERT_EQ(mode().getValue(), 0);
    EXPECT_EQ(window->getCurrentTab(), CalvoraWindow::simulationPage);
    EXPECT_EQ(activeMenu().getValue(), CalvoraWindow::simulationPage);

    activeMenu().setValue(CalvoraWindow::presetManagerPage);
    EXPECT_EQ(window->getCurrentTab(), CalvoraWindow::presetManagerPage);
    EXPECT_EQ(mode().getValue(), 0);
    EXPECT_EQ(window->getName(), "Calvora Unit #1");

    // The unit is switched to arcade on its own front panel.
    unitSwitchesTo(1);
    EXPECT_EQ(window->getCurrentTab(), CalvoraWindow::presetManagerPage);
    EXPECT_EQ(activeMenu().getValue(), CalvoraWindow::presetManagerPage);
    EXPECT_TRUE(rig->writesTo("mode").empty()) << "the editor wrote the mode";

    // Back on a mode page the unit's mode follows the page, and the page the unit's mode.
    activeMenu().setValue(CalvoraWindow::arcadePage);
    EXPECT_EQ(mode().getValue(), 1);
    unitSwitchesTo(0);
    EXPECT_EQ(window->getCurrentTab(), CalvoraWindow::simulationPage);
}

TEST_F(UnitWindow, ChoosingAModePageSwitchesTheUnitAndTitlesTheWindow)
{
    plug("WIN00107", 7);
    unitSwitchesTo(0);
    open("Calvora Vantor M #WIN00107");
    const struct
    {
        int page, mode;
        const char* title;
    } choices[] = {
        {CalvoraWindow::userIRPage, 2, "Calvora Vantor M #WIN00107 - User IR"},
        {CalvoraWindow::arcadePage, 1, "Calvora Vantor M #WIN00107 - Arcade"},
        {CalvoraWindow::simulationPage, 0, "Calvora Vantor M #WIN00107 - Simulation"},
        {CalvoraWindow::userIRManagerPage, 0, "Calvora Vantor M #WIN00107"},
    };
    for (const auto& c : choices)
    {
        SCOPED_TRACE(c.title);
        // A click on the page's label in the bar of the page shown.
        auto* shown = navigationBar(window->getCurrentTab());
        ASSERT_NE(shown, nullptr);
        auto* label = shown->getItem(c.page);
        ASSERT_NE(label, nullptr);
        {
            const auto centre = label->getLocalBounds().getCentre().toFloat();
            label->mouseUp(guitest::mouseEvent(*label, centre, centre, false));
        }
        EXPECT_EQ(activeMenu().getValue(), c.page);
        EXPECT_EQ(window->getCurrentTab(), c.page);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return rig->unitValue("mode") == c.mode; }, 5000));
        EXPECT_EQ(mode().getValue(), c.mode);
        EXPECT_EQ(window->getName(), c.title);
        screenshot("h49-unit-window-page-" + juce::String(c.page));
    }
    // What the unit was sent: the mode of each mode page chosen, once each, nothing for the
    // manager page.
    EXPECT_EQ(rig->writesTo("mode"), (std::vector<int>{2, 1, 0}));
}

TEST_F(UnitWindow, ShapeAndPlacementComeFromTheFirstPage)
{
    const struct
    {
        int width, height;
        double ratio;
    } pages[] = {{2412, 1357, 2412.0 / 1437.0},
                 {1200, 520, 1200.0 / 600.0},
                 // No page with an area: the simulation page's shape, never a division by zero.
                 {0, 0, 2412.0 / 1437.0},
                 {2412, 0, 2412.0 / 1437.0},
                 {0, 1357, 2412.0 / 1437.0}};
    for (const auto& p : pages)
        EXPECT_DOUBLE_EQ(CalvoraWindow::aspectRatioFor({p.width, p.height}), p.ratio) << p.width << "x" << p.height;

    plug("WIN00203", 3);
    open();
    EXPECT_DOUBLE_EQ(window->getAspectRatio(), 2412.0 / 1437.0);
    EXPECT_EQ(window->getWidth(), 1200);
    EXPECT_EQ(window->getHeight(), 714);
    EXPECT_EQ(window->getY(), 210);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(window->getX(), (display->userArea.getWidth() - 1200) / 2);
    ASSERT_NE(window->getConstrainer(), nullptr);
    EXPECT_EQ(window->getConstrainer()->getMinimumWidth(), 640);
    EXPECT_DOUBLE_EQ(window->getConstrainer()->getFixedAspectRatio(), 2412.0 / 1437.0);
    EXPECT_NE(window->getMenuBarComponent(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(UnitWindow, BoundsAreKeptPerUnitAndUnusableOnesIgnored)
{
    plug("WIN00303", 3);
    const auto section = CalvoraWindow::boundsSectionFor(serial());
    EXPECT_EQ(section, "calvora-window-" + serial());
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const juce::Rectangle<int> placed((display.getWidth() - 1200) / 2, 210, 1200, 714);
    const struct
    {
        const char* stored;
        juce::Rectangle<int> expected;
    } cases[] = {{"100 120 900 535", {100, 120, 900, 535}},
                 {"100 120 0 535", placed},
                 {"100 120 900 0", placed},
                 {"not bounds", placed}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        configuration.setSectionEntry(section, "bounds", c.stored);
        open();
        EXPECT_EQ(window->getBounds(), c.expected);
        window.reset();
    }

    // Moved and saved: the unit's own section holds the new bounds, another unit's is untouched.
    configuration.setSectionEntry("calvora-window-OTHER", "bounds", "1 2 700 400");
    open();
    window->setBounds(60, 70, 1000, 595);
    configuration.toXml();
    EXPECT_EQ(configuration.getSectionEntry(section, "bounds", {}), "60 70 1000 595");
    EXPECT_EQ(configuration.getSectionEntry("calvora-window-OTHER", "bounds", {}), "1 2 700 400");
}

TEST_F(UnitWindow, ClosingHidesTheWindowWithItsPageAndAStoredPageIsShownFirst)
{
    plug("WIN00403", 3);
    // The session's stored choice names the memory manager.
    auto* stored = session->getSessionRoot()->getParameterAs<model::NumericalParameter<int>>("active-menu");
    ASSERT_NE(stored, nullptr);
    stored->setValue(CalvoraWindow::memoryManagerPage);
    open();
    EXPECT_EQ(window->getCurrentTab(), CalvoraWindow::memoryManagerPage);
    EXPECT_EQ(navigationBar(CalvoraWindow::memoryManagerPage)->getItem(3)->findColour(juce::Label::textColourId),
              juce::Colours::white);

    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    window->setVisible(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getCurrentTab(), CalvoraWindow::memoryManagerPage);
}
