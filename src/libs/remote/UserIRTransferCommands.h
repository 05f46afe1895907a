#pragma once

#include "remote/UnitOperationCommand.h"

#include <vector>

namespace common
{
class ProgressBar;
}

namespace remote
{
// What the user-IR transfers share: the closing exchange (end of the batch, the bank read back
// into the unit's user-IR bank manager, which publishes it) and the failure path. A failure after
// the bank may have changed closes the batch, reads the bank once more (best effort: a failure of
// either is only logged) and then fails with the original error text, so that the bank manager
// holds what the unit really has and the next send takes its slots from it.
class UserIRBankChangeCommand : public UnitOperationCommand
{
public:
    bool supersedes(const model::Command&) const override { return false; }

    int getBank() const { return bank; }
    int getMessageTimeoutMs() const { return messageTimeoutMs; }

protected:
    UserIRBankChangeCommand(int bank, int messageTimeoutMs);

    // Reads the bank and stores it in the unit's bank manager, advancing "overall" first; done.
    Status readBankThenFinish();
    // The failure path: closes the batch, reads the bank again, fails with the text.
    Status failAfterChange(const juce::String& errorText);

    void messageFailed(const calvora::protocol::OutgoingMessage& message) override;
    // Whether the failed message is one that may have changed the unit's bank.
    static bool changesBank(const calvora::protocol::OutgoingMessage& message);

    common::ProgressBar* bar(const juce::String& name) const;
    void advanceOverall() const;

    const int bank;
    const int messageTimeoutMs;
    // The error of a bank change that failed, kept while the failure path runs.
    juce::String changeError;

private:
    bool inFailurePath = false;
};

// Clears slots of one user-IR bank in one message, closes the batch and reads the bank back,
// which publishes it. Bar "overall" from 0 to 2.
class DeleteUserIRsFromCalvoraCommand : public UserIRBankChangeCommand
{
public:
    DeleteUserIRsFromCalvoraCommand(int bank, std::vector<int> slots, int messageTimeoutMs);

    const std::vector<int>& getSlots() const { return slots; }

protected:
    Status start() override;

private:
    std::vector<int> slots;
};
} // namespace remote
