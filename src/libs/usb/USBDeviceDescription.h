#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace usb
{
// One HID device as the enumeration reports it. The serial number is the device's identity:
// reopening, the scanner's comparison of lists and the rack all go by it; the path only says
// where the device is now.
struct USBDeviceDescription
{
    juce::String path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    juce::String serialNumber;
    std::uint16_t releaseNumber = 0;
    juce::String manufacturer;
    juce::String product;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    int interfaceNumber = -1;
};
} // namespace usb
