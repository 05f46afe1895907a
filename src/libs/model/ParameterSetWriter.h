#pragma once

#include "model/ParameterSet.h"

namespace model
{
// Writes a parameter tree's values in the "parameter-set" XML form: names and values only,
// parameters and then child sets, each in name order.
class ParameterSetWriter
{
public:
    // Appends one "parameter-set" element for the set to the parent.
    static juce::Result write(juce::XmlElement& parent, const ParameterSet& set);
    // Writes a document whose root (named rootTag) holds the set, through a temporary file
    // beside the target that replaces it only once it is complete.
    static juce::Result writeToFile(const juce::File& file, const juce::String& rootTag, const ParameterSet& set);
};
} // namespace model
