// factory_data RESOURCES_FOLDER
// Writes the factory content of every unit type the editor knows into
// RESOURCES_FOLDER/factory_reset/<type>[-<sub-type>].kvl.zip: a zip archive holding one unit
// backup folder ("<name>.kvl") with its index "BackupDetails.xml" (format version 1), the preset
// files in "Presets", the cabinets by name (the cabinets the store offers) and the setup as the
// parameter set "setup" with the values of the type's template. The content is fixed (a set
// date), so two runs write the same archives.
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFile.h"

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <iostream>

namespace
{
using namespace calvora::symbolic;
using calvora::protocol::PresetKind;

// One archive to write. The type and sub-type go into the hardware description and the archive
// name, and the other fields steer what the backup holds.
struct UnitKind
{
    int type;
    int subType;        // -1 but for the embedded type
    const char* folder; // the type's parameter templates
    // Names the backup folder inside the archive and is hashed into the index's "id", so changing
    // it changes both.
    const char* backupName;
    // Upper limit for the presets written: a unit gets the smaller of this and the length of
    // factoryPresets.
    int presetCount;
};

// Type 9 stands here once per sub-type, which is why its archive names carry the sub-type. Each
// row needs a folder with a calvora.xml under config/parameters, or its archive is not written.
const UnitKind unitKinds[] = {
    {3, -1, "arvo", "Arvo factory", 128},
    {4, -1, "vantor", "Vantor factory", 128},
    {7, -1, "vantorm", "Vantor M factory", 128},
    {9, 3, "embedded/3", "Fennor IR factory", 128},
    {9, 4, "embedded/4", "Morvik Brask factory", 128},
    {9, 5, "embedded/5", "Embedded factory", 128},
    {14, -1, "ostriddravik", "Dravik factory", 3},
};

// The cabinets the store offers, in the order the factory content holds them.
const char* const factoryCabinets[] = {"Brit 4x12 Vintage", "Open 2x12 Blackface", "Bass 8x10 Classic"};

// The few values in which the factory presets differ; makePreset supplies the rest as constants.
struct FactoryPreset
{
    const char* name;
    int kind;
    int cabinet; // index into factoryCabinets
    // Gain and level are each written twice, to the amp simulation's parameters and to the arcade
    // ones, whatever the preset's kind.
    int gain, level, reverb;
};

// The order counts: a row's index becomes the preset's position and its file number, and a unit
// with room for fewer presets gets the first rows. With a count of 3 that is "Clean Studio",
// "Crunch Rhythm" and "Lead Solo".
const FactoryPreset factoryPresets[] = {
    {"Clean Studio", PresetKind::speakerSimulation, 1, 24, 95, 30},
    {"Crunch Rhythm", PresetKind::speakerSimulation, 0, 70, 92, 18},
    {"Lead Solo", PresetKind::speakerSimulation, 0, 104, 98, 40},
    {"Arcade Drive", PresetKind::arcade, 0, 90, 95, 20},
    {"Bass DI Warm", PresetKind::speakerSimulation, 2, 40, 95, 10},
    {"Ambient Swell", PresetKind::speakerSimulation, 1, 36, 90, 96},
    {"Tight Metal", PresetKind::speakerSimulation, 0, 118, 94, 8},
    {"Arcade Clean", PresetKind::arcade, 1, 20, 95, 26},
};

// Builds the description that the preset files are saved against.
calvora::HardwareDescription describe(const UnitKind& kind)
{
    calvora::HardwareDescription description;
    description.type = kind.type;
    description.subType = kind.subType;
    description.serialNumber = "FACTORY";
    description.presetCount = kind.presetCount;
    description.firmwareVersion = {4, 13, 0};
    // Called last, so that it sees the type, sub-type and firmware version set above.
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);
    return description;
}

