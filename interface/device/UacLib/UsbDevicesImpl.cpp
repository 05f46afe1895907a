#include "UacLib/UsbDevicesImpl.h"

#include "UacLib/Diagnostics.h"
#include "UacLib/UsbDevices.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace UacLib
{
namespace
{
constexpr int pollIntervalMs = 20;

// The state a scan and the message thread share for one listener call.
struct MessageThreadCall
{
    std::mutex mutex;
    std::condition_variable finished;
    bool started = false;
    bool done = false;
    bool cancelled = false;
};
} // namespace

UsbDevicesImpl::UsbDevicesImpl(UsbDevices& o, const DriverLocator::Places& places)
    : juce::Thread("UsbDevicesImpl"), owner(o)
{
    api = DriverLocator::bind(places);
    bound = api != nullptr;
    if (!bound)
        api = std::make_shared<driver::DriverApi>();
    driver::setCurrentDriver(api);

    if (api->checkApiVersion != nullptr)
        api->checkApiVersion(5, 0);

    rescan(false);

    pnpEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (pnpEvent >= 0 && api->registerPnpNotification != nullptr)
    {
        pnpRegistered = api->registerPnpNotification(pnpEvent, pnpEvent, nullptr, 0, 0) == 0;
    }
    startThread();
}

UsbDevicesImpl::~UsbDevicesImpl()
{
    // The loop notices within its 20 ms wait, and a scan gives up waiting for the message thread:
    // joining cannot block on this thread, whichever thread it is.
    signalThreadShouldExit();
    waitForThreadToExit(-1);
    if (pnpRegistered && api->unregisterPnpNotification != nullptr)
        api->unregisterPnpNotification();
    if (pnpEvent >= 0)
        ::close(pnpEvent);

    const std::lock_guard<std::mutex> lock(listMutex);
    while (!devices.empty())
        devices.pop_back();
}

void UsbDevicesImpl::run()
{
    while (!threadShouldExit())
    {
        if (pnpEvent < 0)
        {
            wait(pollIntervalMs);
            continue;
        }
        pollfd waitFor{pnpEvent, POLLIN, 0};
        if (::poll(&waitFor, 1, pollIntervalMs) <= 0 || (waitFor.revents & POLLIN) == 0)
            continue;
        std::uint64_t count = 0;
        // Reading resets the event; several signals since the last scan need one scan.
        if (::read(pnpEvent, &count, sizeof(count)) == (ssize_t) sizeof(count))
            rescan(true);
    }
}

std::vector<UsbDevice*> UsbDevicesImpl::snapshot(const std::function<bool(const UsbDeviceImpl&)>& filter) const
{
    std::vector<UsbDevice*> listed;
    const std::lock_guard<std::mutex> lock(listMutex);
    for (const auto& device : devices)
        if (device->getDevice() != nullptr && (!filter || filter(*device)))
            listed.push_back(device->getDevice());
    return listed;
}

bool UsbDevicesImpl::isListed(driver::Handle handle) const
{
    const std::lock_guard<std::mutex> lock(listMutex);
    for (const auto& device : devices)
        if (device->getHandle() == handle)
            return true;
    return false;
}

bool UsbDevicesImpl::callOnMessageThread(std::function<void()> call)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        call();
        return true;
    }

    auto shared = std::make_shared<MessageThreadCall>();
    const bool posted = juce::MessageManager::callAsync(
        [shared, call]
        {
            {
                const std::lock_guard<std::mutex> lock(shared->mutex);
                if (shared->cancelled)
                    return;
                shared->started = true;
            }
            call();
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->done = true;
            shared->finished.notify_all();
        });
    if (!posted)
        return false;

    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!shared->done)
    {
        if (!shared->started && threadShouldExit())
        {
            shared->cancelled = true;
            return false;
        }
        shared->finished.wait_for(lock, std::chrono::milliseconds(pollIntervalMs));
    }
    return true;
}

void UsbDevicesImpl::rescan(bool notifyListeners)
{
    if (api->enumerateDevices == nullptr || api->enumerateDevices() != 0 || api->getDeviceCount == nullptr)
        return;
    diagnostics::write("Num Connected Devices: " + juce::String(api->getDeviceCount()));

    // Removals: a listed device is present while the driver opens some index to its handle, which
    // the driver keeps the same for a device while it stays connected.
    std::vector<UsbDeviceImpl*> listed;
    {
        const std::lock_guard<std::mutex> lock(listMutex);
        for (const auto& device : devices)
            listed.push_back(device.get());
    }
    std::vector<UsbDeviceImpl*> gone;
    for (auto* device : listed)
    {
        bool present = false;
        const auto count = api->getDeviceCount();
        for (std::uint32_t j = 0; j < count && !present; ++j)
        {
            driver::Handle opened = nullptr;
            if (api->openDeviceByIndex == nullptr || api->openDeviceByIndex(j, &opened) != 0)
                continue;
            present = opened == device->getHandle();
            if (api->closeDevice != nullptr)
                api->closeDevice(opened);
        }
        if (!present)
            gone.push_back(device);
    }

    // A removed device is destroyed on the message thread, right after its listeners heard of it:
    // pointers that code there took from a snapshot stay valid until then.
    for (auto* device : gone)
    {
        const auto remove = [this, device]
        {
            std::unique_ptr<UsbDeviceImpl> removed;
            const std::lock_guard<std::mutex> lock(listMutex);
            for (auto it = devices.begin(); it != devices.end(); ++it)
            {
                if (it->get() == device)
                {
                    removed = std::move(*it);
                    devices.erase(it);
                    break;
                }
            }
        };
        if (!notifyListeners)
        {
            remove();
            continue;
        }
        if (!callOnMessageThread(
                [this, device, remove]
                {
                    if (device->getDevice() != nullptr)
                        owner.notify(false, device->getDevice());
                    remove();
                }))
            return;
    }

    // Arrivals: an index opened to a handle that no listed device has.
    for (std::uint32_t j = 0; j < api->getDeviceCount(); ++j)
    {
        if (notifyListeners && threadShouldExit())
            return;
        driver::Handle opened = nullptr;
        if (api->openDeviceByIndex == nullptr || api->openDeviceByIndex(j, &opened) != 0)
            continue;
        UsbDeviceImpl* added = nullptr;
        if (!isListed(opened))
        {
            auto device = std::make_unique<UsbDeviceImpl>(api, opened, j);
            added = device.get();
            const std::lock_guard<std::mutex> lock(listMutex);
            devices.push_back(std::move(device));
        }
        // Closed before listeners hear of the device, so that their own open is never undone here.
        if (api->closeDevice != nullptr)
            api->closeDevice(opened);
        if (notifyListeners && added != nullptr && added->getDevice() != nullptr &&
            !callOnMessageThread([this, added] { owner.notify(true, added->getDevice()); }))
            return;
    }
}
} // namespace UacLib
