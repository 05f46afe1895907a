// The bridge between a capture device of the computer and one output channel of the interface,
// and the monitor controller opening it, on the simulated audio devices.
#include "SimulatedAudioDevices.h"
#include "SimulatedInterface.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "utility/MultiAudioDeviceManager.h"

#include <gtest/gtest.h>

using utility::MultiAudioDeviceManager;

namespace
{
// Runs the bridge on simulated devices: a capture device produces a known signal, and Recording
// counts what reaches the output channels. The provider, the vanished flag, the capture buffer
// size and the recording are shared beyond one test, so SetUp() sets them anew.
class TalkbackBridgeTest : public kivotest::SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        utility::setAudioDeviceTypeProvider(&simaudio::addSimulatedTypes);
        simaudio::setVanished(false);
        simaudio::setCaptureBufferSize(0);
        simaudio::Recording::instance().reset();
    }
    void TearDown() override
    {
        utility::setAudioDeviceTypeProvider(nullptr);
        simaudio::setVanished(false);
        simaudio::setCaptureBufferSize(0);
        SimulatedInterfaceTest::TearDown();
    }

    static std::unique_ptr<juce::XmlElement> playbackSetup(const juce::String& device, int channel)
    {
        auto setup = std::make_unique<juce::XmlElement>("DEVICESETUP");
        setup->setAttribute("deviceType", simaudio::asioTypeName);
        setup->setAttribute("audioOutputDeviceName", device);
        // The channel is a zero-based index. The controller's own function turns it into the mask,
        // so the tests need not know its format.
        setup->setAttribute("audioDeviceOutChans", MonitorControllerModel::talkbackChannelMask(channel));
        return setup;
    }
    // Names just the type and the input device; channels, sample rate and buffer size are left to
    // the device manager.
    static std::unique_ptr<juce::XmlElement> captureSetup(const juce::String& device)
    {
        auto setup = std::make_unique<juce::XmlElement>("DEVICESETUP");
        setup->setAttribute("deviceType", simaudio::captureTypeName);
        setup->setAttribute("audioInputDeviceName", device);
        return setup;
    }
    // Runs the message loop until the condition holds (at most about 5 s).
    static bool waitFor(const std::function<bool()>& condition)
    {
        // The condition is checked before each 20 ms slice and once more after the last, so one
        // that comes true in the final slice still counts. It is evaluated repeatedly and must
        // have no side effects.
        for (int i = 0; i < 250 && !condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return condition();
    }
    static const simaudio::ChannelRecord& channel(int c) { return simaudio::Recording::instance().channel(c); }
    // The signal arrived on exactly that output channel, at its level.
    static void expectSignalOnlyOn(int wanted)
    {
        // Waits for more than 4096 non-silent samples, so the peak comes from a signal that has
        // been running. A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(waitFor([&] { return channel(wanted).nonSilent.load() > 4096; }))
            << "no signal on channel " << wanted;
        for (int c = 0; c < simaudio::asioChannels; ++c)
        {
            // A disabled channel must get no samples at all, so even silence written to it fails.
            if (c == wanted)
                EXPECT_NEAR(channel(c).peak.load(), simaudio::signalAmplitude, 0.05f);
            else
                EXPECT_EQ(channel(c).samples.load(), 0) << "channel " << c << " is not enabled";
        }
    }
};
} // namespace

