/*
 * Reads presets through a chain of queries: each answer's continuation stores one preset, advances
 * the index and calls queryNext again, until the index reaches the end of the positions.
 */
#include "calvoramodel/RetrievePresetCommand.h"

#include "calvora/protocol/PresetQuery.h"

namespace calvoramodel
{
RetrievePresetCommand::RetrievePresetCommand(std::vector<int> presetPositions, calvora::Calvora* unit)
    : CalvoraBasedModelCommand(unit), positions(std::move(presetPositions))
{
    presets.reserve(positions.size());
}

model::Command::Status RetrievePresetCommand::start()
{
    return queryNext();
}

model::Command::Status RetrievePresetCommand::queryNext()
{
    if (next >= positions.size())
        return done();
    return send<calvora::protocol::PresetQuery>(protocolTimeoutMs, positions[next])
        .then(
            [this](const auto& answer)
            {
                // One failed read ends the whole command; presets read before it stay in the list.
                if (!answer.hasResult())
                    return failed(notRetrievedText);
                presets.emplace_back(calvora::protocol::PresetNameEntry{answer->kind, answer->name}, answer->parameters,
                                     answer->speakerNames[0], answer->speakerNames[1]);
                // Advanced only after a preset is stored, so it equals the number read.
                ++next;
                return queryNext();
            });
}
} // namespace calvoramodel
