#pragma once

#include "model/ParameterSet.h"

namespace model
{
// Reads values from the "parameter-set" XML form into an existing parameter tree. Values
// come from files (backups, saved sessions) and are checked before they reach the model:
// a number outside its parameter's range is limited to the range and reported.
class ParameterSetReader
{
public:
    // A numerical value that was outside its parameter's range.
    struct LimitedValue
    {
        juce::String path;
        juce::String text;
        int storedValue;
    };

    // Reads the first "parameter-set" child of the element into the set. Values read before
    // a failure stay in place. Values that had to be limited do not fail the reading: they are
    // listed in one log line and by getLimitedValues.
    juce::Result read(const juce::XmlElement& element, ParameterSet& set);
    // Reads a file written by ParameterSetWriter::writeToFile.
    juce::Result readFromFile(const juce::File& file, ParameterSet& set);

    const std::vector<LimitedValue>& getLimitedValues() const { return limitedValues; }
    // Entries naming no parameter or set of the tree; they are skipped.
    const juce::StringArray& getUnknownNames() const { return unknownNames; }

private:
    juce::Result readSet(const juce::XmlElement& element, ParameterSet& set, const juce::String& prefix);
    juce::Result readValue(Parameter& parameter, const juce::String& text, const juce::String& path);

    std::vector<LimitedValue> limitedValues;
    juce::StringArray unknownNames;
};
} // namespace model
