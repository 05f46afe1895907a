/*
 * Drives the mixer model against a simulated audio device and checks both what the model remembers
 * and what it writes. A test sets a level, pan, mode or solo, then reads the logged control
 * requests back through small filters; clearing the log first keeps earlier writes out of the
 * result. Meters and lamps go the other way: the test sets them in the simulator and a polling
 * pass carries them into the channels and their listeners. Recorders keep the notifications in
 * order, and injected faults show which values survive a refused request.
 */
#include "SimulatedInterface.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"

#include <cmath>

using namespace kivotest;

namespace
{
// Keeps plain and indexed notifications in separate lists, so that a test can count one kind
// without the other.
struct InputRecorder : InputChannelModel::Listener
{
    void propertyChanged(InputChannelModel* channel, int property, const juce::var& value) override
    {
        seen.push_back({channel->getIndex(), property, value});
    }
    void indexedPropertyChanged(InputChannelModel* channel, int property, int index, const juce::var& value) override
    {
        // Property and index are packed into one number: property 0 with index 3 is stored as 3,
        // property 2 with index 1 would be 201. The two stay distinguishable while the index is
        // below 100.
        indexed.push_back({channel->getIndex(), property * 100 + index, value});
    }
    struct Event
    {
        int channel;
        int property;
        juce::var value;
    };
    std::vector<int> properties() const
    {
        std::vector<int> p;
        for (auto& e : seen)
            p.push_back(e.property);
        return p;
    }
    std::vector<Event> seen, indexed;
};

// The channel is not recorded, so events from two outputs could not be told apart; the tests
// register it on one output.
struct OutputRecorder : MixerOutputChannelModel::Listener
{
    void propertyChanged(MixerOutputChannelModel*, int property, const juce::var& value) override
    {
        seen.emplace_back(property, value);
    }
    std::vector<std::pair<int, juce::var>> seen;
};

// The callbacks carry no value, so this only counts them and a test asks the mixer itself for the
// state.
struct SoloRecorder : MixerModel::Listener
{
    void soloStateChanged() override { ++soloChanges; }
    void indicatorsReset() override { ++resets; }
    int soloChanges = 0;
    int resets = 0;
};

// The mixer control written for an input and output (4 mixer outputs on the simulated device).
std::vector<int> mixerWrites(int input, int output)
{
    std::vector<int> values;
    // Control channels run through all outputs of one input before the next input starts: input 4,
    // output 2 is 4 * 4 + 2 = 18. The factor 4 holds for a mixer unit with four outputs only;
    // unitWrites takes the count as a parameter.
    for (auto& r : SimulatedInterface::controlSets(entity::mixer, 1))
        if (r.channel == input * 4 + output)
            values.push_back(r.asInt16());
    return values;
}

int lastMixerWrite(int input, int output)
{
    const auto values = mixerWrites(input, output);
    // INT32_MIN lies outside the 16-bit range, so a missing write cannot pass for a real level,
    // not even the lowest one.
    return values.empty() ? INT32_MIN : values.back();
}

class MixerModelTest : public SimulatedInterfaceTest
{
};
} // namespace

