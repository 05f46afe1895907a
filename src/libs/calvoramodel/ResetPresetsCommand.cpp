/*
 * Chains two messages to the unit, a clear and then a names query, and hands the answer to the
 * preset manager.
 */
#include "calvoramodel/ResetPresetsCommand.h"

#include "calvoramodel/PresetNameList.h"

#include "calvora/protocol/ClearPresetsCommand.h"
#include "calvora/protocol/PresetNamesQuery.h"

namespace calvoramodel
{
ResetPresetsCommand::ResetPresetsCommand(std::vector<int> presetPositions, calvora::Calvora* unit)
    : CalvoraBasedModelCommand(unit), positions(std::move(presetPositions))
{
}

model::Command::Status ResetPresetsCommand::start()
{
    // The names are asked for inside the clear's continuation, so the query is not sent before
    // that exchange has ended.
    return send<calvora::protocol::ClearPresetsCommand>(protocolTimeoutMs, positions)
        .then(
            [this](const auto&)
            {
                return send<calvora::protocol::PresetNamesQuery>(protocolTimeoutMs)
                    .then(
                        [this](const auto& names)
                        {
                            // Without a list the manager keeps the names it had.
                            if (!names.hasResult())
                                return failed(PresetNameList::notReadText);
                            PresetNameList::install(*getCalvora(), *names);
                            return done();
                        });
            });
}
} // namespace calvoramodel
