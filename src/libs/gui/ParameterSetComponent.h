#pragma once

#include "gui/CompositeComponent.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"

namespace gui
{
// A panel bound to one parameter set of a unit's model (which outlives it), finding its
// integer parameters and child sets by path: relative to the set, or from the root of the
// set's tree when the path starts with "/".
class ParameterSetComponent : public CompositeComponent
{
public:
    ParameterSetComponent(model::ParameterSet* parameterSet, const juce::String& resourceFolder);
    ~ParameterSetComponent() override;

    model::ParameterSet* getParameterSet() const { return parameterSet; }
    // The set the path names; null when any element of it is missing.
    model::ParameterSet* getChildParameterSet(const juce::String& path) const;
    // The integer parameter the path names; null for a missing one or one of another type.
    model::NumericalParameter<int>* getIntParameter(const juce::String& path) const;

private:
    model::ParameterSet* parameterSet;
};
} // namespace gui
