#pragma once

#include "UacLib/UsbDevices.h"

#include "interface/device/UacLib/DiagnosticLines.h"
#include "support/DriverRefusals.h"
#include "support/TestSupport.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>

namespace uaclibtest
{
// Tests against the simulated driver, which the device library finds and loads exactly as it would
// the real one: "custom.ini" and "registry.ini" beside the test program name it. The test also
// links the simulated driver to plug and unplug interfaces through its control functions.
class SimDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UACSIM_Reset();
        UACSIM_ClearFaults();
    }
    void TearDown() override { UACSIM_Reset(); }

    // A device list over the simulated driver, found from the test program's folder.
    static std::unique_ptr<UacLib::UsbDevices> makeDevices()
    {
        return std::make_unique<UacLib::UsbDevices>(UacLib::DriverLocator::defaultPlaces());
    }

    static UacLib::UsbDevice* onlyDevice(UacLib::UsbDevices& devices)
    {
        const auto all = devices.getDevices(0x2708, 4);
        return all.size() == 1 ? all[0] : nullptr;
    }
};
} // namespace uaclibtest
