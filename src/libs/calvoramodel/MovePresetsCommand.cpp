/*
 * Runs a command in two stages: start() sends the move, and its continuation calls refreshNames(),
 * which queries the preset names and installs them, both stages updating one optional progress
 * bar.
 */
#include "calvoramodel/MovePresetsCommand.h"

#include "calvoramodel/PresetNameList.h"

#include "calvora/protocol/MovePresetsCommand.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "common/ProgressBarProvider.h"

namespace calvoramodel
{
namespace
{
constexpr const char* overallBar = "overall";
constexpr const char* scopeKey = "Dialogs/PresetManager/Progress/MovingPresets";
} // namespace

MovePresetsCommand::MovePresetsCommand(int targetPosition, std::vector<int> sourcePositions, calvora::Calvora* unit)
    : CalvoraBasedModelCommand(unit), messages(scopeKey), sources(std::move(sourcePositions)), target(targetPosition)
{
}

model::Command::Status MovePresetsCommand::start()
{
    // Without a progress provider bar stays null, and the move is sent all the same.
    common::ProgressBar* bar = nullptr;
    if (auto* provider = getProgressProvider())
    {
        bar = &provider->getProgressBar(overallBar);
        bar->start(0, (int) sources.size() + 1, messages.getString("MovingPresets"));
        bar->increment();
    }
    // The names are requested from the continuation, not straight away, because a list read before
    // the move could still show the old order.
    return send<calvora::protocol::MovePresetsCommand>(protocolTimeoutMs, sources, target, bar)
        .then([this](const auto&) { return refreshNames(); });
}

model::Command::Status MovePresetsCommand::refreshNames()
{
    if (auto* provider = getProgressProvider())
        provider->getProgressBar(overallBar).setMessage(messages.getString("RefreshingPresets"));
    return send<calvora::protocol::PresetNamesQuery>(protocolTimeoutMs)
        .then(
            [this](const auto& names)
            {
                if (auto* provider = getProgressProvider())
                    provider->getProgressBar(overallBar).increment();
                // Without a list the command fails and install is skipped, although the move
                // request has already gone out.
                if (!names.hasResult())
                    return failed(PresetNameList::notReadText);
                PresetNameList::install(*getCalvora(), *names);
                return done();
            });
}
} // namespace calvoramodel
