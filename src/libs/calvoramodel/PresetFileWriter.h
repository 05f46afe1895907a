#pragma once

#include "calvora/HardwareDescription.h"
#include "calvora/Preset.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>

namespace calvoramodel
{
// Turns a unit preset into the document of a unit preset file (".kvp"): root "KVP", the header
// values (product, format version, writer's software version, the unit's version, the preset's
// mode), then "INSTANCES"/"INSTANCE" with the two speaker names and one element per parameter
// under its file name, each value in the attribute "value". Never fails.
class PresetFileWriter
{
public:
    PresetFileWriter();

    std::unique_ptr<juce::XmlElement> write(const calvora::HardwareDescription& description,
                                            const calvora::Preset& preset) const;

    // The product code a file carries for a unit type (0 for a type without one).
    static int productCodeOf(int unitType);

private:
    // Writes (or leaves out) one parameter: value, symbolic index, the "INSTANCE" element.
    using SpecialWriter = std::function<void(int value, int symbolicIndex, juce::XmlElement& instance)>;

    std::map<juce::String, SpecialWriter> specialWriters;
};
} // namespace calvoramodel
