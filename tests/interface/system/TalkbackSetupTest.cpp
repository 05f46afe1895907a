// The TALKBACK page on a simulated Dravik: which inputs it lists, and how INTERNAL and EXTERNAL
// set the monitor controller's talkback input.
#include "SimulatedInterface.h"
#include "SystemTestSupport.h"
#include "ViewsTestSupport.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"
#include "system/TalkbackSetupComponent.h"
#include "utility/MinimalAudioDeviceSelector.h"

using namespace kivotest;

namespace
{
class TalkbackSetupTest : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        device = std::make_unique<SimulatedInterface>();
        page = std::make_unique<TalkbackSetupComponent>(device->mixer(), device->system(), captureDevices);
        page->setBounds(0, 0, 540, 420);
    }
    void TearDown() override
    {
        page.reset();
        device.reset();
        SimulatedInterfaceTest::TearDown();
    }
    MonitorControllerModel& monitor() { return device->monitor(); }
    juce::StringArray items()
    {
        juce::StringArray names;
        for (int i = 0; i < page->getSourceBox().getNumItems(); ++i)
            names.add(page->getSourceBox().getItemText(i));
        return names;
    }
    static void click(juce::Button& b)
    {
        b.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    viewstest::ScopedModernLook look;
    juce::AudioDeviceManager captureDevices;
    std::unique_ptr<SimulatedInterface> device;
    std::unique_ptr<TalkbackSetupComponent> page;
};
} // namespace

TEST_F(TalkbackSetupTest, ListsTheCarriedInputsOnceAndStartsWithNone)
{
    EXPECT_LT(monitor().getTalkbackInput(), 0);
    EXPECT_EQ(page->getSourceBox().getSelectedId(), 1);
    EXPECT_EQ(page->getSourceBox().getText(), "None");
    EXPECT_FALSE(page->getAudioSettingsGroup().isVisible());
    EXPECT_FALSE(page->isExternal());
    EXPECT_TRUE(page->getInternalButton().getToggleState());
    // S/PDIF at 44.1 kHz carries the first two digital channels only; DAW channels never show.
    EXPECT_EQ(items(), juce::StringArray({"None", "Mic 1/DI", "Mic 2", "No Vantor", "Digi 1", "Digi 2"}));

    // A stereo pair shows once, under the first channel's pair name.
    device->mixer().getInputChannel(0)->setMode(InputChannelModel::stereoLeftMode);
    device->mixer().getInputChannel(1)->setMode(InputChannelModel::stereoRightMode);
    EXPECT_EQ(items(), juce::StringArray({"None", "Mic 1+2", "No Vantor", "Digi 1", "Digi 2"}));
    // ADAT carries all eight digital channels at this rate.
    device->system().setOpticalInputMode(0, SystemModel::adatMode);
    EXPECT_EQ(items().size(), 1 + 2 + 8);
    // A renamed channel shows at once.
    device->mixer().getInputChannel(2)->setName("Talk Mic");
    EXPECT_TRUE(items().contains("Talk Mic"));
}

TEST_F(TalkbackSetupTest, InternalAndExternalSetTheTalkbackInput)
{
    // Choosing an input sets it on the model.
    page->getSourceBox().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(monitor().getTalkbackInput(), 1);

    // EXTERNAL takes the last DAW playback channel and shows the device selector.
    click(page->getExternalButton());
    EXPECT_TRUE(page->isExternal());
    EXPECT_EQ(monitor().getTalkbackInput(), 14);
    EXPECT_EQ(page->getExternalChannel(), 14);
    EXPECT_TRUE(page->getExternalButton().getToggleState());
    EXPECT_FALSE(page->getInternalButton().getToggleState());
    EXPECT_FALSE(page->getSourceBox().isVisible());
    EXPECT_TRUE(page->getAudioSettingsGroup().isVisible());
    EXPECT_TRUE(page->getSelector().isVisible());

    // INTERNAL again clears the talkback input.
    click(page->getInternalButton());
    EXPECT_FALSE(page->isExternal());
    EXPECT_LT(monitor().getTalkbackInput(), 0);
    EXPECT_EQ(page->getSourceBox().getSelectedId(), 1);
    EXPECT_FALSE(page->getAudioSettingsGroup().isVisible());

    // A DAW channel chosen elsewhere turns the page to EXTERNAL.
    monitor().setTalkbackInput(12);
    EXPECT_TRUE(page->isExternal());
    EXPECT_TRUE(page->getSelector().isVisible());
}

TEST(MinimalAudioDeviceSelector, PairsChannelNamesWithoutTheirSharedLeadingWords)
{
    using Box = utility::MinimalAudioDeviceSettingsPanel::InputChannelSelectorComboBox;
    const struct
    {
        juce::StringArray names;
        juce::StringArray expected;
    } cases[] = {
        {{"Mic Left", "Mic Right"}, {"Mic Left + Right"}},
        {{"Headset Mic In 1", "Headset Mic In 2", "Line"}, {"Headset Mic In 1 + 2", "Line"}},
        {{"A", "B"}, {"A + B"}},
        {{}, {}},
    };
    for (auto& c : cases)
        EXPECT_EQ(Box::pairNames(c.names), c.expected) << c.names.joinIntoString("|");
}

TEST_F(TalkbackSetupTest, PaintsTheExternalPage)
{
    click(page->getExternalButton());
    systemtest::save(systemtest::paintOnPanel(*page), "talkback-external.png");
    EXPECT_TRUE(viewstest::layoutProblems(*page).isEmpty()) << viewstest::layoutProblems(*page).joinIntoString("\n");
}