TEST_F(TalkbackBridgeTest, RatioIsCaptureOverPlaybackRateAndIgnoresUnknownRates)
{
    MultiAudioDeviceManager bridge;
    // The two sides report their rates in separate calls: 44100 / 48000 = 0.91875.
    bridge.prepareToPlay(512, 48000.0);
    bridge.inputSampleRateChanged(44100.0);
    EXPECT_DOUBLE_EQ(bridge.getResamplingRatio(), 0.91875);
    // Zero, negative, infinite and NaN rates cannot give a usable ratio. Either side must ignore
    // them and keep the last good value.
    const double broken[] = {0.0, -48000.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double rate : broken)
    {
        bridge.prepareToPlay(512, rate);
        EXPECT_DOUBLE_EQ(bridge.getResamplingRatio(), 0.91875) << rate;
        bridge.inputSampleRateChanged(rate);
        EXPECT_DOUBLE_EQ(bridge.getResamplingRatio(), 0.91875) << rate;
    }
    bridge.prepareToPlay(512, 48000.0);
    bridge.inputSampleRateChanged(48000.0);
    EXPECT_DOUBLE_EQ(bridge.getResamplingRatio(), 1.0);
}

TEST_F(TalkbackBridgeTest, CapturedSignalReachesOnlyTheEnabledOutputChannel)
{
    const struct
    {
        const char* capture;
        int channel;
        double ratio;
    } cases[] = {{simaudio::deskMicName, 2, 44100.0 / 48000.0}, {simaudio::headsetName, 0, 1.0}};
    for (const auto& c : cases)
    {
        // Without the reset the second row would fail: samples left on channel 2 by the first row
        // would break the check that channel 0 alone was fed.
        simaudio::Recording::instance().reset();
        MultiAudioDeviceManager bridge;
        const auto capture = captureSetup(c.capture);
        ASSERT_TRUE(bridge.start(capture.get(), *playbackSetup(simaudio::asioDeviceName, c.channel)));
        ASSERT_NE(bridge.getCaptureDeviceManager().getCurrentAudioDevice(), nullptr);
        EXPECT_EQ(bridge.getCaptureDeviceManager().getCurrentAudioDevice()->getName(), c.capture);
        EXPECT_DOUBLE_EQ(bridge.getResamplingRatio(), c.ratio);
        expectSignalOnlyOn(c.channel);

        // Half a second after the capture start both states are kept.
        ASSERT_TRUE(waitFor([&] { return bridge.getSavedCaptureState() != nullptr; }));
        EXPECT_EQ(bridge.getSavedCaptureState()->getStringAttribute("audioInputDeviceName"), c.capture);
        // No message loop runs between stop() and the checks, so both devices must be closed when
        // it returns.
        bridge.stop();
        EXPECT_EQ(bridge.getCaptureDeviceManager().getCurrentAudioDevice(), nullptr);
        EXPECT_EQ(bridge.getPlaybackDeviceManager().getCurrentAudioDevice(), nullptr);
    }
}

TEST_F(TalkbackBridgeTest, ALargeCaptureBufferGrowsTheRing)
{
    // Set before start(), which opens the device and sizes the ring. Three buffers of 1024 samples
    // need 3072, above the 2048 the ring begins with.
    simaudio::setCaptureBufferSize(1024);
    MultiAudioDeviceManager bridge;
    ASSERT_TRUE(bridge.start(captureSetup(simaudio::headsetName).get(), *playbackSetup(simaudio::asioDeviceName, 1)));
    EXPECT_EQ(bridge.getCaptureSource().getInputBufferSize(), 1024);
    // A lower bound, because the playback block size can enlarge the ring further.
    EXPECT_GE(bridge.getCaptureSource().getCapacity(), 3072);
    expectSignalOnlyOn(1);
}

