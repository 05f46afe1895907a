#pragma once

#include "calvora/ASyncCalvora.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <memory>
#include <string>

namespace sim
{
// The USB channel to the simulated unit of that serial number, found by the USB scanner among
// the bus's units. A unit the scanner does not list gives a channel that fails to open.
inline std::unique_ptr<usb::USBChannel> openBusChannel(const std::string& serial)
{
    usb::USBDeviceDescription device;
    device.serialNumber = serial;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == juce::String(serial))
            device = d;
    return std::make_unique<usb::USBChannel>(device);
}

// The editor's unit object on the simulated unit of that serial number, as the rack view
// connects a unit. Check isRunning.
inline std::unique_ptr<calvora::ASyncCalvora> connectToBusUnit(const std::string& serial)
{
    return std::make_unique<calvora::ASyncCalvora>(openBusChannel(serial),
                                                   calvora::async::MessageManagerNotifierBuilder());
}
} // namespace sim
