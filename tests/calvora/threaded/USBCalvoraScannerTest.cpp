/*
 * Checks how USBCalvoraScanner turns repeated enumerations of a simulated USB bus into events of
 * added and removed devices. Most of the bus tests stop the polling and call scan() by hand, so a
 * pass happens at a known point; the others leave the timer running and pump the message loop.
 * Observers attached to the scanner collect its events, which are compared by serial number with
 * what was plugged or unplugged since the previous pass. The device filter is tested apart, on
 * plain descriptions that need no bus.
 */
#include "calvora/USBCalvoraScanner.h"

#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/UnitBus.h"
#include "usb/UsbIds.h"
#include "usb/UsbModule.h"

#include <gtest/gtest.h>

#include <memory>

using calvora::USBCalvoraScanner;
using calvora::USBCalvoraScannerEvent;

namespace
{
// Keeps the order of the devices, because the tests compare whole arrays and so pin the order as
// well as the content.
juce::StringArray serialsOf(const std::vector<usb::USBDeviceDescription>& devices)
{
    juce::StringArray serials;
    for (const auto& d : devices)
        serials.add(d.serialNumber);
    return serials;
}

// Records every event of a scanner.
struct EventLog
{
    // The callback captures this, so a log must stay at the address where it was constructed.
    explicit EventLog(USBCalvoraScanner& scanner)
        : observer(scanner,
                   [this](const USBCalvoraScannerEvent& e)
                   {
                       events.push_back(e);
                       onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
                   })
    {
    }

    std::vector<USBCalvoraScannerEvent> events;
    // Filled in step with events: entry n tells whether event n arrived on the message thread.
    std::vector<bool> onMessageThread;
    // Declared last so that both vectors exist before the first event can arrive, and are still
    // there while the observer is being destroyed.
    common::ObserverFunction<USBCalvoraScannerEvent> observer;
};

class USBCalvoraScannerTest : public ::testing::Test
{
protected:
    void SetUp() override { usb::initializeModule(); }

    // A failed plug is recorded as a test failure with the bus's error text, but the test goes on
    // with a null unit.
    static std::shared_ptr<sim::SimulatedUnit> plug(int type, const std::string& serialNumber, int subType = -1)
    {
        std::string error;
        auto unit = sim::UnitBus::instance().plug(sim::UnitDescription::forType(type, serialNumber, subType), &error);
        EXPECT_NE(unit, nullptr) << error;
        return unit;
    }

    // A fixture member outlives the scanners, which are locals of the test bodies.
    sim::BusScope bus;
};

usb::USBDeviceDescription device(const char* manufacturer, const char* product, std::uint16_t vendorId,
                                 std::uint16_t productId)
{
    usb::USBDeviceDescription d;
    d.manufacturer = manufacturer;
    d.product = product;
    d.vendorId = vendorId;
    d.productId = productId;
    d.serialNumber = "SN1";
    return d;
}
} // namespace

