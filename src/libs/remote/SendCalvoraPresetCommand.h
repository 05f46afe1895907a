#pragma once

#include "remote/UnitOperationCommand.h"

#include "calvora/Preset.h"

#include <deque>
#include <utility>
#include <vector>

namespace remote
{
// Writes presets that are already decoded (factory content, a backup) into the unit's preset
// slots, one message per preset in the order given, then closes the batch. The unit's preset
// names are not read back here: the caller reads the list when it needs it.
//
// A write the unit does not confirm stops the series: the batch is still closed, so the unit
// leaves its editing state, and the command fails with the write's own error text (the presets
// written before it stay on the unit). Nothing to write: done at once, nothing sent.
class SendCalvoraPresetCommand : public UnitOperationCommand
{
public:
    using PresetWrite = std::pair<int, calvora::Preset>;

    static constexpr int defaultTimeoutMs = 10000;

    // timeout: how long each message waits for the unit's answer.
    explicit SendCalvoraPresetCommand(std::vector<PresetWrite> writes, int timeoutMs = defaultTimeoutMs);

    bool supersedes(const model::Command&) const override { return false; }

    // The writes not yet confirmed by the unit.
    size_t getPendingCount() const { return pending.size(); }

protected:
    Status start() override;
    void messageFailed(const calvora::protocol::OutgoingMessage& message) override;

private:
    Status writeNext();
    Status closeBatch();

    std::deque<PresetWrite> pending;
    const int timeoutMs;
    // The error of a write that failed, kept while the batch is closed.
    juce::String writeError;
};
} // namespace remote
