/*
 * Tests opening, reopening, writing and closing a USB device against simulated units. Opening asks
 * the scanner for the current list, looks for the device there and probes it with an all-zero
 * report; the results tell a device that is not found from one that does not answer. The number of
 * bus enumerations serves as a measure of attempts, as each attempt makes one scanner request and
 * each request enumerates twice. Helpers that use the scanner must therefore run before the count
 * is noted.
 */
#include "UsbTestSupport.h"

#include "usb/USBDevice.h"

using sim::makeReport;
using usb::USBDevice;

namespace
{
class USBDeviceTest : public usbtest::UsbTest
{
};
} // namespace

TEST_F(USBDeviceTest, OpenResultsWithOneAttempt)
{
    struct Case
    {
        const char* what;
        bool plugged;
        bool busy;
        bool refuseOpen;
        int result;
    };
    const Case cases[] = {
        {"answering unit", true, false, false, USBDevice::opened},
        {"busy unit", true, true, false, USBDevice::notAnswering},
        {"unit that cannot be opened", true, false, true, USBDevice::notFound},
        {"missing unit", false, false, false, USBDevice::notFound},
    };
    for (const auto& c : cases)
    {
        // Three of the cases plug the same serial number, so each case gets a bus of its own.
        sim::BusScope scope;
        sim::FaultProfile faults;
        faults.busy = c.busy;
        faults.refuseOpen = c.refuseOpen;
        std::shared_ptr<sim::SimulatedUnit> unit;
        if (c.plugged)
            unit = plug(3, "ARVO0001", faults);

        USBDevice device(describe("ARVO0001"));
        // Noted after describe, which makes a scanner request too and would add 2 to the
        // difference.
        const int before = enumerations();
        // The time-out of 10 ms is shorter than the 200 ms between attempts, so there is just one
        // attempt.
        EXPECT_EQ(device.open(10), c.result) << c.what;
        EXPECT_EQ(enumerations() - before, 2) << c.what; // one request: the units' and the partner's ids
        EXPECT_EQ(device.isOpen(), c.result == USBDevice::opened) << c.what;
        EXPECT_EQ(device.hasError(), c.result != USBDevice::opened) << c.what;
        if (unit != nullptr)
        {
            // A busy unit turns the probe away and does not count it, so 0 is right for that case
            // too.
            EXPECT_EQ(unit->probeCount(), c.result == USBDevice::opened ? 1 : 0) << c.what;
        }
    }
}

TEST_F(USBDeviceTest, OpenTriesEvery200MillisecondsWithinTheTimeOut)
{
    struct Case
    {
        const char* what;
        bool plugged;
        bool busy;
        bool refuseOpen;
        int result;
        int requests;
    };
    // With 1000 ms and an attempt every 200 ms, a missing or busy unit is tried 5 times, which
    // makes 10 enumerations. A unit that is listed but refuses to open ends the attempts at once,
    // although its result is the same as for a missing one.
    const Case cases[] = {
        {"missing unit", false, false, false, USBDevice::notFound, 5},
        {"busy unit", true, true, false, USBDevice::notAnswering, 5},
        {"unit that cannot be opened stops at once", true, false, true, USBDevice::notFound, 1},
        {"answering unit", true, false, false, USBDevice::opened, 1},
    };
    for (const auto& c : cases)
    {
        sim::BusScope scope;
        sim::FaultProfile faults;
        faults.busy = c.busy;
        faults.refuseOpen = c.refuseOpen;
        if (c.plugged)
            plug(3, "ARVO0001", faults);
        USBDevice device(describe("ARVO0001"));
        const int before = enumerations();
        EXPECT_EQ(device.open(1000), c.result) << c.what;
        EXPECT_EQ(enumerations() - before, 2 * c.requests) << c.what;
    }
}

TEST_F(USBDeviceTest, SuccessfulOpenTakesTheNewestListing)
{
    auto unit = plug(7, "VANTM001");
    // Only the serial number still fits the unit, so a successful open shows that the device is
    // found by it and not by the old path.
    auto stale = describe("VANTM001");
    stale.path = "sim:0/0";
    stale.product = "old";
    USBDevice device(stale);
    ASSERT_EQ(device.open(10), USBDevice::opened);
    EXPECT_EQ(device.getDescription().path, describe("VANTM001").path);
    EXPECT_EQ(device.getDescription().product, "Calvora Vantor M");
    // Opening sends exactly one report, the 64 zero bytes of the probe.
    EXPECT_EQ(unit->received(), std::vector<sim::Report>{sim::Report(64, 0)});
    EXPECT_EQ(unit->receivedSizes(), std::vector<size_t>{64});
}

