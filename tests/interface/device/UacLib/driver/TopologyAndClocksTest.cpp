/*
 * Compares what the library reports about clocks, topology, ASIO buffers and streaming mode with
 * the simulated driver's own state and call counts. A test shapes the simulation and plugs the
 * interface first, then builds the device list, and in most cases opens and parses the device
 * through OpenedTopology. Clock changes are picked up by polling, so the test that waits for them
 * has to pump messages. Library calls return 0 on success, and 2 is the result expected here when
 * a request is refused or cannot be met.
 */
#include "SimDriverFixture.h"

#include "UacLib/AsioBufferSize.h"
#include "UacLib/ClockManager.h"
#include "UacLib/UacTopology.h"

using namespace uaclibtest;
using namespace UacLib;

namespace
{
// Keeps the device open for as long as the object lives and parses its topology once. The device
// must not be null, since the constructor dereferences it straight away, and onlyDevice gives null
// unless exactly one matching device is listed.
class OpenedTopology
{
public:
    explicit OpenedTopology(UsbDevice* d) : device(d), topology(d)
    {
        // EXPECT rather than ASSERT, because ASSERT returns from the function and GoogleTest does
        // not allow that in a constructor. After a failed open the parse is still tried.
        EXPECT_EQ(device->getImpl().open(), 0);
        parsed = topology.parse();
    }
    // The body runs before the members are destroyed, so the device is closed while the topology
    // object still exists.
    ~OpenedTopology() { device->getImpl().close(); }

    UsbDevice* device;
    UacTopology topology;
    bool parsed = false;
};

struct ClockRecorder : UacClockSource::Listener, UacClockSelector::Listener
{
    // The second half of the entry is a fixed 0, so tests can count the calls but must read the
    // rate from the source itself.
    void sampleRateChanged(UacClockSource* source) override { rates.push_back({source->getId(), 0}); }
    void clockValidityChanged(UacClockSource* source) override { validity.push_back(source->getId()); }
    void clockSelectorChanged(UacClockSelector*) override { ++selections; }
    std::vector<std::pair<int, int>> rates;
    std::vector<int> validity;
    int selections = 0;
};

// Asks the clock source's control directly, past the value kept from the last poll. The four bytes
// are put together lowest first: 96000 arrives as 00 77 01 00, which is 0x77 * 256 + 1 * 65536.
// The buffer starts at zero, so a request that writes nothing gives 0.
std::uint32_t rateOf(UacClockSource& source)
{
    std::uint8_t bytes[4] = {};
    source.getControl(UacClockSource::samplingFrequencySelector, 0, bytes, 4);
    return (std::uint32_t)(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24));
}
} // namespace

TEST_F(SimDriverTest, TopologyOfTheSimulatedInterface)
{
    // Plugged before the list is made, so the device can be looked up at once, without pumping
    // messages until it appears.
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedTopology opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);
    auto& topology = opened.topology;

    EXPECT_EQ(topology.getNumClockSources(), 5);
    // The IDs run from 41 to 45 in index order; the later tests rely on them when they look up a
    // source by ID.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(topology.getClockSource(i)->getId(), 41 + i);
    EXPECT_EQ(topology.getClockSource(0)->getClockType(), "INTERNAL_PROGRAMMABLE");
    EXPECT_EQ(topology.getClockSource(0)->getName(), "Internal");
    EXPECT_EQ(topology.getClockSource(1)->getClockType(), "EXTERNAL");
    ASSERT_EQ(topology.getNumClockSelectors(), 1);
    EXPECT_EQ(topology.getClockSelector(0)->getId(), 40);
    // One pin for each of the five clock sources.
    EXPECT_EQ(topology.getClockSelector(0)->getNumInputPins(), 5);

    EXPECT_EQ(topology.getNumInputTerminals(), 3);
    EXPECT_EQ(topology.getNumOutputTerminals(), 2);
    EXPECT_EQ(topology.getNumFeatureUnits(), 3);
    ASSERT_EQ(topology.getNumMixerUnits(), 1);
    auto* mixer = topology.getMixerUnit(0);
    EXPECT_EQ(mixer->getId(), 20);
    EXPECT_EQ(mixer->getNumChannels(), 4);
    EXPECT_EQ(mixer->getTotalInputChannels(), 15);
    ASSERT_EQ(topology.getNumExtensionUnits(), 2);
    EXPECT_NE(topology.findExtensionUnit(0, 51), nullptr);
    EXPECT_NE(topology.findExtensionUnit(1, 54), nullptr);
    // The cast is unchecked, so unit 10 has to be a feature unit. Its channels are counted from 0:
    // the first has an input gain, the third and last has none.
    auto* inputFeature = static_cast<UacFeatureUnit*>(topology.findUnit(10));
    EXPECT_EQ(inputFeature->getNumChannels(), 3);
    EXPECT_TRUE(inputFeature->hasInputGainControl(0));
    EXPECT_TRUE(inputFeature->isPhaseInverterProgrammable(1));
    EXPECT_FALSE(inputFeature->hasInputGainControl(2));
}

