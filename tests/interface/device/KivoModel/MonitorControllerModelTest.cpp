/*
 * Drives the monitor controller model against a simulated interface and checks three things for
 * each setting: what reaches the device, what the model then holds and what its listeners are
 * told. Setters lead to control writes, which the tests read back from the simulator's log by
 * entity and selector, and refusals are injected to show that the old value stays. Changes made on
 * the device side travel the other way and only arrive through polling. Registration replays the
 * current values to a listener, so tests that count notifications clear the recorder first, and
 * the log is cleared wherever earlier writes would blur a count.
 */
#include "SimulatedInterface.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"

#include "support/TestSupport.h"

using namespace kivotest;

namespace
{
struct MonitorRecorder : MonitorControllerModel::Listener
{
    void propertyChanged(int property, const juce::var& value) override { seen.emplace_back(property, value); }
    void indexedPropertyChanged(int property, int index, const juce::var& value) override
    {
        // Folds the index into the number so that both kinds of notification share one ordered
        // list: property 12 at index 0 is kept as 1200, property 15 at index 1 as 1501.
        seen.emplace_back(property * 100 + index, value);
    }
    std::vector<int> properties() const
    {
        std::vector<int> p;
        for (auto& e : seen)
            p.push_back(e.first);
        return p;
    }
    // Searches from the newest entry back, so an earlier value of the same property is passed
    // over. With no match it returns a void var, which converts to 0 or false.
    juce::var last(int property) const
    {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->first == property)
                return it->second;
        return {};
    }
    std::vector<std::pair<int, juce::var>> seen;
};

// The window manager's commands as the monitor controller asks for them.
struct WindowCommands : juce::ApplicationCommandTarget
{
    // Ends the command chain here, so a command this target does not know goes nowhere else.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& c) override
    {
        // Registration asks for this list, and the manager can only find the two commands by their
        // ids once they are in it.
        c.add(MonitorControllerModel::saveStateAndCloseCommand);
        c.add(MonitorControllerModel::restorePreviousStateCommand);
    }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo(juce::String(id), {}, "General", 0);
    }
    bool perform(const InvocationInfo& info) override
    {
        performed.push_back(info.commandID);
        // True marks the command as handled, so the manager stops looking for another target.
        return true;
    }
    std::vector<int> performed;
};

// Lists the values written to one selector of the monitor controller, oldest first. The payload's
// length picks the reading: two bytes or more are taken as a 16-bit number, a single byte as
// itself, which is why "no talkback source" shows up as 255.
std::vector<int> monitorWrites(uint8_t selector)
{
    std::vector<int> values;
    for (auto& r : SimulatedInterface::controlSets(entity::monitorController, selector))
        values.push_back(r.data.size() >= 2 ? r.asInt16() : r.asByte());
    return values;
}

// A logger that keeps what is written to it.
struct CapturingLogger : juce::Logger
{
    CapturingLogger() { juce::Logger::setCurrentLogger(this); }
    // JUCE keeps a plain pointer to the current logger and does not own it, so it has to be
    // withdrawn before this object goes.
    ~CapturingLogger() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};

// Adds nothing to the base fixture but a suite name of its own.
class MonitorControllerModelTest : public SimulatedInterfaceTest
{
};
} // namespace

TEST_F(MonitorControllerModelTest, SwitchesAreWrittenAndTold)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    MonitorRecorder recorder;
    monitor.addListener(&recorder);
    // Registration has already told every current value; without this, last() could find one of
    // those instead of the setter's own notification.
    recorder.seen.clear();

    const struct
    {
        // A pointer to the setter, so that one loop can run the same checks over all five
        // switches.
        void (MonitorControllerModel::*set)(bool);
        uint8_t selector;
        int property;
    } switches[] = {
        {&MonitorControllerModel::setCut, 4, 0},      {&MonitorControllerModel::setDim, 5, 1},
        {&MonitorControllerModel::setMono, 0, 2},     {&MonitorControllerModel::setPolarity, 3, 4},
        {&MonitorControllerModel::setTalkback, 7, 5},
    };
    for (auto s : switches)
    {
        // Leaves only this switch's two writes in the log, so the expected {1, 1} also proves that
        // the second, unchanged call was sent.
        SimulatedInterface::clearLog();
        (monitor.*s.set)(true);
        (monitor.*s.set)(true); // no change test: written again
        EXPECT_EQ(monitorWrites(s.selector), (std::vector<int>{1, 1})) << (int) s.selector;
        EXPECT_TRUE((bool) recorder.last(s.property)) << s.property;
    }
    EXPECT_TRUE(monitor.getCut() && monitor.getDim() && monitor.getMono() && monitor.getPolarity());
    EXPECT_TRUE(monitor.getTalkback());
    monitor.setActiveMonitorOutput(1);
    EXPECT_EQ(monitorWrites(12), std::vector<int>{1});
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
    monitor.removeListener(&recorder);
}

