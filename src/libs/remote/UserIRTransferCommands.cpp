/*
 * Fills or clears slots of one user-IR bank, closes the batch and stores the bank read back in the
 * bank manager. The work is a chain of continuations: an item is converted or read from its
 * backup, posted to the next slot, and the end of that transfer starts the next item until the
 * queue is empty. A failed bank-changing message does not end the command by itself: its text is
 * left in changeError, and the continuation that runs next must test it and turn to
 * failAfterChange. Computer files are converted one ahead, which is why records and futures come
 * in pairs.
 */
#include "remote/UserIRTransferCommands.h"

#include "remote/ProgressCategories.h"

#include "remote/UserIRBackupFile.h"

#include "calvora/UserIRBankManager.h"
#include "common/ImpulseResponseAlignment.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "ecosystem/ImpulseResponse.h"

#include <chrono>
#include <utility>

namespace remote
{
UserIRBankChangeCommand::UserIRBankChangeCommand(int bankNumber, int timeoutMs)
    : bank(bankNumber), messageTimeoutMs(timeoutMs)
{
}

// Gives null when there is no progress provider, so callers test the result before using it.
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

// The bank query is not among these types, so outside the failure path its failure goes to the
// base class.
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
    // The failure path stores the bank through getCalvora(), so without a unit the failure is left
    // to the base class.
    if (changesBank(message) && getCalvora() != nullptr)
    {
        // The observer's continuation runs next and takes the failure path.
        changeError = message.getErrorMessage();
        return;
    }
    UnitOperationCommand::messageFailed(message);
}

// The text is kept in a member because the continuations run after this call has returned. The
// flag is set before the first send, so that messageFailed only logs a failure of the two recovery
// messages and the original text survives.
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
                            // Without a result the manager keeps the list it had.
                            if (list.hasResult())
                                getCalvora()->getUserIRBankManager().setBank(
                                    bank, std::vector<calvora::protocol::UserIREntry>(list->entries));
                            return failed(changeError);
                        });
            });
}

// To be called once the end of the batch has succeeded: the first advance counts that step, the
// second the bank read. A missing result fails directly, without failAfterChange, since the batch
// is already closed and the bank was just asked for.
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
namespace
{
// A poll holds the message thread at most this long.
constexpr int pollWaitMs = 10;
} // namespace

// The count is kept apart from the queue, which shrinks as items are taken.
SendUserIRToCalvoraCommand::SendUserIRToCalvoraCommand(const common::UserMessageScope& messageScope,
                                                       std::vector<Item> list, ConversionOptions conversion,
                                                       int bankNumber, int firstSlot, int timeoutMs)
    : UserIRBankChangeCommand(bankNumber, timeoutMs), scope(messageScope), items(list.begin(), list.end()),
      total((int) list.size()), options(conversion), sourceKind(computerFiles), nextSlot(firstSlot),
      referenceKernel(common::loadReferenceKernel())
{
}

// Backups need no conversion, so no kernel is loaded and the options stay unused. Even
// computerFiles (2) passed as the kind becomes currentBackups here.
SendUserIRToCalvoraCommand::SendUserIRToCalvoraCommand(const common::UserMessageScope& messageScope,
                                                       std::vector<Item> list, int kind, int bankNumber, int firstSlot,
                                                       int timeoutMs)
    : UserIRBankChangeCommand(bankNumber, timeoutMs), scope(messageScope), items(list.begin(), list.end()),
      total((int) list.size()), options(0, 0), sourceKind(kind == legacyBackups ? legacyBackups : currentBackups),
      nextSlot(firstSlot)
{
}

SendUserIRToCalvoraCommand::~SendUserIRToCalvoraCommand()
{
    // The waits are explicit because a std::future waits in its own destructor only when it came
    // from std::async. The valid() tests are needed: waiting on a future never started, or already
    // emptied by get(), is undefined.
    if (pendingRead.valid())
        pendingRead.wait();
    if (upcomingRead.valid())
        upcomingRead.wait();
}

bool SendUserIRToCalvoraCommand::awaitsMessageLoop() const
{
    // Only the conversion being polled counts; one running ahead holds nothing up while the record
    // before it travels.
    return pendingRead.valid() || UserIRBankChangeCommand::awaitsMessageLoop();
}

model::Command::Status SendUserIRToCalvoraCommand::start()
{
    // For 3 items the bar ends at 8: 6 steps from the items and 2 from readBankThenFinish. An
    // empty list gives 2, and still closes the batch and reads the bank.
    if (auto* overall = bar(progress::overall()))
        overall->start(0, 2 * total + 2, scope.getString("OverallProgress/Sending"));
    return items.empty() ? closeBatch() : nextItem();
}

model::Command::Status SendUserIRToCalvoraCommand::nextItem()
{
    // A copy, because pop_front destroys the element.
    const auto item = items.front();
    items.pop_front();
    if (auto* detail = bar(progress::detail()))
        detail->setMessage(scope.format("IRProgress/Extract", item.first));
    recordData->reset();

    if (sourceKind != computerFiles)
        return prepareBackup(item);

    currentPath = item.first;
    const juce::File file(currentPath);
    // Files come from the user's chooser: anything but an absolute path is refused as unreadable.
    if (!juce::File::isAbsolutePath(currentPath))
        return failAfterChange("Failed to read " + currentPath);
    // A conversion started ahead belongs to this very item: transfer starts it for the front of
    // the queue, and nothing is popped in between.
    if (upcomingRead.valid())
    {
        // Converted, or being converted, while the item before it travelled.
        pendingRead = std::move(upcomingRead);
        // Swapping the pointers leaves both blocks at their addresses, so a worker still running
        // goes on writing into what is now recordData. The block emptied above becomes the one for
        // the next file.
        std::swap(recordData, upcomingData);
    }
    else
        pendingRead =
            startUserIRConversion(file, item.second, options.second, options.first, referenceKernel, *recordData);
    firstPoll = true;
    return poll();
}

