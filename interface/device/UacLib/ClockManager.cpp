/*
 * Selects the clock source and sets or reads the sample rate of a topology's device by calling the
 * currently bound driver. Each method first checks that its driver operations are bound and that
 * the topology has a device, then maps the driver's status to success or failure.
 */
#include "UacLib/ClockManager.h"

#include "UacLib/DriverApi.h"
#include "UacLib/UacTopology.h"
#include "UacLib/Utf16Text.h"

#include <array>

namespace UacLib
{
namespace
{
// Gives null without a device; the methods below refuse that case before they call this.
driver::Handle handleOf(UacTopology& topology)
{
    auto* device = topology.getDevice();
    return device != nullptr ? device->getImpl().getHandle() : nullptr;
}
} // namespace

ClockManagerImplBase& ClockManager::getImpl()
{
    // Created on first use and alive until the process ends; callers hold a reference and never
    // own it.
    static ClockManagerImpl impl;
    return impl;
}

int ClockManagerImpl::setClockSource(UacTopology& topology, const juce::String& name)
{
    const auto api = driver::currentDriver();
    // Both operations are checked up front, so the sources are not listed when none could be
    // selected.
    if (api->getSupportedClockSources == nullptr || api->setCurrentClockSource == nullptr ||
        topology.getDevice() == nullptr)
        return status::failure;

    // Room for 10 records of 340 bytes, 3400 in all, zeroed beforehand.
    std::array<std::uint8_t, driver::clockSourceRecordSize * driver::maxClockSourceRecords> records{};
    std::uint32_t count = 0;
    if (api->getSupportedClockSources(handleOf(topology), driver::maxClockSourceRecords,
                                      driver::asRecord<driver::ClockSourceRecord>(records.data()), &count) != 0)
        return status::failure;
    // The count comes from the driver: never more records than the buffer holds.
    count = std::min(count, driver::maxClockSourceRecords);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto* record = records.data() + i * driver::clockSourceRecordSize;
        // The name runs from byte 20 to the record's end: (340 - 20) / 2 = 160 UTF-16 units at
        // most.
        const auto recordName = readUtf16Text(record + driver::clockSourceRecordName,
                                              (driver::clockSourceRecordSize - driver::clockSourceRecordName) / 2);
        if (recordName == name)
        {
            // The record's first four bytes are the id, lowest byte first. The first source with a
            // matching name decides: if the driver refuses it, no later record is tried.
            const std::uint32_t id = (std::uint32_t) record[0] | ((std::uint32_t) record[1] << 8) |
                                     ((std::uint32_t) record[2] << 16) | ((std::uint32_t) record[3] << 24);
            return api->setCurrentClockSource(handleOf(topology), id) == 0 ? status::success : status::failure;
        }
    }
    return status::failure;
}

int ClockManagerImpl::setSampleRate(UacTopology& topology, std::uint32_t sampleRate)
{
    const auto api = driver::currentDriver();
    if (api->setSampleRate == nullptr || topology.getDevice() == nullptr)
        return status::failure;
    return api->setSampleRate(handleOf(topology), sampleRate) == 0 ? status::success : status::failure;
}

int ClockManagerImpl::getSampleRate(UacTopology& topology, std::uint32_t& sampleRate)
{
    const auto api = driver::currentDriver();
    if (api->getCurrentSampleRate == nullptr || topology.getDevice() == nullptr)
        return status::failure;
    // Read into a local so that the caller's value stays as it was when the driver fails.
    std::uint32_t rate = 0;
    if (api->getCurrentSampleRate(handleOf(topology), &rate) != 0)
        return status::failure;
    sampleRate = rate;
    return status::success;
}
} // namespace UacLib