// Every row asks for a level and names what should be stored. Dim attenuation stays within -128 to
// 0 and the alternate monitor trim within -12 to 12, and the controller level stops at 0 at the
// top.
TEST_F(MonitorControllerModelTest, LevelsAreLimitedAndWrittenAsDecibels)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    const struct
    {
        void (MonitorControllerModel::*set)(double);
        double (MonitorControllerModel::*get)() const;
        double requested, stored;
        uint8_t selector, channel;
    } cases[] = {
        {&MonitorControllerModel::setDimAttenuation, &MonitorControllerModel::getDimAttenuation, -200, -128, 6, 0},
        {&MonitorControllerModel::setDimAttenuation, &MonitorControllerModel::getDimAttenuation, 3, 0, 6, 0},
        {&MonitorControllerModel::setDimAttenuation, &MonitorControllerModel::getDimAttenuation, -20.5, -20.5, 6, 0},
        {&MonitorControllerModel::setAltMonitorTrim, &MonitorControllerModel::getAltMonitorTrim, 15, 12, 23, 1},
        {&MonitorControllerModel::setAltMonitorTrim, &MonitorControllerModel::getAltMonitorTrim, -40, -12, 23, 1},
        {&MonitorControllerModel::setControllerLevel, &MonitorControllerModel::getControllerLevel, 5, 0, 18, 0},
        {&MonitorControllerModel::setControllerLevel, &MonitorControllerModel::getControllerLevel, -30, -30, 18, 0},
    };
    for (auto c : cases)
    {
        SimulatedInterface::clearLog();
        (monitor.*c.set)(c.requested);
        EXPECT_EQ((monitor.*c.get)(), c.stored) << c.requested;
        const auto writes = SimulatedInterface::controlSets(entity::monitorController, c.selector);
        // Has to stop the test on failure, because the next lines index the first write.
        ASSERT_EQ(writes.size(), 1u);
        // The trim is addressed on channel 1, the other two levels on channel 0.
        EXPECT_EQ(writes[0].channel, c.channel);
        // The device gets the limited value and not the request: a trim of 15 dB goes out as 12
        // dB.
        EXPECT_EQ(writes[0].asInt16(), raw(c.stored)) << c.requested;
    }
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

TEST_F(MonitorControllerModelTest, MonoModeOutOfRangeOrRefusedSendsTheOldModeBack)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    MonitorRecorder recorder;
    monitor.addListener(&recorder);
    recorder.seen.clear();

    // Mode 3 is out of range, so nothing is written, yet the listener is told the mode in force,
    // 0, and a control showing 3 can fall back to it.
    monitor.setMonoMode(3);
    EXPECT_TRUE(monitorWrites(1).empty());
    EXPECT_EQ((int) recorder.last(3), 0);
    monitor.setMonoMode(2);
    EXPECT_EQ(monitorWrites(1), std::vector<int>{2});
    monitor.setMonoMode(2); // unchanged: not written, told all the same
    EXPECT_EQ(monitorWrites(1).size(), 1u);

    // The last argument names the selector to refuse; only the mono mode is affected here.
    SimulatedInterface::refuse("AudioControlRequestSet", entity::monitorController, 1);
    monitor.setMonoMode(1);
    EXPECT_EQ(monitor.getMonoMode(), 2);
    EXPECT_EQ((int) recorder.last(3), 2);
    // One notification for each of the four calls: out of range, accepted, unchanged and refused.
    EXPECT_EQ(recorder.properties(), (std::vector<int>{3, 3, 3, 3}));
    monitor.removeListener(&recorder);
}

