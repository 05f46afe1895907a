#pragma once

#include "model/ASyncCommand.h"
#include "model/Command.h"
#include "model/ParameterSetModel.h"

#include "support/TestSupport.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace modeltest
{
using Status = model::Command::Status;

// A command that answers a scripted status per step (the last one repeats), and supersedes
// queued commands of the same key when asked to.
class ScriptedCommand : public model::Command
{
public:
    explicit ScriptedCommand(std::vector<Status> script, int key = 0, bool supersedesSameKey = false)
        : statuses(std::move(script)), commandKey(key), supersedesOwnKey(supersedesSameKey)
    {
    }

    Status execute(model::Model* model, common::ProgressBarProvider* provider) override
    {
        lastModel = model;
        lastProvider = provider;
        if (onStep)
            onStep(*this);
        const auto index = std::min(steps, statuses.size() - 1);
        ++steps;
        const auto status = statuses[index];
        if (status == Status::failed)
            return failed("step " + juce::String((int) steps) + " failed");
        setStatus(status);
        return status;
    }

    bool supersedes(const model::Command& front) const override
    {
        auto* other = dynamic_cast<const ScriptedCommand*>(&front);
        return supersedesOwnKey && other != nullptr && other->commandKey == commandKey;
    }

    std::vector<Status> statuses;
    int commandKey;
    bool supersedesOwnKey;
    size_t steps = 0;
    model::Model* lastModel = nullptr;
    common::ProgressBarProvider* lastProvider = nullptr;
    std::function<void(ScriptedCommand&)> onStep;
};

// A command whose steps throw.
class ThrowingCommand : public model::Command
{
public:
    Status execute(model::Model*, common::ProgressBarProvider*) override
    {
        throw std::runtime_error("device table is corrupt");
    }
    bool supersedes(const model::Command&) const override { return false; }
};

// Records the end of the commands it is attached to: status and error text, read during the
// event (the command is deleted right after).
class EndRecorder : public common::Observer<model::CommandExecutionEvent>
{
public:
    struct End
    {
        model::Command* command;
        Status status;
        juce::String error;
    };

    void observe(const model::CommandExecutionEvent& event) override
    {
        ends.push_back({event.command, event.command->getStatus(), event.command->getErrorText()});
    }

    std::vector<End> ends;
};

// Runs the message loop until everything posted so far has been handled.
inline bool drainMessageQueue()
{
    auto reached = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([reached] { *reached = true; });
    return testsupport::pumpUntil([reached] { return *reached; });
}

// The concrete model the tests queue commands on.
class TestModel : public model::ParameterSetModel
{
};
} // namespace modeltest
