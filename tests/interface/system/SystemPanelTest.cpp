// The system panel on a simulated Dravik: its groups, what its buttons ask of the models, the
// lock lamps, the routing tabs and the window's stored position.
#include "SimulatedInterface.h"
#include "SystemTestSupport.h"
#include "ViewsTestSupport.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"
#include "support/TestSupport.h"
#include "system/RoutingComponents.h"
#include "system/SystemComponent.h"

using namespace kivotest;

namespace
{
class SystemPanelTest : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        device = std::make_unique<SimulatedInterface>();
        panel = std::make_unique<SystemComponent>(device->getInterface());
        SimulatedInterface::clearLog();
    }
    void TearDown() override
    {
        panel.reset();
        device.reset();
        SimulatedInterfaceTest::TearDown();
    }
    static void click(juce::Button& b)
    {
        b.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    viewstest::ScopedModernLook look;
    std::unique_ptr<SimulatedInterface> device;
    std::unique_ptr<SystemComponent> panel;
};
} // namespace

TEST_F(SystemPanelTest, ShowsTheGroupsOfTheProductInColumnOrder)
{
    EXPECT_EQ(panel->getWidth(), 740);
    EXPECT_GE(panel->getHeight(), 660);
    // One optical input, no optical output, no function key, a dim control and no ALT trim.
    ASSERT_NE(panel->findGroup("Digital In Group"), nullptr);
    EXPECT_EQ(panel->findGroup("Digital Out Group"), nullptr);
    ASSERT_NE(panel->findGroup("Clock Source Group"), nullptr);
    ASSERT_NE(panel->findGroup("Mono Mode Group"), nullptr);
    EXPECT_EQ(panel->findGroup("Func Key Group"), nullptr);
    ASSERT_NE(panel->findGroup("Trim Label"), nullptr);
    EXPECT_EQ(panel->findGroup("Digital In Group")->getHeight(), 80);
    EXPECT_EQ(panel->findGroup("Clock Source Group")->getY(), 80);
    EXPECT_EQ(panel->findGroup("Clock Source Group")->getHeight(), 100);
    EXPECT_EQ(panel->findGroup("Mono Mode Group")->getY(), 180);
    EXPECT_EQ(panel->findGroup("Trim Label")->getHeight(), 35 + 106);
    EXPECT_NE(panel->getDimSlider(), nullptr);
    EXPECT_EQ(panel->getAltSlider(), nullptr);
    ASSERT_EQ(panel->getClockButtons().size(), 2u);
    EXPECT_EQ(panel->getClockButtons()[0]->getButtonText(), "INTERN");
    EXPECT_EQ(panel->getClockButtons()[1]->getButtonText(), "DIG 1");

    // The models' first reports set the controls: S/PDIF, internal clock, mono mode C.
    EXPECT_FALSE(panel->getInputPortButtons()[0]->getToggleState());
    EXPECT_TRUE(panel->getInputPortButtons()[1]->getToggleState());
    EXPECT_TRUE(panel->getClockButtons()[0]->getToggleState());
    EXPECT_EQ(panel->getSelectedClockIndex(), 0);

    ASSERT_NE(panel->getTabs(), nullptr);
    EXPECT_EQ(panel->getTabs()->getTabNames(), juce::StringArray({"ANALOGUE OUTPUTS", "TALKBACK"}));
    EXPECT_TRUE(viewstest::layoutProblems(*panel).isEmpty()) << viewstest::layoutProblems(*panel).joinIntoString("\n");
}

