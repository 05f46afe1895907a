/*
 * Turns write reports into changes of a shared UnitContent and replies through the unit where a
 * command calls for it. install() puts the handlers into the unit's table; a typical handler reads
 * a position from a fixed byte, takes its own copy of the stored preset, alters it and writes it
 * back. Changed names then go out through announce() and finished commands through confirm(), in
 * that order, and each of the two can be switched off. The mutex covers the switches, the logs and
 * the speaker names still being written, and is released before the content or the unit is called.
 */
#include "units/PresetStore.h"

#include "units/ProtocolCheck.h"
#include "units/UnitReports.h"
#include "units/Wire.h"

#include <algorithm>
#include <string>

namespace sim
{
namespace
{
using wire::clearCommand;
using wire::commandMode;
using wire::confirmation;
using wire::endOfBatchCommand;
using wire::fullPresetMode;
using wire::moveCommand;
using wire::parameterMode;
using wire::presetNameMode;
using wire::saveCommand;
using wire::setupMode;
using wire::speakerNameCommand;
using wire::speakerPathCommand;
constexpr auto partBytes = wire::speakerNamePartBytes;
using wire::fullPresetValuesOffset;

// Bytes from the offset up to the first zero byte or the end of the field (and the report).
std::string textAt(const Report& report, std::size_t offset, std::size_t maxBytes)
{
    // The loop ends at whichever comes first: the report's end, the field's end or a zero byte. A
    // field filled to its last byte therefore needs no terminator.
    std::string text;
    for (std::size_t i = offset; i < report.size() && i < offset + maxBytes && report[i] != 0; ++i)
        text += (char) report[i];
    return text;
}
} // namespace

// Gives the store the shared owner that install() relies on.
std::shared_ptr<PresetStore> PresetStore::create(std::shared_ptr<UnitContent> content)
{
    return std::make_shared<PresetStore>(std::move(content));
}

PresetStore::PresetStore(std::shared_ptr<UnitContent> unitContent) : content(std::move(unitContent)) {}

void PresetStore::install(SimulatedUnit& unit)
{
    // Throws std::bad_weak_ptr when no shared pointer owns the store. Each handler below captures
    // its own copy of this pointer.
    auto store = shared_from_this();
    // In the modes registered with anyCommand byte 1 is an index or a position, not a command
    // number, so one handler must take every value of it.
    unit.setHandler(parameterMode, SimulatedUnit::anyCommand,
                    [store](SimulatedUnit&, const Report& request) { store->setValue(request); });
    unit.setHandler(setupMode, SimulatedUnit::anyCommand,
                    [store](SimulatedUnit&, const Report& request)
                    { store->content->setSetup(request[1], request[2]); });
    unit.setHandler(fullPresetMode, SimulatedUnit::anyCommand,
                    [store](SimulatedUnit& u, const Report& request) { store->setValues(u, request); });
    unit.setHandler(presetNameMode, SimulatedUnit::anyCommand,
                    [store](SimulatedUnit& u, const Report& request) { store->rename(u, request); });
    unit.setHandler(commandMode, speakerNameCommand,
                    [store](SimulatedUnit& u, const Report& request) { store->setSpeakerPart(u, request, false); });
    unit.setHandler(commandMode, speakerPathCommand,
                    [store](SimulatedUnit& u, const Report& request) { store->setSpeakerPart(u, request, true); });
    unit.setHandler(commandMode, saveCommand,
                    [store](SimulatedUnit& u, const Report& request) { store->save(u, request); });
    unit.setHandler(commandMode, moveCommand,
                    [store](SimulatedUnit& u, const Report& request) { store->move(u, request); });
    unit.setHandler(commandMode, clearCommand,
                    [store](SimulatedUnit& u, const Report& request) { store->clear(u, request); });
    unit.setHandler(commandMode, endOfBatchCommand, [store](SimulatedUnit& u, const Report&) { store->endBatch(u); });
}

void PresetStore::setAnnouncing(bool announce)
{
    std::lock_guard<std::mutex> lock(mutex);
    announcing = announce;
}

void PresetStore::setConfirming(bool confirm)
{
    std::lock_guard<std::mutex> lock(mutex);
    confirming = confirm;
}

// Returns a copy made under the lock, so the caller's list stays as it is while handlers go on
// logging.
std::vector<std::pair<int, int>> PresetStore::moves() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return moveLog;
}

std::vector<int> PresetStore::clears() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return clearLog;
}

std::vector<int> PresetStore::saves() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return saveLog;
}

int PresetStore::endOfBatchCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return endOfBatches;
}

void PresetStore::setValue(const Report& request)
{
    // The current values are the star preset's.
    const int wire = request[1];
    // The value lives in two places, the current parameters and the star preset's own list, and
    // both are written so that they agree. A wire index past the star preset's list changes only
    // the first.
    content->setParameter(wire, request[2]);
    auto star = content->preset(content->starPosition());
    if (wire < (int) star.parameters.size())
    {
        star.parameters[(std::size_t) wire] = request[2];
        content->setPreset(content->starPosition(), std::move(star));
    }
}

