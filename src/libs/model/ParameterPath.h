#pragma once

#include <juce_core/juce_core.h>

namespace model
{
class ParameterSet;

// A "/"-separated path to a parameter or a set: absolute (from the root of the tree) when it
// starts with "/", otherwise relative to the set it is made from.
class ParameterPath
{
public:
    ParameterPath(ParameterSet& from, const juce::String& path);

    ParameterSet& getStart() const { return *start; }
    const juce::StringArray& getNames() const { return names; }

private:
    juce::StringArray names;
    ParameterSet* start;
};
} // namespace model
