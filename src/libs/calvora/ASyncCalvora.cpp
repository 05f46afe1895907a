#include "calvora/ASyncCalvora.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/IncomingMessageFactory.h"
#include "common/Logger.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>

namespace calvora
{
namespace
{
using Clock = std::chrono::steady_clock;
const char* const notConnected = "Not connected";

std::int64_t millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void failWith(protocol::OutgoingMessage& command, const char* text)
{
    if (!command.isFailed())
        command.setError(text);
}

// The identification run through the loop after a reconnection: the query, then, still on the
// loop thread, the update of the description, so that the loop never reads a description
// that another thread is writing.
class IdentifyAndDescribe : public protocol::OutgoingMessage
{
public:
    using Describe = std::function<bool(const protocol::IdentificationQuery&)>;

    explicit IdentifyAndDescribe(Describe describeUnit) : describe(std::move(describeUnit)) {}

    int step(Calvora& unit, int readTimeoutMs) override
    {
        const int result = query.step(unit, readTimeoutMs);
        if (result == pending)
            return pending;
        if (query.isFailed())
        {
            setError(query.getErrorMessage());
            return failed;
        }
        described = describe(query);
        return done;
    }

    bool wasDescribed() const { return described; }

private:
    protocol::IdentificationQuery query;
    Describe describe;
    bool described = false;
};
} // namespace

ASyncCalvora::ASyncCalvora(std::unique_ptr<common::CommunicationChannel> unitChannel,
                           const async::NotifierBuilder& notifierBuilder)
    : Calvora(std::move(unitChannel))
{
    notifier = notifierBuilder.build(*this);
    if (updateHardwareDescription())
        muted = !start(startTimeoutMs);
}

ASyncCalvora::~ASyncCalvora()
{
    stop(stopTimeoutMs);
    // The loop thread has ended: nothing uses these any more.
    releaseChannel();
    notifier.reset(); // undelivered events are dropped
    fifo.clear();
}

void ASyncCalvora::reportStatus(const StatusInformationEvent& status)
{
    notifier->notifyStatus(status);
}

void ASyncCalvora::deliverPendingEvents()
{
    notifier->deliverPending();
}

bool ASyncCalvora::replaceChannel(std::unique_ptr<common::CommunicationChannel>)
{
    return false;
}

void ASyncCalvora::setReconnecting(bool isReconnectingNow)
{
    reconnecting = isReconnectingNow;
    if (isReconnectingNow)
        return;
    updateHardwareDescription();
    notifier->notifyReconnected();
}

void ASyncCalvora::enqueue(int timeoutMs, std::unique_ptr<protocol::OutgoingMessage> command)
{
    if (command == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (loopActive)
        {
            fifo.push_back({std::move(command), timeoutMs});
            workCondition.notify_one();
            return;
        }
    }
    // Nothing would ever run it: end it now, so that whoever waits for it hears of it.
    failWith(*command, notConnected);
    notifier->notifyOutgoingMessageSent(std::move(command));
}

void ASyncCalvora::execute(protocol::OutgoingMessage& command, int timeoutMs)
{
    if (loopThread.joinable() && std::this_thread::get_id() == loopThread.get_id())
    {
        // From inside the loop (a message handler): waiting for the loop would never end.
        runCommand(command, timeoutMs);
        return;
    }

    std::unique_lock<std::mutex> lock(mutex);
    doneCondition.wait(lock, [this] { return syncCommand == nullptr || !loopActive; });
    if (!loopActive)
    {
        failWith(command, notConnected);
        return;
    }
    syncCommand = &command;
    syncTimeoutMs = timeoutMs;
    syncDone = false;
    workCondition.notify_one();
    doneCondition.wait(lock, [this] { return syncDone || !loopActive; });
    if (!syncDone)
    {
        // The loop ended before it took the command.
        syncCommand = nullptr;
        failWith(command, notConnected);
        return;
    }
    syncDone = false;
}

void ASyncCalvora::publishIncoming(std::unique_ptr<protocol::IncomingMessage> message)
{
    if (muted.load())
        return; // destroyed here
    notifier->notifyIncomingMessage(std::move(message));
}

void ASyncCalvora::dispatchIncoming(const std::uint8_t* report, std::size_t size)
{
    if (report == nullptr || size == 0)
        return;
    // Messages read fixed offsets of a whole report: give them 64 bytes, zeros past the end.
    std::array<std::uint8_t, protocol::OutgoingMessage::reportSize> bytes{};
    std::memcpy(bytes.data(), report, std::min(size, bytes.size()));

    auto message = protocol::IncomingMessageFactory::getInstance().create(
        protocol::IncomingMessageIdentifier::forReport(bytes.data()));
    if (message == nullptr)
        return; // not a report of ours: dropped without acknowledgement
    message->receive(bytes.data(), *this);
    if (!isIdentifying())
        publishIncoming(std::move(message));
}

bool ASyncCalvora::updateHardwareDescription()
{
    // Reports read meanwhile are parsed but not published; the flag is put back on every way out.
    struct IdentifyingScope
    {
        ASyncCalvora& unit;
        const bool previous;
        ~IdentifyingScope() { unit.setIdentifying(previous); }
    } scope{*this, isIdentifying()};
    setIdentifying(true);
    const auto startTime = Clock::now();

    if (!isRunning())
    {
        // Before the loop exists the constructing thread talks to the unit itself.
        protocol::IdentificationQuery query;
        int result = protocol::OutgoingMessage::pending;
        for (;;)
        {
            result = query.step(*this, identificationTimeoutMs);
            if (result == protocol::OutgoingMessage::done || result == protocol::OutgoingMessage::failed)
                break;
            if (millisecondsSince(startTime) >= identificationTimeoutMs)
            {
                query.setError("Timeout");
                break;
            }
        }
        if (result == protocol::OutgoingMessage::done && !query.isFailed() && query.getResult() != nullptr)
            return describeUnit(query, millisecondsSince(startTime));
        VQ_LOG_WARNING("Fail to query identification: " + query.getErrorMessage());
        return false;
    }

    IdentifyAndDescribe identification([this, startTime](const protocol::IdentificationQuery& query)
                                       { return describeUnit(query, millisecondsSince(startTime)); });
    execute(identification, identificationTimeoutMs);
    if (identification.isFailed())
    {
        VQ_LOG_WARNING("Fail to query identification: " + identification.getErrorMessage());
        return false;
    }
    return identification.wasDescribed();
}

bool ASyncCalvora::describeUnit(const protocol::IdentificationQuery& query, std::int64_t elapsedMs)
{
    const auto* answer = query.getResult();
    if (answer == nullptr)
    {
        VQ_LOG_WARNING("Fail to query identification: " + query.getErrorMessage());
        return false;
    }
    VQ_LOG_INFO("Identification received in " + juce::String(elapsedMs) + "ms");
    return HardwareDescriptionInitializer::initializeDescription(getChannel().getPath(), *answer,
                                                                 getMutableHardwareDescription());
}

bool ASyncCalvora::start(int timeoutMs)
{
    loopThread = std::thread([this] { communicationLoop(); });
    bool started = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        started = doneCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return loopStarted; });
    }
    if (!started)
    {
        // Leave no loop behind that would start late, unmuted by nobody.
        VQ_LOG_ERROR("Communication loop did not start");
        stop(stopTimeoutMs);
        return false;
    }
    muted = false;
    return isRunning();
}

