#include "UacLib/UsbDevices.h"

#include "UacLib/UsbDevicesImpl.h"

namespace UacLib
{
namespace
{
std::mutex instanceMutex;
UsbDevices* instance = nullptr;
} // namespace

UsbDevices* UsbDevices::getInstance()
{
    const std::lock_guard<std::mutex> lock(instanceMutex);
    if (instance == nullptr)
        instance = new UsbDevices(DriverLocator::defaultPlaces());
    return instance;
}

void UsbDevices::deleteInstance()
{
    UsbDevices* doomed = nullptr;
    {
        const std::lock_guard<std::mutex> lock(instanceMutex);
        doomed = instance;
    }
    delete doomed;
}

UsbDevices::UsbDevices(const DriverLocator::Places& places)
{
    impl = std::make_unique<UsbDevicesImpl>(*this, places);
}

UsbDevices::~UsbDevices()
{
    impl.reset();
    {
        const std::lock_guard<std::mutex> lock(listenerMutex);
        listeners.clear();
    }
    const std::lock_guard<std::mutex> lock(instanceMutex);
    if (instance == this)
        instance = nullptr;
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
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

juce::Array<UsbDevice*> UsbDevices::getDevices(std::uint16_t vendorId, std::uint16_t productId) const
{
    juce::Array<UsbDevice*> matching;
    for (auto* device : impl->snapshot())
        if (device->getImpl().getVendorId() == vendorId && device->getImpl().getProductId() == productId)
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
    int position;
    {
        const std::lock_guard<std::mutex> lock(listenerMutex);
        position = (int) listeners.size() - 1;
    }
    // Last added first; the position is clamped before each call so that listeners may come and
    // go during the pass. The lock is never held while a listener runs.
    for (; position >= 0; --position)
    {
        Listener* listener = nullptr;
        {
            const std::lock_guard<std::mutex> lock(listenerMutex);
            position = std::min(position, (int) listeners.size() - 1);
            if (position < 0)
                break;
            listener = listeners[(std::size_t) position];
        }
        if (added)
            listener->deviceAdded(device);
        else
            listener->deviceRemoved(device);
    }
}
} // namespace UacLib
