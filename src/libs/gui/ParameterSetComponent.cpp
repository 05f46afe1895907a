/*
 * Resolves paths against the bound parameter set: each lookup builds a ParameterPath from the set
 * and asks the same set to find it, and without a set the answer is null.
 */
#include "gui/ParameterSetComponent.h"

namespace gui
{
ParameterSetComponent::ParameterSetComponent(model::ParameterSet* set, const juce::String& resourceFolder)
    : CompositeComponent(resourceFolder), parameterSet(set)
{
}

ParameterSetComponent::~ParameterSetComponent() = default;

model::ParameterSet* ParameterSetComponent::getChildParameterSet(const juce::String& path) const
{
    if (parameterSet == nullptr)
        return nullptr;
    return parameterSet->findParameterSet(model::ParameterPath(*parameterSet, path));
}

model::NumericalParameter<int>* ParameterSetComponent::getIntParameter(const juce::String& path) const
{
    if (parameterSet == nullptr)
        return nullptr;
    // The cast gives null for another type and passes a null result through.
    return dynamic_cast<model::NumericalParameter<int>*>(
        parameterSet->findParameter(model::ParameterPath(*parameterSet, path)));
}
} // namespace gui