void ASyncCalvora::stop(int timeoutMs)
{
    muted = true;
    stopRequested = true;
    {
        std::unique_lock<std::mutex> lock(mutex);
        workCondition.notify_all();
        const bool ended = doneCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                  [this] { return !loopActive || !loopStarted; });
        if (!ended)
            VQ_LOG_ERROR("Fail to stop communication loop");
    }
    // Whatever the wait gave, the thread must be gone before the channel, the FIFO and the
    // notifier are released.
    if (loopThread.joinable())
        loopThread.join();
}

void ASyncCalvora::communicationLoop()
{
    const int previousState = runningState.exchange(1);
    {
        std::lock_guard<std::mutex> lock(mutex);
        loopStarted = true;
        loopActive = true;
    }
    doneCondition.notify_all();

    std::array<std::uint8_t, protocol::OutgoingMessage::reportSize> buffer{};
    while (!stopRequested.load())
    {
        try
        {
            runPass(buffer.data());
        }
        catch (const std::exception& e)
        {
            VQ_LOG_ERROR(juce::String("Unexpected exception: ") + e.what());
            break;
        }
        catch (...)
        {
            VQ_LOG_ERROR("Unexpected unknown exception");
            break;
        }
    }

    runningState = previousState;
    endLoop();
}

void ASyncCalvora::runPass(std::uint8_t* buffer)
{
    auto& channel = getChannel();
    if (paused.load() || (reconnecting.load() && channel.isDisconnected()))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(readTimeoutMs));
        return;
    }

    // With the channel gone (and no reconnection under way) commands are still taken, so that
    // each of them ends with "Not connected" instead of waiting for ever.
    serveNextCommand();

    bool moreQueued = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (syncCommand != nullptr && !syncDone)
            return;
        moreQueued = !fifo.empty();
    }
    if (channel.isDisconnected())
        return;

    // Between queued commands the unit's own reports are only looked for, not waited for:
    // the loop waits for them only when it has nothing else to do.
    std::memset(buffer, 0, protocol::OutgoingMessage::reportSize);
    const int count = channel.read(buffer, protocol::OutgoingMessage::reportSize, moreQueued ? 0 : readTimeoutMs);
    common::CommunicationChannel::reportRead(channel.getProbe(), buffer, protocol::OutgoingMessage::reportSize, count);
    if (count > 0)
        dispatchIncoming(buffer, (std::size_t) count);
}