void PresetStore::setValues(SimulatedUnit& unit, const Report& request)
{
    const int position = request[1];
    auto stored = content->preset(position);
    {
        // A waiting short-form name belongs to the next full preset write, whatever its position,
        // and is used up by it, so it cannot reach a later preset.
        std::lock_guard<std::mutex> lock(mutex);
        if (shortSpeakerName)
            stored.speakerNames[0] = *shortSpeakerName;
        shortSpeakerName.reset();
    }
    // Limits the copy to what both sides hold: the preset's own parameter list and the bytes of
    // the report after the offset.
    const std::size_t count = std::min(stored.parameters.size(), reportSize - fullPresetValuesOffset);
    for (std::size_t w = 0; w < count; ++w)
        stored.parameters[w] = request[fullPresetValuesOffset + w];
    // The preset's mode decides how its name is listed.
    if ((std::size_t) wire::presetModeWire < count && stored.parameters[wire::presetModeWire] <= 2)
        stored.kindByte = stored.parameters[wire::presetModeWire];
    // Not moved, because the star case below still reads the values.
    content->setPreset(position, stored);
    if (position != content->starPosition())
    {
        confirm(unit);
        return;
    }
    // Writing the star preset also changes what the unit currently plays with, so each value is
    // repeated as a current parameter. This path ends without a confirmation.
    for (std::size_t w = 0; w < count; ++w)
        content->setParameter((int) w, stored.parameters[w]);
}

void PresetStore::rename(SimulatedUnit& unit, const Report& request)
{
    const int position = request[1];
    auto stored = content->preset(position);
    stored.name = textAt(request, 2, UnitReports::presetNameBytes);
    // The new name is announced only when the content reports that it took the preset.
    if (content->setPreset(position, std::move(stored)))
        announce(unit, position, position);
}

void PresetStore::setSpeakerPart(SimulatedUnit& unit, const Report& request, bool continuation)
{
    if (!continuation && ProtocolCheck(unit.description()).isShortSpeakerName(request))
    {
        // The short form names the single speaker of the preset whose full values come next.
        std::lock_guard<std::mutex> lock(mutex);
        shortSpeakerName = textAt(request, 2, partBytes);
        return;
    }
    const int position = request[2];
    const int speaker = request[3] == 0 ? 0 : 1;
    // The first write carries no part number and is part 0, with its text from byte 4. A
    // continuation has its part number in byte 4 and its text from byte 5.
    const std::size_t part = continuation ? request[4] : 0;
    const std::size_t offset = continuation ? 5 : 4;

    // The name is a run of parts of at most 58 bytes, each cut at whole characters; a part takes
    // its place and ends the name.
    std::string name;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto& parts = speakerNameParts[{position, speaker}];
        // Drops parts left from a longer earlier name and fills skipped ones with empty text. With
        // parts 0 to 2 held, a new part 0 leaves just itself, and parts 1 and 2 must be sent
        // again.
        parts.resize(part + 1);
        parts[part] = textAt(request, offset, partBytes);
        for (const auto& p : parts)
            name += p;
    }
    auto stored = content->preset(position);
    stored.speakerNames[(std::size_t) speaker] = name;
    content->setPreset(position, std::move(stored));
}

void PresetStore::save(SimulatedUnit& unit, const Report& request)
{
    const int position = request[2];
    {
        // Logged before the position is checked, so saves() also lists requests that change
        // nothing.
        std::lock_guard<std::mutex> lock(mutex);
        saveLog.push_back(position);
    }
    if (position >= content->starPosition())
        return;
    content->setPreset(position, content->preset(content->starPosition()));
    announce(unit, position, position);
}

void PresetStore::move(SimulatedUnit& unit, const Report& request)
{
    const int from = request[2];
    const int to = request[3];
    {
        std::lock_guard<std::mutex> lock(mutex);
        moveLog.emplace_back(from, to);
    }
    const int slots = content->starPosition();
    if (from < slots && to < slots && from != to)
    {
        std::vector<StoredPreset> presets;
        for (int p = 0; p < slots; ++p)
            presets.push_back(content->preset(p));
        // Taking the preset out first makes `to` its final index in both directions. With A B C D,
        // moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
        auto moved = std::move(presets[(std::size_t) from]);
        presets.erase(presets.begin() + from);
        presets.insert(presets.begin() + to, std::move(moved));
        // Only the slots between the two positions, both included, have changed, so only these are
        // written and announced.
        for (int p = std::min(from, to); p <= std::max(from, to); ++p)
            content->setPreset(p, presets[(std::size_t) p]);
        announce(unit, std::min(from, to), std::max(from, to));
    }
    // Reached even when the positions were equal or out of range, so the sender gets its answer
    // either way.
    confirm(unit);
}

void PresetStore::clear(SimulatedUnit& unit, const Report& request)
{
    const int position = request[2];
    {
        std::lock_guard<std::mutex> lock(mutex);
        clearLog.push_back(position);
    }
    if (position < content->starPosition())
    {
        auto stored = content->preset(position);
        StoredPreset empty;
        empty.name = emptyName;
        // Keeps the length of the parameter list, since setValue() and setValues() take their
        // bounds from it. Everything else falls back to StoredPreset's defaults.
        empty.parameters.assign(stored.parameters.size(), 0);
        content->setPreset(position, std::move(empty));
        announce(unit, position, position);
    }
    confirm(unit);
}

void PresetStore::endBatch(SimulatedUnit& unit)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++endOfBatches;
    }
    confirm(unit);
}

void PresetStore::announce(SimulatedUnit& unit, int first, int last) const
{
    {
        // The switch is read once, so a change during the loop does not cut a run of names short.
        // The lock must be gone before replying, and callers must not hold it, as the mutex is not
        // recursive.
        std::lock_guard<std::mutex> lock(mutex);
        if (!announcing)
            return;
    }
    for (int position = first; position <= last; ++position)
    {
        const auto stored = content->preset(position);
        unit.reply(UnitReports::presetName(position, stored.kindByte, stored.name));
    }
}

void PresetStore::confirm(SimulatedUnit& unit) const
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!confirming)
            return;
    }
    unit.reply(makeReport({commandMode, confirmation}));
}
} // namespace sim
