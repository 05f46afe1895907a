/*
 * Converts an impulse-response file in the background while a command waits for it in short steps.
 * start() clears the previous result and launches run(), which leaves a record, an outcome and a
 * reason in the members. poll() queues itself again until the future is ready, then calls the
 * continuation that reads them.
 */
#include "remote/UserIRFileTask.h"

#include "common/ImpulseResponseAlignment.h"
#include "ecosystem/ImpulseResponse.h"
#include "ecosystem/KvuFileReader.h"
#include "remote/UserIRConversion.h"
#include "remote/WavFileCheck.h"

#include <algorithm>
#include <utility>

namespace remote
{
UserIRFileTask::~UserIRFileTask()
{
    wait();
}

void UserIRFileTask::wait()
{
    if (future.valid())
        future.wait();
    // Makes isRunning() false again. Waiting without get() discards an exception the task may have
    // stored.
    future = {};
}

void UserIRFileTask::start(const juce::File& file, int layoutIndex, int alignmentMode)
{
    // Must come before the resets below, because a task still running writes the same members.
    wait();
    startedAt = std::chrono::steady_clock::now();
    firstPoll = true;
    record.reset();
    // Preset so that the early returns in run() need to set no more than the reason.
    outcome = Outcome::noImpulseData;
    reason.clear();
    // The reference kernel is loaded here on the calling thread and moves into the task with its
    // own copy of the file.
    future = std::async(std::launch::async,
                        [this, file, layoutIndex, alignmentMode, reference = common::loadReferenceKernel()]
                        { run(file, layoutIndex, alignmentMode, reference); });
}

void UserIRFileTask::run(const juce::File& file, int layoutIndex, int alignmentMode, const juce::MemoryBlock& reference)
{
    // Failures, an allocation failure included, end here as an outcome.
    try
    {
        bool ok = false;
        if (file.getFileExtension().toLowerCase() == ".kvu")
        {
            ecosystem::KvuFileReader reader(file);
            if (reader.getKind() != ecosystem::KvuFileReader::impulseData)
            {
                reason = "not an impulse-data file (kind " + juce::String(reader.getKind()) + ")";
                return;
            }
            const auto samples = reader.extract();
            if (samples.empty())
            {
                reason = "no impulse data";
                return;
            }
            ok = convertKvuSamples(ecosystem::ImpulseResponse(file), samples, layoutIndex, reference, record,
                                   alignmentMode, &reason);
        }
        else
        {
            const auto reader = openCheckedWavFile(file, reason);
            if (reader == nullptr)
            {
                // Reserved for a WAV file that does not open; one that opens but fails to convert
                // keeps noImpulseData.
                outcome = Outcome::unreadable;
                return;
            }
            ok = convertWavReader(ecosystem::ImpulseResponse(file), *reader, layoutIndex, reference, record,
                                  alignmentMode, &reason);
        }
        if (ok && !record.isEmpty())
            outcome = Outcome::converted;
        else
            record.reset();
    }
    catch (const std::exception& e)
    {
        record.reset();
        outcome = Outcome::noImpulseData;
        reason = e.what();
    }
}

UserIRFileTask::Status UserIRFileTask::poll(model::ASyncCommand& command, Continuation whenEnded)
{
    if (future.valid() && future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    {
        // The step that started the task counts its own time against the first wait.
        auto wait = std::chrono::steady_clock::duration(std::chrono::milliseconds(pollWaitMs));
        // If start() was 3 ms ago, the first wait is 8 - 3 = 5 ms; after 10 ms it is zero, not
        // negative. Later polls wait the full time.
        if (std::exchange(firstPoll, false))
            wait = std::max(std::chrono::steady_clock::duration::zero(),
                            wait - (std::chrono::steady_clock::now() - startedAt));
        future.wait_for(wait);
        // The step holds this object and the command by reference, so both must outlive it. The
        // continuation is moved from poll to poll.
        return command.then([this, &command, next = std::move(whenEnded)]() mutable
                            { return poll(command, std::move(next)); });
    }
    // get() empties the future, so isRunning() is already false when the continuation runs. It
    // also rethrows what run() did not catch.
    if (future.valid())
        future.get();
    return whenEnded();
}
} // namespace remote
