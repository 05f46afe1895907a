/*
 * Writes a list of presets to the unit as a chain of messages, each sent only after the one before
 * it was answered. The chain runs through updateNext, whose continuation calls it again until the
 * shorter of the two lists is used up. The cursor next carries the progress from one answer to the
 * following one, and finish ends the chain.
 */
#include "calvoramodel/ChangePresetCommand.h"

#include "calvora/PresetManager.h"
#include "calvora/protocol/EndOfBatchCommand.h"
#include "calvora/protocol/UpdatePresetCommand.h"

#include <algorithm>

namespace calvoramodel
{
ChangePresetCommand::ChangePresetCommand(std::vector<int> presetPositions, std::vector<calvora::Preset> newPresets,
                                         calvora::Calvora* unit)
    : CalvoraBasedModelCommand(unit), positions(std::move(presetPositions)), presets(std::move(newPresets))
{
}

model::Command::Status ChangePresetCommand::start()
{
    if (std::min(positions.size(), presets.size()) == 0)
        return done();
    return updateNext();
}

model::Command::Status ChangePresetCommand::updateNext()
{
    auto* unit = getCalvora();
    if (unit == nullptr)
        return failed("No unit to send the message to");
    return send<calvora::protocol::UpdatePresetCommand>(protocolTimeoutMs, positions[next], presets[next], *unit)
        .then(
            [this](const auto&)
            {
                // Moves on only after an answer: with 3 positions and 2 presets, next goes 0, 1,
                // 2, and finish runs at 2.
                ++next;
                return next < std::min(positions.size(), presets.size()) ? updateNext() : finish();
            });
}

model::Command::Status ChangePresetCommand::finish()
{
    const size_t count = std::min(positions.size(), presets.size());
    // Cut to count, so that entry i of written and of names belong to the same pair.
    std::vector<int> written(positions.begin(), positions.begin() + (std::ptrdiff_t) count);
    std::vector<calvora::protocol::PresetNameEntry> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back({presets[i].kind, presets[i].name});
    getCalvora()->getPresetManager().applyPresetNames(written, names);
    return send<calvora::protocol::EndOfBatchCommand>(protocolTimeoutMs).then([this](const auto&) { return done(); });
}
} // namespace calvoramodel
