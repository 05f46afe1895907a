#pragma once

#include "UacLib/ControlRequest.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace UacLib
{
class UsbConfigurationDescriptor;
class UsbDeviceImplBase;

// The handle of one connected interface that the device list hands out. Its address is the
// device's identity: listeners receive it, descriptors, unit trees and firmware downloads keep it.
// It lives exactly as long as the device's list entry; code on the message thread drops it when it
// hears of the device's removal.
class UsbDevice
{
public:
    explicit UsbDevice(UsbDeviceImplBase& implementation) : impl(&implementation) {}
    // Forgets the device's traced write failures: another device may get the same address.
    ~UsbDevice();
    UsbDevice(const UsbDevice&) = delete;
    UsbDevice& operator=(const UsbDevice&) = delete;

    UsbDeviceImplBase& getImpl() const { return *impl; }
    UsbDeviceImplBase* operator->() const { return impl; }

private:
    UsbDeviceImplBase* impl;
};

// One opened (or openable) device: its identity, its configuration descriptor and its class request.
class UsbDeviceImplBase
{
public:
    virtual ~UsbDeviceImplBase() = default;

    virtual std::uint16_t getVendorId() const = 0;
    virtual std::uint16_t getProductId() const = 0;
    // Major version in the high byte, minor in the low byte.
    virtual std::uint16_t getReleaseNumber() const = 0;
    // The release number as "major.minor" in decimal: 0x0102 gives "1.2".
    virtual juce::String getVersionText() const
    {
        const auto release = getReleaseNumber();
        return juce::String(release >> 8) + "." + juce::String(release & 0xff);
    }
    virtual juce::String getProductText() const = 0;

    // 0 or 1.
    virtual int getConfigurationCount() const = 0;
    // A copy owned by the caller, or null when the index is out of range.
    virtual std::unique_ptr<UsbConfigurationDescriptor> getConfigurationDescriptor(int index) const = 0;
    virtual juce::String getStringDescriptor(std::uint16_t languageId, std::uint8_t stringIndex) = 0;

    virtual int open() = 0;
    virtual int close() = 0;
    // Executes a class request with its time-out: 0 success, 2 failure, 5 device not open.
    virtual int controlRequest(ControlRequest& request) = 0;
    virtual bool isRequestBlocked() const { return false; }
    // The driver handle most recently obtained for the device.
    virtual void* getHandle() const = 0;
};
} // namespace UacLib