TEST_F(SimDriverTest, MalformedDescriptorVariantsEndWithAClearResult)
{
    struct Case
    {
        const char* variant;
        bool audio;
        bool parsed;
    };
    // Only the variant without an audio interface may fail the parse. The six damaged ones have to
    // open and parse like an intact device.
    for (const auto& c : {Case{"no-audio", false, false}, Case{"truncated", true, true},
                          Case{"zero-length", true, true}, Case{"overlong", true, true}, Case{"cyclic", true, true},
                          Case{"second-header", true, true}, Case{"beyond-total", true, true}})
    {
        // Removes the interface of the previous round; with two plugged, onlyDevice would return
        // null.
        UACSIM_Reset();
        const int id = UACSIM_PlugDefault();
        // Set before the device list exists, so that the list is built from the altered
        // descriptor.
        ASSERT_EQ(UACSIM_SetDescriptorVariant(id, c.variant), 0) << c.variant;
        auto devices = makeDevices();
        auto* device = onlyDevice(*devices);
        ASSERT_NE(device, nullptr) << c.variant;
        EXPECT_EQ(device->getImpl().getConfigurationDescriptor(0)->hasAudioInterface(), c.audio) << c.variant;
        OpenedTopology opened(device);
        EXPECT_EQ(opened.parsed, c.parsed) << c.variant;
        // A damaged descriptor may yield no units, and then these loops do nothing. For units that
        // were found, the channel counts must still be readable and not negative.
        for (int i = 0; i < opened.topology.getNumFeatureUnits(); ++i)
            EXPECT_GE(opened.topology.getFeatureUnit(i)->getNumChannels(), 0);
        for (int i = 0; i < opened.topology.getNumMixerUnits(); ++i)
            EXPECT_GE(opened.topology.getMixerUnit(i)->getTotalInputChannels(), 0);
    }
}

TEST_F(SimDriverTest, ClockChangesReachListenersThroughThePoll)
{
    const int id = UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedTopology opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);
    auto* timer = PollingTimer::getInstance();
    EXPECT_TRUE(timer->isRunning());
    // Five clock sources and one selector make six. A higher number would mean that listeners from
    // an earlier topology were still registered.
    EXPECT_EQ(timer->getNumListeners(), 6);

    auto* optical = opened.topology.findClockSource(42);
    ClockRecorder recorder;
    optical->addListener(&recorder);
    // Added twice on purpose: one change must still give one call, or the wait for a size of
    // exactly 1 below would see 2.
    optical->addListener(&recorder);
    opened.topology.getClockSelector(0)->addListener(&recorder);

    DiagnosticLines lines;
    // The signal appears together with its rate, so one change has to produce both a rate call and
    // a validity call.
    UACSIM_SetClock(id, 42, 1, 44100);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.rates.size() == 1 && recorder.validity.size() == 1; }));
    EXPECT_EQ(optical->getLastSampleRate(), 44100u);
    EXPECT_TRUE(optical->isLastValid());
    EXPECT_EQ(lines.count("EXTERNAL: 44100"), 1);
    // Three further polls of an unchanged clock must neither call the listener nor write the line
    // again.
    testsupport::pumpFor(3 * PollingTimer::periodMs);
    EXPECT_EQ(recorder.rates.size(), 1u) << "no change, no call";
    EXPECT_EQ(lines.count("EXTERNAL: 44100"), 1);

    // The rate stays the same and only the signal goes, so the second validity call is the one to
    // wait for.
    UACSIM_SetClock(id, 42, 0, 44100);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.validity.size() == 2; }));
    EXPECT_FALSE(optical->isLastValid());
    // The recorder is declared after the topology and is therefore destroyed first; left
    // registered, it would be a dangling listener.
    optical->removeListener(&recorder);
    opened.topology.getClockSelector(0)->removeListener(&recorder);
}