TEST_F(MixerModelTest, ChannelsFollowTheLayoutAndTheMixerUnit)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    ASSERT_EQ(mixer.getNumInputChannels(), 15);
    ASSERT_EQ(mixer.getNumOutputChannels(), 4);
    EXPECT_EQ(mixer.getInputChannel(15), nullptr);
    EXPECT_EQ(mixer.getInputChannel(-1), nullptr);
    EXPECT_EQ(mixer.getOutputChannel(4), nullptr);
    // Outputs are taken in pairs. The first pair is the main mix and each further one an aux mix,
    // so 4 outputs make 2 pairs and 1 aux mix.
    EXPECT_EQ(mixer.getNumOutputPairs(), 2);
    EXPECT_EQ(mixer.getNumAuxMixes(), 1);
    EXPECT_EQ(mixer.countChannelsOfKind3(), 0);
    EXPECT_EQ(mixer.getChannelName(3), "Digi 1");
    EXPECT_EQ(mixer.getChannelPairName(0), "Mic 1+2");
    EXPECT_NE(mixer.getMonitorController(), nullptr);

    const char* outputNames[] = {"MASTER MIX", "MASTER MIX", "CUE", "CUE"};
    for (int o = 0; o < 4; ++o)
    {
        auto* output = mixer.getOutputChannel(o);
        EXPECT_EQ(output->getName(), outputNames[o]);
        EXPECT_EQ(output->getGlobalOutput(), o);
        EXPECT_EQ(output->getChannelInUnit(), o);
        // One unit carries all four outputs here, so the global index and the index within the
        // unit agree. They differ once there is a second unit.
        EXPECT_EQ(mixer.getMixerUnitForOutput(o), mixer.getMixerUnitForOutput(0));
        EXPECT_EQ(mixer.getUnitOutputIndex(o), o);
    }
    EXPECT_EQ(mixer.getMixerUnitForOutput(4), nullptr);

    for (int i = 0; i < 15; ++i)
    {
        auto* input = mixer.getInputChannel(i);
        EXPECT_EQ(input->getNumNodes(), 2) << i;
        // Mode 0 is a single channel, 1 the left and 2 the right half of a linked pair. Only 11+12
        // and 13+14 start linked, and the pan follows the mode: 0.0 for left, 1.0 for right, 0.5
        // for the others.
        const int expectedMode = i == 11 || i == 13 ? 1 : i == 12 || i == 14 ? 2 : 0;
        EXPECT_EQ(input->getMode(), expectedMode) << i;
        const double expectedPan = expectedMode == 1 ? 0.0 : expectedMode == 2 ? 1.0 : 0.5;
        for (int n = 0; n < 2; ++n)
        {
            EXPECT_EQ(input->getNodePan(n), expectedPan) << i;
            EXPECT_EQ(input->getNodeLevel(n), -128.0) << i;
        }
    }
    EXPECT_EQ(mixer.getInputChannel(11)->getName(), "DAW 1+2"); // linked left shows the pair
    EXPECT_EQ(mixer.getInputChannel(12)->getName(), "DAW 2");
}

TEST_F(MixerModelTest, NodeLevelsAndPansReachTheMixerControls)
{
    SimulatedInterface device;
    auto* input = device.mixer().getInputChannel(4);

    input->setNodeLevel(0, 0.0);
    // A centred pan takes 6 dB off each side, so a level of 0 dB goes out as -6 dB to both outputs
    // of the node. Comparing the whole list also proves that there was just one write per output.
    EXPECT_EQ(mixerWrites(4, 0), std::vector<int>{raw(-6.0)});
    EXPECT_EQ(mixerWrites(4, 1), std::vector<int>{raw(-6.0)});

    SimulatedInterface::clearLog();
    // Pan 0.0 is hard left: the near output gets the full level and the far one is held down by
    // 128 dB. Node n feeds outputs 2n and 2n + 1, so node 1 must not touch output 0.
    input->setNodePan(1, 0.0);
    input->setNodeLevel(1, 6.0);
    EXPECT_EQ(lastMixerWrite(4, 2), raw(6.0));    // aux mix: outputs 2 and 3
    EXPECT_EQ(lastMixerWrite(4, 3), raw(-122.0)); // the far side's -128 dB plus the level
    EXPECT_TRUE(mixerWrites(4, 0).empty());

    SimulatedInterface::clearLog();
    input->setNodeLevel(1, 10.0); // limited to +6 dB, written again all the same
    EXPECT_EQ(input->getNodeLevel(1), 6.0);
    EXPECT_EQ(mixerWrites(4, 2), std::vector<int>{raw(6.0)});

    input->setNodeLevel(2, 0.0); // no third node: ignored
    input->setNodePan(-1, 0.0);
    // Still the single write since the log was cleared, so the calls for nodes 2 and -1 added
    // nothing here.
    EXPECT_EQ(mixerWrites(4, 2).size(), 1u);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

TEST_F(MixerModelTest, CutSilencesTheMainMixOnly)
{
    SimulatedInterface device;
    auto* input = device.mixer().getInputChannel(0);
    input->setNodeLevel(0, 0.0);
    input->setNodeLevel(1, 0.0);
    // Drops the writes that opened the sends, so that the exact comparisons after the cut see only
    // its own.
    SimulatedInterface::clearLog();

    input->setCut(true);
    EXPECT_TRUE(input->isCut());
    EXPECT_EQ(mixerWrites(0, 0), std::vector<int>{raw(-128.0)});
    EXPECT_EQ(mixerWrites(0, 1), std::vector<int>{raw(-128.0)});
    input->setNodeLevel(1, -3.0); // the aux send keeps sounding
    EXPECT_EQ(lastMixerWrite(0, 2), raw(-9.0));
    input->setNodeLevel(0, -3.0); // the main send stays silent while cut
    EXPECT_EQ(lastMixerWrite(0, 0), raw(-128.0));

    input->setCut(false);
    // The -3 dB set during the cut was stored although the output stayed at -128, so lifting the
    // cut sends -3 - 6 = -9 dB and not the level from before the cut.
    EXPECT_EQ(lastMixerWrite(0, 0), raw(-9.0));
    EXPECT_EQ(lastMixerWrite(0, 1), raw(-9.0));
}

TEST_F(MixerModelTest, SoloSilencesTheOthersInTheMainMix)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    SoloRecorder solo;
    mixer.addListener(&solo);
    // Both sends of input 2 must be open first, or silencing it in the main mix could not be told
    // from its starting level of -128 dB.
    mixer.getInputChannel(2)->setNodeLevel(0, 0.0);
    mixer.getInputChannel(2)->setNodeLevel(1, 0.0);
    SimulatedInterface::clearLog();

    mixer.getInputChannel(4)->setSolo(true, false);
    EXPECT_TRUE(mixer.isAnySoloActive());
    EXPECT_EQ(solo.soloChanges, 1);
    EXPECT_EQ(lastMixerWrite(2, 0), raw(-128.0));
    EXPECT_EQ(lastMixerWrite(2, 1), raw(-128.0));
    EXPECT_TRUE(mixerWrites(2, 2).empty()); // aux mixes ignore solo

    mixer.getInputChannel(4)->setSolo(false, false);
    EXPECT_FALSE(mixer.isAnySoloActive());
    EXPECT_EQ(solo.soloChanges, 2);
    // Solo changes only what is sent: input 2 still holds its 0 dB, which goes out again as -6 dB
    // per side once no solo is left.
    EXPECT_EQ(lastMixerWrite(2, 0), raw(-6.0));
    EXPECT_EQ(lastMixerWrite(2, 1), raw(-6.0));
}

