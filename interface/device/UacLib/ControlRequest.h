#pragma once

#include <cstdint>
#include <vector>

namespace UacLib
{
// One USB Audio Class control request. For a GET (bit 7 of bmRequestType set) the data is sized to
// the expected answer and starts zero-filled, so a request that never reached the device reads as
// zeros; for a SET it holds the value to write.
struct ControlRequest
{
    static constexpr int timeoutMs = 1000;

    std::uint8_t bmRequestType = 0;
    std::uint8_t bRequest = 0;
    std::uint16_t wValue = 0; // control selector in the high byte, channel or control number in the low byte
    std::uint16_t wIndex = 0; // entity id in the high byte, interface number 0 in the low byte
    std::vector<std::uint8_t> data;

    bool isGet() const { return (bmRequestType & 0x80) != 0; }
    std::uint8_t getEntityId() const { return (std::uint8_t)(wIndex >> 8); }
    std::uint8_t getControlSelector() const { return (std::uint8_t)(wValue >> 8); }
};

// Results of the library's operations that reach the driver.
namespace status
{
constexpr int success = 0;
constexpr int failure = 2;       // driver refusal, operation not bound, missing argument
constexpr int deviceNotOpen = 5; // control requests on a closed device
constexpr int dfuStateUnreadable = 12;
constexpr int dfuBusy = 13;
} // namespace status
} // namespace UacLib