TEST_F(SimDriverTest, ClockSourceIsSelectedByItsExactName)
{
    const int id = UACSIM_PlugDefault();
    // Source 43 gets a signal before it is selected. Source 45 gets none, which is why the device
    // turns it down further on.
    UACSIM_SetClock(id, 43, 1, 48000);
    auto devices = makeDevices();
    OpenedTopology opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);
    auto* selector = opened.topology.getClockSelector(0);

    EXPECT_EQ(selector->selectSource(43), 0);
    std::uint8_t selected = 0;
    UACSIM_GetSelectedClock(id, &selected);
    EXPECT_EQ(selected, 43);
    UacClockSource* source = nullptr;
    EXPECT_EQ(selector->getSelectedSource(source), 0);
    EXPECT_EQ(source, opened.topology.findClockSource(43));

    EXPECT_EQ(selector->selectSource(77), 2) << "no clock source with that id";
    EXPECT_EQ(selector->selectSource(45), 2) << "the device refuses a source without a signal";
    // Neither failed attempt may move the selection away from 43.
    UACSIM_GetSelectedClock(id, &selected);
    EXPECT_EQ(selected, 43);
    // The name has to be turned down by the library itself, so the driver's call count must not
    // rise.
    const auto calls = UACSIM_GetCallCount("SetCurrentClockSource");
    EXPECT_EQ(ClockManager::getImpl().setClockSource(opened.topology, "optical 1 adat"), 2) << "letter case counts";
    EXPECT_EQ(UACSIM_GetCallCount("SetCurrentClockSource"), calls);
}

TEST_F(SimDriverTest, FailedSelectorReadLeavesTheSource)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedTopology opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);
    auto* selector = opened.topology.getClockSelector(0);
    UacClockSource* source = nullptr;
    ASSERT_EQ(selector->getSelectedSource(source), 0);
    EXPECT_EQ(source, opened.topology.findClockSource(41));

    // The fault is aimed at entity 40, the clock selector, so that the read of the current source
    // is what fails.
    UacSimFault refuse{"AudioControlRequestGet", 0, 40, -1, UACSIM_FAULT_REFUSE, 0, 0, 0, 1, 0};
    UACSIM_AddFault(&refuse);
    // Index 3 is source 44, not the selected 41, so an output that was overwritten would show.
    source = opened.topology.getClockSource(3);
    EXPECT_EQ(selector->getSelectedSource(source), 2);
    EXPECT_EQ(source, opened.topology.getClockSource(3)) << "a failed request leaves the output";
}

TEST_F(SimDriverTest, ClockRecordsBeyondTenAreIgnored)
{
    // Set before the interface is plugged and the list is made, so that both meet the quirk from
    // the start.
    UACSIM_SetQuirks(UACSIM_QUIRK_CLOCK_COUNT_OVERFLOW);
    const int id = UACSIM_PlugDefault();
    UACSIM_SetClock(id, 42, 1, 48000);
    auto devices = makeDevices();
    OpenedTopology opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);
    EXPECT_EQ(opened.topology.getClockSelector(0)->selectSource(42), 0);
    // A name that matches no source gives the search no early hit to stop at, and it still has to
    // end with an ordinary failure.
    EXPECT_EQ(ClockManager::getImpl().setClockSource(opened.topology, "Nowhere"), 2);
}