TEST_F(USBDeviceTest, MakeDeviceOpensWithOneAttempt)
{
    plug(3, "ARVO0001");
    auto present = usb::makeDevice(describe("ARVO0001"));
    EXPECT_TRUE(present->isOpen());
    EXPECT_FALSE(present->hasError());

    // Fetched before the count is noted, because describe enumerates as well.
    const auto description = describe("GONE0001");
    const int before = enumerations();
    auto missing = usb::makeDevice(description);
    EXPECT_FALSE(missing->isOpen());
    EXPECT_TRUE(missing->hasError());
    EXPECT_EQ(enumerations() - before, 2);
}

TEST_F(USBDeviceTest, ReopenCountsAMissingDeviceAsNotBackYet)
{
    auto unit = plug(3, "ARVO0001");
    USBDevice device(describe("ARVO0001"));
    ASSERT_EQ(device.open(10), USBDevice::opened);

    sim::UnitBus::instance().unplug(unit);
    // The same missing device gives notFound from open. After a reboot, absence is expected for a
    // while, so reopen answers notAnswering and the caller can go on waiting.
    EXPECT_EQ(device.reopen(10), USBDevice::notAnswering);
    EXPECT_FALSE(device.isOpen());
    EXPECT_TRUE(device.hasError());

    sim::UnitBus::instance().plug(unit);
    EXPECT_EQ(device.reopen(10), USBDevice::opened);
    EXPECT_FALSE(device.hasError());
    // One probe from the first open and one from the successful reopen; the failed reopen found no
    // unit to probe.
    EXPECT_EQ(unit->probeCount(), 2);
}

TEST_F(USBDeviceTest, ReportsGoOutAsReportIdZeroAndSixtyFourBytes)
{
    sim::ExpectedViolations arbitraryPayloads; // the device carries any bytes; the unit refuses them
    auto unit = plug(3, "ARVO0001");
    USBDevice device(describe("ARVO0001"));
    ASSERT_EQ(device.open(10), USBDevice::opened);
    unit->clearRecords();

    const std::uint8_t three[] = {4, 10, 7};
    EXPECT_TRUE(device.write(three, sizeof(three)));
    // The bytes run from 1 to 100. Only 1 to 64 arrive, and the remaining 36 are dropped without a
    // second report.
    std::vector<std::uint8_t> longer(100);
    for (size_t i = 0; i < longer.size(); ++i)
        longer[i] = (std::uint8_t)(i + 1);
    EXPECT_TRUE(device.write(longer.data(), longer.size()));
    // A null pointer with a length is accepted and goes out as a report of zeros.
    EXPECT_TRUE(device.write(nullptr, 5));

    const auto received = unit->received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], makeReport({4, 10, 7}));
    EXPECT_EQ(received[1], sim::Report(longer.begin(), longer.begin() + 64));
    EXPECT_EQ(received[2], sim::Report(64, 0));
    EXPECT_EQ(unit->receivedSizes(), (std::vector<size_t>{64, 64, 64}));
}

TEST_F(USBDeviceTest, ClosedDeviceFailsAndSaysSo)
{
    plug(3, "ARVO0001");
    USBDevice device(describe("ARVO0001"));
    ASSERT_EQ(device.open(10), USBDevice::opened);
    device.close();
    EXPECT_EQ(device.getLastError(), "Device not connected");
    const std::uint8_t report[] = {4, 1};
    EXPECT_FALSE(device.write(report, sizeof(report)));
    EXPECT_TRUE(device.hasError());
    std::uint8_t buffer[64];
    // A closed device answers -1, not the 0 of a read that got nothing in time.
    EXPECT_EQ(device.read(buffer, sizeof(buffer), 0), -1);
    // The buffer is checked before the connection, so a null buffer gives 0 even on a closed
    // device.
    EXPECT_EQ(device.read(nullptr, 64, 0), 0);
}
