#pragma once

#include "common/Subject.h"
#include "usb/USBDeviceDescription.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace calvora
{
// The devices that came and went since the last published change. Valid during the
// notification.
struct USBCalvoraScannerEvent
{
    std::vector<usb::USBDeviceDescription> added;
    std::vector<usb::USBDeviceDescription> removed;
};

// Watches the HID devices of the units: every 200 ms on the message thread it asks the device
// scanner for the list, keeps the devices that belong to a unit and publishes the devices
// that appeared and disappeared, compared by serial number. Nothing is published when nothing
// changed. Lives on the message thread; observers hear the event there.
class USBCalvoraScanner : public common::Subject<USBCalvoraScannerEvent>
{
public:
    static constexpr int periodMs = 200;

    // Starts polling at once.
    USBCalvoraScanner();
    ~USBCalvoraScanner();
    USBCalvoraScanner(const USBCalvoraScanner&) = delete;
    USBCalvoraScanner& operator=(const USBCalvoraScanner&) = delete;

    // Polls again after stop.
    void start();
    void stop();
    bool isEnabled() const { return enabled; }

    // One pass: enumerate, filter, compare, publish.
    void scan();

    const std::vector<usb::USBDeviceDescription>& getKnownDevices() const { return knownDevices; }

    // A device is a unit when it carries the maker's manufacturer text and is not one of the
    // units this editor does not rack, or when it carries the partner interface's ids.
    static bool isCalvoraDevice(const usb::USBDeviceDescription& device);
    // Product texts of units this editor does not rack.
    static const juce::StringArray& getExcludedProducts();

private:
    class ScanTimer : public juce::Timer
    {
    public:
        explicit ScanTimer(USBCalvoraScanner& s) : scanner(s) {}
        void timerCallback() override { scanner.scan(); }

    private:
        USBCalvoraScanner& scanner;
    };

    ScanTimer timer{*this};
    std::vector<usb::USBDeviceDescription> knownDevices;
    bool enabled = true;
    bool passRunning = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
} // namespace calvora
