#pragma once

#include "remote/CabinetDataTask.h"
#include "remote/UnitOperationCommand.h"

#include "calvora/protocol/CabinetEntry.h"
#include "common/UserMessageScope.h"

#include <deque>
#include <memory>
#include <vector>

namespace ecosystem
{
class Cabinet;
}

namespace remote
{
// What the two cabinet transfers share: the closing exchange that reads the unit's cabinet
// list into the editor's copy (which publishes it), and what happens when a message that
// changes the bank fails. Such a message may have changed the unit before failing, so the list
// is read once more, under the same time-out, before the command fails with the failed
// message's own error text: a later upload then takes its first free slot from what the unit
// really holds instead of overwriting a cabinet.
class CabinetBankChangeCommand : public UnitOperationCommand
{
public:
    bool supersedes(const model::Command&) const override { return false; }

    int getTimeoutMs() const { return timeoutMs; }

protected:
    CabinetBankChangeCommand(const common::UserMessageScope& scope, int timeoutMs);

    // Closes the batch of bank changes, advances "overall" (showing the message when one is
    // given) and reads the list.
    Status closeBatchThenReadList(const juce::String& listMessage);
    // Reads the list into the unit's cabinet bank manager, then continues (done when empty).
    Status readCabinetList(std::function<Status()> afterwards = {});
    // Ends the command with the error text; when the bank may have changed, after the list was
    // read again (whose own failure keeps this text).
    Status failAfterChange(const juce::String& errorText);

    void messageFailed(const calvora::protocol::OutgoingMessage& message) override;
    // Whether the failed message is one that changes the unit's bank.
    virtual bool changesBank(const calvora::protocol::OutgoingMessage& message) const;

    common::ProgressBar* bar(const juce::String& name) const;

    const common::UserMessageScope scope;
    const int timeoutMs;
    // The error of a bank change that failed, kept while the list is read again.
    juce::String changeError;
    bool rereadingAfterFailure = false;
};

// Writes cabinets of the computer's library into free slots of the unit's cabinet bank, one
// after the other from the first free slot given, each converted into the unit's record layout
// on a worker (polled; the message thread is held at most 10 ms at a time). The next cabinet is
// converted while the one before it travels, so the link does not wait for the conversion. Then
// closes the batch and reads the unit's cabinet list, which publishes it.
//
// Bars: "overall" from 0 to 2n + 2 (extraction and transfer of each cabinet, the closing
// exchange), "detail" for the cabinet under way. A cabinet without usable data fails the
// command with "Failed to extract " + its name, or with the skip flag is left out with a
// warning line. Cabinets written before a failure stay on the unit, and the list is then read
// again before the command fails.
class SendCabinetsToCalvoraCommand : public CabinetBankChangeCommand
{
public:
    SendCabinetsToCalvoraCommand(const common::UserMessageScope& scope, std::vector<ecosystem::Cabinet*> cabinets,
                                 int firstFreeSlot, int timeoutMs, int skipFlag);

    bool awaitsMessageLoop() const override;

    int getNextSlot() const { return nextSlot; }

protected:
    Status start() override;

private:
    Status extractNext();
    Status dataReady();
    Status transfer();
    Status endOfBatch();

    std::deque<ecosystem::Cabinet*> cabinets;
    const int total;
    int nextSlot;
    const int skipFlag;
    ecosystem::Cabinet* current = nullptr;
    juce::String currentName;
    int written = 0;
    // The cabinet whose data is taken next, and the conversion of the cabinet after it, started
    // once the current record is on its way (swapped when that cabinet's turn comes).
    std::unique_ptr<CabinetDataTask> task = std::make_unique<CabinetDataTask>();
    std::unique_ptr<CabinetDataTask> upcoming = std::make_unique<CabinetDataTask>();
    bool upcomingStarted = false;
};

// Clears slots of the unit's cabinet bank in one message, closes the batch and reads the
// unit's cabinet list again, which publishes it. Bar "overall" from 0 to 2n + 1.
class DeleteCabinetsFromCalvoraCommand : public CabinetBankChangeCommand
{
public:
    static constexpr int deleteTimeoutMs = 60000;

    // The entries are copied: the unit's list they come from is replaced by the command.
    DeleteCabinetsFromCalvoraCommand(const common::UserMessageScope& scope,
                                     const std::vector<const calvora::protocol::CabinetEntry*>& entries);

    const std::vector<int>& getSlots() const { return slots; }

protected:
    Status start() override;

private:
    std::vector<int> slots;
};
} // namespace remote
