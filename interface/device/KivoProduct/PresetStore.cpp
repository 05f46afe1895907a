/*
 * Finds, saves, renames, deletes and applies a model's presets and keeps its saved state, working
 * directly on XML files through short-lived PresetFile objects. The static functions taking a
 * PresetIdentity do the file work, and those taking a ProductDefinition turn it into an identity
 * and forward. Presets are found by the name inside the file, not by the file name, so a lookup by
 * name parses the files below the preset folder. The member functions add the live side: a factory
 * made from the definition serialises the device's settings into a preset or sets them from one,
 * and a gui element goes to the window content.
 */
#include "KivoProduct/PresetStore.h"

#include "KivoModel/ProductDefinition.h"
#include "KivoProduct/ProductFactory.h"

#include "common/FileNames.h"

namespace
{
// The user's configuration folder: $XDG_CONFIG_HOME when it holds an absolute path (a relative
// one is ignored, as the base-directory rules say), else the application-data folder (~/.config).
juce::File configurationFolder()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (configured.startsWithChar('/'))
        return juce::File(configured);
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
}

juce::File modelFolder(const PresetIdentity& identity)
{
    return configurationFolder().getChildFile("Ostrid").getChildFile(identity.modelFolder);
}

// Returns a deep copy, because the element found belongs to a PresetFile that the callers here
// destroy on return. Null when there is no preset or it has no such child.
std::unique_ptr<juce::XmlElement> copyOfChild(const juce::XmlElement* preset, const char* tag)
{
    if (preset == nullptr)
        return nullptr;
    if (const auto* child = preset->getChildByName(tag))
        return std::make_unique<juce::XmlElement>(*child);
    return nullptr;
}

std::unique_ptr<juce::XmlElement> readStateChild(const PresetIdentity& identity, const char* tag)
{
    PresetFile state(PresetStore::getStateFile(identity), true);
    return copyOfChild(state.findPreset(identity), tag);
}
} // namespace

juce::File PresetStore::getPresetFolder(const PresetIdentity& identity)
{
    return modelFolder(identity).getChildFile("presets");
}

juce::File PresetStore::getStateFile(const PresetIdentity& identity)
{
    return modelFolder(identity).getChildFile("state.xml");
}

// Searches subfolders as well, so a preset may lie deeper than the folder savePreset writes to.
juce::Array<juce::File> PresetStore::findPresetFiles(const PresetIdentity& identity)
{
    // Hidden files are left out: a temporary file of an interrupted write is never a preset.
    // Linked folders are not entered, so a link loop cannot hold the listing.
    auto files = getPresetFolder(identity).findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, true,
                                                          "*.xml", juce::File::FollowSymlinks::no);
    // A fixed search order, whatever order the file system lists in.
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    return files;
}

void PresetStore::getPresetNames(const PresetIdentity& identity, juce::StringArray& names)
{
    // The names are added to what the array already holds, and the sort below then covers the
    // whole array. Files without a named preset of this model are skipped.
    for (const auto& file : findPresetFiles(identity))
    {
        const auto name = PresetFile(file, false).getPresetName(identity);
        if (name.isNotEmpty())
            names.add(name);
    }
    names.sort(false);
}

bool PresetStore::presetExists(const juce::String& name, const PresetIdentity& identity)
{
    juce::StringArray names;
    getPresetNames(identity, names);
    // The comparison is case-sensitive, so "Live" and "live" are two presets. An empty name is not
    // found, since getPresetNames leaves unnamed presets out.
    return names.contains(name);
}

juce::File PresetStore::findPresetFile(const juce::String& name, const PresetIdentity& identity)
{
    // getPresetName gives an empty string for a file that holds no preset of this model, so
    // without the isNotEmpty test an empty name would match such a file.
    for (const auto& file : findPresetFiles(identity))
        if (PresetFile(file, false).getPresetName(identity) == name && name.isNotEmpty())
            return file;
    return {};
}

bool PresetStore::deletePreset(const juce::String& name, const PresetIdentity& identity)
{
    bool allDeleted = true;
    for (const auto& file : findPresetFiles(identity))
        if (name.isNotEmpty() && PresetFile(file, false).getPresetName(identity) == name)
            allDeleted = file.deleteFile() && allDeleted;
    return allDeleted;
}

// Works in an order that keeps the old file until the new one is written: check the names, choose
// the target, write the renamed document there, then delete the source.
bool PresetStore::renamePreset(const juce::String& oldName, const juce::String& newName, const PresetIdentity& identity)
{
    if (newName.isEmpty() || !presetExists(oldName, identity) || presetExists(newName, identity))
        return false;

    const auto name = newName.substring(0, maxNameLength);
    const auto fileName = presetFileNameFor(name);
    if (fileName.isEmpty())
        return false;

    // The folder is read again here, so the file can have gone since presetExists saw it; an empty
    // File reports that.
    const auto source = findPresetFile(oldName, identity);
    if (source == juce::File())
        return false;
    // The target lies directly in the preset folder, so renaming a preset found in a subfolder
    // also moves it up. Renaming "ab" to "A B" keeps "ab.xml": target equals source, the file is
    // rewritten in place and nothing is deleted.
    const auto target = common::fileInFolder(getPresetFolder(identity), fileName);
    // Never over another preset's file (or anything else that stands there).
    if (target != source && target.exists())
        return false;

    PresetFile preset(source, false);
    auto* element = preset.findPreset(identity);
    if (element == nullptr)
        return false;
    // This changes only the document in memory; the source file still has the old name if the
    // write below fails.
    element->setAttribute("name", name);
    if (!preset.writeDocumentTo(target))
        return false;
    if (target != source && !source.deleteFile())
    {
        // Two files of one preset are worse than a failed rename.
        target.deleteFile();
        return false;
    }
    return true;
}