// The cases fix the order of the rules: the partner's id pair is accepted whatever the texts say,
// and needs both ids to match. Otherwise the manufacturer text must match exactly, including case
// and trailing blanks, and the product must not be one of the excluded texts. An empty product is
// not excluded.
TEST(USBCalvoraScannerFilter, MakersUnitsAndThePartnersInterface)
{
    const auto maker = usb::ids::unitManufacturer;
    const auto vid = usb::ids::unitVendorId;
    const auto pid = usb::ids::unitProductId;
    struct Case
    {
        usb::USBDeviceDescription device;
        bool isUnit;
    };
    const Case cases[] = {
        {device(maker, "Calvora Arvo", vid, pid), true},
        {device(maker, "Calvora Vantor M", vid, pid), true},
        {device(maker, "Morvik Brask", vid, pid), true},
        {device(maker, "", vid, pid), true},
        {device(maker, "Calvora Arvo", 0x1234, 0x5678), true}, // the manufacturer text decides, not the ids
        {device(maker, "Calvora Senn", vid, pid), false},
        {device(maker, "Calvora KX300", vid, pid), false},
        {device(maker, "Calvora KX500", vid, pid), false},
        {device(maker, "Calvora KX-300", vid, pid), true}, // only the listed texts are excluded
        {device(maker, "calvora senn", vid, pid), true},
        {device(maker, "Calvora Senn", 0x2708, 4), true}, // the partner's ids win
        {device("Ostrid", "Ostrid Dravik", 0x2708, 4), true},
        {device("", "", 0x2708, 4), true},
        {device("Ostrid", "Ostrid Dravik", 0x2708, 5), false},
        {device("Ostrid", "Ostrid Dravik", 0x2709, 4), false},
        {device("Someone Else", "Calvora Arvo", vid, pid), false},
        {device("", "Calvora Arvo", vid, pid), false},
        {device((juce::String(maker) + " ").toRawUTF8(), "Calvora Arvo", vid, pid), false},
        {device(juce::String(maker).toLowerCase().toRawUTF8(), "Calvora Arvo", vid, pid), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(USBCalvoraScanner::isCalvoraDevice(c.device), c.isUnit)
            << c.device.manufacturer << " / " << c.device.product << " / " << c.device.vendorId << ":"
            << c.device.productId;
}

TEST_F(USBCalvoraScannerTest, AddedAndRemovedDevicesKeyedBySerialNumber)
{
    USBCalvoraScanner scanner;
    // With polling stopped before anything is plugged, only the explicit scan() calls below make
    // passes.
    scanner.stop();
    EventLog log(scanner);

    plug(3, "ARVO0001");
    plug(14, "DRAVIK01");
    plug(7, "VANTM001");
    scanner.scan();
    // An assertion rather than an expectation, since the next lines index into the events.
    ASSERT_EQ(log.events.size(), 1u);
    // The units' pair comes before the partner's pair.
    EXPECT_EQ(serialsOf(log.events[0].added), (juce::StringArray{"ARVO0001", "VANTM001", "DRAVIK01"}));
    EXPECT_TRUE(log.events[0].removed.empty());
    EXPECT_EQ(serialsOf(scanner.getKnownDevices()), (juce::StringArray{"ARVO0001", "VANTM001", "DRAVIK01"}));

    // Nothing changed: nothing is published.
    scanner.scan();
    scanner.scan();
    EXPECT_EQ(log.events.size(), 1u);

    // One unit leaves and another arrives between two passes, so a single event has to carry both
    // changes. BRASK001 is plugged last but listed before DRAVIK01, because the known list follows
    // the enumeration order and not the order of arrival.
    sim::UnitBus::instance().unplug("VANTM001");
    plug(9, "BRASK001", 4);
    scanner.scan();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(serialsOf(log.events[1].added), juce::StringArray{"BRASK001"});
    EXPECT_EQ(serialsOf(log.events[1].removed), juce::StringArray{"VANTM001"});
    EXPECT_EQ(serialsOf(scanner.getKnownDevices()), (juce::StringArray{"ARVO0001", "BRASK001", "DRAVIK01"}));

    sim::UnitBus::instance().clear();
    scanner.scan();
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_TRUE(log.events[2].added.empty());
    EXPECT_EQ(serialsOf(log.events[2].removed), (juce::StringArray{"ARVO0001", "BRASK001", "DRAVIK01"}));
}

TEST_F(USBCalvoraScannerTest, UnitsThisEditorDoesNotRackAreLeftOut)
{
    USBCalvoraScanner scanner;
    scanner.stop();
    EventLog log(scanner);
    plug(1, "KX300001");
    plug(2, "KX500001");
    plug(6, "SENN0001");
    // This device has the units' id pair, so it is enumerated with them and only its manufacturer
    // text keeps it out.
    sim::ListedDevice other;
    other.vendorId = usb::ids::unitVendorId;
    other.productId = usb::ids::unitProductId;
    other.serialNumber = "OTHER001";
    other.manufacturer = "Someone Else";
    sim::UnitBus::instance().plugListedDevice(other);
    scanner.scan();
    EXPECT_TRUE(log.events.empty());

    // A unit that is accepted shows that the silence before came from the filter and not from a
    // scanner that finds nothing.
    plug(4, "VANT0001");
    scanner.scan();
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(serialsOf(log.events[0].added), juce::StringArray{"VANT0001"});
}

TEST_F(USBCalvoraScannerTest, UnitBackUnderTheSameSerialBetweenPassesIsNoChange)
{
    USBCalvoraScanner scanner;
    scanner.stop();
    EventLog log(scanner);
    auto unit = plug(3, "ARVO0001");
    scanner.scan();
    ASSERT_EQ(log.events.size(), 1u);
    const auto firstPath = scanner.getKnownDevices().at(0).path;

    // No pass runs between these two calls. Devices are compared by serial number, so the next
    // pass finds the same set as before.
    sim::UnitBus::instance().unplug(unit);
    sim::UnitBus::instance().plug(unit);
    scanner.scan();
    EXPECT_EQ(log.events.size(), 1u);
    // Without a change the known list stays as it was, path included.
    EXPECT_EQ(scanner.getKnownDevices().at(0).path, firstPath);
}

TEST_F(USBCalvoraScannerTest, PollsEvery200MillisecondsOnTheMessageThread)
{
    USBCalvoraScanner scanner;
    EventLog log(scanner);
    // Construction alone starts the polling; start() is needed only after a stop().
    EXPECT_TRUE(scanner.isEnabled());

    plug(3, "ARVO0001");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.events.size() == 1; }));
    EXPECT_EQ(serialsOf(log.events[0].added), juce::StringArray{"ARVO0001"});

    EXPECT_EQ(log.onMessageThread, std::vector<bool>{true});

    // Passes go on, one per period, but with nothing changed nothing more is published. A pass
    // runs on the message thread between two turns of its loop and enumerates twice (the units'
    // id pair, then the partner's).
    const auto before = sim::UnitBus::instance().enumerationTimes().size();
    const std::size_t perPass = 2;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return sim::UnitBus::instance().enumerationTimes().size() >= before + 4 * perPass; }));
    EXPECT_EQ(log.events.size(), 1u);
    const auto times = sim::UnitBus::instance().enumerationTimes();
    // The count in before was taken between passes, so index before is the first enumeration of
    // the next pass. At least eight more enumerations make four passes, which gives at least three
    // gaps. The bound next + 1 leaves out a pass that has only one enumeration recorded.
    for (auto next = before + perPass; next + 1 < times.size(); next += perPass)
    {
        // Passes are one period apart, not back to back. Measured from the start of the last
        // pass: JUCE's timer thread counts a restarted timer's first period from its own last
        // wake-up, so on a loaded machine the next pass may start up to the last pass's own
        // length early after its end.
        const auto gap =
            std::chrono::duration_cast<std::chrono::milliseconds>(times[next] - times[next - perPass]).count();
        // A quarter of the period is allowed as slack: with 200 ms, a gap of 150 ms still passes.
        EXPECT_GE(gap, USBCalvoraScanner::periodMs * 3 / 4) << "pass starting at enumeration " << next;
    }

    scanner.stop();
    EXPECT_FALSE(scanner.isEnabled());
    plug(4, "VANT0001");
    // Longer than two periods, so a timer that was still running would have found the new unit.
    testsupport::pumpFor(500);
    EXPECT_EQ(log.events.size(), 1u);

    scanner.start();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.events.size() == 2; }));
    // Only the new unit is reported as added, so the known list has survived the stop and the
    // restart.
    EXPECT_EQ(serialsOf(log.events[1].added), juce::StringArray{"VANT0001"});
}

