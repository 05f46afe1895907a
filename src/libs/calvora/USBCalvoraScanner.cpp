/*
 * Finds out which units were plugged in or removed by comparing two device lists. The timer calls
 * scan, which halts the timer, enumerates, filters with isCalvoraDevice, compares with
 * knownDevices in both directions and starts the timer again. passRunning keeps passes from
 * nesting, and enabled decides whether polling goes on after a pass.
 */
#include "calvora/USBCalvoraScanner.h"

#include "usb/USBDeviceScanner.h"
#include "usb/UsbIds.h"

#include <algorithm>

namespace calvora
{
namespace
{
bool containsSerial(const std::vector<usb::USBDeviceDescription>& devices, const juce::String& serialNumber)
{
    return std::any_of(devices.begin(), devices.end(),
                       [&](const usb::USBDeviceDescription& d) { return d.serialNumber == serialNumber; });
}
} // namespace

USBCalvoraScanner::USBCalvoraScanner()
{
    timer.startTimer(periodMs);
}

USBCalvoraScanner::~USBCalvoraScanner()
{
    *alive = false;
    timer.stopTimer();
}

void USBCalvoraScanner::start()
{
    enabled = true;
    // During a pass only the flag is set, because scan restarts the timer at its end; an observer
    // may therefore call start or stop while it is being notified.
    if (!timer.isTimerRunning() && !passRunning)
        timer.startTimer(periodMs);
}

void USBCalvoraScanner::stop()
{
    enabled = false;
    timer.stopTimer();
}

const juce::StringArray& USBCalvoraScanner::getExcludedProducts()
{
    static const juce::StringArray products{"Calvora Senn", "Calvora KX300", "Calvora KX500"};
    return products;
}

bool USBCalvoraScanner::isCalvoraDevice(const usb::USBDeviceDescription& device)
{
    if (device.manufacturer == juce::String(usb::ids::unitManufacturer) &&
        !getExcludedProducts().contains(device.product))
        return true;
    // The ids are enough here, whatever the manufacturer text or the excluded products say.
    return device.vendorId == usb::ids::partnerVendorId && device.productId == usb::ids::partnerProductId;
}

void USBCalvoraScanner::scan()
{
    if (passRunning)
        return;
    passRunning = true;
    if (enabled)
        timer.stopTimer();

    auto devices = usb::USBDeviceScanner::getInstance().requestDevices();
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [](const usb::USBDeviceDescription& d) { return !isCalvoraDevice(d); }),
                  devices.end());

    USBCalvoraScannerEvent event;
    // With A and B known and B and C found, C is added and A is removed.
    for (const auto& d : devices)
        if (!containsSerial(knownDevices, d.serialNumber))
            event.added.push_back(d);
    for (const auto& d : knownDevices)
        if (!containsSerial(devices, d.serialNumber))
            event.removed.push_back(d);

    if (!event.added.empty() || !event.removed.empty())
    {
        // Stored before the notification, so that an observer calling getKnownDevices already sees
        // the new list.
        knownDevices = std::move(devices);
        // An observer may destroy the scanner (closing the rack); the pass then ends here.
        const auto stillAlive = alive;
        notify(event);
        // The local copy of the pointer keeps the flag readable after the destructor has cleared
        // it; passRunning and the timer are gone by then.
        if (!*stillAlive)
            return;
    }

    passRunning = false;
    if (enabled)
        timer.startTimer(periodMs);
}
} // namespace calvora