// Sets the amp, cabinet and arcade parameters for both kinds of preset. Only the kind and
// PARAM_PRESET_MODE tell the two apart. The cabinet must be a valid index into factoryCabinets, as
// it is used unchecked.
calvora::Preset makePreset(const FactoryPreset& p)
{
    calvora::Preset preset;
    preset.kind = p.kind;
    preset.name = p.name;
    preset.speakerNames = {factoryCabinets[p.cabinet], {}};
    // Every parameter present and small, then the ones that make the sound.
    for (int index = 0; index < PARAM_COUNT; ++index)
        preset.parameters[index] = 0;
    // The kind is kept twice, as it is in preset.kind and in its wire form here, so both must come
    // from the same value.
    preset.parameters[PARAM_PRESET_MODE] = PresetKind::toWire(p.kind);
    preset.parameters[PARAM_SIMUAMP] = 1;
    preset.parameters[PARAM_SIMUAMP_MODELE] = 5;
    preset.parameters[PARAM_SIMUAMP_GAIN] = p.gain;
    preset.parameters[PARAM_SIMUAMP_DEPTH] = 64;
    preset.parameters[PARAM_SIMUAMP_PRESENCE] = 64;
    preset.parameters[PARAM_SIMUHP] = 1;
    // The same index picks the name in speakerNames and equals the "slot" that writeArchive gives
    // that cabinet in the index. Reordering factoryCabinets therefore changes what the presets
    // refer to.
    preset.parameters[PARAM_SIMUHP_SPEAKER] = p.cabinet;
    preset.parameters[PARAM_SIMUHP_POSITION_2] = 1;
    preset.parameters[PARAM_SIMUHP_LEVEL] = preset.parameters[PARAM_SIMUHP_LEVEL_2] = 100;
    preset.parameters[PARAM_EQ] = 1;
    for (int band : {PARAM_EQ_F0, PARAM_EQ_F1, PARAM_EQ_F2, PARAM_EQ_F3, PARAM_EQ_F4})
        preset.parameters[band] = 64;
    // A reverb of 0 switches the effect off instead of leaving it on with no wet signal.
    preset.parameters[PARAM_REVERB] = p.reverb > 0 ? 1 : 0;
    preset.parameters[PARAM_REVERB_ROOM] = 3;
    preset.parameters[PARAM_REVERB_DRYWET] = p.reverb;
    preset.parameters[PARAM_PRESET_LEVEL] = p.level;
    preset.parameters[PARAM_ARCADE_POWERAMP] = p.gain;
    preset.parameters[PARAM_ARCADE_TONE] = 70;
    preset.parameters[PARAM_ARCADE_DISTANCE] = 40;
    preset.parameters[PARAM_ARCADE_CONTOUR] = 50;
    preset.parameters[PARAM_ARCADE_LEVEL] = p.level;
    return preset;
}