TEST_F(TalkbackBridgeTest, APlaybackDeviceThatDoesNotOpenLeavesCaptureClosed)
{
    MultiAudioDeviceManager bridge;
    // The capture name is valid, so the failure comes from the playback side alone. It must not
    // leave a microphone open with nowhere to play.
    EXPECT_FALSE(bridge.start(captureSetup(simaudio::headsetName).get(), *playbackSetup("No Such Output", 1)));
    EXPECT_FALSE(bridge.isPlaying());
    EXPECT_EQ(bridge.getCaptureDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(bridge.getPlaybackDeviceManager().getCurrentAudioDevice(), nullptr);
}

TEST_F(TalkbackBridgeTest, AGoneOrBrokenCaptureDeviceIsReplacedByTheDefault)
{
    // Two ways to fail: one name is missing from the scan, the other is listed but refuses to
    // open. In both cases start() still succeeds, with the headset as the default device.
    for (const auto* gone : {simaudio::vanishingName, simaudio::brokenName})
    {
        simaudio::setVanished(true);
        simaudio::Recording::instance().reset();
        MultiAudioDeviceManager bridge;
        ASSERT_TRUE(bridge.start(captureSetup(gone).get(), *playbackSetup(simaudio::asioDeviceName, 3)));
        ASSERT_NE(bridge.getCaptureDeviceManager().getCurrentAudioDevice(), nullptr) << gone;
        EXPECT_EQ(bridge.getCaptureDeviceManager().getCurrentAudioDevice()->getName(), simaudio::headsetName);
        expectSignalOnlyOn(3);
    }
}

TEST_F(TalkbackBridgeTest, MonitorControllerPlaysTheMicrophoneIntoTheTalkbackPlaybackChannel)
{
    kivotest::SimulatedInterface device;
    auto& monitor = device.monitor();
    // The microphone chosen before, as the settings hand it in.
    monitor.setTalkbackDeviceSetup(captureSetup(simaudio::deskMicName).get());
    // DAW 2 (mixer input 12) is the device's source 1: the interface's playback channel 2.
    monitor.setTalkbackInput(12);
    // Nothing runs the message loop first, so setTalkbackInput() must have opened the path before
    // returning. That is why the microphone setup has to be handed in beforehand.
    EXPECT_TRUE(monitor.isTalkbackAudioPlaying());
    EXPECT_FALSE(monitor.isTalkbackAudioPending());
    // Zero-based: input 12 is source 1, so output index 1, which counts as playback channel 2.
    expectSignalOnlyOn(1);

    auto* microphone = monitor.getTalkbackBridge().getCaptureDeviceManager().getCurrentAudioDevice();
    ASSERT_NE(microphone, nullptr);
    EXPECT_EQ(microphone->getName(), simaudio::deskMicName);
    // Its capture setup is what the settings keep once the device has run for a moment.
    ASSERT_TRUE(waitFor([&] { return monitor.getTalkbackBridge().getSavedCaptureState() != nullptr; }));
    // Compares addresses: the controller hands out the bridge's saved state itself, not a copy.
    EXPECT_EQ(monitor.getTalkbackDeviceSetup(), monitor.getTalkbackBridge().getSavedCaptureState());
    EXPECT_EQ(monitor.getTalkbackDeviceSetup()->getStringAttribute("audioInputDeviceName"), simaudio::deskMicName);

    // An input of the interface itself closes the path.
    monitor.setTalkbackInput(0);
    EXPECT_FALSE(monitor.isTalkbackAudioPlaying());
    EXPECT_EQ(monitor.getTalkbackBridge().getPlaybackDeviceManager().getCurrentAudioDevice(), nullptr);
}

TEST_F(TalkbackBridgeTest, WithoutTheInterfacesOutputDeviceTheControllerRetries)
{
    // Only capture devices: no "ASIO" type yet.
    utility::setAudioDeviceTypeProvider([](juce::OwnedArray<juce::AudioIODeviceType>& types)
                                        { types.add(simaudio::makeCaptureType().release()); });
    kivotest::SimulatedInterface device;
    auto& monitor = device.monitor();
    monitor.setTalkbackInput(13);
    EXPECT_FALSE(monitor.isTalkbackAudioPlaying());
    // Input 13 needs the playback path, but its output device type is not there yet. The request
    // stays pending instead of being given up.
    EXPECT_TRUE(monitor.isTalkbackAudioPending());
    // Input -1 withdraws the request, so nothing is left to retry.
    monitor.setTalkbackInput(-1);
    EXPECT_FALSE(monitor.isTalkbackAudioPending());
}
