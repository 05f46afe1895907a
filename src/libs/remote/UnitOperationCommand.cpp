/*
 * Turns the requests of a unit operation into protocol messages and pairs them with the observers
 * that get their outcome. A function either hands its arguments to the base's templates, or
 * installs an observer itself and posts the message with it. The caller gets the observer back by
 * reference and hangs its next step on it, so control comes back through that observer. The reboot
 * is the exception: it runs its message to the end and returns the message itself.
 */
#include "remote/UnitOperationCommand.h"

namespace remote
{
namespace protocol = calvora::protocol;

UnitOperationCommand::UnitOperationCommand(calvora::Calvora* unit) : CalvoraBasedModelCommand(unit) {}

UnitOperationCommand::~UnitOperationCommand() = default;

UnitOperationCommand::Observer<protocol::CabinetBankQuery>& UnitOperationCommand::sendCabinetBankQuery(int timeoutMs)
{
    return send<protocol::CabinetBankQuery>(timeoutMs);
}

UnitOperationCommand::Observer<protocol::UserIRBankQuery>& UnitOperationCommand::sendUserIRBankQuery(int timeoutMs,
                                                                                                     int bank)
{
    return send<protocol::UserIRBankQuery>(timeoutMs, bank);
}

UnitOperationCommand::Observer<protocol::UserIRBankQuery>&
UnitOperationCommand::sendUserIRBankQuery(int bank, common::ProgressBar* progressBar)
{
    // The two overloads order their parameters differently: sendUserIRBankQuery(2, nullptr) asks
    // for bank 2 under the session's 30000 ms, while sendUserIRBankQuery(2, 0) picks the other
    // overload and means a time-out of 2 ms on bank 0.
    return postUserIRBank(bank, progressBar);
}

UnitOperationCommand::Observer<protocol::ClearBankCommand>& UnitOperationCommand::sendClearBank(int timeoutMs, int bank,
                                                                                                std::vector<int> slots)
{
    return send<protocol::ClearBankCommand>(timeoutMs, bank, std::move(slots));
}

UnitOperationCommand::ObserverNoResult<protocol::EndOfBatchCommand>& UnitOperationCommand::sendEndOfBatch(int timeoutMs)
{
    auto& observer = installObserverNoResult<protocol::EndOfBatchCommand>();
    // A unit is given the observer and posts the message itself; only without one is the message
    // built here and put through the ordinary post.
    if (auto* unit = getCalvora())
        unit->postEndOfBatch(timeoutMs, &observer);
    else
        post(observer, std::make_unique<protocol::EndOfBatchCommand>(), timeoutMs);
    return observer;
}

UnitOperationCommand::Observer<protocol::SetParameterCommand>&
UnitOperationCommand::sendSetParameter(int timeoutMs, int symbolicIndex, int value)
{
    return send<protocol::SetParameterCommand>(timeoutMs, symbolicIndex, value);
}

UnitOperationCommand::Observer<protocol::UploadAudioDataCommand>&
UnitOperationCommand::sendUploadAudioData(int timeoutMs, int kind, int slot)
{
    // kind comes before slot here, while postAudioData takes bank, slot, kind; all are ints, so a
    // swapped pair still compiles.
    return send<protocol::UploadAudioDataCommand>(timeoutMs, kind, slot);
}

UnitOperationCommand::Observer<protocol::SpeakerFilenameQuery>&
UnitOperationCommand::sendSpeakerFilenameQuery(int timeoutMs, int speaker)
{
    return send<protocol::SpeakerFilenameQuery>(timeoutMs, speaker);
}

UnitOperationCommand::ObserverNoResult<protocol::UpdateFirmwareCommand>&
UnitOperationCommand::sendFirmwarePart(int timeoutMs, const juce::MemoryBlock& part, common::ProgressBar* progressBar)
{
    return sendNoResult<protocol::UpdateFirmwareCommand>(timeoutMs, part, progressBar);
}

UnitOperationCommand::Observer<protocol::PresetNamesQuery>&
UnitOperationCommand::postPresetNames(common::ProgressBar* progressBar)
{
    // Installing replaces the observer of the previous send, so a reference kept from an earlier
    // call must not be used after this line.
    auto& observer = installObserver<protocol::PresetNamesQuery>();
    post(observer, std::make_unique<protocol::PresetNamesQuery>(progressBar), sessionQueryTimeoutMs);
    return observer;
}

UnitOperationCommand::Observer<protocol::CabinetBankQuery>&
UnitOperationCommand::postCabinetList(common::ProgressBar* progressBar)
{
    auto& observer = installObserver<protocol::CabinetBankQuery>();
    post(observer, std::make_unique<protocol::CabinetBankQuery>(progressBar), sessionQueryTimeoutMs);
    return observer;
}

UnitOperationCommand::Observer<protocol::UserIRBankQuery>&
UnitOperationCommand::postUserIRBank(int bank, common::ProgressBar* progressBar)
{
    auto& observer = installObserver<protocol::UserIRBankQuery>();
    post(observer, std::make_unique<protocol::UserIRBankQuery>(bank, progressBar), sessionQueryTimeoutMs);
    return observer;
}

UnitOperationCommand::Observer<protocol::SendAudioDataCommand>&
UnitOperationCommand::postAudioData(int timeoutMs, const juce::MemoryBlock& data, int bank, int slot, int kind,
                                    common::ProgressBar* progressBar)
{
    auto& observer = installObserver<protocol::SendAudioDataCommand>();
    post(observer, std::make_unique<protocol::SendAudioDataCommand>(data, bank, slot, kind, progressBar), timeoutMs);
    return observer;
}

std::unique_ptr<UnitOperationCommand::RebootCommand> UnitOperationCommand::rebootUnit(int timeoutMs)
{
    auto reboot = std::make_unique<RebootCommand>();
    // A missing unit is reported through the message's own error, so the caller gets a message in
    // both cases and need not test for null.
    if (auto* unit = getCalvora())
        unit->execute(*reboot, timeoutMs);
    else
        reboot->setError("No unit to send the message to");
    return reboot;
}
} // namespace remote
