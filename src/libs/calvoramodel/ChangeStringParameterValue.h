#pragma once

#include "model/Command.h"

#include <juce_core/juce_core.h>

namespace calvoramodel
{
class ParameterChangeManager;
class StringParameter;

// Applies a text the unit reported (a speaker file name) to one bound string parameter while
// the manager ignores the change it raises. One step.
class ChangeStringParameterValue : public model::Command
{
public:
    ChangeStringParameterValue(ParameterChangeManager& manager, StringParameter& parameter, juce::String text);

    Status execute(model::Model* model, common::ProgressBarProvider* progress) override;
    // A queued change of the same parameter object is obsolete.
    bool supersedes(const model::Command& front) const override;

    const juce::String& getText() const { return text; }

private:
    ParameterChangeManager& manager;
    juce::WeakReference<StringParameter> parameter;
    StringParameter* parameterIdentity; // compared only, never used to reach the parameter
    juce::String text;
};
} // namespace calvoramodel
