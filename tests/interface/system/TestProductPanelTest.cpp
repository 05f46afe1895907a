// The system panel on the test product: two optical inputs, one optical output, one function key,
// dim and ALT trim, and its optical output pair on the digital routing tab.
#include "SimulatedInterface.h"
#include "ViewsTestSupport.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"
#include "TestProductDefinition.h"
#include "system/RoutingComponents.h"
#include "system/SystemComponent.h"

using namespace kivotest;

namespace
{
// These pick one control out of the simulated device's log of writes, so each must be the selector
// that the model writes that control with.
constexpr uint8_t functionKeySelector = 16, dimSelector = 6, altTrimSelector = 23;

// Builds the panel on a simulated device of the test product. Tests drive the panel's widgets,
// then check both the model and the logged control writes.
class TestProductPanelTest : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        device = std::make_unique<SimulatedInterface>(testproduct::testProductDefinition, nullptr, false,
                                                      testproduct::descriptorVariant);
        panel = std::make_unique<SystemComponent>(device->getInterface());
        // Lets messages posted during construction run before the log is cleared, so that a test
        // sees only the writes it causes itself.
        settle();
        SimulatedInterface::clearLog();
    }
    void TearDown() override
    {
        // The panel goes before the device because it was built on that device's interface.
        panel.reset();
        device.reset();
        SimulatedInterfaceTest::TearDown();
    }
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }
    // A click's release on target, as the panel hears it from the slider's mouse forwarder.
    void release(juce::Component& target, bool alt)
    {
        // The left button is set in both cases, so Alt is the only difference between a plain
        // click and a resetting one.
        const auto mods =
            juce::ModifierKeys((alt ? juce::ModifierKeys::altModifier : 0) | juce::ModifierKeys::leftButtonModifier);
        // The target is both the event component and the original component, which is how a
        // listener can tell which slider was clicked.
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &target, &target, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                 juce::Time::getCurrentTime(), 1, false);
        panel->componentMouseUp(e);
    }
    static size_t stripsOn(juce::Component* page)
    {
        // Counts direct children only. A null page gives 0, so a missing tab fails the expectation
        // instead of crashing.
        size_t n = 0;
        if (page != nullptr)
            for (auto* child : page->getChildren())
                n += dynamic_cast<StereoRoutingComponent*>(child) != nullptr ? 1 : 0;
        return n;
    }

    // Declared first and so destroyed last: the look outlives the panel that is drawn with it.
    viewstest::ScopedModernLook look;
    std::unique_ptr<SimulatedInterface> device;
    std::unique_ptr<SystemComponent> panel;
};
} // namespace

TEST_F(TestProductPanelTest, ShowsOnePortOutTwoClocksTheFunctionKeyAndBothTrims)
{
    // These are assertions because the height checks below dereference the same groups.
    ASSERT_NE(panel->findGroup("Digital In Group"), nullptr);
    ASSERT_NE(panel->findGroup("Digital Out Group"), nullptr);
    ASSERT_NE(panel->findGroup("Func Key Group"), nullptr);
    ASSERT_NE(panel->findGroup("Trim Label"), nullptr);
    EXPECT_EQ(panel->findGroup("Digital In Group")->getHeight(), 100);
    EXPECT_EQ(panel->findGroup("Digital Out Group")->getHeight(), 80);
    EXPECT_EQ(panel->findGroup("Trim Label")->getHeight(), 35 + 2 * 106);
    // Two buttons for each optical port: four for the two inputs, two for the one output.
    EXPECT_EQ(panel->getInputPortButtons().size(), 4u);
    EXPECT_EQ(panel->getOutputPortButtons().size(), 2u);
    EXPECT_EQ(panel->getClockButtons().size(), 3u);
    ASSERT_NE(panel->getDimSlider(), nullptr);
    ASSERT_NE(panel->getAltSlider(), nullptr);
    EXPECT_TRUE(viewstest::layoutProblems(*panel).isEmpty()) << viewstest::layoutProblems(*panel).joinIntoString("\n");

    // Speakers and headphones on the analogue tab, the optical pair alone on the digital one.
    const auto names = panel->getTabs()->getTabNames();
    ASSERT_EQ(names, juce::StringArray({"ANALOGUE OUTPUTS", "DIGITAL\nOUTPUTS 1-8", "TALKBACK"}));
    EXPECT_EQ(stripsOn(panel->getTabs()->getTabContentComponent(0)), 2u);
    EXPECT_EQ(stripsOn(panel->getTabs()->getTabContentComponent(1)), 1u);
}

