/*
 * Checks how simulated units and plain listed devices appear on the bus, can be looked up by path
 * and disappear again. Everything goes through the one shared UnitBus instance, so each test opens
 * a BusScope, whose end empties the bus for the next test. Enumeration yields entries with a path,
 * and unitAtPath() turns a path back into a unit and its generation. A path is good for one
 * appearance only: a reboot or a new plugging gives the unit another.
 */
#include "units/UnitBus.h"
#include "units/BusScope.h"

#include "units/Wire.h"

#include <gtest/gtest.h>

using sim::UnitBus;
using sim::UnitDescription;

namespace
{
// Keeps the order of the entries, so comparing the result also checks the order of the listing.
std::vector<std::string> serialsOf(const std::vector<UnitBus::Entry>& entries)
{
    std::vector<std::string> serials;
    for (const auto& e : entries)
        serials.push_back(e.listing.serialNumber);
    return serials;
}
} // namespace

TEST(UnitBus, ListsPresentUnitsInPluggingOrderFilteredByIds)
{
    sim::BusScope scope;
    auto& bus = UnitBus::instance();
    ASSERT_NE(bus.plug(UnitDescription::forType(3, "ARVO0001")), nullptr);
    ASSERT_NE(bus.plug(UnitDescription::forType(14, "DRAVIK01")), nullptr);
    ASSERT_NE(bus.plug(UnitDescription::forType(7, "VANTM001")), nullptr);
    sim::ListedDevice keyboard;
    keyboard.vendorId = 0x1111;
    keyboard.productId = 0x2222;
    keyboard.serialNumber = "KB1";
    keyboard.manufacturer = "Keys Inc";
    bus.plugListedDevice(keyboard);

    // Ids of 0 and 0 match every device, including the keyboard, which has no unit behind it.
    EXPECT_EQ(serialsOf(bus.enumerate(0, 0)), (std::vector<std::string>{"ARVO0001", "DRAVIK01", "VANTM001", "KB1"}));
    EXPECT_EQ(serialsOf(bus.enumerate(sim::wire::unitVendorId, sim::wire::unitProductId)),
              (std::vector<std::string>{"ARVO0001", "VANTM001"}));
    // Type 14 is listed under product id 4, apart from types 3 and 7, so the usual unit ids above
    // do not find it.
    EXPECT_EQ(serialsOf(bus.enumerate(0x2708, 4)), (std::vector<std::string>{"DRAVIK01"}));
    EXPECT_TRUE(bus.enumerate(0x2708, 5).empty());

    for (const auto& entry : bus.enumerate(0, 0))
        EXPECT_EQ(entry.path.rfind("sim:", 0), 0u) << entry.path;
}

// A refused description yields null plus a reason in error, and leaves nothing on the bus.
TEST(UnitBus, InvalidUnitIsNotPlugged)
{
    sim::BusScope scope;
    std::string error;
    EXPECT_EQ(UnitBus::instance().plug(UnitDescription::forType(5, "X"), &error), nullptr);
    EXPECT_EQ(error, "unknown unit type 5");
    EXPECT_TRUE(UnitBus::instance().enumerate(0, 0).empty());
}

TEST(UnitBus, PathsFollowEveryAppearance)
{
    sim::BusScope scope;
    auto& bus = UnitBus::instance();
    auto unit = bus.plug(UnitDescription::forType(3, "ARVO0001"));
    const auto firstPath = bus.enumerate(0, 0).at(0).path;

    std::uint64_t generation = 0;
    EXPECT_EQ(bus.unitAtPath(firstPath, generation), unit);
    EXPECT_EQ(generation, unit->generation());

    sim::FaultProfile faults;
    // Keeps the unit away until finishReboot(), so the gap between two appearances can be examined
    // without timing.
    faults.rebootDownMs = -1;
    unit->setFaults(faults);
    unit->reboot();
    EXPECT_TRUE(bus.enumerate(0, 0).empty());
    EXPECT_EQ(bus.unitAtPath(firstPath, generation), nullptr);
    unit->finishReboot();
    const auto secondPath = bus.enumerate(0, 0).at(0).path;
    EXPECT_NE(secondPath, firstPath);
    EXPECT_EQ(bus.unitAtPath(firstPath, generation), nullptr);
    EXPECT_EQ(bus.unitAtPath(secondPath, generation), unit);

    EXPECT_TRUE(bus.unplug("ARVO0001"));
    // The second unplug finds no such serial number and reports false.
    EXPECT_FALSE(bus.unplug("ARVO0001"));
    EXPECT_FALSE(unit->isPresent());
    EXPECT_EQ(bus.unitAtPath(secondPath, generation), nullptr);

    // Plugs in the same object again, not a copy: find() returns the pointer held here.
    bus.plug(unit);
    const auto thirdPath = bus.enumerate(0, 0).at(0).path;
    EXPECT_NE(thirdPath, secondPath);
    EXPECT_TRUE(unit->isPresent());
    EXPECT_EQ(bus.find("ARVO0001"), unit);
}

// Even with the vendor and product id of a real unit, such a device is listed but resolves to null
// and is absent from units().
TEST(UnitBus, ListedDevicesHaveNoUnitBehindThem)
{
    sim::BusScope scope;
    auto& bus = UnitBus::instance();
    sim::ListedDevice device;
    device.vendorId = sim::wire::unitVendorId;
    device.productId = sim::wire::unitProductId;
    device.serialNumber = "";
    device.manufacturer = sim::wire::unitManufacturer;
    bus.plugListedDevice(device);
    const auto entries = bus.enumerate(0, 0);
    ASSERT_EQ(entries.size(), 1u);
    std::uint64_t generation = 0;
    EXPECT_EQ(bus.unitAtPath(entries[0].path, generation), nullptr);
    EXPECT_TRUE(bus.units().empty());
}

TEST(UnitBus, ClearPullsEverythingOut)
{
    auto& bus = UnitBus::instance();
    // Held outside the scope so that the unit outlives it and can still be asked whether it is
    // present.
    std::shared_ptr<sim::SimulatedUnit> unit;
    {
        sim::BusScope scope;
        unit = bus.plug(UnitDescription::forType(3, "ARVO0001"));
        EXPECT_TRUE(unit->isPresent());
    }
    EXPECT_FALSE(unit->isPresent());
    EXPECT_TRUE(bus.enumerate(0, 0).empty());
}
