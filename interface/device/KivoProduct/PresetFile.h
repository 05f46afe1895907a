#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// What the preset and state files know of a model: the product name written into them (the
// definition's name in lower case) and the folder that holds the model's files (the
// definition's display name).
struct PresetIdentity
{
    juce::String product;
    juce::String modelFolder;
};

// One preset-form XML file: a single "preset" document element (a preset file) or a "presets"
// collection with one entry per model (the state file). The document is read when the object
// is made and stays in memory; writing rewrites that document, so the entries of other models
// are kept.
class PresetFile
{
public:
    static constexpr const char* company = "ostrid ltd";
    static constexpr const char* schemaVersion = "0.1.0";
    static constexpr const char* softwareVersion = "4.0.9";

    PresetFile(const juce::File& file, bool isCollection);

    const juce::File& getFile() const { return file; }
    // The document as read, null when the file was missing or not XML.
    const juce::XmlElement* getDocument() const { return document.get(); }

    // This model's preset in the document: the first "preset" element (the document element
    // itself, or a child of a "presets" document element) whose "company" is exactly
    // "ostrid ltd" and whose "product" is the model's; null when there is none.
    juce::XmlElement* findPreset(const PresetIdentity& identity) const;

    // The "name" of this model's preset, empty when it has none or there is no preset.
    juce::String getPresetName(const PresetIdentity& identity) const;

    // Fills this model's entry (made when missing) with the attributes, a copy of device and,
    // when given, a copy of gui; "name" only when not empty. The document is written to a
    // temporary file beside the file, which then replaces it: a failed write leaves the file as
    // it was and returns false.
    bool write(const juce::XmlElement* device, const juce::XmlElement* gui, const PresetIdentity& identity,
               const juce::String& name);

    // Writes the document as it is now to another file (or this one), the same safe way.
    bool writeDocumentTo(const juce::File& target) const;

private:
    juce::XmlElement& prepareEntry(const PresetIdentity& identity);

    juce::File file;
    bool isCollection;
    std::unique_ptr<juce::XmlElement> document;
};

// The file name of a preset: the name in lower case without spaces, without characters that
// cannot stand in a file name (path separators among them) and without leading dots, cut to 20
// characters, followed by ".xml". Empty when nothing usable is left.
juce::String presetFileNameFor(const juce::String& presetName);
