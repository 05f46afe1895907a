#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace calvoramodel
{
// The names a unit preset file (".kvp") gives the unit's parameters ("KVP_" names), linked to
// the unit's symbolic parameter names ("PARAM_" names) by one fixed table. Built on first use,
// then only read.
class PresetFileNameTable
{
public:
    static const PresetFileNameTable& getInstance();

    // The "KVP_" name of a "PARAM_" name; empty when the table has none.
    juce::String toFileName(const juce::String& parameterName) const;
    // The "PARAM_" name of a "KVP_" name; empty when the table has none.
    juce::String toParameterName(const juce::String& fileName) const;

    int getNumEntries() const { return (int) fileNames.size(); }

private:
    PresetFileNameTable();

    std::map<juce::String, juce::String> fileNames;      // PARAM_ -> KVP_
    std::map<juce::String, juce::String> parameterNames; // KVP_ -> PARAM_
};
} // namespace calvoramodel
