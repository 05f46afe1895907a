#pragma once

#include "units/SimulatedUnit.h"
#include "units/UnitContent.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim
{
// The writing side of a simulated unit's presets: install() puts the handlers of the commands
// that change presets into a unit's table, and they change the unit's content (UnitContent),
// which the query handlers report:
//
//     auto content = sim::UnitContent::create(unit->description());
//     content->install(*unit);
//     auto store = sim::PresetStore::create(content);
//     store->install(*unit);
//
// [1, wire, value] and [12, wire, value] set a value of the star preset (the current one);
// [3, position, name..., 0] renames a preset; [4, 15, position, speaker, 58 bytes] and
// [4, 49, position, speaker, part, 58 bytes] write the parts of a speaker name;
// [4, 115, position] stores the star preset into a slot. These are not answered.
// [2, position, 0, values...] writes the values of a preset (one byte per wire index from
// byte 3; the mode value at wire 34 becomes the kind its name is listed with), and is
// confirmed with [4, 13] unless it is the star preset's.
// [4, 104, from, to] moves a preset (out of `from`, in at `to`, the ones between shift),
// [4, 105, position] clears one (named "USER") and [4, 14] ends a batch: each is confirmed
// with [4, 13].
//
// With announcing on, the unit also reports the new name of every preset a rename, save, move
// or clear changed ([3, position, kind byte, name]) before it confirms, as units do when their
// presets change. Thread-safe.
class PresetStore : public std::enable_shared_from_this<PresetStore>
{
public:
    static std::shared_ptr<PresetStore> create(std::shared_ptr<UnitContent> content);

    explicit PresetStore(std::shared_ptr<UnitContent> content);

    // Puts the handlers into the unit's table (replacing earlier ones); they keep the store
    // alive. The store must be held by a shared pointer (create).
    void install(SimulatedUnit& unit);

    void setAnnouncing(bool announce);
    // Makes the unit stop confirming (no [4, 13] any more), as a unit that hangs.
    void setConfirming(bool confirm);

    // What the unit was told, in order.
    std::vector<std::pair<int, int>> moves() const;
    std::vector<int> clears() const;
    std::vector<int> saves() const;
    int endOfBatchCount() const;

    const std::shared_ptr<UnitContent>& getContent() const { return content; }

    static constexpr const char* emptyName = "USER";

private:
    void setValue(const Report& request);
    void setValues(SimulatedUnit& unit, const Report& request);
    void rename(SimulatedUnit& unit, const Report& request);
    void setSpeakerPart(SimulatedUnit& unit, const Report& request, bool continuation);
    void save(SimulatedUnit& unit, const Report& request);
    void move(SimulatedUnit& unit, const Report& request);
    void clear(SimulatedUnit& unit, const Report& request);
    void endBatch(SimulatedUnit& unit);
    void announce(SimulatedUnit& unit, int first, int last) const;
    void confirm(SimulatedUnit& unit) const;

    const std::shared_ptr<UnitContent> content;
    mutable std::mutex mutex;
    bool announcing = false;
    bool confirming = true;
    std::vector<std::pair<int, int>> moveLog;
    std::vector<int> clearLog;
    std::vector<int> saveLog;
    int endOfBatches = 0;
    // The parts of each speaker name being written, by {position, speaker}.
    std::map<std::pair<int, int>, std::vector<std::string>> speakerNameParts;
    // A short-form speaker name waiting for the full preset it belongs to.
    std::optional<std::string> shortSpeakerName;
};
} // namespace sim
