#pragma once

#include "calvora/Calvora.h"
#include "calvora/async/NotifierBuilder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace calvora
{
namespace protocol
{
class IdentificationQuery;
}

// The unit object in use: one communication-loop thread alone writes to and reads from the
// unit's channel. The loop serves one synchronous slot (execute) before a FIFO of queued
// commands (enqueue), reads the unit's unsolicited reports between commands, and hands every
// result to a notifier that delivers it in order on the message thread.
//
// The unit is identified before its loop starts (retried for up to 6 s); a unit that does not
// answer stays in existence but never runs (isRunning false, nothing published).
// Create, use and destroy it on the message thread.
class ASyncCalvora : public Calvora
{
public:
    // How long the idle loop waits for work, then for a report. A read cannot be woken by a new
    // command, so this is what a knob change may wait behind an idle read: keep it short.
    static constexpr int readTimeoutMs = 1;
    static constexpr int identificationTimeoutMs = 6000;
    // How long the constructor waits for the loop thread to run; it returns as soon as it does.
    static constexpr int startTimeoutMs = 1000;
    static constexpr int stopTimeoutMs = 1000;
    // A step reads for at most this long at a time, whatever the command's time-out, so the
    // loop sees a stop request soon; the command's deadline still decides its "Timeout".
    static constexpr int maxStepReadMs = 100;

    ASyncCalvora(std::unique_ptr<common::CommunicationChannel> channel, const async::NotifierBuilder& notifierBuilder);
    // Stops the loop and waits for its thread to end before anything it uses is released.
    ~ASyncCalvora() override;

    bool isRunning() const override { return runningState.load() == 1; }
    void reportStatus(const StatusInformationEvent& status) override;
    bool isReconnecting() const override { return reconnecting.load(); }
    bool isPaused() const override { return paused.load(); }
    void deliverPendingEvents() override;
    // The USB unit keeps its channel: always false.
    bool replaceChannel(std::unique_ptr<common::CommunicationChannel> channel) override;
    // Clearing the flag identifies the unit again and then publishes a ReconnectedEvent,
    // whether or not that identification succeeded.
    void setReconnecting(bool isReconnectingNow) override;
    void setPaused(bool shouldPause) override { paused = shouldPause; }
    // Never blocks. On a unit whose loop does not run, the command fails at once with
    // "Not connected" and is published like any finished command.
    void enqueue(int timeoutMs, std::unique_ptr<protocol::OutgoingMessage> command) override;
    // Blocks until the loop has run the command. Never waits for ever: on a unit whose loop
    // does not run (or ends meanwhile), or whose channel is gone while not reconnecting, the
    // command fails with "Not connected".
    void execute(protocol::OutgoingMessage& command, int timeoutMs) override;
    void publishIncoming(std::unique_ptr<protocol::IncomingMessage> message) override;
    void dispatchIncoming(const std::uint8_t* report, std::size_t size) override;

    // Identifies the unit and fills its hardware description: directly on the calling thread
    // before the loop runs, through the loop (execute) afterwards. False when the unit did not
    // answer in time or its answer was refused.
    bool updateHardwareDescription();

    // Whether a command waits in (or runs from) the synchronous slot; for diagnostics.
    bool hasSynchronousCommand() const;

private:
    struct QueueEntry
    {
        std::unique_ptr<protocol::OutgoingMessage> command;
        int timeoutMs = 0;
    };

    bool start(int timeoutMs);
    void stop(int timeoutMs);
    void communicationLoop();
    void runPass(std::uint8_t* buffer);
    void serveNextCommand();
    void runCommand(protocol::OutgoingMessage& command, int timeoutMs);
    void finishQueuedCommand(std::unique_ptr<protocol::OutgoingMessage> command);
    void endLoop();
    bool hasWork() const; // under the mutex
    // Reads a finished identification into the description; on the thread that ran it.
    bool describeUnit(const protocol::IdentificationQuery& query, std::int64_t elapsedMs);

    std::atomic<int> runningState{0};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> muted{true};
    std::atomic<bool> paused{false};
    std::atomic<bool> reconnecting{false};

    // Guards the FIFO, the synchronous slot and the loop's life flags.
    mutable std::mutex mutex;
    std::condition_variable workCondition;
    std::condition_variable doneCondition;
    std::deque<QueueEntry> fifo;
    protocol::OutgoingMessage* syncCommand = nullptr;
    int syncTimeoutMs = 0;
    bool syncDone = false;
    bool loopStarted = false;
    bool loopActive = false;

    std::unique_ptr<async::Notifier> notifier;
    std::thread loopThread;
};
} // namespace calvora
