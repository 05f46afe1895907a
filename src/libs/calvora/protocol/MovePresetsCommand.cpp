/*
 * Plans the whole series of moves up front and then hands it out one payload at a time to the base
 * class's step. The plan lives in two parallel lists, where equal indexes form one move, so both
 * must grow and shrink together. Their being empty is what tells the base class that the series is
 * over.
 */
#include "calvora/protocol/MovePresetsCommand.h"

#include "common/ProgressBar.h"

#include <algorithm>

namespace calvora::protocol
{
MovePresetsCommand::MovePresetsCommand(std::vector<int> sources, int target, common::ProgressBar* progressBar)
    : progress(progressBar)
{
    for (const auto& [from, to] : planMoves(std::move(sources), target))
    {
        sourcePositions.push_back(from);
        targetPositions.push_back(to);
    }
}

std::vector<MovePresetsCommand::Move> MovePresetsCommand::planMoves(std::vector<int> sources, int target)
{
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    const auto firstAtOrAbove = std::lower_bound(sources.begin(), sources.end(), target);

    std::vector<Move> moves;
    moves.reserve(sources.size());
    int to = target;
    // A move shifts only the presets between its two ends. Working outwards from the target
    // therefore leaves the sources still to come at their planned positions: {2, 4, 7} with target
    // 5 gives 4 -> 4, 2 -> 3, 7 -> 5.
    for (auto it = std::make_reverse_iterator(firstAtOrAbove); it != sources.rend(); ++it)
        moves.emplace_back(*it, --to);
    to = target;
    for (auto it = firstAtOrAbove; it != sources.end(); ++it)
        moves.emplace_back(*it, to++);
    return moves;
}

std::vector<MovePresetsCommand::Move> MovePresetsCommand::getPendingMoves() const
{
    std::vector<Move> moves;
    for (size_t i = 0; i < sourcePositions.size(); ++i)
        moves.emplace_back(sourcePositions[i], targetPositions[i]);
    return moves;
}

std::optional<int> MovePresetsCommand::findInvalidPosition() const
{
    for (const auto* list : {&sourcePositions, &targetPositions})
        for (int p : *list)
            if (!PresetPosition::isValid(p))
                return p;
    return std::nullopt;
}

std::vector<std::uint8_t> MovePresetsCommand::takeNextPayload()
{
    // The casts lose nothing, since the base class runs findInvalidPosition before the first
    // payload is taken.
    const auto from = (std::uint8_t) sourcePositions.front();
    const auto to = (std::uint8_t) targetPositions.front();
    sourcePositions.erase(sourcePositions.begin());
    targetPositions.erase(targetPositions.begin());
    return {from, to};
}

void MovePresetsCommand::beforeWrite()
{
    if (progress != nullptr)
        progress->increment();
}
} // namespace calvora::protocol
