#pragma once

#include "calvora/HardwareDescription.h"
#include "calvora/Preset.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vq
{
// Writes presets read from a unit as preset files (".kvp") into a folder of the computer, one
// file per preset named after it, and never replaces a file that is there: "CLEAN.kvp", then
// "CLEAN(2).kvp" up to "CLEAN(99).kvp". Each file is written to a temporary file in the folder
// and then linked under its name only if that name is still free, so a file that appears
// meanwhile is not replaced either. Message thread or any one thread.
class PresetExporter
{
public:
    // The highest number a name takes before the preset is given up.
    static constexpr int highestNumber = 99;

    // A preset that was not written, and why.
    struct NotWritten
    {
        juce::String name;
        juce::String reason;
    };

    PresetExporter() = default;
    virtual ~PresetExporter() = default;

    // Writes the presets in order; the ones that were not written (every name taken, or the
    // file could not be written), in order. The folder must exist.
    static std::vector<NotWritten> exportPresets(const juce::File& folder, calvora::HardwareDescription description,
                                                 const std::vector<calvora::Preset>& presets);

    // A preset name as the base of a file name: without leading and trailing white space (space
    // and the control characters 9 to 13), and without the characters that cannot stand in a
    // file name on any system (path separators included) or that are control characters.
    static juce::String baseNameOf(const juce::String& presetName);
    // The candidate file names of a base: number 1 is base + ".kvp", number n is base + "(n).kvp".
    static juce::String candidateName(const juce::String& base, int number);
};
} // namespace vq
