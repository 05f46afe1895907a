// The compact capture-device chooser of the talkback page on the simulated capture devices: the
// device-type choice, the device list (the interface's own device left out, long names cut,
// "<< none >>"), opening a device by its full name, a device that refuses to open, and the
// channel pairs.
#include "SimulatedAudioDevices.h"

#include "utility/MinimalAudioDeviceSelector.h"
#include "utility/MultiAudioDeviceManager.h"

#include <gtest/gtest.h>

using utility::MinimalAudioDeviceSelectorComponent;
using utility::MinimalAudioDeviceSettingsPanel;

namespace
{
// Runs the chooser on simulated device types instead of the computer's own. The manager is a
// member, so it is constructed before SetUp() and destroyed after TearDown(); a test therefore
// calls initialise() itself, once the provider is in place.
class CaptureDeviceChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings live outside the fixture and carry over between tests: the last test here
        // leaves the vanished flag set.
        utility::setAudioDeviceTypeProvider(&simaudio::addSimulatedTypes);
        simaudio::setVanished(false);
    }
    void TearDown() override { utility::setAudioDeviceTypeProvider(nullptr); }

    static juce::StringArray items(juce::ComboBox& box)
    {
        juce::StringArray names;
        for (int i = 0; i < box.getNumItems(); ++i)
            names.add(box.getItemText(i));
        return names;
    }
    // Picks an entry by its visible text; the first match wins. A text that is not in the list
    // records a failure without ending the test, and the selection stays as it was.
    static void choose(juce::ComboBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == text)
            {
                // The synchronous notification runs the box's change handling before this returns,
                // so a test can check the device straight afterwards without running the message
                // loop.
                box.setSelectedId(box.getItemId(i), juce::sendNotificationSync);
                return;
            }
        ADD_FAILURE() << "no item " << text;
    }
    juce::String currentDevice()
    {
        auto* device = manager.getCurrentAudioDevice();
        return device != nullptr ? device->getName() : juce::String("(none)");
    }

    utility::ProvidedAudioDeviceManager manager;
};
} // namespace

TEST_F(CaptureDeviceChooserTest, ListsTheComputersDevicesAndOpensTheChosenOne)
{
    // Two inputs, no outputs, no saved state, and the default device as fallback. An empty string
    // means that no error occurred.
    ASSERT_EQ(manager.initialise(2, 0, nullptr, true), juce::String());
    MinimalAudioDeviceSelectorComponent chooser(manager, false);
    chooser.setSize(400, 200);
    auto* panel = chooser.getPanel();
    ASSERT_NE(panel, nullptr);
    // The list shows the first 42 characters; the full name must still be what opens, as the first
    // row of the cases checks.
    const juce::String longCut = juce::String(simaudio::longName).substring(0, 42);
    const juce::StringArray listed{
        juce::String(simaudio::headsetName), juce::String(simaudio::deskMicName),   longCut,
        juce::String(simaudio::brokenName),  juce::String(simaudio::vanishingName), juce::String("<< none >>")};
    EXPECT_EQ(items(panel->getDeviceBox()), listed);
    EXPECT_EQ(panel->getDeviceBox().getText(), simaudio::headsetName);
    // Index 5 is the "<< none >>" entry. Its id is -1; a JUCE ComboBox keeps 0 for no selection.
    EXPECT_EQ(panel->getDeviceBox().getItemId(5), -1);

    std::vector<juce::String> errors;
    panel->onOpenError = [&](const juce::String& e) { errors.push_back(e); };
    const struct
    {
        juce::String item, opened, channels;
        // The running total after the row, not the row's own errors: the broken device raises it
        // to 1, and the two rows after it leave it there.
        size_t errors;
    } cases[] = {
        // The cut name opens the device of the whole name.
        {longCut, simaudio::longName, "Input 1 + 2", 0},
        {simaudio::deskMicName, simaudio::deskMicName, "Input 1", 0},
        {simaudio::brokenName, "(none)", "", 1},
        {simaudio::headsetName, simaudio::headsetName, "Input 1 + 2", 1},
        {"<< none >>", "(none)", "", 1},
    };
    for (const auto& c : cases)
    {
        // The panel may be rebuilt when the device changes: look it up again every time.
        choose(chooser.getPanel()->getDeviceBox(), c.item);
        EXPECT_EQ(currentDevice(), c.opened) << c.item;
        EXPECT_EQ(errors.size(), c.errors) << c.item;
        // May be null when no device is open, which the table writes as an empty string.
        auto* channels = chooser.getPanel()->getChannelBox();
        EXPECT_EQ(channels != nullptr ? channels->getText() : juce::String(), c.channels) << c.item;
    }
    EXPECT_TRUE(errors.front().contains(simaudio::brokenName)) << errors.front();
}

