/*
 * Checks which entries of the simulated bus the device scanner returns, in what order and with
 * which fields. Tests put units or bare listings on the bus, ask the shared scanner for its list,
 * and mostly compare serial numbers. The ordinary request enumerates the bus once for the units'
 * id pair and once for the partner's, while the full request also returns devices with other ids.
 * The scanner and its switch for the HID library are shared by the whole process, so a test that
 * changes the switch has to put it back.
 */
#include "UsbTestSupport.h"

#include "usb/UsbIds.h"

#include <thread>

using usb::USBDeviceScanner;

namespace
{
class USBDeviceScannerTest : public usbtest::UsbTest
{
};

// Keeps the order of the list, so comparing the result checks the order as well as the content.
juce::StringArray serialsOf(const std::vector<usb::USBDeviceDescription>& devices)
{
    juce::StringArray serials;
    for (const auto& d : devices)
        serials.add(d.serialNumber);
    return serials;
}

sim::ListedDevice listed(std::uint16_t vendorId, std::uint16_t productId, const char* serial, const char* manufacturer)
{
    sim::ListedDevice d;
    d.vendorId = vendorId;
    d.productId = productId;
    d.serialNumber = serial;
    d.manufacturer = manufacturer;
    d.product = "Some device";
    return d;
}
} // namespace

TEST_F(USBDeviceScannerTest, ListsTheUnitsPairBeforeThePartnersPair)
{
    // The partner's device is plugged first and still expected last, so the order cannot come from
    // the order of plugging.
    plug(14, "DRAVIK01");
    plug(3, "ARVO0001");
    plug(6, "SENN0001");
    EXPECT_EQ(serialsOf(USBDeviceScanner::getInstance().requestDevices()),
              (juce::StringArray{"ARVO0001", "SENN0001", "DRAVIK01"}));
}

TEST_F(USBDeviceScannerTest, CopiesEveryFieldOfTheEntry)
{
    auto unit = plug(4, "VANT0001");
    const auto devices = USBDeviceScanner::getInstance().requestDevices();
    ASSERT_EQ(devices.size(), 1u);
    const auto& d = devices[0];
    // The ids 0 and 0 match any device, and the single unit on the bus is therefore entry 0. The
    // expected fields are taken from this raw entry.
    const auto entry = sim::UnitBus::instance().enumerate(0, 0).at(0);
    EXPECT_EQ(d.path, juce::String(entry.path));
    EXPECT_EQ(d.vendorId, usb::ids::unitVendorId);
    EXPECT_EQ(d.productId, usb::ids::unitProductId);
    EXPECT_EQ(d.serialNumber, "VANT0001");
    EXPECT_EQ(d.releaseNumber, entry.listing.releaseNumber);
    EXPECT_EQ(d.manufacturer, juce::String(usb::ids::unitManufacturer));
    EXPECT_EQ(d.product, "Calvora Vantor");
    EXPECT_EQ(d.usagePage, entry.listing.usagePage);
    EXPECT_EQ(d.usage, entry.listing.usage);
    EXPECT_EQ(d.interfaceNumber, entry.listing.interfaceNumber);
}

TEST_F(USBDeviceScannerTest, EntriesWithoutManufacturerOrSerialAreSkipped)
{
    auto& bus = sim::UnitBus::instance();
    // Either gap is enough to drop an entry: the first has a manufacturer but no serial number,
    // the second the reverse. The same holds for the partner's ids, where only PARTNER1 has both.
    bus.plugListedDevice(listed(usb::ids::unitVendorId, usb::ids::unitProductId, "", usb::ids::unitManufacturer));
    bus.plugListedDevice(listed(usb::ids::unitVendorId, usb::ids::unitProductId, "NOMAKER1", ""));
    bus.plugListedDevice(listed(0x2708, 4, "", "Ostrid"));
    bus.plugListedDevice(listed(0x2708, 4, "PARTNER1", "Ostrid"));
    plug(3, "ARVO0001");
    EXPECT_EQ(serialsOf(USBDeviceScanner::getInstance().requestDevices()), (juce::StringArray{"ARVO0001", "PARTNER1"}));
}

TEST_F(USBDeviceScannerTest, OtherDevicesOnlyInTheFullList)
{
    sim::UnitBus::instance().plugListedDevice(listed(0x1111, 0x2222, "KB000001", "Keys Inc"));
    plug(3, "ARVO0001");
    EXPECT_EQ(serialsOf(USBDeviceScanner::getInstance().requestDevices()), juce::StringArray{"ARVO0001"});
    // The full list is expected in plugging order here, with the foreign device ahead of the unit.
    EXPECT_EQ(serialsOf(USBDeviceScanner::getInstance().requestAllDevices()),
              (juce::StringArray{"KB000001", "ARVO0001"}));
}

TEST_F(USBDeviceScannerTest, WithoutTheHidLibraryNothingIsListed)
{
    plug(3, "ARVO0001");
    USBDeviceScanner::setHidAvailable(false);
    const auto devices = USBDeviceScanner::getInstance().requestDevices();
    // Switched back before the checks, because the setting is static and would otherwise carry
    // over into the requests of later tests.
    USBDeviceScanner::setHidAvailable(true);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(USBDeviceScanner::getInstance().requestDevices().size(), 1u);
}

TEST_F(USBDeviceScannerTest, RequestersOnManyThreadsEachGetTheirOwnResult)
{
    plug(3, "ARVO0001");
    plug(14, "DRAVIK01");
    constexpr int threads = 6;
    constexpr int requestsPerThread = 25;
    // Each thread counts in its own element and the vector is not resized meanwhile, so the
    // counters need no lock.
    std::vector<int> complete(threads, 0);
    std::vector<std::thread> requesters;
    for (int t = 0; t < threads; ++t)
        requesters.emplace_back(
            [t, &complete]
            {
                for (int i = 0; i < requestsPerThread; ++i)
                {
                    // Requests 0, 5, 10, 15 and 20 of each thread ask for the full list. With only
                    // these two devices plugged, both kinds of request must give the same serial
                    // numbers, so a mixed-up or partial result shows as a missing count.
                    const auto devices = (i % 5 == 0) ? USBDeviceScanner::getInstance().requestAllDevices()
                                                      : USBDeviceScanner::getInstance().requestDevices();
                    if (serialsOf(devices) == juce::StringArray{"ARVO0001", "DRAVIK01"})
                        ++complete[(size_t) t];
                }
            });
    // The counters may be read only after every thread has been joined.
    for (auto& r : requesters)
        r.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(complete[(size_t) t], requestsPerThread) << "thread " << t;
}

TEST_F(USBDeviceScannerTest, ModuleInitialisationIsOnceOnly)
{
    usb::initializeModule();
    // The fixture's SetUp has already initialised the module, so even the first call in this test
    // must leave the count at 1.
    const int afterFirst = sim::UnitBus::instance().hidInitCount();
    usb::initializeModule();
    usb::initializeModule();
    // The HID library was initialised once in this process, and never again.
    EXPECT_EQ(afterFirst, 1);
    EXPECT_EQ(sim::UnitBus::instance().hidInitCount(), 1);
    // One scanner, still working: one request enumerates the units' and the partner's id pair once.
    plug(3, "ARVO0001");
    // Taken after the unit is plugged and compared as a difference, so that earlier enumerations
    // do not matter.
    const int enumerationsBefore = sim::UnitBus::instance().enumerationCount();
    EXPECT_EQ(USBDeviceScanner::getInstance().requestDevices().size(), 1u);
    EXPECT_EQ(sim::UnitBus::instance().enumerationCount(), enumerationsBefore + 2);
}
