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
// The panel of a simulated interface of the given kind, in the modern look, with the interface's
// log cleared of what building the panel sent.
template <class Interface> class PanelFixture : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        device = std::make_unique<Interface>();
        panel = std::make_unique<SystemComponent>(device->getInterface());
        SimulatedInterface::clearLog();
    }
    void TearDown() override
    {
        panel.reset();
        device.reset();
        SimulatedInterfaceTest::TearDown();
    }

    viewstest::ScopedModernLook look;
    std::unique_ptr<Interface> device;
    std::unique_ptr<SystemComponent> panel;
};

class SystemPanelTest : public PanelFixture<SimulatedInterface>
{
protected:
    static void click(juce::Button& b)
    {
        b.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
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
    const auto id = device->getDeviceId();
    // The rate the device runs at; the model holds its own only after its first poll.
    uint32_t rate = 0;
    ASSERT_EQ(UACSIM_GetSampleRate(id, &rate), 0);
    device->system().pollSampleRate();
    ASSERT_EQ((uint32_t) device->system().getSampleRate(), rate);
    // A signal on port 1 shows on the device twice: on the clock of the port's mode (S/PDIF here)
    // and on the port's own clock (44), which the model reads last and which decides the lamp.
    // The stand-in keeps its clocks apart, so the test gives the signal to both, as the device does.
    const struct
    {
        int valid;
        uint32_t rate;
        bool shown;
        int state;
    } cases[] = {
        {1, rate == 48000 ? 44100u : 48000u, true, SystemModel::lockedAtOtherRate},
        {1, rate, true, SystemModel::lockedAtCurrentRate},
        {0, rate, false, SystemModel::unlocked},
    };
    for (auto c : cases)
    {
        for (uint8_t clock : {(uint8_t) SystemModel::opticalPort1SpdifClock, (uint8_t) SystemModel::opticalPort1Clock})
            ASSERT_EQ(UACSIM_SetClock(id, clock, c.valid, c.rate), 0);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return led.state == c.state; }, 3000)) << c.valid << " " << c.rate;
        EXPECT_EQ(device->system().isOpticalInputValid(0), c.state) << c.valid << " " << c.rate;
        EXPECT_EQ(led.isVisible(), c.shown) << c.valid << " " << c.rate;
    }

    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

namespace
{
// Every line of every tab's text fits the tab as the look draws it.
void expectTabTextsFit(juce::TabbedComponent& tabs)
{
    auto& look = dynamic_cast<KivoModernLookAndFeel&>(tabs.getLookAndFeel());
    for (int i = 0; i < tabs.getTabbedButtonBar().getNumTabs(); ++i)
    {
        auto* tab = tabs.getTabbedButtonBar().getTabButton(i);
        const auto area = tab->getTextArea().toFloat();
        const auto font = look.getFittedTabButtonFont(*tab, area.getHeight(), area.getWidth());
        const auto lines = juce::StringArray::fromLines(tab->getButtonText());
        for (auto line : lines)
            EXPECT_LE(font.getStringWidthFloat(line), area.getWidth() - 4.0f) << line;
        EXPECT_LE(font.getHeight() * (float) lines.size(), area.getHeight()) << tab->getButtonText();
        // Squeezed text stays readable.
        EXPECT_GE(font.getHeight(), 9.0f) << tab->getButtonText();
    }
}
} // namespace