// The returned element belongs to the parent, so callers must not delete it.
juce::XmlElement* textChild(juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
{
    auto* child = parent.createNewChildElement(tag);
    child->addTextElement(text);
    return child;
}

// The type's setup parameters at their template values, as the parameter-set writer writes a
// set: "parameter-set" named "calvora-setup" with one "parameter" (name, "value") each.
bool addSetup(juce::XmlElement& model, const juce::File& resources, const UnitKind& kind)
{
    // The folder may span two levels: "embedded/3" leads to
    // config/parameters/embedded/3/calvora.xml.
    const auto file = resources.getChildFile("config/parameters").getChildFile(kind.folder).getChildFile("calvora.xml");
    const auto tree = juce::parseXML(file);
    if (tree == nullptr)
    {
        std::cerr << "factory_data: cannot read " << file.getFullPathName() << "\n";
        return false;
    }
    // Points into the parsed tree, so it is valid only while that tree lives. If several sets bear
    // the name, the last one wins, as the loop does not stop at the first.
    const juce::XmlElement* setup = nullptr;
    for (auto* set : tree->getChildWithTagNameIterator("parameter-set"))
        if (set->getStringAttribute("name") == "calvora-setup")
            setup = set;
    if (setup == nullptr)
    {
        std::cerr << "factory_data: no calvora-setup in " << file.getFullPathName() << "\n";
        return false;
    }
    // Nothing is added to the model before this point, so a missing template or set leaves it
    // empty.
    auto* parameters = model.createNewChildElement("parameters");
    parameters->setAttribute("name", "setup");
    parameters->setAttribute("firmware", "4.13.0");
    parameters->setAttribute("remote", "5.0.9");
    auto* set = parameters->createNewChildElement("parameter-set");
    set->setAttribute("name", "calvora-setup");
    for (auto* parameter : setup->getChildWithTagNameIterator("parameter"))
    {
        auto* written = set->createNewChildElement("parameter");
        written->setAttribute("name", parameter->getStringAttribute("name"));
        // An explicit value comes first, then the default, then "0". A parameter with default="64"
        // and no value is written as 64, one with neither attribute as 0.
        const auto value = parameter->hasAttribute("value") ? parameter->getStringAttribute("value")
                                                            : parameter->getStringAttribute("default", "0");
        textChild(*written, "value", value);
    }
    return true;
}

// Type 3 gives "3.kvl.zip"; type 9 with sub-type 4 gives "9-4.kvl.zip".
juce::String archiveName(const UnitKind& kind)
{
    return juce::String(kind.type) + (kind.type == 9 ? "-" + juce::String(kind.subType) : juce::String()) + ".kvl.zip";
}

// Builds the backup as real files in a temporary folder, zips that folder, and puts the archive in
// place only once it has been written in full.
bool writeArchive(const juce::File& resources, const UnitKind& kind)
{
    const auto description = describe(kind);
    juce::TemporaryFile work;
    // The temporary path serves as a folder here, not as a file; creating "Presets" below creates
    // the levels above it too.
    const auto folder = work.getFile().getChildFile(juce::String(kind.backupName) + ".kvl");
    if (!folder.getChildFile("Presets").createDirectory())
        return false;

    juce::XmlElement index("calvora-backup");
    auto* header = index.createNewChildElement("header");
    textChild(*header, "version", "1");
    textChild(*header, "date", "01/12/2026 09:00:00");
    // Derived from the backup name, so a unit type keeps the same id from run to run while the
    // types differ from each other.
    textChild(*header, "id", juce::MD5(juce::String(kind.backupName).toUTF8()).toHexString());
    textChild(*header, "firmware", "4.13.0");

    auto* presets = index.createNewChildElement("presets");
    // With eight factory presets, a unit of 128 gets all eight and a unit of 3 gets three.
    const int count = juce::jmin((int) std::size(factoryPresets), description.presetCount);
    for (int position = 0; position < count; ++position)
    {
        const auto preset = makePreset(factoryPresets[position]);
        // Three digits keep the files in position order when sorted by name: position 0 gives
        // "000-Clean Studio.kvp".
        const auto name = juce::String(position).paddedLeft('0', 3) + "-" + preset.name + ".kvp";
        const auto saved =
            calvoramodel::PresetFile::save(folder.getChildFile("Presets").getChildFile(name), description, preset);
        if (saved.failed())
        {
            std::cerr << "factory_data: " << saved.getErrorMessage() << "\n";
            return false;
        }
        auto* entry = presets->createNewChildElement("preset");
        entry->setAttribute("position", position);
        textChild(*entry, "name", preset.name);
    }
    auto* cabinets = index.createNewChildElement("cabinets");
    for (int slot = 0; slot < (int) std::size(factoryCabinets); ++slot)
    {
        auto* entry = cabinets->createNewChildElement("cabinet");
        entry->setAttribute("slot", slot);
        textChild(*entry, "name", factoryCabinets[slot]);
    }
    // addSetup reports the cause itself, so only the failure is passed on.
    if (!addSetup(*index.createNewChildElement("model"), resources, kind))
        return false;
    // The index must be on disk before the folder is searched below, or the archive would lack it.
    if (!index.writeTo(folder.getChildFile("BackupDetails.xml")))
        return false;

    // Entries under the backup folder's name, in a stable order.
    juce::ZipFile::Builder builder;
    auto files = folder.findChildFiles(juce::File::findFiles, true);
    files.sort();
    // Paths are taken relative to the temporary folder, so each entry starts with "<name>.kvl/".
    // Zip entries use forward slashes, hence the replacement for Windows paths. 9 is the strongest
    // compression.
    for (const auto& file : files)
        builder.addFile(file, 9, file.getRelativePathFrom(work.getFile()).replaceCharacter('\\', '/'));
    const auto target = resources.getChildFile("factory_reset").getChildFile(archiveName(kind));
    if (!target.getParentDirectory().createDirectory())
        return false;
    // Written to a temporary sibling first, so a failed write leaves an existing archive as it
    // was.
    juce::TemporaryFile temp(target);
    {
        // The inner block closes the stream, and so flushes it, before the file is moved over the
        // target.
        juce::FileOutputStream out(temp.getFile());
        if (!out.openedOk() || !builder.writeToStream(out, nullptr))
            return false;
    }
    const bool ok = temp.overwriteTargetFileWithTemporary();
    // Removes the working folder with its contents, because juce::TemporaryFile deletes just a
    // file or an empty folder.
    folder.getParentDirectory().deleteRecursively();
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: factory_data RESOURCES_FOLDER\n";
        return 2;
    }
    const auto resources = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    bool ok = true;
    // A failed type does not stop the others; it only turns the exit code into 1.
    for (const auto& kind : unitKinds)
        if (!writeArchive(resources, kind))
        {
            std::cerr << "factory_data: cannot write the factory content of type " << kind.type << "\n";
            ok = false;
        }
    return ok ? 0 : 1;
}
