/*
 * Owns the process's shared device list and passes its news on to listeners. Queries copy pointers
 * out of the implementation object, whose thread scans for devices and reports arrivals and
 * removals through notify. One mutex guards the instance pointer, another the listener list.
 */
#include "UacLib/UsbDevices.h"

#include "UacLib/ListenerPass.h"
#include "UacLib/UsbDevicesImpl.h"

namespace UacLib
{
namespace
{
std::mutex instanceMutex;
UsbDevices* devicesInstance = nullptr;
} // namespace

UsbDevices* UsbDevices::getInstance()
{
    // Held during construction too, so two threads that ask first at the same time cannot create
    // two instances.
    const std::lock_guard<std::mutex> lock(instanceMutex);
    if (devicesInstance == nullptr)
        devicesInstance = new UsbDevices(DriverLocator::defaultPlaces());
    return devicesInstance;
}

void UsbDevices::deleteInstance()
{
    UsbDevices* doomed = nullptr;
    {
        // The lock covers just the read: the destructor takes this mutex itself, so deleting under
        // it would deadlock.
        const std::lock_guard<std::mutex> lock(instanceMutex);
        doomed = devicesInstance;
    }
    delete doomed;
}

UsbDevices::UsbDevices(const DriverLocator::Places& places)
{
    impl = std::make_unique<UsbDevicesImpl>(*this, places);
}

UsbDevices::~UsbDevices()
{
    // Goes first: it joins the scanning thread, whose calls to notify use the listener list
    // cleared below.
    impl.reset();
    {
        const std::lock_guard<std::mutex> lock(listenerMutex);
        listeners.clear();
    }
    const std::lock_guard<std::mutex> lock(instanceMutex);
    // An instance built directly over other places leaves the shared pointer alone.
    if (devicesInstance == this)
        devicesInstance = nullptr;
}

void UsbDevices::addListener(Listener* listener)
{
    if (listener == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(listenerMutex);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void UsbDevices::removeListener(Listener* listener)
{
    const std::lock_guard<std::mutex> lock(listenerMutex);
    // Erases nothing when the listener is not in the list, so a second removal has no effect.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

juce::Array<UsbDevice*> UsbDevices::getDevices(std::uint16_t vendorId, std::uint16_t productId) const
{
    juce::Array<UsbDevice*> matching;
    const auto listed =
        impl->snapshot([vendorId, productId](const UsbDeviceImpl& device)
                       { return device.getVendorId() == vendorId && device.getProductId() == productId; });
    for (auto* device : listed)
        matching.add(device);
    return matching;
}

juce::Array<UsbDevice*> UsbDevices::getAllDevices() const
{
    juce::Array<UsbDevice*> all;
    for (auto* device : impl->snapshot())
        all.add(device);
    return all;
}

bool UsbDevices::isDriverBound() const
{
    return impl->isDriverBound();
}

void UsbDevices::notify(bool added, UsbDevice* device)
{
    callListenersLastFirst(listeners, &listenerMutex,
                           [added, device](Listener* listener)
                           {
                               if (added)
                                   listener->deviceAdded(device);
                               else
                                   listener->deviceRemoved(device);
                           });
}
} // namespace UacLib
