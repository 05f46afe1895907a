#pragma once

#include "UacLib/DriverLocator.h"
#include "UacLib/UsbDevice.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <vector>

namespace UacLib
{
class UsbDevicesImpl;

// The process-wide list of connected interfaces. Its construction binds the driver, fills the list
// with what is connected and starts the plug-and-play thread "UsbDevicesImpl", which rescans on
// every arrival or removal the driver signals. Listeners hear of arrivals and removals on the
// message thread; readers from any thread get a snapshot of the list.
class UsbDevices : public juce::DeletedAtShutdown
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The device has just joined the list.
        virtual void deviceAdded(UsbDevice* device) = 0;
        // The device leaves the list and is deleted when every listener has returned: drop it here.
        virtual void deviceRemoved(UsbDevice* device) = 0;
    };

    // The process's instance, created on first use with the driver found from the program's folder.
    static UsbDevices* getInstance();
    // Deletes the process's instance now (a program without JUCE's shutdown deletes it itself).
    static void deleteInstance();

    // An instance over chosen places (the process's instance uses DriverLocator::defaultPlaces).
    explicit UsbDevices(const DriverLocator::Places& places);
    ~UsbDevices() override;

    // Appends the listener unless present; neither call tells the listener of anything.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Every listed device with these ids, in list order. The list is a copy: a device in it stays
    // valid until listeners have heard of its removal on the message thread.
    juce::Array<UsbDevice*> getDevices(std::uint16_t vendorId, std::uint16_t productId) const;
    // The whole list, unfiltered.
    juce::Array<UsbDevice*> getAllDevices() const;
    int getNumDevices() const { return getAllDevices().size(); }
    UsbDevice* getDevice(int index) const { return getAllDevices()[index]; }

    // Whether the driver could be bound.
    bool isDriverBound() const;

private:
    friend class UsbDevicesImpl;
    // Calls every listener, last added first, on the calling (message) thread.
    void notify(bool added, UsbDevice* device);

    mutable std::mutex listenerMutex;
    std::vector<Listener*> listeners;
    std::unique_ptr<UsbDevicesImpl> impl;

    JUCE_DECLARE_NON_COPYABLE(UsbDevices)
};
} // namespace UacLib
