/*
 * Turns unit-level reads and writes into class requests and hands them to the device's
 * implementation. Typed accessors pack or unpack a flag, a byte or a decibel value around
 * getControl and setControl, which build a request and pass it through sendRequest. Memory reads
 * take the same path with another request code. Nothing is kept between calls, so a result is only
 * as fresh as its request.
 */
#include "UacLib/UacUnitBase.h"

#include "UacLib/RefusedWrites.h"
#include "UacLib/UacTopology.h"
#include "UacLib/UsbDevice.h"

#include <cmath>
#include <cstring>

namespace UacLib
{
namespace decibels
{
std::uint16_t toRaw(double value)
{
    // NaN and both infinities give the same raw value as -128 dB, so they never reach the integer
    // conversion below.
    if (!std::isfinite(value))
        return 0x8000;
    // The clamp keeps the cast to 64 bits defined for huge inputs; the mask then wraps, so 200 dB
    // becomes 51200 = 0xC800, which is negative when read as signed.
    const double scaled = std::trunc(value * 256.0);
    // Kept to 16 bits as two's complement; values beyond the range wrap as the device would see them.
    const auto wide = (std::int64_t) std::max(-2147483648.0, std::min(2147483647.0, scaled));
    return (std::uint16_t)(wide & 0xffff);
}

double fromRaw(std::uint16_t raw)
{
    const auto value = (std::int16_t) raw;
    // Division differs from an arithmetic shift for negative values: 0xFF80 (-0.5 dB) gives 0
    // here, where a shift would give -1.
    return (double) (value / 256); // integer division truncates toward zero
}
} // namespace decibels

juce::String UacDescriptor::getName() const
{
    auto* device = getDevice();
    const int position = getNameIndexPosition();
    // A negative position means the descriptor has no name field. A position past the data reads
    // as string index 0.
    if (device == nullptr || position < 0)
        return {};
    return device->getImpl().getStringDescriptor(0, byteAt((std::size_t) position));
}

ControlRequest UacUnitBase::makeRequest(std::uint8_t type, std::uint8_t request, std::uint16_t wValue, int length) const
{
    ControlRequest made;
    made.bmRequestType = type;
    made.bRequest = request;
    made.wValue = wValue;
    // The unit id goes in the high byte of wIndex and the low byte stays 0: id 10 gives 0x0A00.
    made.wIndex = (std::uint16_t)(getId() << 8);
    // The zero fill is what a GET hands back when no driver call was made; a negative length
    // yields an empty buffer.
    made.data.assign((std::size_t) std::max(0, length), 0);
    return made;
}

int UacUnitBase::sendRequest(ControlRequest* request)
{
    auto* device = getDevice();
    if (request == nullptr || device == nullptr || device->getImpl().isRequestBlocked())
        return status::failure;
    return device->getImpl().controlRequest(*request);
}

int UacUnitBase::getControl(std::uint8_t selector, std::uint8_t channel, void* destination, int length)
{
    // The selector is the high byte of wValue and the channel the low byte: selector 1 on channel
    // 5 gives 0x0105.
    auto request = makeRequest(requestTypeGet, requestCur, (std::uint16_t)((selector << 8) | channel), length);
    const int result = sendRequest(&request);
    // The copy happens whatever the status, so destination needs room for length bytes even when
    // the request fails.
    if (destination != nullptr && !request.data.empty())
        std::memcpy(destination, request.data.data(), request.data.size());
    return result;
}

int UacUnitBase::setControl(std::uint8_t selector, std::uint8_t channel, const void* source, int length)
{
    if (source == nullptr && length > 0)
        return status::failure;
    auto request = makeRequest(requestTypeSet, requestCur, (std::uint16_t)((selector << 8) | channel), length);
    if (!request.data.empty())
        std::memcpy(request.data.data(), source, request.data.size());
    const int result = sendRequest(&request);
    // Every outcome is passed on, success included; only the null-source refusal above returns
    // without it.
    refusedWrites::note(getDevice(), getId(), selector, channel, result);
    return result;
}

int UacUnitBase::getBool(std::uint8_t selector, std::uint8_t channel, bool& flag)
{
    std::uint8_t byte = 0;
    const int result = getControl(selector, channel, &byte, 1);
    // A failed read also gives false, so callers must check the status to tell it from a control
    // that is off.
    flag = result == status::success && byte != 0;
    return result;
}

int UacUnitBase::setBool(std::uint8_t selector, std::uint8_t channel, bool flag)
{
    const std::uint8_t byte = flag ? 1 : 0;
    return setControl(selector, channel, &byte, 1);
}

int UacUnitBase::getByte(std::uint8_t selector, std::uint8_t& value)
{
    std::uint8_t byte = 0;
    const int result = getControl(selector, 0, &byte, 1);
    value = result == status::success ? byte : 0;
    return result;
}

int UacUnitBase::getDecibels(std::uint8_t selector, std::uint8_t channel, double& value)
{
    std::uint8_t bytes[2] = {};
    const int result = getControl(selector, channel, bytes, 2);
    // The low byte comes first: 00 F1 is 0xF100, or -15 dB.
    if (result == status::success)
        value = decibels::fromRaw((std::uint16_t)(bytes[0] | (bytes[1] << 8)));
    return result;
}

int UacUnitBase::setDecibels(std::uint8_t selector, std::uint8_t channel, double value)
{
    const auto raw = decibels::toRaw(value);
    const std::uint8_t bytes[2] = {(std::uint8_t)(raw & 0xff), (std::uint8_t)(raw >> 8)};
    return setControl(selector, channel, bytes, 2);
}

int UacUnitBase::readMemory(std::uint16_t offset, void* destination, int length)
{
    // The offset fills all of wValue, leaving no selector or channel in a memory request.
    auto request = makeRequest(requestTypeGet, requestMem, offset, length);
    const int result = sendRequest(&request);
    if (destination != nullptr && !request.data.empty())
        std::memcpy(destination, request.data.data(), request.data.size());
    return result;
}
} // namespace UacLib