TEST_F(CaptureDeviceChooserTest, TheTypeChoiceShowsWithSeveralTypesAndSwitchesThePanel)
{
    ASSERT_EQ(manager.initialise(2, 0, nullptr, true), juce::String());
    MinimalAudioDeviceSelectorComponent chooser(manager, true);
    chooser.setSize(400, 200);
    auto* typeBox = chooser.getTypeBox();
    ASSERT_NE(typeBox, nullptr);
    EXPECT_EQ(items(*typeBox), juce::StringArray(simaudio::captureTypeName, simaudio::asioTypeName));
    EXPECT_EQ(typeBox->getText(), simaudio::captureTypeName);

    // The interface's output type has no capture device to offer: only "<< none >>".
    choose(*typeBox, simaudio::asioTypeName);
    EXPECT_EQ(manager.getCurrentAudioDeviceType(), simaudio::asioTypeName);
    ASSERT_NE(chooser.getPanel(), nullptr);
    EXPECT_EQ(items(chooser.getPanel()->getDeviceBox()), juce::StringArray("<< none >>"));
    EXPECT_EQ(chooser.getPanel()->getChannelBox(), nullptr);

    choose(*typeBox, simaudio::captureTypeName);
    EXPECT_EQ(manager.getCurrentAudioDeviceType(), simaudio::captureTypeName);
    ASSERT_NE(chooser.getPanel(), nullptr);
    // Five capture devices and "<< none >>".
    EXPECT_EQ(chooser.getPanel()->getDeviceBox().getNumItems(), 6);

    // One type alone: no type choice.
    utility::setAudioDeviceTypeProvider([](juce::OwnedArray<juce::AudioIODeviceType>& types)
                                        { types.add(simaudio::makeCaptureType().release()); });
    // A fresh manager is needed, since the fixture's was initialised with both types. The provider
    // above must be in place before this one's initialise().
    utility::ProvidedAudioDeviceManager single;
    single.initialise(2, 0, nullptr, true);
    MinimalAudioDeviceSelectorComponent plain(single, false);
    EXPECT_EQ(plain.getTypeBox(), nullptr);
    ASSERT_NE(plain.getPanel(), nullptr);
    EXPECT_EQ(plain.getPanel()->getDeviceBox().getText(), simaudio::headsetName);
}

TEST_F(CaptureDeviceChooserTest, AVanishedDeviceLeavesTheListAtTheNextScan)
{
    ASSERT_EQ(manager.initialise(2, 0, nullptr, true), juce::String());
    // Set after initialise(), when the device was still present. The chooser built next must
    // therefore show the result of a later scan.
    simaudio::setVanished(true);
    MinimalAudioDeviceSelectorComponent chooser(manager, false);
    ASSERT_NE(chooser.getPanel(), nullptr);
    EXPECT_FALSE(items(chooser.getPanel()->getDeviceBox()).contains(simaudio::vanishingName));
    // The usual six entries less the vanished device.
    EXPECT_EQ(chooser.getPanel()->getDeviceBox().getNumItems(), 5);
}