TEST_F(MixerModelTest, ExclusiveSoloLeavesOnlyThatInputAndNoAuxSolo)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    SoloRecorder solo;
    mixer.addListener(&solo);
    // A solo on the monitor controller joins the two input solos, so that the exclusive solo has
    // one of each kind to clear.
    device.monitor().setChannelSolo(0, true);
    mixer.getInputChannel(1)->setSolo(true, false);
    mixer.getInputChannel(5)->setSolo(true, false);
    EXPECT_EQ(solo.soloChanges, 1); // only when the overall state flips
    SimulatedInterface::clearLog();

    mixer.getInputChannel(3)->setSolo(true, true);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(mixer.getInputChannel(i)->isSolo(), i == 3) << i;
    // The solo moves from inputs 1 and 5 to input 3 without a reported moment of no solo in
    // between; that would have added two more calls.
    EXPECT_EQ(solo.soloChanges, 1);
    EXPECT_EQ(device.monitor().getChannelSolo(0), 0);
    const auto auxSolo = SimulatedInterface::controlSets(entity::monitorController, 21);
    // The test must stop here if nothing was written, because back() on an empty vector is
    // undefined behaviour.
    ASSERT_FALSE(auxSolo.empty());
    EXPECT_EQ(auxSolo.back().asByte(), 0);

    mixer.getInputChannel(3)->setSolo(false, false);
    EXPECT_EQ(solo.soloChanges, 2);
}