TEST_F(MonitorControllerModelTest, RefusedSwitchesAndLevelsKeepTheirValues)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    // Set while writes are still accepted, to values that differ from the starting ones (the
    // attenuation starts at -15), so that keeping them can be told apart from falling back to a
    // default.
    monitor.setDim(true);
    monitor.setDimAttenuation(-20.0);
    MonitorRecorder recorder;
    monitor.addListener(&recorder);
    recorder.seen.clear();

    // Selector -1 matches whatever selector is written, so the switch, the level and the solo
    // below are all refused.
    SimulatedInterface::refuse("AudioControlRequestSet", entity::monitorController, -1);
    monitor.setDim(false);
    monitor.setDimAttenuation(-40.0);
    monitor.setChannelSolo(0, true);
    EXPECT_TRUE(monitor.getDim());
    EXPECT_EQ(monitor.getDimAttenuation(), -20.0);
    EXPECT_EQ(monitor.getChannelSolo(0), 0);
    EXPECT_TRUE((bool) recorder.last(1));
    EXPECT_EQ((double) recorder.last(11), -20.0);
    // Property 12 at index 0, the solo of the first aux mix.
    EXPECT_FALSE((bool) recorder.last(1200));
    monitor.removeListener(&recorder);
}

TEST_F(MonitorControllerModelTest, HeadphoneCutMutesBothChannelsAndReportsFailure)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    monitor.setHeadphoneCut(true);
    EXPECT_TRUE(monitor.getHeadphoneCut());
    // The headphones are channels 3 and 4 of the monitor feature unit, and selector 1 is their
    // mute. One cut therefore makes two writes, in channel order.
    auto mutes = SimulatedInterface::controlSets(entity::monitorFeature, 1);
    ASSERT_EQ(mutes.size(), 2u);
    EXPECT_EQ(mutes[0].channel, 3);
    EXPECT_EQ(mutes[1].channel, 4);
    EXPECT_EQ(mutes[0].asByte(), 1);
    // Unlike the switches written on every call, the headphone cut compares with its present state
    // first.
    monitor.setHeadphoneCut(true); // unchanged: nothing written
    EXPECT_EQ(SimulatedInterface::controlSets(entity::monitorFeature, 1).size(), 2u);

    // Must be in place before the refused call, since the failure shows up as log lines.
    CapturingLogger logger;
    SimulatedInterface::refuse("AudioControlRequestSet", entity::monitorFeature, 1);
    monitor.setHeadphoneCut(false);
    EXPECT_TRUE(monitor.getHeadphoneCut());
    // Two lines, one for each channel: a refusal on the first does not keep the second from being
    // tried. The cut itself stays on.
    EXPECT_EQ(logger.lines, (juce::StringArray{"Could not set mute", "Could not set mute"}));
}

TEST_F(MonitorControllerModelTest, AuxMixSoloIsExclusive)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    monitor.setChannelSolo(0, true);
    EXPECT_EQ(monitor.getChannelSolo(0), 1);
    monitor.setChannelSolo(0, true); // first off (the one soloed), then on again
    monitor.setChannelSolo(0, false);
    monitor.setChannelSolo(1, true); // no such aux mix on this model
    // Traced call by call: soloing writes 1, soloing again writes 0 and then 1, clearing writes 0.
    // The request for aux mix 1 adds nothing.
    EXPECT_EQ(monitorWrites(21), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(monitor.getChannelSolo(0), 0);
    // An index beyond the aux mixes reads as not soloed.
    EXPECT_EQ(monitor.getChannelSolo(5), 0);
}