TEST_F(SimDriverTest, SampleRateThroughTheDriverIsSeenByTheClockSource)
{
    const int id = UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedTopology opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);
    auto& clocks = ClockManager::getImpl();
    ASSERT_EQ(clocks.setSampleRate(opened.topology, 96000), 0);
    std::uint32_t rate = 0;
    ASSERT_EQ(clocks.getSampleRate(opened.topology, rate), 0);
    EXPECT_EQ(rate, 96000u);
    std::uint32_t simulated = 0;
    UACSIM_GetSampleRate(id, &simulated);
    EXPECT_EQ(simulated, 96000u);
    // The rate is read back in three ways: through the library, from the simulator, and from
    // source 41, the one selected on a freshly plugged interface.
    EXPECT_EQ(rateOf(*opened.topology.findClockSource(41)), 96000u);

    UacSimFault refuse{"SetSampleRate", 0, -1, -1, UACSIM_FAULT_REFUSE, 0, 0, 0, 1, 0};
    UACSIM_AddFault(&refuse);
    EXPECT_EQ(clocks.setSampleRate(opened.topology, 44100), 2);
}

TEST_F(SimDriverTest, AsioBufferSizes)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    juce::Array<std::uint32_t> sizes;
    ASSERT_EQ(getAsioBufferSizes(sizes), 0);
    ASSERT_EQ(sizes.size(), 32) << "every entry, empty ones included";
    EXPECT_TRUE(sizes.contains(0u));
    // The first entry must be a real size, since it may be the one set below.
    ASSERT_GT(sizes[0], 0u);

    std::uint32_t current = 0;
    ASSERT_EQ(getAsioBufferSize(current), 0);
    EXPECT_EQ(current, 256u);

    const auto calls = UACSIM_GetCallCount("SetASIOBufferPreferredSize");
    EXPECT_EQ(setAsioBufferSize(333), 2);
    EXPECT_EQ(UACSIM_GetCallCount("SetASIOBufferPreferredSize"), calls) << "an unlisted size is refused here";

    DiagnosticLines lines;
    // Takes a listed size other than the current 256, because setting 256 again would not show
    // that anything had changed.
    const auto size = sizes[0] == 256u ? sizes[1] : sizes[0];
    ASSERT_EQ(setAsioBufferSize(size), 0);
    std::uint32_t simulated = 0;
    UACSIM_GetAsioBufferSize(&simulated);
    EXPECT_EQ(simulated, size);
    EXPECT_EQ(lines.count("Setting ASIO Buffer to " + juce::String(size) + " samples."), 1);
    // Starts as true to prove that the call writes false. An unsupported size is an answer, not an
    // error, so the call itself returns 0.
    bool supported = true;
    EXPECT_EQ(isAsioBufferSizeSupported(333, supported), 0);
    EXPECT_FALSE(supported);

    // This fault has to last for both reads below. Each is given a recognisable value beforehand,
    // {7} and 5, to show that a failure leaves the output alone.
    UacSimFault refuse{"GetASIOInstanceInfo", 0, -1, -1, UACSIM_FAULT_REFUSE, 0, 0, 0, -1, 0};
    UACSIM_AddFault(&refuse);
    juce::Array<std::uint32_t> untouched{7u};
    EXPECT_EQ(getAsioBufferSizes(untouched), 2);
    EXPECT_EQ(untouched, juce::Array<std::uint32_t>{7u});
    current = 5;
    EXPECT_EQ(getAsioBufferSize(current), 2);
    EXPECT_EQ(current, 5u);
}

TEST_F(SimDriverTest, StreamingModeIsSetForTheDevice)
{
    const int id = UACSIM_PlugDefault();
    auto devices = makeDevices();
    auto* device = onlyDevice(*devices);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->getImpl().open(), 0);
    // Needs the handle of an opened device, hence the open above.
    EXPECT_EQ(setDeviceStreamingMode(device->getImpl().getHandle()), 0);
    std::uint32_t mode = 0, flags = 0;
    UACSIM_GetStreamingMode(id, &mode, &flags);
    EXPECT_EQ(mode, 2u);
    EXPECT_EQ(flags, 1u);
    device->getImpl().close();
    const auto calls = UACSIM_GetCallCount("SetDeviceStreamingMode");
    EXPECT_EQ(setDeviceStreamingMode(nullptr), 2) << "no device behind the handle";
    EXPECT_EQ(UACSIM_GetCallCount("SetDeviceStreamingMode"), calls) << "the driver is not asked";
}