TEST_F(MixerModelTest, MetersAndLampsAreReadFromTheMixerMemory)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    const auto id = device.getDeviceId();
    // A raw meter value is linear, with 65535 as 0 dB: 256 gives 20 * log10(256 / 65535) = -48.16
    // dB and 6553 gives about -20 dB. Zero has no logarithm and reads as the floor of -128 dB.
    const struct
    {
        uint16_t level;
        double decibels;
    } meters[] = {{0, -128.0}, {65535, 0.0}, {0x0100, 20.0 * std::log10(256.0 / 65535.0)}, {6553, -20.0}};
    for (int i = 0; i < 4; ++i)
    {
        // Bank 0 holds the input meters and bank 1 the output meters; the lamps set below are
        // split the same way.
        ASSERT_EQ(UACSIM_SetMeterLevel(id, 0, (uint32_t) i, meters[i].level), 0);
        ASSERT_EQ(UACSIM_SetMeterLevel(id, 1, (uint32_t) i, meters[i].level), 0);
    }
    UACSIM_SetIndicator(id, 0, 14, 1);
    UACSIM_SetIndicator(id, 1, 3, 1);

    InputRecorder inputs;
    OutputRecorder outputs;
    mixer.getInputChannel(2)->addListener(&inputs);
    mixer.getOutputChannel(2)->addListener(&outputs);
    // The callback empties both lists so that only the events of the last tick remain, however
    // many ticks the pass needed before it.
    pollWholePass(mixer,
                  [&]
                  {
                      inputs.seen.clear();
                      outputs.seen.clear();
                  });
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(mixer.getInputChannel(i)->getMeterLevel(), meters[i].decibels, 0.01) << i;
        EXPECT_NEAR(mixer.getOutputChannel(i)->getMeterLevel(), meters[i].decibels, 0.01) << i;
    }
    EXPECT_NEAR(mixer.getInputChannel(2)->getMeterLevel(), -48.16, 0.005);
    // State 2 is a lit lamp and 1 a lamp that was read and found dark. State 0 is what a reset
    // leaves until the next read.
    EXPECT_EQ(mixer.getInputChannel(14)->getIndicatorState(), 2);
    EXPECT_EQ(mixer.getInputChannel(13)->getIndicatorState(), 1);
    EXPECT_EQ(mixer.getOutputChannel(3)->getIndicatorState(), 2);
    EXPECT_EQ(mixer.getOutputChannel(0)->getIndicatorState(), 1);
    // Every tick tells the listeners, changed or not: meter then lamp.
    ASSERT_EQ(inputs.properties(), (std::vector<int>{5, 6}));
    ASSERT_EQ(outputs.seen.size(), 2u);
    EXPECT_EQ(outputs.seen[0].first, 3);
    EXPECT_EQ(outputs.seen[1].first, 4);
    // Cutting back to two events keeps the earlier pair and drops anything that came in before the
    // last tick. The second pair then proves that unchanged values are told again.
    pollWholePass(mixer, [&] { inputs.seen.resize(2); });
    EXPECT_EQ(inputs.properties(), (std::vector<int>{5, 6, 5, 6}));
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
    mixer.getInputChannel(2)->removeListener(&inputs);
    mixer.getOutputChannel(2)->removeListener(&outputs);
}

TEST_F(MixerModelTest, AFailedReadSkipsOnlyItsStep)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    const auto id = device.getDeviceId();
    UACSIM_SetIndicator(id, 0, 1, 1);
    // The lamp has to be lit in the model first, so that a kept state (2) differs from the one a
    // successful read would bring (1).
    pollWholePass(mixer);
    ASSERT_EQ(mixer.getInputChannel(1)->getIndicatorState(), 2);

    UACSIM_SetIndicator(id, 0, 1, 0);
    UACSIM_SetMeterLevel(id, 0, 1, 65535);
    // The third memory read of the tick is the input lamps (offset 2).
    pollWholePass(mixer,
                  []
                  {
                      // Drops whatever an earlier call armed before arming again, so that the
                      // reads to let through are counted afresh.
                      UACSIM_ClearFaults();
                      SimulatedInterface::refuse("AudioControlRequestGet", entity::mixer, -1, 1, 2);
                  });
    EXPECT_EQ(mixer.getInputChannel(1)->getIndicatorState(), 2); // kept
    EXPECT_EQ(mixer.getInputChannel(1)->getMeterLevel(), 0.0);   // the meters still update
    // Without a fault the next pass reads the dark lamp, so a refused read delays the state but
    // does not freeze it.
    pollWholePass(mixer);
    EXPECT_EQ(mixer.getInputChannel(1)->getIndicatorState(), 1);
}

TEST_F(MixerModelTest, ResetIndicatorsClearsEveryLamp)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    SoloRecorder recorder;
    mixer.addListener(&recorder);
    // Gives the lamps a read state first, so that the zeros checked below can only come from the
    // reset.
    pollWholePass(mixer);
    mixer.resetIndicators();
    EXPECT_EQ(recorder.resets, 1);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(mixer.getInputChannel(i)->getIndicatorState(), 0);
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(mixer.getOutputChannel(o)->getIndicatorState(), 0);
    // A reset does not stop the polling: a dark lamp goes from 0 back to 1 with the next pass.
    pollWholePass(mixer);
    EXPECT_EQ(mixer.getInputChannel(0)->getIndicatorState(), 1);
}

