#pragma once

#include "model/ASyncCommand.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <future>

namespace remote
{
// The conversion of an impulse-response file of the computer (".kvu" by its extension in any
// case, any other file as WAV) into the unit's record of a layout (0 to 3), run on a thread of
// its own while the command that owns this object keeps stepping on the message thread:
//
//     Status start() override
//     {
//         task.start(file, layout, alignment);
//         return task.poll(*this, [this] { return converted(); });
//     }
//
// A poll waits at most pollWaitMs; while the task runs it installs itself again as the
// command's next step (pending), so the model's runner serves the message loop between polls,
// and what follows the task's end runs in a step of its own. A command that polls reports
// awaitsMessageLoop() while isRunning().
//
// The task reads only what start() copied (the file, the reference kernel) and writes only the
// record, the outcome and the reason; the command reads them after a poll saw the end, so the
// future is the only synchronisation. Destroying the object waits for a running task.
class UserIRFileTask
{
public:
    using Status = model::Command::Status;
    using Continuation = std::function<Status()>;

    static constexpr int pollWaitMs = 8;

    enum class Outcome
    {
        converted,    // the record is ready
        unreadable,   // a WAV file that does not open as audio
        noImpulseData // nothing to convert (a ".kvu" of another kind, no samples, a failed conversion)
    };

    UserIRFileTask() = default;
    ~UserIRFileTask();
    UserIRFileTask(const UserIRFileTask&) = delete;
    UserIRFileTask& operator=(const UserIRFileTask&) = delete;

    // Message thread. Waits for a task still running, then converts the file into a record
    // named after the file's device-safe name, aligned by alignmentMode against the editor's
    // reference kernel.
    void start(const juce::File& file, int layoutIndex, int alignmentMode);
    Status poll(model::ASyncCommand& command, Continuation whenEnded);

    bool isRunning() const { return future.valid(); }

    // Once a poll has seen the end.
    Outcome getOutcome() const { return outcome; }
    const juce::MemoryBlock& getRecord() const { return record; }
    // Why the conversion gave nothing, for the log.
    const juce::String& getReason() const { return reason; }

private:
    void run(const juce::File& file, int layoutIndex, int alignmentMode, const juce::MemoryBlock& reference);
    void wait();

    juce::MemoryBlock record;
    Outcome outcome = Outcome::noImpulseData;
    juce::String reason;
    std::future<void> future;
    std::chrono::steady_clock::time_point startedAt;
    bool firstPoll = false;
};
} // namespace remote
