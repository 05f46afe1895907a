#pragma once

#include "model/ASyncCommand.h"

#include "common/URIInfo.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <future>
#include <utility>

namespace ecosystem
{
class Cabinet;
}

namespace remote
{
// The cabinet's impulse set (ecosystem::CabinetImpulseSet, 1,148,376 bytes) from the bytes its
// "luskUri" names: an impulse-data file (".lusk") as it is, a cabinet file (the store's preview)
// through its impulse data. Anything of another size is no set: the result is empty.
juce::MemoryBlock impulseSetFromCabinetData(const juce::String& uriPath, const juce::MemoryBlock& bytes);

// The preparation of a cabinet's data for a unit, run on a thread of its own while the command
// that owns this object keeps stepping on the message thread: the full cabinet record
// (ecosystem::DeviceCabinetSet) of a cabinet to be written into the unit's bank, or one
// microphone pair (ecosystem::DeviceCabinetMicPair) of a cabinet to be heard. The command starts
// a task, then polls it as its next step:
//
//     Status extractNextCabinet()
//     {
//         data.startFullSet(*cabinets.front());
//         return data.poll(*this, [this] { return dataReady(); });
//     }
//
// A poll waits at most 8 ms for the task; while it runs, the poll installs itself again as the
// command's next step (status pending), so the model's runner serves the message thread between
// polls. A command that polls reports awaitsMessageLoop() while isRunning(), so that the runner
// ends its slice after each poll instead of polling through a whole slice.
//
// The task reads only what was copied from the cabinet at the start (its name and impulse-data
// location, and the cached bytes when the data cache holds them) and writes only the data block
// and the error key; the command reads them only after a poll has seen the end, so the future is
// the only synchronisation. Destroying the object (or starting the next task) waits for a running
// task first: a task never writes into a freed command.
class CabinetDataTask
{
public:
    using Status = model::Command::Status;
    using Continuation = std::function<Status()>;

    // The longest a poll waits for the task. A step may hold the message thread 10 ms; the wait
    // leaves room for the rest of the step (the wait's own overshoot, a task started in the same
    // step).
    static constexpr int pollWaitMs = 8;
    // Error keys of the microphone-pair task: the impulse set could not be obtained, or the
    // set could not be converted (a microphone or position the cabinet does not have).
    static constexpr const char* downloadErrorKey = "DownloadError";
    static constexpr const char* conversionErrorKey = "ConversionError";

    CabinetDataTask() = default;
    ~CabinetDataTask();
    CabinetDataTask(const CabinetDataTask&) = delete;
    CabinetDataTask& operator=(const CabinetDataTask&) = delete;

    // Message thread. Empties the block and the error key (waiting for a task still running),
    // then starts converting the cabinet's whole impulse set. When the set cannot be obtained or
    // converted, one error line ending with the cabinet's name is logged and the block stays
    // empty.
    void startFullSet(const ecosystem::Cabinet& cabinet);
    // The same for the microphone pair 2 * microphone + position (microphone 0 to 7, position 0
    // or 1). Without an impulse set the error key is "DownloadError"; when the set does not
    // convert, "ConversionError"; the block then stays empty.
    void startMicPair(const ecosystem::Cabinet& cabinet, int microphone, int position);

    // A step of the owning command: when the task had ended before the step (or none was
    // started), releases it and returns whenEnded(); otherwise waits at most pollWaitMs, stores
    // itself as the command's next step and answers pending, even when the task ended during the
    // wait (what follows the end runs in a step of its own).
    Status poll(model::ASyncCommand& command, Continuation whenEnded);

    // Started and its end not yet seen by a poll.
    bool isRunning() const { return future.valid(); }
    // Started and ended, its end not yet seen by a poll.
    bool hasEnded() const
    {
        return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // The task's output, once a poll has seen its end.
    const juce::MemoryBlock& getData() const { return data; }
    const juce::String& getErrorKey() const { return errorKey; }
    // Empties the block and the error key, waiting for a task still running.
    void clear();

private:
    // Copied from the cabinet on the message thread.
    struct Source
    {
        juce::String name;
        common::URIInfo uri;
        // The data cache's copy, when it holds the bytes (the cache is not for other threads).
        juce::MemoryBlock cached;
        bool fromCache = false;
    };

    static Source sourceOf(const ecosystem::Cabinet& cabinet);
    // On the task's thread: the impulse set of the source; empty when there is none.
    static juce::MemoryBlock obtainImpulseSet(Source& source);
    // The task bodies: exceptions end here, leaving the block empty.
    void runFullSet(Source& source);
    void runMicPair(Source& source, int microphone, int position);
    void convertFullSet(Source& source);
    void convertMicPair(Source& source, int microphone, int position);
    void wait();

    juce::MemoryBlock data;
    juce::String errorKey;
    std::future<void> future;
    std::chrono::steady_clock::time_point startedAt;
    bool firstPoll = false;
};
} // namespace remote