TEST_F(MixerModelTest, TalkbackChannelReleasesItsPartnerAndFeedsTheAuxMixes)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    auto* left = mixer.getInputChannel(11);
    auto* right = mixer.getInputChannel(12);
    ASSERT_EQ(left->getMode(), 1);
    ASSERT_EQ(right->getMode(), 2);
    SimulatedInterface::clearLog();

    // Choosing the right half of a linked pair breaks the link. Channel 11 becomes single and
    // centred, while 12 enters mode 3 with its main send closed and its aux send at 0 dB, which
    // the centred pan turns into -6 dB on outputs 2 and 3.
    mixer.setTalkbackChannel(12);
    EXPECT_EQ(mixer.getTalkbackChannel(), 12);
    EXPECT_EQ(left->getMode(), 0);
    EXPECT_EQ(left->getNodePan(0), 0.5);
    EXPECT_EQ(right->getMode(), 3);
    EXPECT_EQ(right->getNodeLevel(0), -128.0);
    EXPECT_EQ(right->getNodeLevel(1), 0.0);
    EXPECT_EQ(right->getNodePan(1), 0.5);
    EXPECT_EQ(lastMixerWrite(12, 0), raw(-128.0));
    EXPECT_EQ(lastMixerWrite(12, 2), raw(-6.0));
    EXPECT_EQ(lastMixerWrite(12, 3), raw(-6.0));

    mixer.setTalkbackChannel(-1);
    EXPECT_EQ(right->getMode(), 0);
    EXPECT_EQ(right->getNodeLevel(1), -128.0); // leaving talkback closes every send
    EXPECT_EQ(lastMixerWrite(12, 2), raw(-128.0));
    // Leaving talkback does not restore the link: both halves of the former pair stay single.
    EXPECT_EQ(left->getMode(), 0);
}

TEST_F(MixerModelTest, ModesAndNames)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    auto* mic = mixer.getInputChannel(0);
    auto* fixedMono = mixer.getInputChannel(2);
    InputRecorder recorder;
    fixedMono->addListener(&recorder);
    // Registering delivers the current values at once. They are dropped here so that the list
    // shows only what the setMode calls cause.
    recorder.seen.clear();

    fixedMono->setMode(1); // not linkable
    fixedMono->setMode(7);
    EXPECT_EQ(fixedMono->getMode(), 0);
    EXPECT_TRUE(recorder.seen.empty());
    fixedMono->setMode(3);
    EXPECT_EQ(fixedMono->getMode(), 3);
    ASSERT_EQ(recorder.indexed.size(), 1u);
    EXPECT_EQ(recorder.indexed[0].property, 3); // property 0, index = the mode
    EXPECT_EQ(recorder.indexed[0].value.toString(), "No Vantor");
    fixedMono->removeListener(&recorder);

    // Linking pans the left half to 0.0 and shows the pair's name while the user has given none.
    // Unlinking centres the pan again and brings back the channel's own name.
    mic->setMode(1);
    EXPECT_EQ(mic->getName(), "Mic 1+2");
    EXPECT_EQ(mic->getNodePan(0), 0.0);
    mic->setName("Vocal");
    EXPECT_EQ(mic->getName(), "Vocal");
    mic->setName("Mic 1+2"); // the pair name clears the user's name
    EXPECT_EQ(mic->getUserName(), "");
    mic->setMode(0);
    EXPECT_EQ(mic->getName(), "Mic 1/DI");
    EXPECT_EQ(mic->getNodePan(1), 0.5);

    auto* output = mixer.getOutputChannel(2);
    output->setName("Phones");
    EXPECT_EQ(output->getName(), "Phones");
    // An empty name removes the user's name, so the default shows again.
    output->setName("");
    EXPECT_EQ(output->getName(), "CUE");
}

TEST_F(MixerModelTest, ListenersHearTheCurrentValuesOnRegistration)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    InputRecorder recorder;
    auto* mic = mixer.getInputChannel(0); // the input feature unit offers its phase inverter
    mic->addListener(&recorder);
    // The order is fixed. Property 3 is sent only where polarity is available, so the digital
    // input below ends with 8.
    EXPECT_EQ(recorder.properties(), (std::vector<int>{0, 2, 1, 8, 3}));
    mic->addListener(&recorder); // a second registration is ignored
    mic->addListener(nullptr);
    EXPECT_EQ(recorder.seen.size(), 5u);
    mic->removeListener(&recorder);

    InputRecorder digital;
    mixer.getInputChannel(5)->addListener(&digital);
    EXPECT_EQ(digital.properties(), (std::vector<int>{0, 2, 1, 8}));
    mixer.getInputChannel(5)->removeListener(&digital);

    OutputRecorder output;
    mixer.getOutputChannel(0)->addListener(&output);
    ASSERT_EQ(output.seen.size(), 4u);
    // The lamp (4) and the meter (3) come before the rest, and the name (2) comes last.
    const int order[] = {4, 3, 0, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(output.seen[(size_t) i].first, order[i]);
    EXPECT_EQ(output.seen[3].second.toString(), "MASTER MIX");
    mixer.getOutputChannel(0)->removeListener(&output);
}

