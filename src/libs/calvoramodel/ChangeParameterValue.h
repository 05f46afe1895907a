#pragma once

#include "model/Command.h"

#include <juce_core/juce_core.h>

namespace calvoramodel
{
class IntParameter;
class ParameterChangeManager;

// Applies a value the unit reported to one bound parameter, in one step: the manager ignores
// the change this raises (nothing is sent back) and the parameter consumes the echoes of values
// it sent (IntParameter::setValue). A parameter whose own change has not been sent yet keeps it.
class ChangeParameterValue : public model::Command
{
public:
    ChangeParameterValue(ParameterChangeManager& manager, IntParameter& parameter, int value);

    Status execute(model::Model* model, common::ProgressBarProvider* progress) override;
    // A queued change of the same parameter object is obsolete.
    bool supersedes(const model::Command& front) const override;

    IntParameter* getParameter() const { return parameter.get(); }
    int getValue() const { return value; }

private:
    ParameterChangeManager& manager;
    juce::WeakReference<IntParameter> parameter;
    IntParameter* parameterIdentity; // compared only, never used to reach the parameter
    int value;
};
} // namespace calvoramodel
