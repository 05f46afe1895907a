/*
 * Drives the system model and its routing models on a simulated device and checks each action from
 * three sides: what the model reports, what its listeners are told and what the driver recorded.
 * Most tests clear the recorder or the log after the setup, because both construction and listener
 * registration leave entries there. Clock and lock changes are noticed by polling, so those tests
 * change a clock in the simulated driver and then pump until the model has caught up.
 */
#include "SimulatedInterface.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/RoutingModel.h"
#include "KivoModel/SystemModel.h"

#include "support/TestSupport.h"

#include <algorithm>

using namespace kivotest;

namespace
{
// Puts both kinds of notification into one list, in order of arrival. An indexed one is stored as
// property * 100 + index, so property 2 at index 0 becomes 200, while a plain property is stored
// as its own number.
struct SystemRecorder : SystemModel::Listener
{
    void indexedPropertyChanged(int property, int index) override { seen.push_back(property * 100 + index); }
    void propertyChanged(int property) override { seen.push_back(property); }
    std::vector<int> seen;
};

struct RoutingRecorder : RoutingModel::Listener
{
    void routingChanged(RoutingModel* model) override { changed.push_back(model); }
    std::vector<RoutingModel*> changed;
};

// Packs each write to the routing matrix into one number, output * 1000 + source code: output 1
// with code 22 gives 1022. "None" is the byte 255, so on output 2 it shows as 2255.
std::vector<int> routingWrites()
{
    std::vector<int> codes;
    for (auto& r : SimulatedInterface::controlSets(entity::routingMatrix, 6))
        codes.push_back(r.channel * 1000 + r.asByte());
    return codes;
}

// Asks the driver, not the model, so a test can tell whether a choice really reached the device.
uint8_t selectedClock(int32_t deviceId)
{
    uint8_t clock = 0;
    UACSIM_GetSelectedClock(deviceId, &clock);
    return clock;
}

class SystemModelTest : public SimulatedInterfaceTest
{
};
} // namespace

TEST(SystemModelRates, RoundedToTheNearestHundredHertz)
{
    // Halves round up: 48049 becomes 48000, but 48050 becomes 48100. A reading below 50 becomes 0,
    // the same as no rate at all.
    const struct
    {
        uint32_t driver;
        int stored;
    } cases[] = {{44099, 44100}, {48049, 48000}, {48050, 48100}, {96000, 96000}, {88249, 88200}, {0, 0}, {49, 0}};
    for (auto c : cases)
        EXPECT_EQ(SystemModel::roundSampleRate(c.driver), c.stored) << c.driver;
}