// Reads and builds the record within the call, with no worker and no polling, then goes straight
// on to transfer.
model::Command::Status SendUserIRToCalvoraCommand::prepareBackup(const Item& item)
{
    currentPath = item.second;
    UserIRBackupFile::Record backup;
    if (!juce::File::isAbsolutePath(currentPath) || !UserIRBackupFile::read(juce::File(currentPath), backup))
        return failAfterChange("Cannot read IR backup " + currentPath);

    // The IR is named after the backup's path, since the item's first text serves the progress bar
    // only.
    const ecosystem::ImpulseResponse named(ecosystem::getDeviceSafeNameOfPath(currentPath));
    const auto built = buildUserIRRecordFromBackup(named, backup.samples, sourceKind == legacyBackups ? 1 : 0,
                                                   currentPath, *recordData);
    if (!built.succeeded)
        return failAfterChange(built.errorText);
    advanceOverall();
    return transfer();
}

model::Command::Status SendUserIRToCalvoraCommand::poll()
{
    // A zero wait only asks whether the worker has finished.
    if (pendingRead.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    {
        // The end is taken up by the next poll, a step of its own. The first poll runs in the
        // step that started the task, whose start already took part of that step.
        if (!std::exchange(firstPoll, false))
            pendingRead.wait_for(std::chrono::milliseconds(pollWaitMs));
        return then([this] { return poll(); });
    }

    // get() leaves the future invalid, so awaitsMessageLoop stops reporting it and the destructor
    // does not wait on it.
    const auto result = pendingRead.get();
    if (!result.succeeded)
    {
        VQ_LOG_WARNING(result.errorText);
        return failAfterChange("Failed to read " + currentPath);
    }
    // A conversion can succeed and still yield no record, hence a separate test and text.
    if (recordData->isEmpty())
        return failAfterChange("Failed to extract " + currentPath);
    advanceOverall();
    return transfer();
}

model::Command::Status SendUserIRToCalvoraCommand::transfer()
{
    if (auto* detail = bar(progress::detail()))
        detail->setMessage(scope.format("IRProgress/Sending", currentPath));
    // The slot is taken before the send: with a first slot of 4, three items go to 4, 5 and 6, and
    // nextSlot ends at 7.
    const int slot = nextSlot++;
    VQ_LOG_INFO("Sending " + currentPath + " IR to " + juce::String(bank) + ":" + juce::String(slot));
    // Must agree with the layout prepareBackup chose for the record, which is also the legacy one
    // only for legacyBackups.
    const int kind = sourceKind == legacyBackups ? calvora::protocol::SendAudioDataCommand::userIRVersion2
                                                 : calvora::protocol::SendAudioDataCommand::userIR;
    auto& sent = postAudioData(messageTimeoutMs, *recordData, bank, slot, kind, bar(progress::detail()));
    // The message holds its own reports: the next file is converted while this record travels.
    if (sourceKind == computerFiles && !items.empty() && juce::File::isAbsolutePath(items.front().first))
    {
        // This is the block the current record does not use. A relative path is never started
        // ahead: upcomingRead stays invalid and nextItem refuses the file in its turn, after this
        // record has gone.
        upcomingData->reset();
        // The options pair is (latency, definition), while the conversion takes the definition
        // first, as in nextItem.
        upcomingRead = startUserIRConversion(juce::File(items.front().first), items.front().second, options.second,
                                             options.first, referenceKernel, *upcomingData);
    }
    return sent.then(
        [this](const auto&)
        {
            // Set by messageFailed when the record was not accepted. A conversion already running
            // ahead is then left alone, and the destructor waits for it.
            if (changeError.isNotEmpty())
                return failAfterChange(changeError);
            advanceOverall();
            return items.empty() ? closeBatch() : nextItem();
        });
}

model::Command::Status SendUserIRToCalvoraCommand::closeBatch()
{
    currentPath.clear();
    recordData->reset();
    if (auto* overall = bar(progress::overall()))
        overall->setMessage(scope.getString("OverallProgress/WaitingCalvora"));
    return sendEndOfBatch(messageTimeoutMs)
        .then(
            [this]
            {
                // If closing the batch failed, failAfterChange sends the end of the batch once
                // more before it reads the bank.
                if (changeError.isNotEmpty())
                    return failAfterChange(changeError);
                if (auto* overall = bar(progress::overall()))
                    overall->setMessage(scope.getString("OverallProgress/RefreshingRemote"));
                return readBankThenFinish();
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
    // Both steps are counted in readBankThenFinish, so the bar stays at 0 until the slots are
    // cleared and the batch is closed.
    if (auto* overall = bar(progress::overall()))
        overall->start(0, 2, {});
    return sendClearBank(messageTimeoutMs, bank, slots)
        .then(
            [this](const auto&)
            {
                // Tested before the batch is closed, so that a failed clear goes to
                // failAfterChange, which closes it itself.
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
