#pragma once

#include "calvora/protocol/PresetBatchCommand.h"

#include <optional>
#include <utility>
#include <vector>

namespace common
{
class ProgressBar;
}

namespace calvora::protocol
{
// Command 104: moves presets so that they stand together in their order, just before the
// target position. Each move [4, 104, from, to] takes the preset out of `from` and puts it in
// at `to`, shifting the ones between; the unit confirms each with [4, 13], and the series ends
// with [4, 14]. Example: sources {5, 1, 9}, target 6 give the moves 5 -> 5, 1 -> 4, 9 -> 6.
class MovePresetsCommand : public PresetBatchCommand<104>
{
public:
    // Never filled: the command yields no data.
    struct Result
    {
    };

    using Move = std::pair<int, int>; // from, to

    // Sources that appear twice are moved once. The progress bar is not owned, may be null,
    // and advances by one before each move.
    MovePresetsCommand(std::vector<int> sources, int target, common::ProgressBar* progressBar = nullptr);

    // The moves that bring the sources together before the target, in the order they are sent:
    // the sources below the target from the highest down (to target - 1, target - 2, ...), then
    // the others in ascending order (to target, target + 1, ...).
    static std::vector<Move> planMoves(std::vector<int> sources, int target);

    // The moves not sent yet.
    std::vector<Move> getPendingMoves() const;
    const Result* getResult() const { return nullptr; }

protected:
    bool hasPendingWrite() const override { return !sourcePositions.empty(); }
    std::optional<int> findInvalidPosition() const override;
    std::vector<std::uint8_t> takeNextPayload() override;
    void beforeWrite() override;

private:
    std::vector<int> sourcePositions;
    std::vector<int> targetPositions;
    common::ProgressBar* const progress;
};
} // namespace calvora::protocol