TEST_F(SystemModelTest, ConstructionRoutesThePairsToTheirDefaultsAndOpticalToSpdif)
{
    // The log is kept, since the writes under test are sent while the interface is being built.
    SimulatedInterface device(dravikProductDefinition, nullptr, true);
    auto& system = device.system();
    ASSERT_EQ(system.getNumRoutingModels(), 2);
    // Two outputs make a pair, so output 3 belongs to model 1, and output 4 lies past the last
    // pair. The negative case matters because -1 / 2 is 0 in C++, so halving alone would find the
    // first pair.
    EXPECT_EQ(system.getRoutingForOutput(3), system.getRoutingModel(1));
    EXPECT_EQ(system.getRoutingForOutput(4), nullptr);
    EXPECT_EQ(system.getRoutingForOutput(-1), nullptr);
    // Main mix on both pairs: 21/22 on the speakers, 25/26 on the headphone pair.
    EXPECT_EQ(routingWrites(), (std::vector<int>{21, 1022, 2025, 3026}));
    const auto optical = SimulatedInterface::controlSets(entity::opticalIn, 0);
    ASSERT_EQ(optical.size(), 1u);
    EXPECT_EQ(optical[0].channel, 0);
    // The mode travels as four bytes with the lowest first: 1 stands for S/PDIF and, as a later
    // test shows, 0 for ADAT.
    EXPECT_EQ(optical[0].data, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(system.getOpticalInputMode(0), SystemModel::spdifMode);
    EXPECT_EQ(system.getCurrentClockSource(), SystemModel::internalClock);
    EXPECT_EQ(system.getPreferredClockSource(), SystemModel::internalClock);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

TEST_F(SystemModelTest, RoutingCodesFollowTheModeOfThePair)
{
    SimulatedInterface device;
    auto* pair = device.system().getRoutingModel(1);
    RoutingRecorder recorder;
    pair->addListener(&recorder);
    ASSERT_EQ(recorder.changed.size(), 1u); // every listener hears of a registration

    // In split mode each side has its own source. The split cue mix has code 20, and direct takes
    // the output's own number, so outputs 2 and 3 get 20 and 3.
    pair->setSplitSources(KivoTypes::RoutingSource::cueMix, 0, KivoTypes::RoutingSource::direct, 0);
    EXPECT_EQ(pair->getMode(), RoutingModel::splitMode);
    EXPECT_EQ(pair->getLeftSource(), (KivoTypes::RoutingSource{3, 0}));
    EXPECT_EQ(pair->getRightSource(), (KivoTypes::RoutingSource{0, 0}));
    EXPECT_EQ(routingWrites(), (std::vector<int>{2020, 3003}));

    // routingWrites() reads the whole log, so it is cleared before each step to leave just that
    // step's two writes.
    SimulatedInterface::clearLog();
    // The same cue mix now has the codes 17 and 18: the code depends on the mode as well as on the
    // source.
    pair->setStereoSource(KivoTypes::RoutingSource::cueMix, 0);
    EXPECT_EQ(pair->getMode(), RoutingModel::stereoMode);
    EXPECT_EQ(routingWrites(), (std::vector<int>{2017, 3018}));

    SimulatedInterface::clearLog();
    pair->setStereoSource(KivoTypes::RoutingSource::none, 0);
    EXPECT_EQ(routingWrites(), (std::vector<int>{2255, 3255}));

    SimulatedInterface::clearLog();
    pair->applyDefaultSources();
    EXPECT_EQ(routingWrites(), (std::vector<int>{2025, 3026}));
    // One call for the registration and one for each of the four changes; a pair is announced
    // once, not once per output.
    EXPECT_EQ(recorder.changed.size(), 5u);
    EXPECT_EQ(recorder.changed.back(), pair);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
    pair->removeListener(&recorder);
}

TEST_F(SystemModelTest, RefusedRoutingKeepsThePairAsItWas)
{
    SimulatedInterface device;
    auto* pair = device.system().getRoutingModel(0);
    // Starts from a source other than the default, so that keeping the old routing can be told
    // apart from falling back to the default.
    pair->setStereoSource(KivoTypes::RoutingSource::cueMix, 0);
    RoutingRecorder recorder;
    pair->addListener(&recorder);
    // The right output's write is refused.
    SimulatedInterface::refuse("AudioControlRequestSet", entity::routingMatrix, 6, 1, 1);
    SimulatedInterface::clearLog();

    pair->setSplitSources(KivoTypes::RoutingSource::direct, 0, KivoTypes::RoutingSource::direct, 0);
    EXPECT_EQ(pair->getMode(), RoutingModel::stereoMode);
    EXPECT_EQ(pair->getLeftSource(), (KivoTypes::RoutingSource{3, 0}));
    EXPECT_EQ(pair->getRightSource(), (KivoTypes::RoutingSource{3, 0}));
    // The registration and the failed change: listeners are told even though nothing changed, so a
    // view can return to the kept sources.
    EXPECT_EQ(recorder.changed.size(), 2u);
    // The device gets the pair's routing back.
    const auto writes = routingWrites();
    // The log holds refused requests too. The first two entries are the attempt, of which the left
    // output's was accepted; without the two that follow, the device would play a direct source on
    // the left and the cue mix on the right.
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[2], 17);
    EXPECT_EQ(writes[3], 1018);
    pair->removeListener(&recorder);
}

TEST_F(SystemModelTest, OpticalModesAndDigitalChannelActivity)
{
    SimulatedInterface device;
    auto& system = device.system();
    SystemRecorder recorder;
    system.addListener(&recorder);
    // A new listener is told the current state at once: the optical mode first, then the plain
    // properties. This is cleared so that the next check sees only the mode change.
    EXPECT_EQ(recorder.seen, (std::vector<int>{200, 0, 1, 4, 5, 6}));
    recorder.seen.clear();

    system.setOpticalInputMode(0, SystemModel::adatMode);
    EXPECT_EQ(recorder.seen, std::vector<int>{200});
    const auto writes = SimulatedInterface::controlSets(entity::opticalIn, 0);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].data, (std::vector<uint8_t>{0, 0, 0, 0}));

    // ADAT at the base rate: eight channels.
    system.pollSampleRate();
    // The channel counts below hold for the base rates only, so the test stops here if the device
    // starts at a higher one.
    ASSERT_LE(system.getSampleRate(), 48000);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(system.isDigitalInputChannelActive(c), c < 8) << c;

    // ADAT at 96 kHz: four.
    device.getInterface().invokeDirectly(OstridInterface::sampleRate96000, false);
    system.pollSampleRate();
    ASSERT_EQ(system.getSampleRate(), 96000);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(system.isDigitalInputChannelActive(c), c < 4) << c;

    // S/PDIF: two.
    system.setOpticalInputMode(0, SystemModel::spdifMode);
    // The rate is still 96 kHz and no poll is needed: the new mode alone brings the count from
    // four to two.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(system.isDigitalInputChannelActive(c), c < 2) << c;

    EXPECT_EQ(system.isOpticalInputValid(1), 1);           // beyond the model's one optical input
    system.setOpticalOutputMode(0, SystemModel::adatMode); // no optical output on this model
    EXPECT_TRUE(SimulatedInterface::controlSets(3, 1).empty());
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
    system.removeListener(&recorder);
}