TEST_F(MixerModelTest, OutputVolumeIsLimitedAndWrittenToTheMixFeatureUnit)
{
    SimulatedInterface device;
    auto* output = device.mixer().getOutputChannel(2);
    // Requests are limited to the range from -128 to 0 dB before they are sent: 3 is stored and
    // written as 0, -300 as -128.
    const struct
    {
        double requested, stored;
    } cases[] = {{-10.0, -10.0}, {3.0, 0.0}, {-300.0, -128.0}};
    for (auto c : cases)
    {
        SimulatedInterface::clearLog();
        output->setVolume(c.requested);
        EXPECT_EQ(output->getVolume(), c.stored);
        const auto writes = SimulatedInterface::controlSets(entity::mixFeature, 2);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].channel, 3); // channel in unit + 1
        EXPECT_EQ(writes[0].asInt16(), raw(c.stored));
    }
}

TEST_F(MixerModelTest, RefusedRequestsKeepTheOldValue)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    auto* mic = mixer.getInputChannel(0);
    auto* output = mixer.getOutputChannel(0);
    // These values go in while the device still accepts them. A refused request must leave exactly
    // these in place, and neither the requested value nor a default.
    output->setVolume(-6.0);
    mic->setNodeLevel(0, -3.0);
    ASSERT_TRUE(mic->isPolarityAvailable());

    InputRecorder recorder;
    mic->addListener(&recorder);
    recorder.seen.clear();
    // From here on set requests are refused whichever unit they address: input feature unit, mixer
    // unit and mix feature unit alike.
    SimulatedInterface::refuse("AudioControlRequestSet", -1, -1);

    mic->setPolarity(true);
    EXPECT_FALSE(mic->getPolarity());
    EXPECT_TRUE(recorder.seen.empty()); // nothing changed: nothing to tell
    mic->setNodeLevel(0, -20.0);
    EXPECT_EQ(mic->getNodeLevel(0), -3.0);
    output->setVolume(-30.0);
    EXPECT_EQ(output->getVolume(), -6.0);
    mic->setCut(true);
    EXPECT_FALSE(mic->isCut());
    // A refused cut is told to the listeners although the state did not change, unlike a refused
    // polarity. They hear property 1 with false, which lets a display that already shows the cut
    // fall back.
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen.back().property, 1);
    EXPECT_FALSE((bool) recorder.seen.back().value);

    // The same call succeeds once the fault is gone, so a refusal leaves nothing behind that
    // blocks a later try. Input 0 is control channel 1, as the feature unit's channels are counted
    // from 1 here.
    UACSIM_ClearFaults();
    mic->setPolarity(true);
    EXPECT_TRUE(mic->getPolarity());
    const auto phase = SimulatedInterface::controlSets(entity::inputFeature, 13);
    ASSERT_FALSE(phase.empty());
    EXPECT_EQ(phase.back().channel, 1);
    EXPECT_EQ(phase.back().asByte(), 1);
    mic->removeListener(&recorder);
}

TEST_F(MixerModelTest, PolarityAndGainBoostOnlyWhereTheDeviceOffersThem)
{
    SimulatedInterface device;
    auto& mixer = device.mixer();
    auto* digital = mixer.getInputChannel(4);
    EXPECT_FALSE(digital->isPolarityAvailable());
    // Where polarity is not offered the call ends without a request, as the empty list for control
    // 13 at the end confirms.
    digital->setPolarity(true);
    EXPECT_FALSE(digital->getPolarity());
    // The Dravik's layout offers no gain boost anywhere.
    mixer.getInputChannel(0)->setGainBoost(true);
    EXPECT_FALSE(mixer.getInputChannel(0)->getGainBoost());
    EXPECT_TRUE(SimulatedInterface::controlSets(entity::inputFeature, 11).empty());
    EXPECT_TRUE(SimulatedInterface::controlSets(entity::inputFeature, 13).empty());
}