bool PresetStore::writePresetFile(const juce::File& file, const juce::XmlElement* device, const juce::XmlElement* gui,
                                  const juce::String& name, const PresetIdentity& identity)
{
    // An existing file is read first, so when it is a collection the entries of other models stay
    // in it. The fallback name keeps the preset visible to getPresetNames, which skips unnamed
    // ones.
    PresetFile preset(file, false);
    return preset.write(device, gui, identity, name.isNotEmpty() ? name : file.getFileNameWithoutExtension());
}

bool PresetStore::saveState(const juce::XmlElement* device, const juce::XmlElement* gui, const PresetIdentity& identity)
{
    // The entry is emptied before it is filled, so a null device or gui drops the one saved
    // earlier. The state entry carries no name.
    PresetFile state(getStateFile(identity), true);
    return state.write(device, gui, identity, {});
}

std::unique_ptr<juce::XmlElement> PresetStore::readStateDeviceSettings(const PresetIdentity& identity)
{
    return readStateChild(identity, "device");
}

std::unique_ptr<juce::XmlElement> PresetStore::readStateGuiSettings(const PresetIdentity& identity)
{
    return readStateChild(identity, "gui");
}

std::unique_ptr<juce::XmlElement> PresetStore::readDeviceElementFromFile(const juce::File& file,
                                                                         const PresetIdentity& identity)
{
    PresetFile preset(file, false);
    return copyOfChild(preset.findPreset(identity), "device");
}

// The interface and the definition are held by reference and the content by plain pointer, so they
// must outlive the store.
PresetStore::PresetStore(OstridInterface& facade, GuiStateTarget* content, const ProductDefinition& product)
    : interface(facade), windowContent(content), definition(product)
{
}

bool PresetStore::savePreset(const juce::String& name)
{
    const auto fileName = presetFileNameFor(name);
    if (fileName.isEmpty())
        return false;
    // The full name goes into the file, while the file name is the shortened form. This model's
    // preset already in that file is replaced.
    return savePresetToFile(common::fileInFolder(getPresetFolder(definition), fileName), name);
}

bool PresetStore::savePresetToFile(const juce::File& file, const juce::String& name)
{
    // createFactory passes ownership to the caller, and a null factory ends the save before any
    // file is touched.
    std::unique_ptr<ProductFactory> factory(definition.createFactory(interface));
    if (factory == nullptr)
        return false;
    juce::XmlElement device("device");
    factory->createSettingsSerialiser()->serialise(device);
    // The null gui means that presets saved here hold device settings only. The local device
    // element may end with this function because write copies it.
    return writePresetFile(file, &device, nullptr, name, identityOf(definition));
}

// Both parts are optional: a preset without "device" leaves the device as it is, and one without
// "gui" leaves the window as it is.
void PresetStore::apply(const juce::XmlElement& preset)
{
    if (const auto* device = preset.getChildByName("device"))
    {
        std::unique_ptr<ProductFactory> factory(definition.createFactory(interface));
        if (factory != nullptr)
            factory->createSettingsDeserialiser()->deserialise(*device);
    }
    if (const auto* gui = preset.getChildByName("gui"))
        if (windowContent != nullptr)
            windowContent->restoreGuiState(std::make_unique<juce::XmlElement>(*gui));
}

bool PresetStore::loadPresetFromFile(const juce::File& file)
{
    PresetFile preset(file, false);
    const auto* element = preset.findPreset(identityOf(definition));
    if (element == nullptr)
        return false;
    // The element points into the local PresetFile, which has to live until apply returns. True
    // means that a preset was found, even if it has neither part.
    apply(*element);
    return true;
}

bool PresetStore::loadPreset(const juce::String& name)
{
    const auto file = findPresetFile(name, identityOf(definition));
    return file != juce::File() && loadPresetFromFile(file);
}

PresetIdentity PresetStore::identityOf(const ProductDefinition& definition)
{
    // The lower case matters: findPreset compares the product exactly, so this must stay the same
    // form that write puts into the file.
    return {definition.getName().toLowerCase(), definition.getDisplayName()};
}

juce::File PresetStore::getPresetFolder(const ProductDefinition& definition)
{
    return getPresetFolder(identityOf(definition));
}

juce::File PresetStore::getStateFile(const ProductDefinition& definition)
{
    return getStateFile(identityOf(definition));
}

void PresetStore::getPresetNames(const ProductDefinition& definition, juce::StringArray& names)
{
    getPresetNames(identityOf(definition), names);
}

bool PresetStore::presetExists(const juce::String& name, const ProductDefinition& definition)
{
    return presetExists(name, identityOf(definition));
}

bool PresetStore::deletePreset(const juce::String& name, const ProductDefinition& definition)
{
    return deletePreset(name, identityOf(definition));
}

bool PresetStore::renamePreset(const juce::String& oldName, const juce::String& newName,
                               const ProductDefinition& definition)
{
    return renamePreset(oldName, newName, identityOf(definition));
}

bool PresetStore::saveState(const juce::XmlElement* device, const juce::XmlElement* gui,
                            const ProductDefinition& definition)
{
    return saveState(device, gui, identityOf(definition));
}

std::unique_ptr<juce::XmlElement> PresetStore::readStateDeviceSettings(const ProductDefinition& definition)
{
    return readStateDeviceSettings(identityOf(definition));
}

std::unique_ptr<juce::XmlElement> PresetStore::readStateGuiSettings(const ProductDefinition& definition)
{
    return readStateGuiSettings(identityOf(definition));
}

std::unique_ptr<juce::XmlElement> PresetStore::readDeviceElementFromFile(const juce::File& file,
                                                                         const ProductDefinition& definition)
{
    return readDeviceElementFromFile(file, identityOf(definition));
}
