#pragma once

#include "calvora/protocol/PresetBatchCommand.h"

#include <optional>
#include <vector>

namespace calvora::protocol
{
// Command 105: clears presets, one [4, 105, position] at a time in the given order, each
// confirmed by the unit with [4, 13]; the series ends with [4, 14], confirmed with [4, 13].
class ClearPresetsCommand : public PresetBatchCommand<105>
{
public:
    // Never filled: the command yields no data.
    struct Result
    {
    };

    explicit ClearPresetsCommand(std::vector<int> positions);

    // The positions not cleared yet.
    const std::vector<int>& getPendingPositions() const { return positions; }
    const Result* getResult() const { return nullptr; }

protected:
    bool hasPendingWrite() const override { return !positions.empty(); }
    std::optional<int> findInvalidPosition() const override;
    std::vector<std::uint8_t> takeNextPayload() override;

private:
    std::vector<int> positions;
};
} // namespace calvora::protocol