TEST_F(SystemModelTest, RefusedOpticalModeKeepsTheOldMode)
{
    SimulatedInterface device;
    auto& system = device.system();
    SystemRecorder recorder;
    system.addListener(&recorder);
    recorder.seen.clear();
    // No count is given, so the refusal is not limited to a single request.
    SimulatedInterface::refuse("AudioControlRequestSet", entity::opticalIn, 0);
    system.setOpticalInputMode(0, SystemModel::adatMode);
    EXPECT_EQ(system.getOpticalInputMode(0), SystemModel::spdifMode);
    EXPECT_EQ(recorder.seen, std::vector<int>{200}); // told again, so views show the kept mode
    system.removeListener(&recorder);
}

TEST_F(SystemModelTest, SampleRatePollNotifiesChanges)
{
    SimulatedInterface device;
    auto& system = device.system();
    SystemRecorder recorder;
    system.addListener(&recorder);
    recorder.seen.clear();

    // The command changes the rate on the device; the poll then reads it back into the model and
    // tells property 6.
    device.getInterface().invokeDirectly(OstridInterface::sampleRate88200, false);
    system.pollSampleRate();
    EXPECT_EQ(system.getSampleRate(), 88200);
    EXPECT_EQ(recorder.seen.back(), 6);
    const auto count = recorder.seen.size();
    system.pollSampleRate();
    EXPECT_EQ(recorder.seen.size(), count); // unchanged: nothing told

    // Now the reading itself fails. The device goes to 44.1 kHz, but the model keeps 88200, its
    // last good value, and does not drop to 0.
    SimulatedInterface::refuse("GetCurrentSampleRate", -1, -1);
    device.getInterface().invokeDirectly(OstridInterface::sampleRate44100, false);
    system.pollSampleRate();
    EXPECT_EQ(system.getSampleRate(), 88200);
    system.removeListener(&recorder);
}

TEST_F(SystemModelTest, OpticalClockFallsBackWhenItLosesLockAndReturnsWhenItLocksAgain)
{
    SimulatedInterface device;
    auto& system = device.system();
    const auto id = device.getDeviceId();
    system.pollSampleRate();
    const auto rate = (uint32_t) system.getSampleRate();
    system.setOpticalInputMode(0, SystemModel::adatMode);
    // The clock is made valid at the rate the device already runs at, so selecting it involves no
    // rate change.
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1AdatClock, 1, rate), 0);

    // The preference names the port, while the clock selected depends on the port's mode: ADAT
    // here, so the port's ADAT clock.
    system.setPreferredClockSource(SystemModel::opticalPort1Clock);
    EXPECT_EQ(system.getPreferredClockSource(), SystemModel::opticalPort1Clock);
    EXPECT_EQ(selectedClock(id), SystemModel::opticalPort1AdatClock);
    EXPECT_EQ(system.getCurrentClockSource(), SystemModel::opticalPort1AdatClock);

    // The clock units' own polling sees the lock go and come back.
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1AdatClock, 0, rate), 0);
    // The preference survives the fallback; that is how the model can go back to the optical clock
    // below without being asked again.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return selectedClock(id) == SystemModel::internalClock; }));
    EXPECT_EQ(system.getCurrentClockSource(), SystemModel::internalClock);

    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1AdatClock, 1, rate), 0);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return selectedClock(id) == SystemModel::opticalPort1AdatClock; }));

    // The device follows the selected clock to another rate, and the model follows the device.
    const int otherRate = rate == 48000 ? 44100 : 48000;
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1AdatClock, 1, (uint32_t) otherRate), 0);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return system.getSampleRate() == otherRate; }));
    EXPECT_EQ(selectedClock(id), SystemModel::opticalPort1AdatClock);

    system.setPreferredClockSource(SystemModel::internalClock);
    // An unknown clock leaves the preference as it was and sends nothing the driver would refuse.
    system.setPreferredClockSource(99); // no clock of this model: ignored
    EXPECT_EQ(system.getPreferredClockSource(), SystemModel::internalClock);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