bool ASyncCalvora::hasSynchronousCommand() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return syncCommand != nullptr && !syncDone;
}

bool ASyncCalvora::hasWork() const
{
    return (syncCommand != nullptr && !syncDone) || !fifo.empty();
}

void ASyncCalvora::serveNextCommand()
{
    protocol::OutgoingMessage* command = nullptr;
    int timeoutMs = 0;
    bool fromSlot = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!hasWork())
            workCondition.wait_for(lock, std::chrono::milliseconds(readTimeoutMs),
                                   [this] { return hasWork() || stopRequested.load(); });
        if (!hasWork())
            return;
        fromSlot = syncCommand != nullptr && !syncDone;
        if (fromSlot)
        {
            command = syncCommand;
            timeoutMs = syncTimeoutMs;
        }
        else
        {
            command = fifo.front().command.get();
            timeoutMs = fifo.front().timeoutMs;
        }
    }

    runCommand(*command, timeoutMs);

    std::unique_ptr<protocol::OutgoingMessage> finished;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (fromSlot)
        {
            syncCommand = nullptr;
            syncDone = true;
        }
        else
        {
            finished = std::move(fifo.front().command);
            fifo.pop_front();
        }
    }
    if (fromSlot)
        doneCondition.notify_all();
    else
        finishQueuedCommand(std::move(finished));
}

void ASyncCalvora::runCommand(protocol::OutgoingMessage& command, int timeoutMs)
{
    auto& channel = getChannel();
    const auto deadline =
        Clock::now() + std::chrono::milliseconds((std::int64_t) std::max(1, channel.getTimeoutFactor()) * timeoutMs);
    const int stepReadMs = std::clamp(timeoutMs, 0, maxStepReadMs);

    for (;;)
    {
        if (stopRequested.load() || (channel.isDisconnected() && !reconnecting.load()))
        {
            failWith(command, notConnected);
            return;
        }
        const int result = command.step(*this, stepReadMs);
        if (Clock::now() >= deadline)
        {
            if (result == protocol::OutgoingMessage::pending)
            {
                // Told before it fails: a caller waiting in execute() may destroy it at once.
                command.timedOut(*this);
                failWith(command, "Timeout");
            }
            return;
        }
        if (result != protocol::OutgoingMessage::pending)
            return;
    }
}

void ASyncCalvora::finishQueuedCommand(std::unique_ptr<protocol::OutgoingMessage> command)
{
    notifier->notifyOutgoingMessageSent(std::move(command));
}

void ASyncCalvora::endLoop()
{
    std::deque<QueueEntry> abandoned;
    {
        std::lock_guard<std::mutex> lock(mutex);
        loopActive = false;
        if (syncCommand != nullptr && !syncDone)
        {
            failWith(*syncCommand, notConnected);
            syncCommand = nullptr;
            syncDone = true;
        }
        // A loop that ended on its own (an exception) leaves queued commands that nothing
        // would run: they end now. At a stop the unit is going away and publishes nothing.
        if (!stopRequested.load())
            abandoned.swap(fifo);
    }
    doneCondition.notify_all();

    for (auto& entry : abandoned)
    {
        failWith(*entry.command, notConnected);
        finishQueuedCommand(std::move(entry.command));
    }
}
} // namespace calvora