namespace
{
// The Dravik with the 10 dB boost offered on its first input.
struct BoostLayout : ProductChannelLayoutDefinition
{
    // The entries are copied and only the copy is changed, so the shared layout stays as it is for
    // the other tests.
    BoostLayout() : channels(dravikChannelLayoutDefinition.getChannels()) { channels[0].hasGainBoost = true; }
    const std::vector<ChannelLayoutEntry>& getChannels() const override { return channels; }
    std::vector<ChannelLayoutEntry> channels;
};

// Hands out the address of its own member, so the layout is valid only as long as the product
// lives.
struct BoostProduct : DravikProductDefinition
{
    const ProductChannelLayoutDefinition* getChannelLayoutDefinition() const override { return &layout; }
    BoostLayout layout;
};
} // namespace

TEST_F(MixerModelTest, GainBoostWritesTenDecibelsOfInputGain)
{
    // Declared before the device and therefore destroyed after it, which keeps the layout alive
    // for as long as the device exists.
    BoostProduct product;
    SimulatedInterface device(product);
    auto* mic = device.mixer().getInputChannel(0);
    ASSERT_TRUE(mic->isGainBoostAvailable());
    EXPECT_FALSE(device.mixer().getInputChannel(1)->isGainBoostAvailable());

    InputRecorder recorder;
    mic->addListener(&recorder);
    // Property 4 joins the list only because this layout offers the boost on the first input; it
    // comes before the polarity.
    EXPECT_EQ(recorder.properties(), (std::vector<int>{0, 2, 1, 8, 4, 3}));
    recorder.seen.clear();

    mic->setGainBoost(true);
    EXPECT_TRUE(mic->getGainBoost());
    mic->setGainBoost(true); // unchanged: nothing written
    mic->setGainBoost(false);
    const auto gains = SimulatedInterface::controlSets(entity::inputFeature, 11);
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[0].channel, 1);
    EXPECT_EQ(gains[0].asInt16(), raw(10.0));
    EXPECT_EQ(gains[1].asInt16(), 0);
    // One notification for each real change: the repeated call told the listener nothing, just as
    // it wrote nothing.
    EXPECT_EQ(recorder.properties(), (std::vector<int>{4, 4}));

    SimulatedInterface::refuse("AudioControlRequestSet", entity::inputFeature, 11);
    mic->setGainBoost(true);
    EXPECT_FALSE(mic->getGainBoost());
    mic->removeListener(&recorder);
}

namespace
{
// The mixer control written on a mixer unit with that many outputs.
std::vector<int> unitWrites(uint8_t unit, int outputsOfUnit, int input, int output)
{
    std::vector<int> values;
    // The unit's own number of outputs is the row width: input 15, output 1 is channel 31 on a
    // unit with two outputs, while input 15, output 2 is channel 62 on one with four.
    for (auto& r : SimulatedInterface::controlSets(unit, 1))
        if (r.channel == input * outputsOfUnit + output)
            values.push_back(r.asInt16());
    return values;
}
} // namespace

