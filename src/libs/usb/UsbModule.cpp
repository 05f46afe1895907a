#include "usb/UsbModule.h"

#include "common/CommonModule.h"
#include "common/Logger.h"
#include "usb/USBDeviceScanner.h"

#include <hidapi/hidapi.h>

namespace usb
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    common::initializeModule();

    // Without the HID library no unit can be found; the editor still runs.
    const bool hidReady = hid_init() == 0;
    if (!hidReady)
    {
        const auto* reason = hid_error(nullptr);
        VQ_LOG_WARNING("The HID library is not available, no unit can be found: " +
                       (reason != nullptr ? juce::String(reason) : juce::String()));
    }
    USBDeviceScanner::setHidAvailable(hidReady);
    USBDeviceScanner::getInstance().start();
}
} // namespace usb
