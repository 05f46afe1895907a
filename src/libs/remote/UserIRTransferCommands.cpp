#include "remote/UserIRTransferCommands.h"

#include "remote/ProgressCategories.h"

#include "calvora/UserIRBankManager.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"

namespace remote
{
UserIRBankChangeCommand::UserIRBankChangeCommand(int bankNumber, int timeoutMs)
    : bank(bankNumber), messageTimeoutMs(timeoutMs)
{
}

common::ProgressBar* UserIRBankChangeCommand::bar(const juce::String& name) const
{
    auto* provider = getProgressProvider();
    return provider != nullptr ? &provider->getProgressBar(name) : nullptr;
}

void UserIRBankChangeCommand::advanceOverall() const
{
    if (auto* overall = bar(progress::overall()))
        overall->increment();
}

bool UserIRBankChangeCommand::changesBank(const calvora::protocol::OutgoingMessage& message)
{
    return dynamic_cast<const calvora::protocol::SendAudioDataCommand*>(&message) != nullptr ||
           dynamic_cast<const calvora::protocol::ClearBankCommand*>(&message) != nullptr ||
           dynamic_cast<const calvora::protocol::EndOfBatchCommand*>(&message) != nullptr;
}

void UserIRBankChangeCommand::messageFailed(const calvora::protocol::OutgoingMessage& message)
{
    if (inFailurePath)
    {
        // Best effort: the continuation goes on with the next step of the failure path.
        VQ_LOG_WARNING("while recovering from a failed user-IR transfer: " + message.getErrorMessage());
        return;
    }
    if (changesBank(message) && getCalvora() != nullptr)
    {
        // The observer's continuation runs next and takes the failure path.
        changeError = message.getErrorMessage();
        return;
    }
    UnitOperationCommand::messageFailed(message);
}

model::Command::Status UserIRBankChangeCommand::failAfterChange(const juce::String& errorText)
{
    changeError = errorText;
    inFailurePath = true;
    VQ_LOG_WARNING("user-IR bank " + juce::String(bank) + " may have changed before the failure (" + errorText +
                   "): closing the batch and reading the bank again");
    return sendEndOfBatch(messageTimeoutMs)
        .then(
            [this]
            {
                return sendUserIRBankQuery(messageTimeoutMs, bank)
                    .then(
                        [this](const auto& list)
                        {
                            if (list.hasResult())
                                getCalvora()->getUserIRBankManager().setBank(
                                    bank, std::vector<calvora::protocol::UserIREntry>(list->entries));
                            return failed(changeError);
                        });
            });
}

model::Command::Status UserIRBankChangeCommand::readBankThenFinish()
{
    advanceOverall();
    return sendUserIRBankQuery(messageTimeoutMs, bank)
        .then(
            [this](const auto& list)
            {
                if (!list.hasResult())
                    return failed("The unit's user-IR bank " + juce::String(bank) + " is missing");
                advanceOverall();
                getCalvora()->getUserIRBankManager().setBank(
                    bank, std::vector<calvora::protocol::UserIREntry>(list->entries));
                return done();
            });
}

//==============================================================================
DeleteUserIRsFromCalvoraCommand::DeleteUserIRsFromCalvoraCommand(int bankNumber, std::vector<int> slotNumbers,
                                                                 int timeoutMs)
    : UserIRBankChangeCommand(bankNumber, timeoutMs), slots(std::move(slotNumbers))
{
}

model::Command::Status DeleteUserIRsFromCalvoraCommand::start()
{
    if (auto* overall = bar(progress::overall()))
        overall->start(0, 2, {});
    return sendClearBank(messageTimeoutMs, bank, slots)
        .then(
            [this](const auto&)
            {
                if (changeError.isNotEmpty())
                    return failAfterChange(changeError);
                return sendEndOfBatch(messageTimeoutMs)
                    .then(
                        [this]
                        {
                            if (changeError.isNotEmpty())
                                return failAfterChange(changeError);
                            return readBankThenFinish();
                        });
            });
}
} // namespace remote
