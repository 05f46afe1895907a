#pragma once

#include "model/CommandExecutionEvent.h"

#include "common/Subject.h"

#include <juce_core/juce_core.h>

namespace common
{
class ProgressBarProvider;
}

namespace model
{
class Model;

// One unit of work run through a model's command queue, a short step at a time: every
// execute does a little and answers a status; pending means "call me again". Commands are
// created, stepped and deleted on the message thread. The end is announced on the command's
// own subject as CommandExecutionEvent.
class Command : public common::Subject<CommandExecutionEvent>
{
public:
    enum class Status : juce::int32
    {
        notRun = 0,
        done = 1,
        failed = 2,
        pending = 3, // call execute again on a later step
        cancelled = 4,
        waitingForInput = 5
    };

    Command() = default;
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    virtual Status execute(Model* model, common::ProgressBarProvider* progress) = 0;
    // Whether queueing this command makes the given one (at the front of the queue) obsolete.
    virtual bool supersedes(const Command& front) const = 0;
    virtual void cancel() { status = Status::cancelled; }
    // Whether the command, having answered pending, waits for something that only the message
    // loop delivers (a unit's answer): stepping it again before the loop runs cannot move it, so
    // the runner ends its slice instead of holding the loop up with steps that change nothing.
    virtual bool awaitsMessageLoop() const { return false; }

    // Records the failure, logs it and returns Status::failed.
    Status failed(const juce::String& text);
    Status done() { return status = Status::done; }
    Status pending() { return status = Status::pending; }
    Status waitingForInput() { return status = Status::waitingForInput; }
    void setStatus(Status newStatus) { status = newStatus; }

    Status getStatus() const { return status; }
    const juce::String& getErrorText() const { return errorText; }
    // The command's class name, for logs.
    juce::String getTypeName() const;

private:
    Status status = Status::notRun;
    juce::String errorText;
};
} // namespace model
