/*
 * Checks how clock sources and clock selectors follow a device and report changes, with a fake
 * device supplying the answers. A test parses a small descriptor into a topology, sets the answer
 * for a unit, calls poll() itself and looks at what a recording listener received. The units also
 * register with one PollingTimer shared by the whole process. Each test must therefore leave that
 * timer without listeners, since the first test starts by asserting that there are none.
 */
#include "DescriptorBuilder.h"
#include "FakeDevice.h"

#include "UacLib/Diagnostics.h"
#include "UacLib/UacTopology.h"

#include <gtest/gtest.h>

using namespace uaclibtest;
using namespace UacLib;

namespace
{
// Counts calls, so a listener that was registered twice would show up as 2 polls.
struct Poller : PollingTimer::Listener
{
    void poll() override { ++polls; }
    int polls = 0;
};

struct Recorder : UacClockSource::Listener, UacClockSelector::Listener
{
    void sampleRateChanged(UacClockSource* s) override { rates.push_back(s->getLastSampleRate()); }
    void clockValidityChanged(UacClockSource*) override { ++validityChanges; }
    // As with the rates, this is the selection before the change: moving from 0 to 2 records 0.
    void clockSelectorChanged(UacClockSelector* s) override { selections.push_back(s->getLastSelection()); }
    std::vector<std::uint32_t> rates; // the value before the change: the new one is stored after the calls
    int validityChanges = 0;
    std::vector<int> selections;
};

Bytes clockConfiguration()
{
    // This list only serves to measure the run: 8 + 8 + 9 = 25 bytes, so the header states 34 with
    // its own 9. The same units are repeated below, and both places must change together.
    const std::initializer_list<Bytes> units{clockSource(41, 3, 0), clockSource(42, 0, 0),
                                             clockSelector(40, {41, 42}, 0)};
    return configuration({interfaceDescriptor(0, 1, 1), acHeader(9 + totalLength(units)), clockSource(41, 3, 0),
                          clockSource(42, 0, 0), clockSelector(40, {41, 42}, 0)});
}

// Encodes a rate as the device sends it, lowest byte first: 48000 (0xBB80) becomes 80 BB 00 00.
Bytes rate(std::uint32_t hz)
{
    Bytes bytes;
    append32(bytes, hz);
    return bytes;
}
} // namespace

TEST(PollingTimerTest, RunsWhileItHasListeners)
{
    auto* timer = PollingTimer::getInstance();
    ASSERT_EQ(timer->getNumListeners(), 0);
    EXPECT_FALSE(timer->isRunning());
    Poller a, b;
    timer->addListener(&a);
    EXPECT_TRUE(timer->isRunning());
    // Neither a repeated listener nor a null one is counted, so four calls leave two listeners.
    timer->addListener(&a);
    timer->addListener(nullptr);
    timer->addListener(&b);
    EXPECT_EQ(timer->getNumListeners(), 2);
    timer->pollNow();
    EXPECT_EQ(a.polls, 1);
    EXPECT_EQ(b.polls, 1);
    timer->removeListener(&a);
    EXPECT_TRUE(timer->isRunning());
    timer->removeListener(&b);
    EXPECT_FALSE(timer->isRunning());
}

TEST(PollingTimerTest, ClockUnitsJoinWithTheirTreeAndLeaveWithIt)
{
    FakeDevice device(clockConfiguration());
    {
        // The inner block destroys the topology before the timer is checked again. The 3 listeners
        // are two sources and one selector.
        UacTopology topology(device.getDevice());
        ASSERT_TRUE(topology.parse());
        EXPECT_EQ(PollingTimer::getInstance()->getNumListeners(), 3);
        EXPECT_TRUE(PollingTimer::getInstance()->isRunning());
    }
    EXPECT_EQ(PollingTimer::getInstance()->getNumListeners(), 0);
    EXPECT_FALSE(PollingTimer::getInstance()->isRunning());
}