TEST_F(TestProductPanelTest, FunctionKeyListWritesTheModeAndFollowsTheDevice)
{
    auto* box = panel->getFunctionKeyBox();
    ASSERT_NE(box, nullptr);
    // The product's default mode (dim) is what the list shows when the panel opens.
    EXPECT_EQ(SystemComponent::functionKeyModeOfItem(box->getSelectedId()), 5);

    // The order matters: the list opens on mode 5, which is item 4, and choosing the item already
    // shown sends no notification. Starting with item 2 and never repeating an item makes each row
    // a real change with exactly one write.
    const struct
    {
        int itemId;
        int mode;
        // The 16 bits as sent, unsigned: mode -1 goes out as 0xFFFF.
        uint16_t written;
    } cases[] = {{2, 0, 0}, {3, 3, 3}, {5, 7, 7}, {4, 5, 5}, {1, -1, 0xFFFF}};
    for (const auto& c : cases)
    {
        SimulatedInterface::clearLog();
        box->setSelectedId(c.itemId, juce::sendNotificationSync);
        EXPECT_EQ(device->monitor().getFunctionKeyMode(0), c.mode) << c.itemId;
        const auto sets = SimulatedInterface::controlSets(entity::monitorController, functionKeySelector);
        ASSERT_EQ(sets.size(), 1u) << c.itemId;
        EXPECT_EQ(sets[0].channel, 0);
        EXPECT_EQ((uint16_t) sets[0].asInt16(), c.written);
    }
    // A mode set elsewhere shows in the list; choosing the shown item again writes nothing.
    device->monitor().setFunctionKeyMode(0, 3);
    // The loop above left item 1 selected, so finding item 3 afterwards proves that the list
    // followed the model.
    settle();
    EXPECT_EQ(box->getSelectedId(), 3);
    // Drops the write made by setting the mode on the model, leaving the log empty for the check
    // that follows.
    SimulatedInterface::clearLog();
    box->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_TRUE(SimulatedInterface::controlSets(entity::monitorController, functionKeySelector).empty());
    // A mode that the list doesn't offer falls back to item 1, the item of mode -1.
    EXPECT_EQ(SystemComponent::itemOfFunctionKeyMode(42), 1);
}

TEST_F(TestProductPanelTest, AltSliderWritesTheTrimAndAltClicksResetDimAndAlt)
{
    auto& monitor = device->monitor();
    auto* alt = panel->getAltSlider();
    auto* dim = panel->getDimSlider();
    // The synchronous notification runs the slider's listeners before the call returns, so the
    // model can be checked without running the message loop.
    alt->setValue(4.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(monitor.getAltMonitorTrim(), 4.5);
    auto sets = SimulatedInterface::controlSets(entity::monitorController, altTrimSelector);
    // Guards the calls to back() below, which need at least one logged write.
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back().channel, 1);
    EXPECT_EQ(sets.back().asInt16(), raw(4.5));
    // Out of range, the device gets the limit.
    alt->setValue(-30.0, juce::sendNotificationSync);
    EXPECT_GE(monitor.getAltMonitorTrim(), -12.0);
    dim->setValue(-40.0, juce::sendNotificationSync);
    // Dim must have left -15 dB first, or the reset to -15 dB at the end would prove nothing. The
    // trim is set to 3 for the same reason, as its reset value is 0.
    ASSERT_NE(monitor.getDimAttenuation(), -15.0);
    alt->setValue(3.0, juce::sendNotificationSync);

    // A plain click leaves both; an Alt-click resets the one it lands on (ALT 0 dB, DIM -15 dB).
    const struct
    {
        juce::Component* target;
        bool alt;
        double expectedAlt, expectedDim;
    } cases[] = {
        {alt, false, 3.0, -40.0},
        {dim, false, 3.0, -40.0},
        {alt, true, 0.0, -40.0},
        {dim, true, 0.0, -15.0},
    };
    // The rows share one panel and build on each other: the third resets the trim to 0, and the
    // fourth still expects that 0 while dim goes from -40 to -15.
    for (const auto& c : cases)
    {
        release(*c.target, c.alt);
        settle();
        EXPECT_DOUBLE_EQ(monitor.getAltMonitorTrim(), c.expectedAlt) << c.target->getName() << c.alt;
        EXPECT_DOUBLE_EQ(monitor.getDimAttenuation(), c.expectedDim) << c.target->getName() << c.alt;
        // The sliders are checked as well as the model, since a reset must also move the control
        // on screen.
        EXPECT_DOUBLE_EQ(alt->getValue(), c.expectedAlt);
        EXPECT_DOUBLE_EQ(dim->getValue(), c.expectedDim);
    }
    // The last logged write of each control must carry the reset value, so the resets reached the
    // device too.
    EXPECT_EQ(SimulatedInterface::controlSets(entity::monitorController, altTrimSelector).back().asInt16(), 0);
    EXPECT_EQ(SimulatedInterface::controlSets(entity::monitorController, dimSelector).back().asInt16(), raw(-15.0));
}