TEST_F(SystemModelTest, SpdifModeSelectsTheSpdifClockOfThePort)
{
    SimulatedInterface device;
    auto& system = device.system();
    const auto id = device.getDeviceId();
    system.pollSampleRate();
    // No mode is set here: the port is in S/PDIF mode from construction, so the same preference
    // now leads to the S/PDIF clock.
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1SpdifClock, 1, (uint32_t) system.getSampleRate()), 0);
    system.setPreferredClockSource(SystemModel::opticalPort1Clock);
    EXPECT_EQ(selectedClock(id), SystemModel::opticalPort1SpdifClock);

    SystemRecorder recorder;
    system.addListener(&recorder);
    recorder.seen.clear();
    system.setPreferredClockSource(SystemModel::opticalPort1Clock); // unchanged
    EXPECT_TRUE(recorder.seen.empty());
    system.setPreferredClockSource(SystemModel::internalClock);
    // One notification, for the preference, although the selected clock changes along with it.
    EXPECT_EQ(recorder.seen, std::vector<int>{5});
    EXPECT_EQ(selectedClock(id), SystemModel::internalClock);
    system.removeListener(&recorder);
}

TEST_F(SystemModelTest, LockStatesFollowTheOpticalClocks)
{
    SimulatedInterface device;
    auto& system = device.system();
    const auto id = device.getDeviceId();
    system.pollSampleRate();
    const auto rate = (uint32_t) system.getSampleRate();
    // The first step has to be a change from unlocked, or no notification would come and the wait
    // would run out.
    ASSERT_EQ(system.isOpticalInputValid(0), SystemModel::unlocked);
    SystemRecorder recorder;
    system.addListener(&recorder);
    recorder.seen.clear();

    // Port 1's state is told as property 0; port 2 (beyond this model's one optical input) as 1.
    const struct
    {
        uint8_t clock;
        int valid;
        uint32_t rate;
        int property, state;
    } steps[] = {
        {SystemModel::opticalPort1Clock, 1, rate, 0, SystemModel::lockedAtCurrentRate},
        {SystemModel::opticalPort1Clock, 1, rate == 48000 ? 44100u : 48000u, 0, SystemModel::lockedAtOtherRate},
        {SystemModel::opticalPort1Clock, 0, rate, 0, SystemModel::unlocked},
        {SystemModel::opticalPort2Clock, 1, rate, 1, -1},
    };
    for (auto step : steps)
    {
        ASSERT_EQ(UACSIM_SetClock(id, step.clock, step.valid, step.rate), 0);
        // The whole list is compared, so a notification for another property fails the step as
        // well.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return recorder.seen == std::vector<int>{step.property}; }))
            << (int) step.clock << " " << step.valid;
        if (step.state >= 0)
        {
            EXPECT_EQ(system.isOpticalInputValid(0), step.state);
        }
        recorder.seen.clear();
    }
    // For a port the model does not have, the answer is 1 whether or not its clock is locked: the
    // optical mode test gets the same value without touching that clock.
    EXPECT_EQ(system.isOpticalInputValid(1), 1);
    system.removeListener(&recorder);
}

TEST_F(SystemModelTest, TheExtendedInterfacesSecondOpticalPortAndThirdPair)
{
    ExtendedInterface device(nullptr, true);
    auto& system = device.system();
    // Three pairs in the routing matrix; the third starts on the main mix like the headphones.
    ASSERT_EQ(system.getNumRoutingModels(), 3);
    EXPECT_EQ(system.getRoutingForOutput(5), system.getRoutingModel(2));
    // The third pair gets 25 and 26 like the second: only outputs 0 and 1 have main mix codes of
    // their own.
    EXPECT_EQ(routingWrites(), (std::vector<int>{21, 1022, 2025, 3026, 4025, 5026}));
    // Both ports of both optical terminals start in S/PDIF mode.
    for (const auto& [terminal, selector] :
         {std::pair<uint8_t, uint8_t>{entity::opticalIn, 0}, {entity::opticalOut, 1}})
    {
        const auto modes = SimulatedInterface::controlSets(terminal, selector);
        ASSERT_EQ(modes.size(), 2u) << (int) terminal;
        for (int port = 0; port < 2; ++port)
        {
            EXPECT_EQ(modes[(size_t) port].channel, port);
            EXPECT_EQ(modes[(size_t) port].data, (std::vector<uint8_t>{1, 0, 0, 0}));
        }
    }

    // The second port's modes reach the device; in ADAT mode at 48 kHz its eight channels follow
    // the first port's eight.
    SimulatedInterface::clearLog();
    system.setOpticalOutputMode(1, SystemModel::adatMode);
    system.setOpticalInputMode(0, SystemModel::adatMode);
    system.setOpticalInputMode(1, SystemModel::adatMode);
    const auto output = SimulatedInterface::controlSets(entity::opticalOut, 1);
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].channel, 1);
    EXPECT_EQ(output[0].data, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(system.getOpticalOutputMode(1), SystemModel::adatMode);
    system.pollSampleRate();
    // Eight channels per port hold only up to 48 kHz. Two ports then cover channels 0 to 15, so 15
    // is the last active one and 16 the first beyond.
    if (system.getSampleRate() <= 48000)
    {
        EXPECT_TRUE(system.isDigitalInputChannelActive(15));
        EXPECT_FALSE(system.isDigitalInputChannelActive(16));
    }

    // The second port's lock comes from its clock (45) and is told as property 1.
    SystemRecorder recorder;
    system.addListener(&recorder);
    recorder.seen.clear();
    ASSERT_EQ(UACSIM_SetClock(device.getDeviceId(), SystemModel::opticalPort2Clock, 1, 48000), 0);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return recorder.seen == std::vector<int>{1}; }));
    // Only "not unlocked" is checked, because the device may run at a rate other than 48000, which
    // would give the other locked state.
    EXPECT_NE(system.isOpticalInputValid(1), SystemModel::unlocked);
    system.removeListener(&recorder);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

