/*
 * Keeps the list of simulated devices that enumeration reports and paths resolve against. Units
 * arrive through plug(), either from callers or from the environment when the bus is created, and
 * each gets a numbered slot; listed devices get a slot without a unit. enumerate() turns the slots
 * into path and listing pairs, and unitAtPath() leads such a path back to its unit as long as the
 * unit's generation has not changed. One mutex guards slots, counters and streams, and units are
 * connected and disconnected outside it.
 */
#include "units/UnitBus.h"

#include "units/SampleContent.h"

#include "units/UnitList.h"
#include "units/UnitReports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sim
{
UnitBus& UnitBus::instance()
{
    // Never destroyed: simulated connections may still be closed while the process ends.
    static auto* bus = []
    {
        // This runs inside the initialisation of the static, so nothing called from here may call
        // instance() again.
        auto* created = new UnitBus();
        created->plugEnvironmentUnits();
        return created;
    }();
    return *bus;
}

void UnitBus::plugEnvironmentUnits()
{
    std::vector<UnitSpec> units;
    // All or nothing: a parse error leaves the bus empty and its text in environmentError. That
    // string is written only here, during creation, which is why its getter takes no lock.
    if (!UnitList::parseEnvironment(units, environmentError))
    {
        std::fprintf(stderr, "unitsim: %s\n", environmentError.c_str());
        return;
    }
    for (const auto& spec : units)
    {
        auto unit = std::make_shared<SimulatedUnit>(spec.description); // validated by the parser
        unit->setFaults(spec.faults);
        auto link = spec.link;
        link.violationsToStandardError = true; // no test collects them
        unit->setLinkSettings(link);
        if (spec.content)
        {
            auto transfers = SampleContent::install(*unit);
            transfers->setFault(spec.transferFault);
            transfers->setFirmwareOutcome(spec.firmwareOutcome);
        }
        // These handlers come after the sample content is installed, because a later handler for
        // the same mode and command replaces the earlier one. In the other order the content would
        // answer commands the unit is meant to refuse.
        for (const auto& [mode, command] : spec.unknownCommands)
            unit->setHandler(mode, command,
                             [](SimulatedUnit& u, const Report& request)
                             { u.refuse(request.data(), request.size(), "request unknown to this unit's firmware"); });
        // The unit becomes visible to enumeration only here, with faults, link settings and
        // handlers already in place.
        plug(unit);
        startStreams(unit, spec);
    }
}

void UnitBus::startStreams(const std::shared_ptr<SimulatedUnit>& unit, const UnitSpec& spec)
{
    const auto description = unit->description();
    const std::pair<int, Report> streams[] = {
        {spec.meterRate, UnitReports::information(description, 90, 80, 0x01, 0)},
        {spec.statusRate, UnitReports::status(1, 7, 3)},
        {spec.pingRate, UnitReports::ping()},
    };
    std::lock_guard<std::mutex> lock(mutex);
    // A rate of 0 means no stream, and the test also keeps the division from dividing by zero. The
    // division is an integer one: rate 50 gives 20, rate 30 gives 33. The bus owns the floods from
    // here on.
    for (const auto& [rate, report] : streams)
        if (rate > 0)
            floods.push_back(std::make_unique<ReportFlood>(unit, std::vector<Report>{report}, 1000 / rate));
}

ListedDevice UnitBus::listingOf(const UnitDescription& d)
{
    ListedDevice listing;
    listing.vendorId = d.vendorId;
    listing.productId = d.productId;
    listing.serialNumber = d.serialNumber;
    listing.manufacturer = d.manufacturer;
    listing.product = d.product;
    listing.releaseNumber = d.releaseNumber;
    return listing;
}

std::string UnitBus::pathOf(const Slot& slot, std::uint64_t generation)
{
    // Slot 3 holding a unit in generation 2 gives "sim:3/2"; a listed device in slot 4 gives
    // "sim:listed/4". With the generation in the path, one handed out before a reappearance stops
    // matching.
    if (slot.unit == nullptr)
        return std::string(pathPrefix) + "listed/" + std::to_string(slot.number);
    return std::string(pathPrefix) + std::to_string(slot.number) + "/" + std::to_string(generation);
}

bool UnitBus::isSimulatedPath(const char* path)
{
    return path != nullptr && std::strncmp(path, pathPrefix, std::strlen(pathPrefix)) == 0;
}

std::shared_ptr<SimulatedUnit> UnitBus::plug(const UnitDescription& description, std::string* error)
{
    auto unit = SimulatedUnit::create(description, error);
    if (unit != nullptr)
        plug(unit);
    return unit;
}

void UnitBus::plug(const std::shared_ptr<SimulatedUnit>& unit)
{
    if (unit == nullptr)
        return;
    // A unit plugged twice must not occupy two slots, so an old slot goes first and the new one
    // gets a fresh number at the end. unplug() takes the mutex itself, and std::mutex is not
    // recursive, so the lock below may only be taken afterwards.
    unplug(unit);
    unit->connect();
    std::lock_guard<std::mutex> lock(mutex);
    slots.push_back({++slotCounter, unit, {}});
}

bool UnitBus::unplug(const std::shared_ptr<SimulatedUnit>& unit)
{
    std::shared_ptr<SimulatedUnit> removed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.unit == unit; });
        if (it == slots.end())
            return false;
        // Copied before the erase, which destroys the slot's own pointer, so that the unit can be
        // disconnected after the lock is released.
        removed = it->unit;
        slots.erase(it);
    }
    removed->disconnect();
    return true;
}

