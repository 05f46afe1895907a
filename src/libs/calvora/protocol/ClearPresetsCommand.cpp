/*
 * Supplies the batch with its positions: findInvalidPosition gives the first one that is not
 * valid, and takeNextPayload uses them up from the front.
 */
#include "calvora/protocol/ClearPresetsCommand.h"

namespace calvora::protocol
{
ClearPresetsCommand::ClearPresetsCommand(std::vector<int> presetPositions) : positions(std::move(presetPositions)) {}

std::optional<int> ClearPresetsCommand::findInvalidPosition() const
{
    for (int p : positions)
        if (!PresetPosition::isValid(p))
            return p;
    return std::nullopt;
}

std::vector<std::uint8_t> ClearPresetsCommand::takeNextPayload()
{
    // front() needs a non-empty list, which hasPendingWrite reports.
    const auto position = (std::uint8_t) positions.front();
    positions.erase(positions.begin());
    return {position};
}
} // namespace calvora::protocol