TEST_F(SystemModelTest, ARelockAfterSelectingTheOpticalClockDoesNotFallBack)
{
    // The device takes a while to lock after a source change; meanwhile every clock reads invalid,
    // the internal one too.
    ASSERT_EQ(UACSIM_SetRelockTime(200), 0);
    SimulatedInterface device;
    auto& system = device.system();
    const auto id = device.getDeviceId();
    system.pollSampleRate();
    const auto rate = (uint32_t) system.getSampleRate();
    system.setOpticalInputMode(0, SystemModel::adatMode);
    // Two clocks stand for the one signal: the ADAT clock is what gets selected, and the port
    // clock is where the lock state is read from. Both must be valid for the port to look
    // connected.
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1AdatClock, 1, rate), 0);
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1Clock, 1, rate), 0);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return system.isOpticalInputValid(0) == SystemModel::lockedAtCurrentRate; }));
    // Taken as a baseline, so that selections made during the setup do not count below.
    const auto selections = UACSIM_GetCallCount("SetCurrentClockSource");
    // Notes the lock state at the moment of each notification. The plain recorder keeps only
    // property numbers, so a short spell of unlocked would not show in it.
    struct PortStates : SystemModel::Listener
    {
        explicit PortStates(SystemModel& m) : model(m) {}
        void propertyChanged(int property) override
        {
            if (property == SystemModel::opticalPort1LockProperty)
                states.push_back(model.isOpticalInputValid(0));
        }
        SystemModel& model;
        std::vector<int> states;
    } port1(system);
    system.addListener(&port1);
    // Registration reports the current state; it is dropped so that only states seen after the
    // selection count.
    port1.states.clear();

    system.setPreferredClockSource(SystemModel::opticalPort1Clock);
    EXPECT_EQ(selectedClock(id), SystemModel::opticalPort1AdatClock);
    // Through the lock and after it the optical clock stays selected (one selection, no swaps
    // with the internal clock), and the port never shows unlocked: its signal did not go.
    testsupport::pumpFor(600);
    EXPECT_EQ(std::count(port1.states.begin(), port1.states.end(), (int) SystemModel::unlocked), 0);
    system.removeListener(&port1);
    EXPECT_EQ(selectedClock(id), SystemModel::opticalPort1AdatClock);
    // A fallback during the relock would add a selection for leaving and another for coming back,
    // even if the optical clock were selected again by now.
    EXPECT_EQ(UACSIM_GetCallCount("SetCurrentClockSource") - selections, 1u);
    EXPECT_EQ(system.isOpticalInputValid(0), SystemModel::lockedAtCurrentRate);

    // A real loss of the signal still leaves for the internal clock, once its own lock is done.
    ASSERT_EQ(UACSIM_SetClock(id, SystemModel::opticalPort1AdatClock, 0, rate), 0);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return selectedClock(id) == SystemModel::internalClock; }));
    // Selecting the internal clock starts a relock too. The extra time shows that the model stays
    // there: the count ends at 2, one selection for the optical clock and one for the fallback.
    testsupport::pumpFor(400);
    EXPECT_EQ(selectedClock(id), SystemModel::internalClock);
    EXPECT_EQ(UACSIM_GetCallCount("SetCurrentClockSource") - selections, 2u);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}
