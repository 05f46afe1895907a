#pragma once

#include "model/Command.h"
#include "model/Model.h"

#include "common/UserMessageScope.h"

#include <functional>

namespace juce
{
class Component;
}

namespace remote
{
// How the unit operations tell the user that a command failed: the model's command execution
// is held, a synchronous warning box is shown, and the hold ends (which wakes the queue
// again). Nothing of the model runs while the box is open.
void showFailureBox(model::Model& model, const juce::String& title, const juce::String& message,
                    juce::Component* parent = nullptr);

// The box of an operation's message section: its "Title", and its "Error" filled with the
// command's error text.
void showFailureBox(model::Model& model, const common::UserMessageScope& section, const model::Command& command,
                    juce::Component* parent = nullptr);

// A completion handler that shows the section's failure box when the command has failed and
// does nothing otherwise.
template <typename C>
std::function<void(const C&)> failureBox(model::Model& model, const juce::String& section,
                                         juce::Component* parent = nullptr)
{
    return [&model, scope = common::UserMessageScope(section), parent](const C& command)
    {
        if (command.getStatus() == model::Command::Status::failed)
            showFailureBox(model, scope, command, parent);
    };
}

// The user-IR deletion's own form, with fixed texts.
template <typename C> std::function<void(const C&)> irDeletionFailureBox(model::Model& model)
{
    return [&model](const C& command)
    {
        if (command.getStatus() == model::Command::Status::failed)
            showFailureBox(model, "IR deletion", "Failed to delete IR: " + command.getErrorText());
    };
}
} // namespace remote
