// Writes what an installation of the editor delivers beside its program, and what the editor
// copies into the user's folders at its first start: "Firmware", one firmware package (".vqfc")
// per unit type that takes firmware updates, a loose set of part files (".kvf") for the types 3, 4
// and 7, and in "Firmware/Legacy" the two generation-3 part files of the types 3 and 4; and
// "Presets", a starter set of preset files (".kvp") per supported unit type.
//
// The firmware is that of the simulated units as they start by default (version and build date),
// so that only a unit started with older firmware is offered an upgrade.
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
#include <utility>
#include <vector>

namespace
{
struct UnitKind
{
    int type;
    int subType;
    juce::String folderName;
};

// The firmware the simulated units run unless told otherwise.
constexpr int shippedMajor = 4;
constexpr int shippedMinor = 12;

sim::fixtures::FirmwarePartSpec shippedPart(int targetCode, int major, int minor, std::size_t bodySize)
{
    const sim::BuildDate date;
    sim::fixtures::FirmwarePartSpec spec;
    spec.targetCode = targetCode;
    spec.major = major;
    spec.minor = minor;
    spec.yearsSince1900 = date.yearsSince1900;
    spec.month = date.month;
    spec.day = date.day;
    spec.hour = date.hour;
    spec.minute = date.minute;
    spec.second = date.second;
    spec.bodySize = bodySize;
    spec.seed = static_cast<std::uint32_t>(targetCode * 100 + minor);
    return spec;
}

// The part files of a loose set: the main part first, then the add-ons the unit type needs.
struct LooseSet
{
    int type;
    const char* stem;
    std::vector<std::pair<const char*, int>> parts; // file suffix, target code
};

const LooseSet looseSets[] = {{3, "Calvora_Arvo", {{"_MCU.kvf", 3}, {"_DSP.kvf", 12}}},
                              {4, "Calvora_Vantor", {{"_MCU.kvf", 4}, {"_DSP.kvf", 13}}},
                              {7, "Calvora_VantorM", {{"_MCU.kvf", 7}, {"_DSP.kvf", 8}, {"_BLE.kvf", 11}}}};

// The generation-3 main parts the downgrade installs in turn, by unit type and model word.
const std::pair<int, const char*> legacyModels[] = {{3, "Arvo"}, {4, "Vantor"}};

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
    // The main part's target code is the unit type.
    const auto part = sim::fixtures::firmwarePart(shippedPart(unit.type, shippedMajor, shippedMinor, 4096));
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
    const auto name = unit.folderName + " " + juce::String(shippedMajor) + "." + juce::String(shippedMinor) + ".vqfc";
    return writeAtomically(folder.getChildFile(name), file.getData(), file.getSize());
}

bool writePart(const juce::File& target, const sim::fixtures::FirmwarePartSpec& spec)
{
    const auto bytes = sim::fixtures::firmwarePart(spec);
    return writeAtomically(target, bytes.data(), bytes.size());
}

bool writeLooseSet(const juce::File& folder, const LooseSet& set)
{
    const auto stem = juce::String(set.stem) + "_" + juce::String(shippedMajor) + "_" + juce::String(shippedMinor);
    bool ok = true;
    for (const auto& [suffix, target] : set.parts)
        ok = writePart(folder.getChildFile(stem + suffix),
                       shippedPart(target, shippedMajor, shippedMinor, target == set.type ? 4096 : 2048)) &&
             ok;
    return ok;
}

bool writeLegacyFirmware(const juce::File& legacyFolder, int type, const char* word)
{
    bool ok = true;
    for (int minor : {29, 32})
        ok = writePart(
                 legacyFolder.getChildFile("Calvora_" + juce::String(word) + "_v3_" + juce::String(minor) + ".kvf"),
                 shippedPart(type, 3, minor, 4096)) &&
             ok;
    return ok;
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
    // The firmware folder is this tool's alone: what an earlier build wrote there (another
    // version) would otherwise be offered beside the firmware written now.
    if (firmware.isDirectory() && !firmware.deleteRecursively())
    {
        std::cerr << "Cannot empty " << firmware.getFullPathName() << "\n";
        return 1;
    }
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
    for (const auto& set : looseSets)
        ok = writeLooseSet(firmware, set) && ok;
    for (const auto& [type, word] : legacyModels)
        ok = writeLegacyFirmware(firmware.getChildFile("Legacy"), type, word) && ok;
    if (!ok)
        std::cerr << "Cannot write every file into " << output.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
