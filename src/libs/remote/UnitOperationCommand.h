#pragma once

#include "calvoramodel/CalvoraBasedModelCommand.h"

#include "calvora/protocol/CabinetBankQuery.h"
#include "calvora/protocol/ClearBankCommand.h"
#include "calvora/protocol/EndOfBatchCommand.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/RebootableCommand.h"
#include "calvora/protocol/SendAudioDataCommand.h"
#include "calvora/protocol/SetParameterCommand.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"
#include "calvora/protocol/UpdateFirmwareCommand.h"
#include "calvora/protocol/UploadAudioDataCommand.h"
#include "calvora/protocol/UserIRBankQuery.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace common
{
class ProgressBar;
}

namespace remote
{
// Base of the unit operations' commands: the messages they send to the unit, each observed by
// the command's one current observer (a new send deletes the earlier observer, so a late
// answer to the earlier message reaches nobody), and the child commands they run inside their
// own execution.
//
//     return sendClearBank(timeoutMs, bank, slots).then([this](const auto&) {
//         return runSubCommand<calvoramodel::ResetPresetsCommand>(
//             [this](const calvoramodel::ResetPresetsCommand&) { return done(); }, positions);
//     });
//
// Message thread only; the unit's loop runs the messages.
class UnitOperationCommand : public calvoramodel::CalvoraBasedModelCommand
{
public:
    // The time-out of the queries of the session's start, whatever the command's own.
    static constexpr int sessionQueryTimeoutMs = 30000;
    // The reboot into the firmware loader.
    using RebootCommand = calvora::protocol::RebootableCommand<3>;

    template <typename T> using ChildDone = std::function<Status(const T&)>;

    // The unit to talk to; null: the unit of the model that runs the command.
    explicit UnitOperationCommand(calvora::Calvora* unit = nullptr);
    ~UnitOperationCommand() override;

    // Runs a child T built from the arguments as the current child (an earlier one is deleted)
    // in this command's model and progress provider. When the child ends done the continuation
    // gets it and its status is returned; a failed child goes to onSubCommandFailed instead; a
    // child still pending (or waiting for input) stays current and its status is returned, the
    // command resuming it at its next step. The continuation must not be empty.
    template <typename T, typename... Args> Status runSubCommand(ChildDone<T> continuation, Args&&... args)
    {
        ChildContinuation untyped = [typed = std::move(continuation)](const model::Command& child)
        { return typed(static_cast<const T&>(child)); };
        return CommandSequenceCommand::runSubCommand(std::make_unique<T>(std::forward<Args>(args)...),
                                                     std::move(untyped));
    }
    using CommandSequenceCommand::runSubCommand;

protected:
    // The unit's cabinet list (bank 0), without progress.
    Observer<calvora::protocol::CabinetBankQuery>& sendCabinetBankQuery(int timeoutMs);
    // The list of one user-IR bank (1 to 4), without progress.
    Observer<calvora::protocol::UserIRBankQuery>& sendUserIRBankQuery(int timeoutMs, int bank);
    // The same under the session's fixed time-out, reporting into the bar.
    Observer<calvora::protocol::UserIRBankQuery>& sendUserIRBankQuery(int bank, common::ProgressBar* progressBar);
    // Clears the slots of a bank.
    Observer<calvora::protocol::ClearBankCommand>& sendClearBank(int timeoutMs, int bank, std::vector<int> slots);
    // Closes a series of bank changes.
    ObserverNoResult<calvora::protocol::EndOfBatchCommand>& sendEndOfBatch(int timeoutMs);
    Observer<calvora::protocol::SetParameterCommand>& sendSetParameter(int timeoutMs, int symbolicIndex, int value);
    // Reads back the audio data of a slot (kind: the bank's data kind).
    Observer<calvora::protocol::UploadAudioDataCommand>& sendUploadAudioData(int timeoutMs, int kind, int slot);
    Observer<calvora::protocol::SpeakerFilenameQuery>& sendSpeakerFilenameQuery(int timeoutMs, int speaker);
    // One firmware part, reporting into the bar.
    ObserverNoResult<calvora::protocol::UpdateFirmwareCommand>&
    sendFirmwarePart(int timeoutMs, const juce::MemoryBlock& part, common::ProgressBar* progressBar);

    // The session's queries, each under the fixed time-out and reporting into the bar.
    Observer<calvora::protocol::PresetNamesQuery>& postPresetNames(common::ProgressBar* progressBar);
    Observer<calvora::protocol::CabinetBankQuery>& postCabinetList(common::ProgressBar* progressBar);
    Observer<calvora::protocol::UserIRBankQuery>& postUserIRBank(int bank, common::ProgressBar* progressBar);
    // Sends a record (cabinet, impulse response) to a bank's slot under the caller's time-out.
    Observer<calvora::protocol::SendAudioDataCommand>& postAudioData(int timeoutMs, const juce::MemoryBlock& data,
                                                                     int bank, int slot, int kind,
                                                                     common::ProgressBar* progressBar);

    // Reboots the unit into its loader and returns when the unit is back or the time-out has
    // passed; blocks the calling (message) thread meanwhile. The caller reads the message's
    // failed flag and error text.
    std::unique_ptr<RebootCommand> rebootUnit(int timeoutMs);
};
} // namespace remote
