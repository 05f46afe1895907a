/*
 * Holds the stored state of a simulated unit and turns it into the reports that answer queries.
 * install() registers handlers that share ownership of the content; on a request a handler builds
 * its answer from the current values and passes it to send(), which adds the interleaved reports.
 * Tests change the same values through the setters, so a change shows in the next answer. The
 * mutex guards the mutable state, while the description is constant and is read without it.
 */
#include "units/UnitContent.h"

#include "units/UnitReports.h"
#include "units/Wire.h"

namespace sim
{
namespace
{
using wire::commandMode;
using wire::firstSpeakerPathCommand;
using wire::parametersCommand;
using wire::presetCommand;
using wire::presetNamesCommand;
using wire::secondSpeakerPathCommand;
using wire::setupCommand;

// Gives predictable values that differ between neighbours and stay within a byte. Seed 1 yields 1,
// 8, 15 and so on up to 253 at index 36, then wraps to 4 at index 37. Parameters use seed 1 and
// setup values seed 3, so the two lists differ at the same index.
std::vector<int> defaultValues(int count, int seed)
{
    std::vector<int> values((std::size_t) count);
    for (int i = 0; i < count; ++i)
        values[(std::size_t) i] = (i * 7 + seed) & 0xFF;
    return values;
}
} // namespace

std::shared_ptr<UnitContent> UnitContent::create(const UnitDescription& description)
{
    return std::make_shared<UnitContent>(description);
}

int UnitContent::parameterCountOf(int)
{
    return 51;
}

// Only the embedded type looks at the sub-type. A type without setup values gets 0, which makes
// its setup answer an empty list.
int UnitContent::setupCountOf(int type, int subType)
{
    switch (type)
    {
        case 3:
        case 4:
            return 18;
        case 7:
            return 12;
        case UnitDescription::partnerType:
            return 6;
        case UnitDescription::embeddedType:
            return subType == 3 ? 11 : 9;
        default:
            return 0;
    }
}

// This number is also the count of stored presets, since the slots run from 0 up to the position
// before the star preset.
int UnitContent::starPositionOf(int type)
{
    return type == UnitDescription::partnerType ? 3 : 128;
}

UnitContent::UnitContent(const UnitDescription& unitDescription)
    : description(unitDescription), parameters(defaultValues(parameterCountOf(unitDescription.type), 1)),
      setups(defaultValues(setupCountOf(unitDescription.type, unitDescription.subType), 3)),
      slots((std::size_t) starPositionOf(unitDescription.type))
{
    // Every slot and the star preset start with the same default parameters, so a full preset can
    // be answered before a test stores one.
    for (auto& slot : slots)
        slot.parameters = parameters;
    star.parameters = parameters;
}

void UnitContent::install(SimulatedUnit& unit)
{
    // Needs an owning shared pointer; without one shared_from_this() throws std::bad_weak_ptr.
    // Each handler captures its own copy, which keeps the content alive as long as the handler
    // exists.
    auto content = shared_from_this();
    unit.setHandler(commandMode, parametersCommand,
                    [content](SimulatedUnit& u, const Report&) { content->send(u, content->parameterAnswers()); });
    unit.setHandler(commandMode, setupCommand,
                    [content](SimulatedUnit& u, const Report&) { content->send(u, content->setupAnswers()); });
    unit.setHandler(commandMode, presetNamesCommand,
                    [content](SimulatedUnit& u, const Report&) { content->send(u, content->presetNameAnswers()); });
    unit.setHandler(commandMode, presetCommand,
                    [content](SimulatedUnit& u, const Report& request)
                    { content->send(u, content->presetAnswers(request[2])); });
    // A speaker path's first part is an answer, acknowledged once.
    unit.setHandler(commandMode, firstSpeakerPathCommand,
                    [content](SimulatedUnit& u, const Report&)
                    { content->send(u, content->speakerPathAnswers(0), 1); });
    unit.setHandler(commandMode, secondSpeakerPathCommand,
                    [content](SimulatedUnit& u, const Report&)
                    { content->send(u, content->speakerPathAnswers(1), 1); });
}

int UnitContent::parameterCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return (int) parameters.size();
}

int UnitContent::setupCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return (int) setups.size();
}

int UnitContent::starPosition() const
{
    return starPositionOf(description.type);
}

// On a unit with 128 slots this is 128 from firmware 4 on and 127 before. It concerns the name
// listing only; preset() and setPreset() still find the star preset at starPosition().
int UnitContent::lastListedPosition() const
{
    return description.firmware.majorNumber >= 4 ? starPosition() : starPosition() - 1;
}

int UnitContent::parameter(int wireIndex) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // An index outside the list reads as 0, which cannot be told from a stored 0; compare with
    // parameterCount() where that matters.
    return wireIndex >= 0 && wireIndex < (int) parameters.size() ? parameters[(std::size_t) wireIndex] : 0;
}