bool UnitBus::unplug(const std::string& serialNumber)
{
    auto unit = find(serialNumber);
    return unit != nullptr && unplug(unit);
}

void UnitBus::plugListedDevice(const ListedDevice& device)
{
    std::lock_guard<std::mutex> lock(mutex);
    slots.push_back({++slotCounter, nullptr, device});
}

void UnitBus::clear()
{
    std::vector<Slot> removed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Swapping empties the bus in one step under the lock; the units are then disconnected
        // without it. slotCounter keeps counting, so slot numbers are not reused.
        removed.swap(slots);
    }
    for (auto& slot : removed)
        if (slot.unit != nullptr)
            slot.unit->disconnect();
}

std::shared_ptr<SimulatedUnit> UnitBus::find(const std::string& serialNumber) const
{
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& slot : slots)
        if (slot.unit != nullptr && slot.unit->serialNumber() == serialNumber)
            return slot.unit;
    return nullptr;
}

std::vector<std::shared_ptr<SimulatedUnit>> UnitBus::units() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::shared_ptr<SimulatedUnit>> list;
    for (const auto& slot : slots)
        if (slot.unit != nullptr)
            list.push_back(slot.unit);
    return list;
}

std::vector<UnitBus::Entry> UnitBus::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Counted and timed before any filtering, so an enumeration that finds nothing is recorded
    // too.
    ++enumerations;
    enumerationMoments.push_back(std::chrono::steady_clock::now());
    std::vector<Entry> entries;
    for (const auto& slot : slots)
    {
        ListedDevice listing = slot.listing;
        std::uint64_t generation = 0;
        if (slot.unit != nullptr)
        {
            // A unit can be plugged and yet absent, for instance while it reboots; it keeps its
            // slot and its place in the order.
            if (!slot.unit->isPresent())
                continue;
            listing = listingOf(slot.unit->description());
            generation = slot.unit->generation();
        }
        // Each id is a wildcard on its own when 0: a vendor id with product id 0 lists all present
        // devices of that vendor.
        if ((vendorId != 0 && listing.vendorId != vendorId) || (productId != 0 && listing.productId != productId))
            continue;
        entries.push_back({pathOf(slot, generation), listing});
    }
    return entries;
}

std::vector<std::chrono::steady_clock::time_point> UnitBus::enumerationTimes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return enumerationMoments;
}

void UnitBus::noteHidInit()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++hidInits;
}

int UnitBus::hidInitCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return hidInits;
}

int UnitBus::enumerationCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return enumerations;
}

std::shared_ptr<SimulatedUnit> UnitBus::unitAtPath(const std::string& path, std::uint64_t& generation)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& slot : slots)
    {
        if (slot.unit == nullptr || !slot.unit->isPresent())
            continue;
        // The path is rebuilt from the current generation instead of being parsed, so an outdated
        // path or a malformed one simply matches nothing. The output parameter is written only on
        // a match.
        const auto current = slot.unit->generation();
        if (pathOf(slot, current) == path)
        {
            generation = current;
            return slot.unit;
        }
    }
    return nullptr;
}
} // namespace sim
