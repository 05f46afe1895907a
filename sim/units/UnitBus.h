#pragma once

#include "units/ListedDevice.h"
#include "units/ReportFlood.h"
#include "units/SimulatedUnit.h"
#include "units/UnitList.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim
{
// The process-wide USB bus of simulated units behind the simulated hid library. Tests plug and
// pull units from C++; a program started as a process gets the units described in the
// environment variable VQ_SIM_UNITS (see UnitList), plugged when the bus is created. Every path on this bus begins with
// "sim:"; a unit's path changes with every appearance (plugging, coming back from a reboot).
class UnitBus
{
public:
    // The bus, created at the first call with the units of VQ_SIM_UNITS plugged in.
    static UnitBus& instance();

    // Why the units of VQ_SIM_UNITS were refused (none of them is plugged then); empty when
    // they were plugged or the variable is unset.
    const std::string& getEnvironmentError() const { return environmentError; }

    static constexpr const char* pathPrefix = "sim:";

    // Plugs a unit built from the description; null (and the reason) when it is invalid.
    std::shared_ptr<SimulatedUnit> plug(const UnitDescription& description, std::string* error = nullptr);
    // Plugs a unit (again): it appears anew, at the end of the enumeration order.
    void plug(const std::shared_ptr<SimulatedUnit>& unit);
    // Pulls a unit out; its open connections fail from then on. False when it was not plugged.
    bool unplug(const std::shared_ptr<SimulatedUnit>& unit);
    bool unplug(const std::string& serialNumber);
    void plugListedDevice(const ListedDevice& device);
    // Pulls everything out.
    void clear();

    std::shared_ptr<SimulatedUnit> find(const std::string& serialNumber) const;
    std::vector<std::shared_ptr<SimulatedUnit>> units() const;

    // One enumeration entry.
    struct Entry
    {
        std::string path;
        ListedDevice listing;
    };
    // The present devices with the ids, in plugging order; 0 and 0 list everything.
    std::vector<Entry> enumerate(std::uint16_t vendorId, std::uint16_t productId);
    int enumerationCount() const;
    // When each enumeration happened, oldest first.
    std::vector<std::chrono::steady_clock::time_point> enumerationTimes() const;
    // Calls of hid_init through the simulated hid library.
    void noteHidInit();
    int hidInitCount() const;

    // The unit at a path and the appearance the path belongs to; null when no present unit
    // has that path (a listed device, a unit gone, an old path).
    std::shared_ptr<SimulatedUnit> unitAtPath(const std::string& path, std::uint64_t& generation);
    static bool isSimulatedPath(const char* path);

private:
    UnitBus() = default;

    struct Slot
    {
        int number = 0;
        std::shared_ptr<SimulatedUnit> unit; // null for a listed device
        ListedDevice listing;
    };

    static std::string pathOf(const Slot& slot, std::uint64_t generation);
    static ListedDevice listingOf(const UnitDescription& description);

    void plugEnvironmentUnits();
    // The meter, status and ping reports a unit of the environment streams at its rates.
    void startStreams(const std::shared_ptr<SimulatedUnit>& unit, const UnitSpec& spec);

    std::string environmentError;
    mutable std::mutex mutex;
    std::vector<Slot> slots;
    int slotCounter = 0;
    int enumerations = 0;
    std::vector<std::chrono::steady_clock::time_point> enumerationMoments;
    int hidInits = 0;
    std::vector<std::unique_ptr<ReportFlood>> floods;
};
} // namespace sim