TEST_F(MixerModelTest, TwoMixerUnitsMakeThreeOutputPairsAndTwoAuxMixes)
{
    ExtendedInterface device;
    auto& mixer = device.mixer();
    // The first unit brings outputs 0 to 3 and the second 4 and 5. That makes three pairs: the
    // main mix and two aux mixes, hence three nodes per input.
    ASSERT_EQ(mixer.getNumInputChannels(), 23);
    ASSERT_EQ(mixer.getNumOutputChannels(), 6);
    EXPECT_EQ(mixer.getNumOutputPairs(), 3);
    EXPECT_EQ(mixer.getNumAuxMixes(), 2);
    auto* second = mixer.getMixerUnitForOutput(4);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getId(), entity::mixer2);
    EXPECT_EQ(mixer.getMixerUnitForOutput(3)->getId(), entity::mixer);
    // Output 5 less the four outputs of the first unit leaves index 1 in the second.
    EXPECT_EQ(mixer.getUnitOutputIndex(5), 1);
    EXPECT_EQ(mixer.getMixerUnitForOutput(6), nullptr);
    EXPECT_EQ(mixer.getOutputChannel(4)->getName(), "CUE 2");
    EXPECT_EQ(mixer.getInputChannel(19)->getMode(), InputChannelModel::stereoLeftMode); // DAW 1
    EXPECT_EQ((int) mixer.getInputChannel(0)->getMixNodes().size(), 3);

    // Node 2 (the second aux mix) of Digi 13 is written into the second unit, numbered over its two outputs;
    // nodes 0 and 1 stay in the first unit.
    auto* input = mixer.getInputChannel(15);
    // Hard left at 0 dB gives 0 on the near output and -128 on the far one. Nodes 0 and 1 keep the
    // centred pan, so their levels arrive 6 dB lower: -10 becomes -16.
    input->setNodePan(2, 0.0);
    input->setNodeLevel(2, 0.0);
    EXPECT_EQ(unitWrites(entity::mixer2, 2, 15, 0).back(), raw(0.0));
    EXPECT_EQ(unitWrites(entity::mixer2, 2, 15, 1).back(), raw(-128.0));
    input->setNodeLevel(1, -10.0);
    EXPECT_EQ(unitWrites(entity::mixer, 4, 15, 2).back(), raw(-16.0));
    input->setNodeLevel(0, 0.0);
    EXPECT_EQ(unitWrites(entity::mixer, 4, 15, 0).back(), raw(-6.0));
    // Cut touches the main mix only; the second aux mix keeps sounding.
    SimulatedInterface::clearLog();
    input->setCut(true);
    EXPECT_EQ(unitWrites(entity::mixer, 4, 15, 0), std::vector<int>{raw(-128.0)});
    EXPECT_TRUE(SimulatedInterface::controlSets(entity::mixer2, 1).empty());
    // There is no fourth node.
    input->setNodeLevel(3, 0.0);
    // The log still runs from before the cut, so this covers both the cut and the call for the
    // missing node.
    EXPECT_TRUE(SimulatedInterface::controlSets(entity::mixer2, 1).empty());

    // Talkback feeds both aux mixes at unity and leaves the main mix.
    SimulatedInterface::clearLog();
    mixer.setTalkbackChannel(2);
    EXPECT_EQ(unitWrites(entity::mixer2, 2, 2, 0).back(), raw(-6.0));
    EXPECT_EQ(unitWrites(entity::mixer, 4, 2, 3).back(), raw(-6.0));
    EXPECT_EQ(unitWrites(entity::mixer, 4, 2, 0).back(), raw(-128.0));

    // The third pair's volume goes to the second unit's feature unit, channels 1 and 2.
    mixer.getOutputChannel(5)->setVolume(-12.0);
    // Output 5 has index 1 in its unit and feature unit channels are counted from 1, hence channel
    // 2.
    const auto volumes = SimulatedInterface::controlSets(entity::mixFeature2, 2);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].channel, 2);
    EXPECT_EQ(volumes[0].asInt16(), raw(-12.0));
    EXPECT_EQ(mixer.getOutputChannel(5)->getVolume(), -12.0);

    // The second aux mix can be soloed (value 2), exclusively.
    auto& monitor = device.monitor();
    monitor.setChannelSolo(0, true);
    monitor.setChannelSolo(1, true);
    EXPECT_EQ(monitor.getChannelSolo(0), 0);
    EXPECT_EQ(monitor.getChannelSolo(1), 1);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

TEST_F(MixerModelTest, TheFirstUnitsMemoryHoldsTheMetersOfBothUnits)
{
    ExtendedInterface device;
    auto& mixer = device.mixer();
    const auto id = device.getDeviceId();
    // Meters and lamps are addressed by global index across both units: output 5 is the second
    // unit's second output and is not numbered 1 here.
    ASSERT_EQ(UACSIM_SetMeterLevel(id, 0, 22, 65535), 0); // DAW 4
    ASSERT_EQ(UACSIM_SetMeterLevel(id, 1, 5, 6553), 0);   // CUE 2 R
    ASSERT_EQ(UACSIM_SetIndicator(id, 1, 4, 1), 0);
    ASSERT_EQ(UACSIM_SetIndicator(id, 0, 15, 1), 0);
    pollWholePass(mixer);
    EXPECT_NEAR(mixer.getInputChannel(22)->getMeterLevel(), 0.0, 0.01);
    EXPECT_NEAR(mixer.getOutputChannel(5)->getMeterLevel(), -20.0, 0.01);
    EXPECT_EQ(mixer.getOutputChannel(4)->getIndicatorState(), 2);
    // The dark neighbour shows that the lamp landed on output 4 alone and was not shifted or
    // spread over the pair.
    EXPECT_EQ(mixer.getOutputChannel(5)->getIndicatorState(), 1);
    EXPECT_EQ(mixer.getInputChannel(15)->getIndicatorState(), 2);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}