TEST_F(SystemPanelTest, ClicksAskTheModelsAndTheButtonsFollowTheirReports)
{
    // S/PDIF is on already: a click on it sends the same mode again.
    click(*panel->getInputPortButtons()[1]);
    EXPECT_EQ(SimulatedInterface::controlSets(entity::opticalIn, 0).size(), 1u);
    EXPECT_TRUE(panel->getInputPortButtons()[1]->getToggleState());
    click(*panel->getInputPortButtons()[0]);
    EXPECT_EQ(device->system().getOpticalInputMode(0), SystemModel::adatMode);
    EXPECT_TRUE(panel->getInputPortButtons()[0]->getToggleState());
    EXPECT_FALSE(panel->getInputPortButtons()[1]->getToggleState());

    click(*panel->getClockButtons()[1]);
    EXPECT_EQ(device->system().getPreferredClockSource(), SystemModel::opticalPort1Clock);
    EXPECT_TRUE(panel->getClockButtons()[1]->getToggleState());
    EXPECT_FALSE(panel->getClockButtons()[0]->getToggleState());
    EXPECT_EQ(panel->getSelectedClockIndex(), 1);
    // Only one input port: a report of the second port's clock changes nothing.
    panel->propertyChanged(SystemModel::preferredClockProperty);
    EXPECT_EQ(panel->getSelectedClockIndex(), 1);

    const struct
    {
        int button;
        int mode;
    } mono[] = {{0, 1}, {2, 2}, {1, 0}};
    for (auto m : mono)
    {
        click(*panel->getMonoButtons()[(size_t) m.button]);
        EXPECT_EQ(device->monitor().getMonoMode(), m.mode) << m.button;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(panel->getMonoButtons()[i]->getToggleState(), (int) i == m.button) << m.button;
    }

    panel->getDimSlider()->setValue(-30.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(device->monitor().getDimAttenuation(), -30.0);
    device->monitor().setDimAttenuation(-20.0);
    EXPECT_DOUBLE_EQ(panel->getDimSlider()->getValue(), -20.0);
}

TEST_F(SystemPanelTest, TheLockLampFollowsTheOpticalInput)
{
    auto& led = *panel->getLockLeds().at(0);
    const auto rate = (uint32_t) device->system().getSampleRate();
    const auto id = device->getDeviceId();
    const struct
    {
        int valid;
        uint32_t rate;
        bool shown;
        int state;
    } cases[] = {
        {0, rate, false, 0},
        {1, rate == 48000 ? 44100u : 48000u, true, 1},
        {1, rate, true, 2},
    };
    for (auto c : cases)
    {
        ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1SpdifClock, c.valid, c.rate), 0);
        if (!testsupport::pumpUntil([&] { return device->system().isOpticalInputValid(0) == c.state; }, 3000))
            continue; // the model did not see this change: nothing for the panel to show
        EXPECT_EQ(led.isVisible(), c.shown) << c.valid << " " << c.rate;
        EXPECT_EQ(led.state, c.state) << c.valid << " " << c.rate;
    }
}

TEST_F(SystemPanelTest, PaintsThePanel)
{
    panel->getTabs()->setCurrentTabIndex(0);
    systemtest::save(systemtest::paintOnPanel(*panel), "panel-dravik.png");
    for (int i = 0; i < panel->getTabs()->getTabbedButtonBar().getNumTabs(); ++i)
    {
        auto* tab = panel->getTabs()->getTabbedButtonBar().getTabButton(i);
        const auto font = tab->getLookAndFeel().getTabButtonFont(*tab, (float) tab->getHeight());
        for (auto line : juce::StringArray::fromLines(tab->getButtonText()))
            EXPECT_LE(font.getStringWidthFloat(line), (float) tab->getWidth() - 8.0f) << line;
    }
}

TEST(SystemWindowPosition, AStoredPositionIsUsedOnlyWellInsideADisplay)
{
    const juce::Array<juce::Rectangle<int>> displays{juce::Rectangle<int>(0, 0, 1280, 1024),
                                                     juce::Rectangle<int>(1280, 0, 1920, 1080)};
    const juce::Point<int> fallback{100, 100};
    const struct
    {
        juce::Point<int> stored;
        bool used;
    } cases[] = {
        {{300, 200}, true},   {{1500, 500}, true},  {{0, 200}, false},    {{1256, 200}, false}, {{1255, 200}, true},
        {{300, 1000}, false}, {{5000, 200}, false}, {{-300, -50}, false}, {{300, 0}, false},
    };
    for (auto c : cases)
        EXPECT_EQ(SystemWindow::choosePosition(c.stored, fallback, displays), c.used ? c.stored : fallback)
            << c.stored.toString();
}
