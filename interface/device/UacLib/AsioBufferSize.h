#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The driver's ASIO buffer size and streaming mode: process-wide settings, not tied to a device.
namespace UacLib
{
// All 32 entries of the driver's buffer-size list, in order (empty entries included); on failure
// (2) the list is untouched.
int getAsioBufferSizes(juce::Array<std::uint32_t>& sizes);
int isAsioBufferSizeSupported(std::uint32_t size, bool& supported);
int getAsioBufferSize(std::uint32_t& size);
// Refused (2) without calling the driver when the size is not in the driver's list.
int setAsioBufferSize(std::uint32_t size);
// Streaming mode 2 with flag 1, set once when the interface is taken up.
int setDeviceStreamingMode(void* deviceHandle);
} // namespace UacLib