TEST_F(MonitorControllerModelTest, FrontPanelChangesAreReadBackWithoutBeingWritten)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    // Brings the model level with the device first, so that the second pass finds only the changes
    // made below.
    pollWholePass(device.mixer());
    MonitorRecorder recorder;
    monitor.addListener(&recorder);
    recorder.seen.clear();
    SimulatedInterface::clearLog();
    const auto id = device.getDeviceId();

    const uint8_t on = 1;
    // These calls change the simulated device directly and leave no entry in the log, which is
    // what lets the empty log further down prove that the model wrote nothing.
    UACSIM_SetControl(id, entity::monitorController, 5, 0, &on, 1);  // dim
    UACSIM_SetControl(id, entity::monitorController, 12, 0, &on, 1); // active monitor output
    // Little-endian and in steps of 1/256 dB: the bytes make 0xF600, which is -2560 as a signed
    // number, and -2560 / 256 is -10.
    const uint8_t level[2] = {0x00, 0xF6};                           // -10 dB
    UACSIM_SetControl(id, entity::monitorController, 18, 0, level, 2);
    const uint8_t phones[2] = {0x00, 0xE2}; // -30 dB
    // Only channel 3 of the headphone pair is changed, here and in the mute below, and that is
    // enough for the model to take up both the level and the cut.
    UACSIM_SetControl(id, entity::monitorFeature, 2, 3, phones, 2);
    UACSIM_SetControl(id, entity::monitorFeature, 1, 3, &on, 1);
    pollWholePass(device.mixer());

    EXPECT_TRUE(monitor.getDim());
    EXPECT_EQ(monitor.getActiveMonitorOutput(), 1);
    EXPECT_EQ(monitor.getControllerLevel(), -10.0);
    EXPECT_EQ(monitor.getHeadphoneLevel(), -30.0);
    EXPECT_TRUE(monitor.getHeadphoneCut());
    // Five changes, five notifications: dim, active output, controller level, headphone level and
    // headphone cut.
    EXPECT_EQ(recorder.properties(), (std::vector<int>{1, 7, 8, 9, 10}));
    EXPECT_TRUE(SimulatedInterface::controlSets().empty());

    pollWholePass(device.mixer()); // nothing changed: nothing told
    EXPECT_EQ(recorder.seen.size(), 5u);

    // A read that fails tells nothing about the control.
    SimulatedInterface::refuse("AudioControlRequestGet", entity::monitorController, -1);
    // With every read of the monitor controller refused, the pass must neither reset a value nor
    // tell one, so the count stays at five.
    pollWholePass(device.mixer());
    EXPECT_TRUE(monitor.getDim());
    EXPECT_EQ(monitor.getControllerLevel(), -10.0);
    EXPECT_EQ(recorder.seen.size(), 5u);
    monitor.removeListener(&recorder);
}

TEST_F(MonitorControllerModelTest, MixModeSwitchingAsksTheWindowManager)
{
    // Declared ahead of the device, which is handed its address and so has to be destroyed before
    // it.
    juce::ApplicationCommandManager commands;
    WindowCommands window;
    commands.registerAllCommandsForTarget(&window);
    commands.setFirstCommandTarget(&window);
    SimulatedInterface device(dravikProductDefinition, &commands);
    auto& monitor = device.monitor();
    ASSERT_EQ(monitor.getMonitorMixMode(), 0);

    monitor.setMonitorMixMode(1, false);
    EXPECT_EQ(monitorWrites(25), std::vector<int>{1});
    // The command is delivered through the message loop, so the loop has to run before it can be
    // seen.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window.performed.size() == 1; }));
    EXPECT_EQ(window.performed[0], MonitorControllerModel::saveStateAndCloseCommand);

    monitor.setMonitorMixMode(0, false);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window.performed.size() == 2; }));
    EXPECT_EQ(window.performed[1], MonitorControllerModel::restorePreviousStateCommand);
    monitor.setMonitorMixMode(1, false); // the restored state's own mode: ignored once
    EXPECT_EQ(monitor.getMonitorMixMode(), 0);
    // The write of 0 went out, but the ignored call after it left no trace on the device.
    EXPECT_EQ(monitorWrites(25), (std::vector<int>{1, 0}));

    monitor.setMonitorMixMode(1, true); // quiet: the device only
    EXPECT_EQ(monitor.getMonitorMixMode(), 1);
    SimulatedInterface::refuse("AudioControlRequestSet", entity::monitorController, 25);
    monitor.setMonitorMixMode(0, false); // refused: the device keeps mixing on its own
    EXPECT_EQ(monitor.getMonitorMixMode(), 1);
    // Gives a command that should not have been sent the time to arrive; without the wait the
    // count below would prove little.
    testsupport::pumpFor(50);
    EXPECT_EQ(window.performed.size(), 2u);
    // The window is destroyed before the manager, which must not be left pointing at it.
    commands.setFirstCommandTarget(nullptr);
}

