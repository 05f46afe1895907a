/*
 * Builds the element tree of a preset file from a preset, as the counterpart of PresetFileReader.
 * The header takes the product and hardware version from the unit's description and the software
 * version from the running program. Each parameter then goes to a special writer if its name has
 * one, and otherwise under its name from PresetFileNameTable. The special writers undo the
 * reader's converters, so a change to one side needs the same change on the other.
 */
#include "calvoramodel/PresetFileWriter.h"

#include "calvoramodel/PresetFileNameTable.h"
#include "calvoramodel/PresetFileReader.h"

#include "calvora/protocol/PresetKind.h"
#include "common/RuntimeEnvironment.h"

namespace calvoramodel
{
namespace
{
// The parent owns the new element.
void addValue(juce::XmlElement& parent, const juce::String& name, int value)
{
    parent.createNewChildElement(name)->setAttribute("value", value);
}

void addText(juce::XmlElement& parent, const juce::String& name, const juce::String& text)
{
    // A name from a unit may carry characters XML cannot hold; the writer's rule replaces them.
    parent.createNewChildElement(name)->setAttribute("value", text);
}
} // namespace

PresetFileWriter::PresetFileWriter()
{
    // Registered for parameters that must not appear in INSTANCE. The mode is written in the
    // header instead, and the reader fills in the other three from its defaults.
    const SpecialWriter nothing = [](int, int, juce::XmlElement&) {};
    for (const char* name : {"PARAM_SIMUHP_SPEAKER", "PARAM_SIMUHP_WAVE0", "PARAM_SIMUHP_WAVE1", "PARAM_PRESET_MODE"})
        specialWriters[name] = nothing;
    // Mirrors the reader: 0 is written as 1 and anything else as 0.
    specialWriters["PARAM_SIMUHP_POSITION"] = [](int value, int, juce::XmlElement& instance)
    { addValue(instance, "KVP_FRONTBACK", value == 0 ? 1 : 0); };
    specialWriters["PARAM_SIMUHP_POSITION_2"] = [](int value, int, juce::XmlElement& instance)
    { addValue(instance, "KVP_FRONTBACK_2", value == 0 ? 1 : 0); };
    // Written as decibels around unity: 95 becomes 0 and 89 becomes -6. The reader adds the 95
    // again.
    specialWriters["PARAM_PRESET_LEVEL"] = [](int value, int, juce::XmlElement& instance)
    { addValue(instance, "KVP_LEVEL_OUT_L_DB", value - unityPresetLevel); };
}

// No unit type gives 3, the code by which the reader recognises an old file. Unlisted types give
// 0, which the reader accepts as a product.
int PresetFileWriter::productCodeOf(int unitType)
{
    switch (unitType)
    {
        case 3:
            return 4;
        case 4:
            return 5;
        case 7:
            return 6;
        case 9:
            return 7;
        case 14:
            return 8;
        default:
            return 0;
    }
}

std::unique_ptr<juce::XmlElement> PresetFileWriter::write(const calvora::HardwareDescription& description,
                                                          const calvora::Preset& preset) const
{
    using calvora::protocol::PresetKind;
    auto root = std::make_unique<juce::XmlElement>("KVP");
    // The reader judges a file's age by this version, so a program numbered below 5.0.0 would have
    // its own files converted as old ones.
    const auto software = common::RuntimeEnvironment::getInstance().getVersionNumber();

    addValue(*root, "KVP_PRODUCT", productCodeOf(description.type));
    // The reader takes nothing from this element or from those that follow it down to
    // KVP_LINK_PAMP.
    addValue(*root, "KVP_VERSION", 10);
    addValue(*root, "KVP_ROUTING", -1);
    addValue(*root, "KVP_GLOBAL_LEVEL_IN", -1);
    addValue(*root, "KVP_GLOBAL_LEVEL_OUT", -1);
    addValue(*root, "KVP_NB_INST", 1);
    addValue(*root, "KVP_LINK_PAMP", -1);
    addValue(*root, "KVP_VER_SOFT_MAJ", software.getMajor());
    addValue(*root, "KVP_VER_SOFT_INT", software.getMinor());
    addValue(*root, "KVP_VER_SOFT_MIN", software.getPatch());
    // The unit's version is its firmware's: units of major version 4 and later carry the
    // second microphone and the equaliser's frequencies.
    addValue(*root, "KVP_VER_HARD_MAJ", description.firmwareVersion.getMajor());
    addValue(*root, "KVP_VER_HARD_MIN", description.firmwareVersion.getMinor());
    // Any other kind, unknown included, is written as 0 and so comes back as a speaker simulation.
    const int mode = preset.kind == PresetKind::arcade ? 1 : preset.kind == PresetKind::userIR ? 2 : 0;
    addValue(*root, "KVP_MODE_PRESET", mode);

    auto* instance = root->createNewChildElement("INSTANCES")->createNewChildElement("INSTANCE");
    instance->setAttribute("ID", 0);
    addText(*instance, "KVP_NOM_MESURE", preset.speakerNames[0]);
    addText(*instance, "KVP_NOM_MESURE2", preset.speakerNames[1]);

    const auto* table = description.parameterTable;
    const auto& names = PresetFileNameTable::getInstance();
    for (const auto& [index, value] : preset.parameters)
    {
        // Without a table no index can be named, so the file ends up with its header and speaker
        // names only.
        if (table == nullptr)
            break;
        const auto wire = table->wireOf(index);
        if (!wire.has_value())
            continue;
        const auto parameterName = table->nameOf(*wire);
        // Checked before the name table, which also has rows for the positions, the level and the
        // mode and would write their raw values.
        if (const auto special = specialWriters.find(parameterName); special != specialWriters.end())
        {
            special->second(value, index, *instance);
            continue;
        }
        // A parameter with neither a special writer nor a row is left out of the file.
        const auto fileName = names.toFileName(parameterName);
        if (fileName.isNotEmpty())
            addValue(*instance, fileName, value);
    }
    return root;
}
} // namespace calvoramodel
