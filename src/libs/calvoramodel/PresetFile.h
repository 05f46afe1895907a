#pragma once

#include "calvoramodel/PresetFileReader.h"

#include "calvora/HardwareDescription.h"
#include "calvora/Preset.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

namespace calvoramodel
{
// Unit preset files (".kvp") on disk. Loading bounds the file's size and parses it with a parser
// made for hostile input (no document type declarations, bounded nesting), so a damaged or
// foreign file is refused with a clear text and nothing from it reaches a unit. Saving writes a
// temporary file beside the target and renames it into place.
class PresetFile
{
public:
    static constexpr const char* extension = ".kvp";
    // Real files are a few kilobytes.
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    struct LoadResult
    {
        bool ok = false;
        juce::String error; // empty when ok
        // Only a file read in full gives a preset: nothing of a refused file can reach a unit.
        std::optional<calvora::Preset> preset;
        std::vector<PresetFileReader::ClampedValue> clamped;
        // An older file's custom equaliser was reset to flat values on reading.
        bool equaliserReset = false;
    };

    // Reads a file for a unit; the preset is named after the file. The ranges (PresetFileReader::rangesOf a unit's
    // model) bound the values further than one byte.
    static LoadResult load(const juce::File& file, const calvora::HardwareDescription& description,
                           const PresetFileReader::ParameterRanges& ranges = {});
    // The same for the bytes of a file.
    static LoadResult parse(const juce::MemoryBlock& bytes, const calvora::HardwareDescription& description,
                            const PresetFileReader::ParameterRanges& ranges = {});

    static juce::Result save(const juce::File& file, const calvora::HardwareDescription& description,
                             const calvora::Preset& preset);

    // An XML document from untrusted bytes: null, with the reason, for anything that is not one
    // well-formed document within the limits.
    static std::unique_ptr<juce::XmlElement> parseXml(const juce::MemoryBlock& bytes, juce::String& error);
};
} // namespace calvoramodel
