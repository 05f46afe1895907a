#pragma once

#include "KivoProduct/PresetFile.h"

#include <juce_core/juce_core.h>

#include <memory>

class OstridInterface;
class ProductDefinition;

// The one place that knows where a model's presets and its saved state live and what form they
// have. Presets are files "<name>.xml" in the model's preset folder, the state is one file per
// model; both lie below the user's application-data folder in "Ostrid/<model folder>". The
// store keeps nothing between calls: every operation reads, and when needed rewrites, the files
// it works on. Message thread only.
//
// A store value serves the preset views: it writes presets from the live models and applies
// presets to the device (through the model setters) and to the open window's content.
class PresetStore
{
public:
    // What the store hands a preset's "gui" element to: the mixer window's content.
    class GuiStateTarget
    {
    public:
        virtual ~GuiStateTarget() = default;
        virtual void restoreGuiState(std::unique_ptr<juce::XmlElement> gui) = 0;
    };

    // Neither the interface, the window content (may be null) nor the definition is owned.
    PresetStore(OstridInterface& interface, GuiStateTarget* windowContent, const ProductDefinition& definition);

    // Saves the device's settings as the preset of that name, in the preset folder under the
    // name's file name. False when the name leaves no file name or the file cannot be written.
    bool savePreset(const juce::String& name);
    // The same into the given file; an empty name takes the file's name without extension.
    bool savePresetToFile(const juce::File& file, const juce::String& name);
    // Applies this model's preset in the file ("device" to the device, then "gui" to the
    // window content); false when the file holds none.
    bool loadPresetFromFile(const juce::File& file);
    // Applies the first preset of exactly that name; false when there is none.
    bool loadPreset(const juce::String& name);

    // The identity of a model's files.
    static PresetIdentity identityOf(const ProductDefinition& definition);

    // The file-level operations for a model, by its definition.
    static juce::File getPresetFolder(const ProductDefinition& definition);
    static juce::File getStateFile(const ProductDefinition& definition);
    static void getPresetNames(const ProductDefinition& definition, juce::StringArray& names);
    static bool presetExists(const juce::String& name, const ProductDefinition& definition);
    static bool deletePreset(const juce::String& name, const ProductDefinition& definition);
    static bool renamePreset(const juce::String& oldName, const juce::String& newName,
                             const ProductDefinition& definition);
    static bool saveState(const juce::XmlElement* device, const juce::XmlElement* gui,
                          const ProductDefinition& definition);
    static std::unique_ptr<juce::XmlElement> readStateDeviceSettings(const ProductDefinition& definition);
    static std::unique_ptr<juce::XmlElement> readStateGuiSettings(const ProductDefinition& definition);
    static std::unique_ptr<juce::XmlElement> readDeviceElementFromFile(const juce::File& file,
                                                                       const ProductDefinition& definition);

    // File-level operations on a model's files.
    static juce::File getPresetFolder(const PresetIdentity& identity);
    static juce::File getStateFile(const PresetIdentity& identity);

    // The names of this model's presets in every "*.xml" file below the preset folder (names
    // may repeat), sorted by character code, so capitals come first.
    static void getPresetNames(const PresetIdentity& identity, juce::StringArray& names);
    static bool presetExists(const juce::String& name, const PresetIdentity& identity);
    // The first preset file, in search order, whose preset has exactly this name; a
    // non-existent file when there is none.
    static juce::File findPresetFile(const juce::String& name, const PresetIdentity& identity);
    // Deletes every preset file whose preset has exactly this name; false when one could not be
    // deleted.
    static bool deletePreset(const juce::String& name, const PresetIdentity& identity);
    // Gives the preset oldName the name newName (cut to 20 characters) and moves its file to
    // the file name of the new name. False, with nothing changed, when oldName does not exist,
    // newName is empty or exists already, newName leaves no usable file name, another file
    // holds that file name, or the file cannot be written.
    static bool renamePreset(const juce::String& oldName, const juce::String& newName, const PresetIdentity& identity);

    // Writes a preset file with the device and (optional) gui elements; an empty name is
    // replaced by the file's name without extension. False when the file cannot be written.
    static bool writePresetFile(const juce::File& file, const juce::XmlElement* device, const juce::XmlElement* gui,
                                const juce::String& name, const PresetIdentity& identity);

    // The state file's entry of this model.
    static bool saveState(const juce::XmlElement* device, const juce::XmlElement* gui, const PresetIdentity& identity);
    static std::unique_ptr<juce::XmlElement> readStateDeviceSettings(const PresetIdentity& identity);
    static std::unique_ptr<juce::XmlElement> readStateGuiSettings(const PresetIdentity& identity);

    // A copy of the "device" element of this model's preset in any preset-form file.
    static std::unique_ptr<juce::XmlElement> readDeviceElementFromFile(const juce::File& file,
                                                                       const PresetIdentity& identity);

    // The most characters a preset name keeps when it is renamed.
    static constexpr int maxNameLength = 20;

private:
    static juce::Array<juce::File> findPresetFiles(const PresetIdentity& identity);
    void apply(const juce::XmlElement& preset);

    OstridInterface& interface;
    GuiStateTarget* windowContent;
    const ProductDefinition& definition;
};
