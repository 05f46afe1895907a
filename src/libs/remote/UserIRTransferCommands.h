#pragma once

#include "remote/UnitOperationCommand.h"
#include "remote/UserIRConversionTasks.h"

#include "common/UserMessageScope.h"

#include <deque>
#include <future>
#include <memory>
#include <utility>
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

// Sends impulse responses into consecutive slots of one user-IR bank, one record after the other,
// then closes the batch and reads the bank back (which publishes it).
//
// Sources: files of the computer (WAV, or ".kvu" whatever the case of the extension), each
// converted on a worker thread (polled; the message thread is held at most 10 ms at a time) into
// the current record layout under the unique name the caller gives, the next file while the
// record before it travels; or user-IR backup files,
// whose samples are sent as they are, as current-format records (length code from the sample
// count) or as the legacy record.
//
// Bars: "overall" from 0 to 2n + 2 (preparation and transfer of each item, the end of the batch,
// the bank read back), "detail" for the item under way. Texts through the caller's scope:
// "OverallProgress/Sending", "OverallProgress/WaitingCalvora", "OverallProgress/RefreshingRemote",
// "IRProgress/Extract" (the item's first text) and "IRProgress/Sending" (its path).
//
// An item that cannot be read fails the command ("Failed to read ", "Failed to extract ", "Cannot
// read IR backup " + path); records sent before stay on the unit, and the batch is closed and the
// bank read again before the command fails.
class SendUserIRToCalvoraCommand : public UserIRBankChangeCommand
{
public:
    // Where the items come from.
    enum SourceKind
    {
        currentBackups = 0, // user-IR backup files sent as current-format records
        legacyBackups = 1,  // user-IR backup files sent as legacy records
        computerFiles = 2   // WAV or ".kvu" files, converted
    };
    // Files: (path, the unique name the IR gets on the unit). Backups: (a text for the progress,
    // the backup file's path).
    using Item = std::pair<juce::String, juce::String>;
    // (latency choice 0 to 2, definition 0 to 3).
    using ConversionOptions = std::pair<int, int>;

    // Files of the computer; loads the reference kernel.
    SendUserIRToCalvoraCommand(const common::UserMessageScope& scope, std::vector<Item> items,
                               ConversionOptions options, int bank, int firstSlot, int messageTimeoutMs);
    // Backup files, source kind 0 or 1 (anything else counts as 0).
    SendUserIRToCalvoraCommand(const common::UserMessageScope& scope, std::vector<Item> items, int sourceKind, int bank,
                               int firstSlot, int messageTimeoutMs);
    // Waits for a conversion still running (it writes into this command).
    ~SendUserIRToCalvoraCommand() override;

    bool awaitsMessageLoop() const override;

    int getSourceKind() const { return sourceKind; }
    int getNextSlot() const { return nextSlot; }

protected:
    Status start() override;

private:
    Status nextItem();
    Status prepareBackup(const Item& item);
    Status poll();
    Status transfer();
    Status closeBatch();

    const common::UserMessageScope scope;
    std::deque<Item> items;
    const int total;
    const ConversionOptions options;
    const int sourceKind;
    int nextSlot;
    // The record of the item under way, and the next file's record, converted while the item
    // before it travels (swapped when its turn comes; the conversion keeps writing where it
    // began).
    std::unique_ptr<juce::MemoryBlock> recordData = std::make_unique<juce::MemoryBlock>();
    std::unique_ptr<juce::MemoryBlock> upcomingData = std::make_unique<juce::MemoryBlock>();
    juce::String currentPath;
    juce::MemoryBlock referenceKernel;
    bool firstPoll = true;
    // Last: destroyed (and so waited for) before what the conversions write and read.
    std::future<UserIRConversionResult> upcomingRead;
    std::future<UserIRConversionResult> pendingRead;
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