TEST_F(MonitorControllerModelTest, TalkbackInputWritesTheSourceAndDesignatesTheChannel)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    auto& mixer = device.mixer();
    MonitorRecorder recorder;
    monitor.addListener(&recorder);
    recorder.seen.clear();

    monitor.setTalkbackInput(0); // Mic 1/DI: the device's source 4
    EXPECT_EQ(monitor.getTalkbackInput(), 0);
    EXPECT_EQ(mixer.getTalkbackChannel(), 0);
    // Mode 3 marks the mixer channel that is in use for talkback, and 0 is what it returns to.
    EXPECT_EQ(mixer.getInputChannel(0)->getMode(), 3);
    EXPECT_FALSE(monitor.isTalkbackAudioPending());

    // A DAW playback channel goes through the software path, which waits for the interface's
    // audio device.
    monitor.setTalkbackInput(12);
    // Only one channel is designated at a time: moving to input 12 gives channel 0 its former mode
    // back.
    EXPECT_EQ(mixer.getInputChannel(0)->getMode(), 0);
    EXPECT_EQ(mixer.getInputChannel(12)->getMode(), 3);
    EXPECT_TRUE(monitor.isTalkbackAudioPending());

    monitor.setTalkbackInput(40); // no such input
    monitor.setTalkbackInput(12); // unchanged
    monitor.setTalkbackInput(-1);
    EXPECT_FALSE(monitor.isTalkbackAudioPending());
    EXPECT_EQ(mixer.getTalkbackChannel(), -1);
    // Five calls but three writes: input 0 is source 4, input 12 is source 1 and -1 is 255. The
    // unknown input and the repeated one are dropped, and they tell nothing either.
    EXPECT_EQ(monitorWrites(8), (std::vector<int>{4, 1, 255}));
    EXPECT_EQ(recorder.properties(), (std::vector<int>{6, 6, 6}));
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);

    SimulatedInterface::refuse("AudioControlRequestSet", entity::monitorController, 8);
    monitor.setTalkbackInput(3);
    EXPECT_EQ(monitor.getTalkbackInput(), -1);
    // The write comes first in effect: when it is refused, the mixer channel is not designated and
    // listeners get the old input, -1.
    EXPECT_EQ(mixer.getInputChannel(3)->getMode(), 0);
    EXPECT_EQ((int) recorder.last(6), -1);
    monitor.removeListener(&recorder);
}

TEST_F(MonitorControllerModelTest, TalkbackChannelMask)
{
    // Sixteen binary digits with input 0 at the right-hand end, so input 2 is the third digit from
    // the right. An input of 16 or more has no digit and leaves the mask all zeros.
    EXPECT_EQ(MonitorControllerModel::talkbackChannelMask(2), "0000000000000100");
    EXPECT_EQ(MonitorControllerModel::talkbackChannelMask(0), "0000000000000001");
    EXPECT_EQ(MonitorControllerModel::talkbackChannelMask(15), "1000000000000000");
    EXPECT_EQ(MonitorControllerModel::talkbackChannelMask(16), "0000000000000000");
}

// Inputs 3 to 10 are the digital channels Digi 1 to Digi 8. Whether the chosen one still carries a
// signal is looked at when the optical mode is set, even to the mode already in force, and when a
// poll finds a new sample rate.
TEST_F(MonitorControllerModelTest, DigitalTalkbackSourceThatCarriesNothingIsCleared)
{
    SimulatedInterface device;
    auto& monitor = device.monitor();
    auto& system = device.system();
    ASSERT_EQ(system.getOpticalInputMode(0), SystemModel::spdifMode);

    // S/PDIF carries the first two digital channels only.
    monitor.setTalkbackInput(4); // Digi 2
    system.setOpticalInputMode(0, SystemModel::spdifMode);
    EXPECT_EQ(monitor.getTalkbackInput(), 4);
    monitor.setTalkbackInput(5); // Digi 3
    system.setOpticalInputMode(0, SystemModel::spdifMode);
    EXPECT_EQ(monitor.getTalkbackInput(), -1);

    // ADAT carries four above 48 kHz.
    system.setOpticalInputMode(0, SystemModel::adatMode);
    // The model learns the rate only by polling, so each rate change in this test is followed by a
    // poll.
    system.pollSampleRate();
    monitor.setTalkbackInput(6); // Digi 4
    // False runs the command at once instead of posting it, so the poll below already sees the new
    // rate.
    device.getInterface().invokeDirectly(OstridInterface::sampleRate96000, false);
    system.pollSampleRate();
    ASSERT_EQ(system.getSampleRate(), 96000);
    EXPECT_EQ(monitor.getTalkbackInput(), 6);
    monitor.setTalkbackInput(10); // Digi 8
    system.setOpticalInputMode(0, SystemModel::adatMode);
    EXPECT_EQ(monitor.getTalkbackInput(), -1);

    // Accepted although the rate is still 96 kHz, where Digi 5 carries nothing: choosing an input
    // does not run the check. The rate is 48 kHz by the time it does run, so the choice survives
    // until 88.2 kHz.
    monitor.setTalkbackInput(7); // Digi 5
    device.getInterface().invokeDirectly(OstridInterface::sampleRate48000, false);
    system.pollSampleRate();
    EXPECT_EQ(monitor.getTalkbackInput(), 7);
    device.getInterface().invokeDirectly(OstridInterface::sampleRate88200, false);
    system.pollSampleRate();
    EXPECT_EQ(monitor.getTalkbackInput(), -1);

    monitor.setTalkbackInput(2); // an analogue input is never cleared
    system.setOpticalInputMode(0, SystemModel::spdifMode);
    EXPECT_EQ(monitor.getTalkbackInput(), 2);
}

