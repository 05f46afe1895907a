/*
 * Reads and changes the driver's ASIO buffer size, and sets a device's streaming mode, through the
 * currently bound driver. The size functions fetch the info record of instance 0 anew on each call
 * and decode it by byte offset, so nothing is cached here.
 */
#include "UacLib/AsioBufferSize.h"

#include "UacLib/ControlRequest.h"
#include "UacLib/Diagnostics.h"
#include "UacLib/DriverApi.h"

#include <array>

namespace UacLib
{
namespace
{
using InstanceInfo = std::array<std::uint8_t, driver::asioInstanceInfoSize>;

// Joins four bytes, lowest first: 00 02 00 00 gives 512. Working bytewise needs no alignment. The
// offset is not checked, so offset + 3 must stay below the record size.
std::uint32_t fieldAt(const InstanceInfo& info, std::size_t offset)
{
    return (std::uint32_t) info[offset] | ((std::uint32_t) info[offset + 1] << 8) |
           ((std::uint32_t) info[offset + 2] << 16) | ((std::uint32_t) info[offset + 3] << 24);
}

bool readInstanceInfo(const driver::DriverApi& api, InstanceInfo& info)
{
    // Bytes the driver leaves unwritten then decode as 0 instead of leftover stack contents.
    info.fill(0);
    return api.getAsioInstanceInfo != nullptr &&
           api.getAsioInstanceInfo(0, driver::asRecord<driver::AsioInstanceInfo>(info.data())) == 0;
}
} // namespace

int getAsioBufferSizes(juce::Array<std::uint32_t>& sizes)
{
    InstanceInfo info;
    if (!readInstanceInfo(*driver::currentDriver(), info))
        return status::failure;
    // Entry i starts at 36 + 4 * i, so the last one, i = 31, fills bytes 160 to 163 of the 512.
    // Entries are appended; whatever the caller's array held stays in front.
    for (int i = 0; i < driver::asioInstanceInfoBufferSizeCount; ++i)
        sizes.add(fieldAt(info, driver::asioInstanceInfoBufferSizes + 4 * (std::size_t) i));
    return status::success;
}

int isAsioBufferSizeSupported(std::uint32_t size, bool& supported)
{
    juce::Array<std::uint32_t> sizes;
    const int result = getAsioBufferSizes(sizes);
    // A failed read sets supported to false; the result tells that case from a size missing in the
    // list.
    supported = result == status::success && sizes.contains(size);
    return result;
}

int getAsioBufferSize(std::uint32_t& size)
{
    InstanceInfo info;
    if (!readInstanceInfo(*driver::currentDriver(), info))
        return status::failure;
    size = fieldAt(info, driver::asioInstanceInfoCurrentBufferSize);
    return status::success;
}

int setAsioBufferSize(std::uint32_t size)
{
    bool supported = false;
    if (isAsioBufferSizeSupported(size, supported) != status::success || !supported)
        return status::failure;
    // One copy serves the check and the call, so both use the same function table even if
    // setCurrentDriver replaces the driver in between.
    const auto api = driver::currentDriver();
    InstanceInfo info;
    if (!readInstanceInfo(*api, info) || api->setAsioBufferPreferredSize == nullptr)
        return status::failure;
    // The driver gets back the first field of the record just read, as its instanceValue argument.
    if (api->setAsioBufferPreferredSize(0, fieldAt(info, 0), size, 0x10000) != 0)
        return status::failure;
    diagnostics::write("Setting ASIO Buffer to " + juce::String(size) + " samples.");
    return status::success;
}

int setDeviceStreamingMode(void* deviceHandle)
{
    const auto api = driver::currentDriver();
    // Without a device there is nothing to ask the driver.
    if (deviceHandle == nullptr || api->setDeviceStreamingMode == nullptr)
        return status::failure;
    return api->setDeviceStreamingMode(deviceHandle, 2, 1) == 0 ? status::success : status::failure;
}
} // namespace UacLib
