/*
 * Holds the model and shows a failed command's error in a warning box; the section form just
 * builds the texts for the other.
 */
#include "remote/FailureBox.h"

#include "gui/BoxSeam.h"

namespace remote
{
void showFailureBox(model::Model& model, const juce::String& title, const juce::String& message,
                    juce::Component* parent)
{
    // Must be declared before the call, so the hold lasts until show returns.
    model::Model::ExecutionBlocker blocker(model);
    gui::boxseam::show(gui::boxicon::warning, title, message, {"OK"}, parent);
}

void showFailureBox(model::Model& model, const common::UserMessageScope& section, const model::Command& command,
                    juce::Component* parent)
{
    showFailureBox(model, section.getString("Title"), section.format("Error", command.getErrorText()), parent);
}
} // namespace remote