TEST_F(MonitorControllerModelTest, ListenersHearEveryValueOnRegistration)
{
    SimulatedInterface device;
    MonitorRecorder recorder;
    device.monitor().addListener(&recorder);
    // The replay follows a fixed order, with the controller level (8) first and the talkback input
    // (6) last. The single 1200 stands for the one aux mix, and there is no 15xx entry because
    // this product has no function keys.
    EXPECT_EQ(recorder.properties(), (std::vector<int>{8, 0, 1, 2, 4, 5, 7, 11, 1200, 13, 14, 3, 9, 10, 6}));
    EXPECT_EQ((double) recorder.last(11), -15.0);
    EXPECT_EQ((int) recorder.last(6), -1);
    device.monitor().addListener(&recorder);
    // Adding the same listener again does not replay the values.
    EXPECT_EQ(recorder.seen.size(), 15u);
    device.monitor().removeListener(&recorder);
}

namespace
{
// A model of the family with two function keys, the first starting in mode 1.
struct TwoKeys : ProductFunctionKeysDefinition
{
    int getNumKeys() const override { return 2; }
    // -1 means that the key has no mode.
    int getDefaultMode(int key) const override { return key == 0 ? 1 : -1; }
};

struct KeyedProduct : DravikProductDefinition
{
    // Hands out the address of its own member, so the product has to outlive the device built on
    // it.
    const ProductFunctionKeysDefinition* getFunctionKeysDefinition() const override { return &keys; }
    TwoKeys keys;
};

std::vector<std::pair<int, int>> keyWrites()
{
    std::vector<std::pair<int, int>> writes;
    for (auto& r : SimulatedInterface::controlSets(entity::monitorController, 16))
        writes.emplace_back(r.channel, (uint16_t) r.asInt16());
    return writes;
}
} // namespace

TEST_F(MonitorControllerModelTest, AModeBelongsToOneFunctionKeyAtMost)
{
    KeyedProduct product;
    SimulatedInterface device(product, nullptr, true);
    auto& monitor = device.monitor();
    EXPECT_EQ(monitor.getNumFunctionKeys(), 2);
    EXPECT_EQ(monitor.getFunctionKeyMode(0), 1);
    EXPECT_EQ(monitor.getFunctionKeyMode(1), -1);
    // Only the key with a default mode is written at the start; key 1, at -1, is left alone.
    EXPECT_EQ(keyWrites(), (std::vector<std::pair<int, int>>{{0, 1}}));

    MonitorRecorder recorder;
    monitor.addListener(&recorder);
    recorder.seen.clear();
    SimulatedInterface::clearLog();
    monitor.setFunctionKeyMode(1, 2);
    monitor.setFunctionKeyMode(0, 2); // key 1 gives the mode up first
    // Key 1 takes mode 2. When key 0 asks for the same mode, key 1 is cleared with 0xFFFF before
    // key 0 gets it, so at no point do two keys hold one mode.
    EXPECT_EQ(keyWrites(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 0xFFFF}, {0, 2}}));
    EXPECT_EQ(recorder.properties(), (std::vector<int>{1501, 1501, 1500}));
    EXPECT_EQ((int) recorder.seen[1].second, -1);
    EXPECT_EQ(monitor.getFunctionKeyMode(0), 2);
    EXPECT_EQ(monitor.getFunctionKeyMode(1), -1);
    // A key that does not exist reads as 0 and not as -1.
    EXPECT_EQ(monitor.getFunctionKeyMode(7), 0);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
    monitor.removeListener(&recorder);
}
