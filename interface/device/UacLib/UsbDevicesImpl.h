#pragma once

#include "UacLib/DriverApi.h"
#include "UacLib/DriverLocator.h"
#include "UacLib/UsbDeviceImpl.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <vector>

namespace UacLib
{
class UsbDevices;

// The plug-and-play thread and the list it keeps. The list is changed by scans only, under a lock;
// readers get copies of it. Listeners run on the message thread while the scan waits for them, but a
// scan never waits for the message thread once the thread was asked to exit, so the list can be
// destroyed from the message thread at any time.
class UsbDevicesImpl : public juce::Thread
{
public:
    UsbDevicesImpl(UsbDevices& owner, const DriverLocator::Places& places);
    ~UsbDevicesImpl() override;

    void run() override;

    // The listed devices that have a handle (and pass the filter, asked under the list's lock).
    std::vector<UsbDevice*> snapshot(const std::function<bool(const UsbDeviceImpl&)>& filter = {}) const;
    bool isDriverBound() const { return bound; }

private:
    void rescan(bool notifyListeners);
    bool isListed(driver::Handle handle) const;
    // Runs the call on the message thread and waits for it; false (and the call never runs) when
    // the thread was asked to exit before the message thread took it up.
    bool callOnMessageThread(std::function<void()> call);

    UsbDevices& owner;
    std::shared_ptr<const driver::DriverApi> api;
    bool bound = false;
    int pnpEvent = -1;
    bool pnpRegistered = false;

    mutable std::mutex listMutex;
    std::vector<std::unique_ptr<UsbDeviceImpl>> devices;

    JUCE_DECLARE_NON_COPYABLE(UsbDevicesImpl)
};
} // namespace UacLib
