/*
 * Sends the queued presets as a chain: the continuation of one write removes the front of the
 * queue and starts the next, until an emptied queue leads to the end-of-batch message. The failure
 * hook and that continuation meet in writeError, which the hook sets and the continuation reads to
 * leave the chain early.
 */
#include "remote/SendCalvoraPresetCommand.h"

#include "calvora/protocol/UpdatePresetCommand.h"
#include "common/Logger.h"

namespace remote
{
SendCalvoraPresetCommand::SendCalvoraPresetCommand(std::vector<PresetWrite> writes, int timeout)
    : pending(std::make_move_iterator(writes.begin()), std::make_move_iterator(writes.end())), timeoutMs(timeout)
{
}

model::Command::Status SendCalvoraPresetCommand::start()
{
    if (pending.empty())
        return done();
    if (getCalvora() == nullptr)
        return failed("No unit to send the presets to");
    return writeNext();
}

model::Command::Status SendCalvoraPresetCommand::writeNext()
{
    // The front stays queued until its answer arrives, so messageFailed can still name the slot.
    const auto& [position, preset] = pending.front();
    return send<calvora::protocol::UpdatePresetCommand>(timeoutMs, position, preset, *getCalvora())
        .then(
            [this](const auto&)
            {
                // A failed write is not popped: with three writes and the second refused,
                // getPendingCount stays at 2.
                if (writeError.isNotEmpty())
                    return closeBatch();
                pending.pop_front();
                return pending.empty() ? closeBatch() : writeNext();
            });
}

model::Command::Status SendCalvoraPresetCommand::closeBatch()
{
    return sendEndOfBatch(timeoutMs).then([this] { return writeError.isNotEmpty() ? failed(writeError) : done(); });
}

void SendCalvoraPresetCommand::messageFailed(const calvora::protocol::OutgoingMessage& message)
{
    if (writeError.isEmpty() && dynamic_cast<const calvora::protocol::UpdatePresetCommand*>(&message) != nullptr)
    {
        // The observer's continuation runs next and closes the batch before the command fails.
        writeError = message.getErrorMessage();
        VQ_LOG_WARNING("preset " + juce::String(pending.front().first) + " was not written (" + writeError +
                       "): closing the batch");
        return;
    }
    if (writeError.isNotEmpty())
    {
        // The batch could not be closed either: the write's error is the one to show.
        failed(writeError);
        return;
    }
    // Also reached when closing the batch fails after writes that were all confirmed.
    UnitOperationCommand::messageFailed(message);
}
} // namespace remote
