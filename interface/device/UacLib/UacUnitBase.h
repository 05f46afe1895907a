#pragma once

#include "UacLib/ControlRequest.h"
#include "UacLib/UacDescriptor.h"

namespace UacLib
{
// Decibels as the device takes them: signed 16-bit fixed point with 8 fraction bits.
namespace decibels
{
// dB x 256, truncated toward zero, kept to 16 bits: -15 dB is 0xF100, -128 dB 0x8000.
std::uint16_t toRaw(double decibels);
// raw / 256 truncated toward zero to whole decibels: 0xF080 (-15.5 dB) reads as -15.
double fromRaw(std::uint16_t raw);
} // namespace decibels

// A unit or terminal of the tree that takes class requests. Every operation sends one request,
// blocking until the driver answers or its time-out passes, and returns the status: 0 success,
// 2 failure, 5 device not open. Nothing is cached or retried.
class UacUnitBase : public UacDescriptor
{
public:
    static constexpr std::uint8_t requestCur = 1;
    static constexpr std::uint8_t requestMem = 3;
    static constexpr std::uint8_t requestTypeGet = 0xA1;
    static constexpr std::uint8_t requestTypeSet = 0x21;

    using UacDescriptor::UacDescriptor;

    // CUR GET of length bytes; destination receives the request's buffer (zeros when it failed).
    int getControl(std::uint8_t selector, std::uint8_t channel, void* destination, int length);
    // CUR SET of length bytes from source.
    int setControl(std::uint8_t selector, std::uint8_t channel, const void* source, int length);
    // One byte; the flag is true only when the request succeeded and the byte is not 0.
    int getBool(std::uint8_t selector, std::uint8_t channel, bool& flag);
    int setBool(std::uint8_t selector, std::uint8_t channel, bool flag);
    // One byte on channel 0; 0 when the request failed.
    int getByte(std::uint8_t selector, std::uint8_t& value);
    // Two bytes in 1/256 dB; on failure the output is left as it was.
    int getDecibels(std::uint8_t selector, std::uint8_t channel, double& value);
    int setDecibels(std::uint8_t selector, std::uint8_t channel, double value);
    // MEM GET of length bytes at a 16-bit offset, copied as for getControl.
    int readMemory(std::uint16_t offset, void* destination, int length);

    // The path of every request: refused (2) when there is no device or it blocks requests.
    int sendRequest(ControlRequest* request);

    ControlRequest makeRequest(std::uint8_t type, std::uint8_t request, std::uint16_t wValue, int length) const;
};
} // namespace UacLib
