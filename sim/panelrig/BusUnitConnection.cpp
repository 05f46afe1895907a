/*
 * Opens a connection to the unit with the given serial by handing its scanned USB description to a
 * channel; when the scan finds none, the description carries only the serial.
 */
#include "panelrig/BusUnitConnection.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

namespace sim
{
std::unique_ptr<calvora::ASyncCalvora> connectToBusUnit(const std::string& serial)
{
    usb::USBDeviceDescription device;
    device.serialNumber = serial;
    // The loop runs to the end, so the last match wins.
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == juce::String(serial))
            device = d;
    return std::make_unique<calvora::ASyncCalvora>(std::make_unique<usb::USBChannel>(device),
                                                   calvora::async::MessageManagerNotifierBuilder());
}
} // namespace sim