void UnitContent::setParameter(int wireIndex, int value)
{
    std::lock_guard<std::mutex> lock(mutex);
    // An index outside the list is ignored without notice. Values are cut to one byte: 300 is
    // stored as 44 and -1 as 255.
    if (wireIndex >= 0 && wireIndex < (int) parameters.size())
        parameters[(std::size_t) wireIndex] = value & 0xFF;
}

int UnitContent::setup(int wireIndex) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return wireIndex >= 0 && wireIndex < (int) setups.size() ? setups[(std::size_t) wireIndex] : 0;
}

void UnitContent::setSetup(int wireIndex, int value)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (wireIndex >= 0 && wireIndex < (int) setups.size())
        setups[(std::size_t) wireIndex] = value & 0xFF;
}

// The upper bound is inclusive because the position after the last slot is the star preset. With 3
// slots, 0 to 2 are stored presets, 3 is the star preset and 4 is refused. The number of slots
// does not change after construction.
bool UnitContent::hasPosition(int position) const
{
    return position >= 0 && position <= (int) slots.size();
}

// The caller must hold the mutex and have checked hasPosition(), since the index is not checked
// here. The reference may only be used while the lock is held, because setPreset() can replace
// what it refers to.
const StoredPreset& UnitContent::presetLocked(int position) const
{
    return position == (int) slots.size() ? star : slots[(std::size_t) position];
}

StoredPreset UnitContent::preset(int position) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return hasPosition(position) ? presetLocked(position) : StoredPreset{};
}

// The preset replaces the old one whole, including its parameter list, whose length and values are
// taken as given.
bool UnitContent::setPreset(int position, StoredPreset stored)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!hasPosition(position))
        return false;
    if (position == (int) slots.size())
        star = std::move(stored);
    else
        slots[(std::size_t) position] = std::move(stored);
    return true;
}

std::string UnitContent::speakerPath(int speaker) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Speaker 0 is the first one; any other number means the second, so the index stays within the
    // array.
    return speakerPaths[speaker == 0 ? 0 : 1];
}

void UnitContent::setSpeakerPath(int speaker, const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    speakerPaths[speaker == 0 ? 0 : 1] = path;
}

void UnitContent::setInterleavedReports(std::vector<Report> reports)
{
    std::lock_guard<std::mutex> lock(mutex);
    interleaved = std::move(reports);
}

std::vector<Report> UnitContent::parameterAnswers() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Report> reports;
    for (std::size_t w = 0; w < parameters.size(); ++w)
        reports.push_back(UnitReports::parameter((int) w, parameters[w]));
    return reports;
}

std::vector<Report> UnitContent::setupAnswers() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Report> reports;
    for (std::size_t w = 0; w < setups.size(); ++w)
        reports.push_back(UnitReports::setup((int) w, setups[w]));
    return reports;
}

std::vector<Report> UnitContent::presetNameAnswers() const
{
    const int last = lastListedPosition();
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Report> reports;
    // The stored presets up to the star preset's position, then the star preset.
    for (int position = 0; position < last && position < (int) slots.size(); ++position)
    {
        const auto& stored = slots[(std::size_t) position];
        reports.push_back(UnitReports::presetName(position, stored.kindByte, stored.name));
    }
    reports.push_back(UnitReports::presetName(last, star.kindByte, star.name));
    return reports;
}

std::vector<Report> UnitContent::presetAnswers(int position) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!hasPosition(position))
        return {}; // the unit ignores a position it does not have
    const auto& stored = presetLocked(position);
    // The answer keeps a fixed order: the preset's name, its speaker names, then the parameters.
    // One speaker name may take several reports, and before firmware 4 only the first speaker is
    // sent.
    std::vector<Report> reports{UnitReports::presetName(position, stored.kindByte, stored.name)};
    const int speakers = description.firmware.majorNumber >= 4 ? 2 : 1;
    for (int speaker = 0; speaker < speakers; ++speaker)
        for (auto& report : UnitReports::speakerName(description, speaker, stored.speakerNames[(std::size_t) speaker]))
            reports.push_back(std::move(report));
    reports.push_back(UnitReports::fullPreset(position, stored.parameters));
    return reports;
}

std::vector<Report> UnitContent::speakerPathAnswers(int speaker) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return UnitReports::speakerPath(speaker, speakerPaths[speaker == 0 ? 0 : 1]);
}

void UnitContent::send(SimulatedUnit& unit, const std::vector<Report>& reports, int speakerNameAcknowledgements) const
{
    // The interleaved reports are copied so that the mutex is free again while the unit replies; a
    // reply then cannot block, or deadlock with, code that uses this content meanwhile.
    std::vector<Report> between;
    {
        std::lock_guard<std::mutex> lock(mutex);
        between = interleaved;
    }
    unit.replyInterleaved(reports, between, speakerNameAcknowledgements);
}
} // namespace sim
