#pragma once

#include "calvora/HardwareDescription.h"
#include "calvora/Preset.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace calvoramodel
{
class Model;

// The preset level travels in the file in decibels around this unity value.
inline constexpr int unityPresetLevel = 95;

// Turns the document of a unit preset file (".kvp") into a preset for one unit: defaults for
// what older files lack, the file's names translated to the unit's parameters, and the values
// of older software converted (product code 3, or written before 5.0.0). The read succeeds when
// every parameter the unit keeps has a value.
//
// A file comes from anywhere: a value that is not a number refuses the file, and every value is
// clamped to one byte (what the unit takes) and to the parameter's range when ranges are given.
// What was clamped is listed and logged in one line per file. A reader reads one document.
class PresetFileReader
{
public:
    // An inclusive range of values of one parameter.
    struct Range
    {
        int minimum = 0;
        int maximum = 255;
    };
    // Ranges by symbolic index.
    using ParameterRanges = std::map<int, Range>;

    // One value that did not fit: the file's element, the parameter, the value as the file (or
    // its conversion) gave it and the value kept.
    struct ClampedValue
    {
        juce::String fileName;
        int symbolicIndex = 0;
        juce::int64 fileValue = 0;
        int keptValue = 0;
    };

    // The value of a missing "value" attribute: such elements are skipped.
    static constexpr int missingValue = -666;

    explicit PresetFileReader(const calvora::HardwareDescription& description);

    // The ranges of the parameters a unit's model binds (the widest when several share one).
    static ParameterRanges rangesOf(const Model& model);
    void setParameterRanges(ParameterRanges ranges);

    // False for a document that is not a unit preset, lacks the product, the software version,
    // the hardware version (required unless product code 3), "INSTANCES" or "INSTANCE", holds a
    // value that is not a number, or does not give a value for every parameter the unit keeps.
    bool read(const juce::XmlElement& root);

    const calvora::Preset& getPreset() const { return preset; }
    bool isComplete() const { return complete; }
    // Why the read failed; empty after a successful read.
    const juce::String& getError() const { return error; }
    const std::vector<ClampedValue>& getClampedValues() const { return clamped; }
    int getProductCode() const { return productCode; }
    int getSoftwareMajor() const { return softwareMajor; }
    int getSoftwareMinor() const { return softwareMinor; }
    int getSoftwarePatch() const { return softwarePatch; }
    int getHardwareMajor() const { return hardwareMajor; }
    int getHardwareMinor() const { return hardwareMinor; }
    bool wereEqualiserValuesConverted() const { return equaliserConverted; }

    // A unit of major version 4 or later, which keeps the parameters after PARAM_PRESET_MODE.
    bool isNewUnit() const;
    // Product code 3, or software older than 5.0.0.
    bool isOldFile() const;

private:
    using Converter = std::function<bool(juce::int64 value)>;

    void putDefaults();
    bool readHeader(const juce::XmlElement& root);
    // The element's "value" as a number; nullopt for a missing attribute. Text that is not a
    // number fails the read.
    std::optional<juce::int64> valueOf(const juce::XmlElement& element);
    // Stores a value from the file, clamped.
    void store(int symbolicIndex, juce::int64 value, const juce::String& fileName);
    bool keepsIndex(int symbolicIndex) const;
    int keptParameterCount() const;
    bool fail(const juce::String& text);
    void logClamped() const;

    const calvora::HardwareDescription description;
    const calvora::symbolic::IndexTable* table;
    std::map<juce::String, Converter> converters;
    ParameterRanges ranges;

    calvora::Preset preset;
    bool complete = false;
    bool equaliserConverted = false;
    int productCode = 0;
    int softwareMajor = 0, softwareMinor = 0, softwarePatch = 0;
    int hardwareMajor = 0, hardwareMinor = 0;
    bool valueRefused = false;
    juce::String error;
    std::vector<ClampedValue> clamped;
};
} // namespace calvoramodel