TEST_F(SystemPanelTest, PaintsThePanel)
{
    panel->getTabs()->setCurrentTabIndex(0);
    systemtest::save(systemtest::paintOnPanel(*panel), "panel-dravik.png");
    expectTabTextsFit(*panel->getTabs());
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

namespace
{
class ExtendedSystemPanelTest : public PanelFixture<ExtendedInterface>
{
protected:
    juce::StringArray tabNames() const { return panel->getTabs()->getTabNames(); }
};
} // namespace

TEST_F(ExtendedSystemPanelTest, TwoPortsOfEachKindGiveBothPortGroupsAndASecondDigitalClock)
{
    ASSERT_NE(panel->findGroup("Digital Out Group"), nullptr);
    EXPECT_EQ(panel->findGroup("Digital In Group")->getHeight(), 100);
    EXPECT_EQ(panel->findGroup("Digital Out Group")->getY(), 100);
    EXPECT_EQ(panel->findGroup("Clock Source Group")->getHeight(), 120);
    EXPECT_EQ(panel->getHeight(), 660);
    ASSERT_EQ(panel->getClockButtons().size(), 3u);
    EXPECT_EQ(panel->getClockButtons()[2]->getButtonText(), "DIG 2");
    EXPECT_EQ(panel->getLockLeds().size(), 2u);

    // Entity 45 is the second port's clock: DIG 2 lights.
    panel->getClockButtons()[2]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    ASSERT_EQ(device->system().getPreferredClockSource(), SystemModel::opticalPort2Clock);
    EXPECT_TRUE(panel->getClockButtons()[2]->getToggleState());
    EXPECT_FALSE(panel->getClockButtons()[0]->getToggleState());
    EXPECT_EQ(panel->getSelectedClockIndex(), 2);
    // The second port carries no signal, yet it is the chosen clock: its lamp shows, unlit.
    EXPECT_TRUE(panel->getLockLeds()[1]->isVisible());
    device->system().setPreferredClockSource(SystemModel::internalClock);

    // An output port's mode from the panel reaches the device, and the buttons follow.
    panel->getOutputPortButtons()[0]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(device->system().getOpticalOutputMode(0), SystemModel::adatMode);
    EXPECT_TRUE(panel->getOutputPortButtons()[0]->getToggleState());
    EXPECT_FALSE(panel->getOutputPortButtons()[1]->getToggleState());
    EXPECT_TRUE(viewstest::layoutProblems(*panel).isEmpty()) << viewstest::layoutProblems(*panel).joinIntoString("\n");
    systemtest::save(systemtest::paintOnPanel(*panel), "panel-extended.png");
    expectTabTextsFit(*panel->getTabs());
}

TEST_F(ExtendedSystemPanelTest, DigitalTabsFollowThePortModesAndTheAdatChannelCount)
{
    auto& system = device->system();
    const auto digital1 = "DIGITAL\nOUTPUTS 1-8", digital2 = "DIGITAL\nOUTPUTS 9-16";
    const struct
    {
        int mode0, mode1;
        bool highRate;
        juce::StringArray tabs;
    } cases[] = {
        {SystemModel::spdifMode, SystemModel::spdifMode, false, {"ANALOGUE OUTPUTS", digital1, digital2, "TALKBACK"}},
        {SystemModel::adatMode, SystemModel::adatMode, false, {"ANALOGUE OUTPUTS", digital1, digital2, "TALKBACK"}},
        // Four ADAT channels per port above 48 kHz: both ports fit the first digital tab.
        {SystemModel::adatMode, SystemModel::adatMode, true, {"ANALOGUE OUTPUTS", digital1, "TALKBACK"}},
        {SystemModel::adatMode, SystemModel::spdifMode, true, {"ANALOGUE OUTPUTS", digital1, digital2, "TALKBACK"}},
    };
    for (auto& c : cases)
    {
        system.setOpticalOutputMode(0, c.mode0);
        system.setOpticalOutputMode(1, c.mode1);
        device->getInterface().invokeDirectly(
            c.highRate ? OstridInterface::sampleRate96000 : OstridInterface::sampleRate48000, false);
        system.pollSampleRate();
        ASSERT_EQ(system.getSampleRate(), c.highRate ? 96000 : 48000);
        EXPECT_EQ(panel->getAdatDivisor(), c.highRate ? 2 : 1);
        EXPECT_EQ(tabNames(), c.tabs) << c.mode0 << c.mode1 << c.highRate;
    }

    // A rebuild keeps the current tab where it still exists.
    panel->getTabs()->setCurrentTabIndex(1);
    system.setOpticalOutputMode(1, SystemModel::adatMode);
    EXPECT_EQ(tabNames().size(), 3);
    EXPECT_EQ(panel->getTabs()->getCurrentTabIndex(), 1);
    panel->getTabs()->setCurrentTabIndex(2);
    system.setOpticalOutputMode(1, SystemModel::spdifMode);
    EXPECT_EQ(panel->getTabs()->getCurrentTabIndex(), 2);
    EXPECT_EQ(&panel->getTalkbackPage(), panel->getTabs()->getTabContentComponent(3));
}