TEST(ClockSourceTest, ChangesAreToldOnceWithOneDiagnosticLine)
{
    FakeDevice device(clockConfiguration());
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    auto* source = topology.findClockSource(41);
    Recorder recorder;
    source->addListener(&recorder);
    juce::StringArray lines;
    diagnostics::ScopedListener listener([&lines](const juce::String& line) { lines.add(line); });

    // For a clock source, 0x0100 addresses the rate and 0x0200, further down, the validity.
    device.answer(41, 1, 0x0100, rate(48000));
    source->poll();
    device.answer(41, 1, 0x0100, rate(44100));
    source->poll();
    source->poll();
    // Three polls bring two changes, 0 to 48000 and 48000 to 44100; the third poll finds the same
    // rate and stays silent.
    EXPECT_EQ(recorder.rates, (std::vector<std::uint32_t>{0, 48000}));
    EXPECT_EQ(source->getLastSampleRate(), 44100u);
    EXPECT_EQ(lines, juce::StringArray({"INTERNAL_PROGRAMMABLE: 48000", "INTERNAL_PROGRAMMABLE: 44100"}));

    device.answer(41, 1, 0x0200, {1});
    source->poll();
    source->poll();
    EXPECT_EQ(recorder.validityChanges, 1);
    EXPECT_TRUE(source->isLastValid());

    // A failed rate read still reads the validity; failed reads change nothing.
    device.store.erase(std::make_tuple(std::uint8_t(41), std::uint8_t(1), std::uint16_t(0x0200)));
    device.failing = true;
    source->poll();
    EXPECT_TRUE(source->isLastValid());
    EXPECT_EQ(source->getLastSampleRate(), 44100u);
    // The recorder is declared after the topology and so destroyed first; it must leave the
    // source's list while both exist.
    source->removeListener(&recorder);
}

TEST(ClockSourceTest, RateZeroAtStartIsNoChange)
{
    FakeDevice device(clockConfiguration());
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    Recorder recorder;
    topology.findClockSource(42)->addListener(&recorder);
    topology.findClockSource(42)->poll();
    EXPECT_TRUE(recorder.rates.empty());
    EXPECT_EQ(recorder.validityChanges, 0);
    topology.findClockSource(42)->removeListener(&recorder);
}

TEST(ClockSelectorTest, SelectionChangesAndPinsBeyondTheUnit)
{
    FakeDevice device(clockConfiguration());
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    auto* selector = topology.getClockSelector(0);
    Recorder recorder;
    selector->addListener(&recorder);

    device.answer(40, 1, 0x0100, {2});
    selector->poll();
    selector->poll();
    // Only the first of the two polls sees a change, and it reports the old value 0.
    EXPECT_EQ(recorder.selections, std::vector<int>{0});
    UacClockSource* source = nullptr;
    // Pins count from 1, so selection 2 means the second entry of {41, 42}. The return value 0
    // means that the read succeeded.
    EXPECT_EQ(selector->getSelectedSource(source), 0);
    EXPECT_EQ(source, topology.findClockSource(42));

    device.answer(40, 1, 0x0100, {3});
    // The read still succeeds, so 0 alone does not promise a source; callers must check the
    // pointer as well.
    EXPECT_EQ(selector->getSelectedSource(source), 0);
    EXPECT_EQ(source, nullptr) << "pin 3 of a selector with 2 pins names no source";

    device.isOpen = false;
    // Set to a known source first, to show that a failed read returns 5 and leaves the pointer
    // untouched.
    source = topology.findClockSource(41);
    EXPECT_EQ(selector->getSelectedSource(source), 5);
    EXPECT_EQ(source, topology.findClockSource(41));
    selector->removeListener(&recorder);
}

TEST(ClockSelectorTest, SourcesWithoutNameOrIdAreRefusedBeforeTheDriver)
{
    FakeDevice device(clockConfiguration());
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    // No unit has the id 99. Source 41 below does exist but has name index 0, and both are refused
    // with the same code 2.
    EXPECT_EQ(topology.getClockSelector(0)->selectSource(99), 2);
    EXPECT_EQ(topology.getClockSelector(0)->selectSource(41), 2) << "the clock source has no name string";
}