TEST_F(USBCalvoraScannerTest, PassStartedFromAnObserverDoesNotNest)
{
    USBCalvoraScanner scanner;
    scanner.stop();
    // Starts at -1 so that a callback that never ran cannot be mistaken for an inner scan() that
    // enumerated nothing.
    int enumerationsDuringNotification = -1;
    common::ObserverFunction<USBCalvoraScannerEvent> observer(
        scanner,
        [&](const USBCalvoraScannerEvent&)
        {
            // The difference of the two counts shows whether the inner call reached the bus; it
            // must return before its first enumeration.
            const int before = sim::UnitBus::instance().enumerationCount();
            scanner.scan();
            enumerationsDuringNotification = sim::UnitBus::instance().enumerationCount() - before;
        });
    plug(3, "ARVO0001");
    scanner.scan();
    EXPECT_EQ(enumerationsDuringNotification, 0);
}

TEST_F(USBCalvoraScannerTest, ObserverMayDestroyTheScanner)
{
    auto scanner = std::make_unique<USBCalvoraScanner>();
    int heard = 0;
    common::ObserverFunction<USBCalvoraScannerEvent> observer(*scanner,
                                                              [&](const USBCalvoraScannerEvent&)
                                                              {
                                                                  ++heard;
                                                                  // This destroys the scanner while it is still
                                                                  // publishing, so the pass must not touch its own
                                                                  // members once the observers have been called.
                                                                  scanner.reset();
                                                              });
    plug(3, "ARVO0001");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return heard == 1; }));
    EXPECT_EQ(scanner, nullptr);
    // Longer than one period: a timer that outlived its scanner would have fired by now.
    testsupport::pumpFor(300);
    EXPECT_EQ(heard, 1);
}
