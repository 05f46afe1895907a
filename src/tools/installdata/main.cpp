// Writes what an installation of the editor delivers beside its program, and what the editor
// copies into the user's folders at its first start: "Firmware", one firmware package (".vqfc")
// per unit type that takes firmware updates, and "Presets", a starter set of preset files
// (".kvp") per supported unit type.
//
//   calvora-install-data OUTPUT_FOLDER
#include "calvora/HardwareDescription.h"
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/Preset.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFileWriter.h"
#include "common/ResourceCipher.h"
#include "units/TransferFixtures.h"
#include "units/UnitDescription.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
struct UnitKind
{
    int type;
    int subType;
    juce::String folderName;
};

const UnitKind units[] = {{3, -1, "Calvora Arvo"},
                          {4, -1, "Calvora Senn"},
                          {7, -1, "Calvora Vantor M"},
                          {9, 4, "Morvik Brask"},
                          {14, -1, "Ostrid Dravik"}};

bool writeAtomically(const juce::File& target, const void* data, size_t size)
{
    const auto temporary = target.getSiblingFile(target.getFileName() + ".partial");
    if (!target.getParentDirectory().createDirectory() || !temporary.replaceWithData(data, size) ||
        !temporary.moveFileTo(target))
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}

// A package of one main part: the metadata, the part, zipped, then the package codec.
bool writeFirmwarePackage(const juce::File& folder, const UnitKind& unit)
{
    sim::fixtures::FirmwarePartSpec spec;
    spec.targetCode = unit.type; // the main part's target code is the unit type
    spec.major = 4;
    spec.minor = 13;
    spec.bodySize = 4096;
    spec.seed = static_cast<std::uint32_t>(unit.type);
    // Built when the simulated units' own firmware was: a unit already on 4.13 is not offered it.
    const sim::BuildDate built;
    spec.yearsSince1900 = built.yearsSince1900;
    spec.month = built.month;
    spec.day = built.day;
    spec.hour = built.hour;
    spec.minute = built.minute;
    spec.second = built.second;
    const auto part = sim::fixtures::firmwarePart(spec);
    const juce::String partName = "main_" + juce::String(unit.type) + ".vqf";

    juce::String metadata =
        "<?xml version=\"1.0\"?>\n<firmware>\n  <calvora-type>" + juce::String(unit.type) + "</calvora-type>\n";
    if (unit.subType >= 0)
        metadata += "  <embedded-product-type>" + juce::String(unit.subType) + "</embedded-product-type>\n";
    metadata += "  <part type=\"main\">" + partName + "</part>\n</firmware>\n";

    juce::ZipFile::Builder builder;
    const auto metadataBytes = metadata.toStdString();
    const auto time = juce::Time(2026, 0, 15, 12, 0);
    builder.addEntry(new juce::MemoryInputStream(metadataBytes.data(), metadataBytes.size(), true), 6, "firmware.xml",
                     time);
    builder.addEntry(new juce::MemoryInputStream(part.data(), part.size(), true), 6, partName, time);
    juce::MemoryOutputStream archive;
    if (!builder.writeToStream(archive, nullptr))
        return false;

    juce::MemoryBlock file;
    const unsigned char header[] = {0x1D, 0xEF, 0x27, 0xBF, 1};
    file.append(header, sizeof(header));
    juce::MemoryBlock body(archive.getData(), archive.getDataSize());
    common::ResourceCipher(0).apply(body);
    file.append(body.getData(), body.getSize());
    return writeAtomically(folder.getChildFile(unit.folderName + " 4.13.vqfc"), file.getData(), file.getSize());
}

bool writePreset(const juce::File& folder, const UnitKind& unit, const juce::String& name, int kind)
{
    calvora::HardwareDescription description;
    description.type = unit.type;
    description.subType = unit.subType;
    description.firmwareVersion = {4, 13, 0};
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);

    calvora::Preset preset;
    preset.kind = kind;
    preset.name = name;
    preset.parameters[calvora::symbolic::PARAM_PRESET_MODE] = calvora::protocol::PresetKind::toWire(kind);
    auto root = calvoramodel::PresetFileWriter().write(description, preset);
    if (root == nullptr)
        return true; // a unit type without this kind of preset
    const auto text = root->toString();
    return writeAtomically(folder.getChildFile(unit.folderName).getChildFile(name + ".kvp"), text.toRawUTF8(),
                           text.getNumBytesAsUTF8());
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: calvora-install-data OUTPUT_FOLDER\n";
        return 2;
    }
    const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const auto firmware = output.getChildFile("Firmware");
    const auto presets = output.getChildFile("Presets");
    if (!firmware.createDirectory() || !presets.createDirectory())
    {
        std::cerr << "Cannot create the folders in " << output.getFullPathName() << "\n";
        return 1;
    }
    bool ok = true;
    for (const auto& unit : units)
    {
        if (unit.type != 14)
            ok = writeFirmwarePackage(firmware, unit) && ok;
        ok = writePreset(presets, unit, "Studio Clean", calvora::protocol::PresetKind::speakerSimulation) && ok;
        ok = writePreset(presets, unit, "Arcade Drive", calvora::protocol::PresetKind::arcade) && ok;
    }
    if (!ok)
        std::cerr << "Cannot write every file into " << output.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
