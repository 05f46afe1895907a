#pragma once

#include "units/BusScope.h"
#include "units/UnitBus.h"
#include "usb/USBDeviceScanner.h"
#include "usb/UsbModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace usbtest
{
// A test with an empty bus of simulated units and the usb module ready.
class UsbTest : public ::testing::Test
{
protected:
    void SetUp() override { usb::initializeModule(); }

    // Plugs a unit of the type under the serial number, with the given faults.
    std::shared_ptr<sim::SimulatedUnit> plug(int type, const std::string& serialNumber,
                                             const sim::FaultProfile& faults = {})
    {
        std::string error;
        auto unit = sim::UnitBus::instance().plug(sim::UnitDescription::forType(type, serialNumber), &error);
        EXPECT_NE(unit, nullptr) << error;
        if (unit != nullptr)
        {
            unit->setFaults(faults);
            // These tests drive the channel, not the protocol: they read without acknowledging.
            auto link = unit->linkSettings();
            link.acknowledgementPacing = false;
            unit->setLinkSettings(link);
        }
        return unit;
    }

    // The device as the scanner lists it now; a description with only the serial number when
    // the device is not listed.
    static usb::USBDeviceDescription describe(const std::string& serialNumber)
    {
        for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
            if (d.serialNumber == juce::String(serialNumber))
                return d;
        usb::USBDeviceDescription missing;
        missing.serialNumber = serialNumber;
        return missing;
    }

    static int enumerations() { return sim::UnitBus::instance().enumerationCount(); }

    sim::BusScope bus;
};
} // namespace usbtest
