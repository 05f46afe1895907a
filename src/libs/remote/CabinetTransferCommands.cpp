/*
 * Runs the message sequences that upload cabinets to the unit and clear slots there, each step
 * chained to the one before through a continuation. Both sequences end alike: the batch is closed,
 * then the cabinet list is queried and stored in the unit's cabinet bank manager. A bank change
 * that fails does not end the command at once; its error is parked in changeError, and the
 * continuation that follows has to test that string before going on. The upload additionally
 * alternates two conversion tasks, so that one cabinet is converted while another is being sent.
 */
#include "remote/CabinetTransferCommands.h"

#include "remote/ProgressCategories.h"

#include "calvora/CabinetBankManager.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "ecosystem/Cabinet.h"

#include <utility>

namespace remote
{
namespace
{
// The bank number given to both the upload and the clear message, so the two commands work on the
// same bank.
constexpr int cabinetBank = 0;
} // namespace

CabinetBankChangeCommand::CabinetBankChangeCommand(const common::UserMessageScope& messageScope, int timeout)
    : scope(messageScope), timeoutMs(timeout)
{
}

// Gives null when the command runs without a progress provider, so each caller tests the pointer
// before using the bar.
common::ProgressBar* CabinetBankChangeCommand::bar(const juce::String& name) const
{
    auto* provider = getProgressProvider();
    return provider != nullptr ? &provider->getProgressBar(name) : nullptr;
}

// The list query is deliberately absent from these types: its failure leaves the bank as it was
// and goes to the base class handler.
bool CabinetBankChangeCommand::changesBank(const calvora::protocol::OutgoingMessage& message) const
{
    return dynamic_cast<const calvora::protocol::SendAudioDataCommand*>(&message) != nullptr ||
           dynamic_cast<const calvora::protocol::ClearBankCommand*>(&message) != nullptr ||
           dynamic_cast<const calvora::protocol::EndOfBatchCommand*>(&message) != nullptr;
}

// A failure takes one of three ways: during the second reading of the list it ends the command
// with the earlier error, after a bank change it is only recorded, and otherwise the base class
// deals with it. Without a unit there is no list to read, so a failed bank change then also goes
// to the base class.
void CabinetBankChangeCommand::messageFailed(const calvora::protocol::OutgoingMessage& message)
{
    if (rereadingAfterFailure)
    {
        // The list could not be read either: the bank change's error is the one to show.
        failed(changeError);
        return;
    }
    if (changesBank(message) && getCalvora() != nullptr)
    {
        // The observer's continuation runs next and reads the list (see failAfterChange).
        changeError = message.getErrorMessage();
        return;
    }
    UnitOperationCommand::messageFailed(message);
}

// The flag must be set before the query goes out, because both messageFailed and readCabinetList
// consult it to keep the first error and leave the progress bar alone. Callers may pass
// changeError itself as the text.
model::Command::Status CabinetBankChangeCommand::failAfterChange(const juce::String& errorText)
{
    changeError = errorText;
    rereadingAfterFailure = true;
    VQ_LOG_WARNING("the unit's cabinet bank may have changed before the failure (" + errorText +
                   "): reading its cabinet list again");
    return readCabinetList([this] { return failed(changeError); });
}

model::Command::Status CabinetBankChangeCommand::closeBatchThenReadList(const juce::String& listMessage)
{
    return sendEndOfBatch(timeoutMs).then(
        [this, listMessage]
        {
            // This continuation also runs when the end-of-batch message failed, so the error is
            // tested before any progress is reported.
            if (changeError.isNotEmpty())
                return failAfterChange(changeError);
            if (auto* overall = bar(progress::overall()))
            {
                overall->increment();
                // An empty text leaves the message already shown on the bar in place.
                if (listMessage.isNotEmpty())
                    overall->setMessage(listMessage);
            }
            return readCabinetList();
        });
}

model::Command::Status CabinetBankChangeCommand::readCabinetList(std::function<Status()> afterwards)
{
    return sendCabinetBankQuery(timeoutMs).then(
        [this, afterwards](const auto& list)
        {
            // During a second reading, a missing list must not hide the error that caused it, so
            // that error is reported instead.
            if (!list.hasResult())
                return failed(rereadingAfterFailure ? changeError : juce::String("The unit's cabinet list is missing"));
            if (auto* overall = bar(progress::overall()); overall != nullptr && !rereadingAfterFailure)
                overall->increment();
            // The list is stored before the continuation runs, so a command that is about to fail
            // still leaves the editor with the unit's present slots.
            getCalvora()->getCabinetBankManager().setBank(list->entries);
            return afterwards ? afterwards() : done();
        });
}

//==============================================================================
SendCabinetsToCalvoraCommand::SendCabinetsToCalvoraCommand(const common::UserMessageScope& messageScope,
                                                           std::vector<ecosystem::Cabinet*> list, int firstFreeSlot,
                                                           int timeout, int skip)
    : CabinetBankChangeCommand(messageScope, timeout), cabinets(list.begin(), list.end()), total((int) list.size()),
      nextSlot(firstFreeSlot), skipFlag(skip)
{
}

// Only the task being polled counts. The upcoming conversion has nobody waiting for it until
// extractNext swaps it into task.
bool SendCabinetsToCalvoraCommand::awaitsMessageLoop() const
{
    return task->isRunning() || CabinetBankChangeCommand::awaitsMessageLoop();
}

model::Command::Status SendCabinetsToCalvoraCommand::start()
{
    // Three cabinets give a range of 8: three conversions, three transfers, the end of the batch
    // and the list query.
    if (auto* overall = bar(progress::overall()))
        overall->start(0, 2 * total + 2, scope.getString("OverallProgress/Sending"));
    // With nothing to send, the closing exchange still runs and refreshes the list.
    if (cabinets.empty())
        return endOfBatch();
    return extractNext();
}

// Callers make sure the queue is not empty. Taking the cabinet off the queue leaves its successor
// at the front, which is where transfer looks for the one to convert ahead.
model::Command::Status SendCabinetsToCalvoraCommand::extractNext()
{
    current = cabinets.front();
    cabinets.pop_front();
    currentName = current != nullptr ? current->getName() : juce::String();
    if (auto* detail = bar(progress::detail()))
        detail->setMessage(scope.format("CabinetProgress/Extract", currentName));
    // A null cabinet is treated as one without data: clearing the task makes dataReady take its
    // failure or skip path. No conversion can be pending for it, since transfer starts none for a
    // null entry.
    if (current == nullptr)
    {
        task->clear();
        return dataReady();
    }
    // While upcomingStarted is set, upcoming belongs to the cabinet just taken from the queue. The
    // swap also hands the old, already cleared task back for the next conversion, and the exchange
    // resets the flag so that a result is used once.
    if (std::exchange(upcomingStarted, false))
        std::swap(task, upcoming); // converted, or being converted, while the one before travelled
    else
        task->startFullSet(*current);
    return task->poll(*this, [this] { return dataReady(); });
}

// Decides what follows a conversion: data is sent, while empty data either ends the command or,
// with a nonzero skip flag, moves on to the next cabinet. A skipped cabinet uses up no slot.
model::Command::Status SendCabinetsToCalvoraCommand::dataReady()
{
    if (!task->getData().isEmpty())
    {
        if (auto* overall = bar(progress::overall()))
            overall->increment();
        return transfer();
    }
    // The error text is handed to failAfterChange once the batch is closed, so it replaces an
    // error the closing message itself may have left in changeError.
    if (skipFlag == 0)
    {
        const auto text = "Failed to extract " + currentName;
        // Cabinets written before this one changed the bank: close the batch and read the list.
        if (written > 0)
            return sendEndOfBatch(timeoutMs).then([this, text] { return failAfterChange(text); });
        // Nothing has been written at this point, so the editor's list still matches and needs no
        // second reading.
        return failed(text);
    }
    if (auto* overall = bar(progress::overall()))
        overall->increment();
    VQ_LOG_WARNING("Fail to extract " + currentName + " data. Cabinet has been ignored");
    return cabinets.empty() ? endOfBatch() : extractNext();
}

model::Command::Status SendCabinetsToCalvoraCommand::transfer()
{
    if (auto* detail = bar(progress::detail()))
        detail->setMessage(scope.format("CabinetProgress/Sending", currentName));
    // The slot number is taken here and not in extractNext, which keeps the uploaded cabinets
    // contiguous: starting at slot 5 with the second of three cabinets skipped, the others go to 5
    // and 6. The number advances even if the message then fails.
    const int slot = nextSlot++;
    VQ_LOG_INFO("Sending " + currentName + " cabinet to slot " + juce::String(slot));
    auto& sent = postAudioData(timeoutMs, task->getData(), cabinetBank, slot,
                               calvora::protocol::SendAudioDataCommand::cabinet, bar(progress::detail()));
    // The message holds its own reports: the data may go, and the next cabinet's conversion
    // can run while this record travels.
    task->clear();
    if (!cabinets.empty() && cabinets.front() != nullptr)
    {
        upcoming->startFullSet(*cabinets.front());
        upcomingStarted = true;
    }
    return sent.then(
        [this](const auto&)
        {
            // Reached after a failed send as well, so the cabinet is counted as written only once
            // this test has passed.
            if (changeError.isNotEmpty())
                return failAfterChange(changeError);
            // dataReady uses this count to tell whether a later conversion failure has to close
            // the batch and read the list again.
            ++written;
            if (auto* overall = bar(progress::overall()))
                overall->increment();
            return cabinets.empty() ? endOfBatch() : extractNext();
        });
}

// Common end of the upload, also when the queue was empty from the start or its last cabinet was
// skipped. Both tasks and the flag are reset before the closing exchange.
model::Command::Status SendCabinetsToCalvoraCommand::endOfBatch()
{
    current = nullptr;
    task->clear();
    upcoming->clear();
    upcomingStarted = false;
    if (auto* overall = bar(progress::overall()))
        overall->setMessage(scope.getString("OverallProgress/WaitingCalvora"));
    return closeBatchThenReadList(scope.getString("OverallProgress/RefreshingRemote"));
}

//==============================================================================
DeleteCabinetsFromCalvoraCommand::DeleteCabinetsFromCalvoraCommand(
    const common::UserMessageScope& messageScope, const std::vector<const calvora::protocol::CabinetEntry*>& entries)
    : CabinetBankChangeCommand(messageScope, deleteTimeoutMs)
{
    // Only the slot numbers are kept, and null entries are dropped, so there may be fewer slots
    // than entries given.
    for (const auto* entry : entries)
        if (entry != nullptr)
            slots.push_back(entry->slot);
}

model::Command::Status DeleteCabinetsFromCalvoraCommand::start()
{
    if (auto* overall = bar(progress::overall()))
        overall->start(0, 2 * (int) slots.size() + 1, {});
    // All slots travel in a single message, so a failure gives no hint which of them were cleared;
    // reading the list again settles that.
    return sendClearBank(timeoutMs, cabinetBank, slots)
        .then(
            [this](const auto&)
            {
                if (changeError.isNotEmpty())
                    return failAfterChange(changeError);
                // No list message is passed, so the bar keeps the text it has.
                return closeBatchThenReadList({});
            });
}
} // namespace remote
