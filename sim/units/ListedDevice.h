#pragma once

#include <cstdint>
#include <string>

namespace sim
{
// A HID device on the simulated bus that is not a unit (a keyboard, a device with empty texts,
// another maker's product): it is listed by the enumeration but cannot be opened.
struct ListedDevice
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serialNumber;
    std::string manufacturer;
    std::string product;
    std::uint16_t releaseNumber = 0;
    std::uint16_t usagePage = 0xFF00;
    std::uint16_t usage = 1;
    int interfaceNumber = 0;
};
} // namespace sim
