// Reading a full unit backup back through its index: 128 preset files parsed and read for the
// unit, 64 cabinets looked up in a library and 8 user-IR entries, as the restoring operations do
// before they send anything.
#include "BackupReadBenchmark.h"

#include "MedianTiming.h"

#include "remote/BackupDetails.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFile.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Writes a throwaway backup with one BackupDetails and PresetFile, then times a fresh
// BackupDetails that loads the index and resolves its entries against the folder and BenchLibrary.
// The two halves meet through shared names: the index lists "Cabinet 0" to "Cabinet 63", the same
// names the library is filled with, so the lookups can succeed. One hardware description serves
// both writing and reading. The counts left by the last timed run decide the exit code, while the
// time is only printed.
class BenchLibrary : public ecosystem::CabinetLibrary
{
public:
    explicit BenchLibrary(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto cabinet = std::make_unique<ecosystem::Cabinet>();
            cabinet->name.setValue("Cabinet " + juce::String(i));
            cabinet->location.setValue(ecosystem::Cabinet::Computer);
            cabinet->status.setValue(ecosystem::Cabinet::Ready);
            // The raw pointer has to be taken before the move, which leaves the local pointer
            // null; the cabinet itself keeps its address.
            list.push_back(cabinet.get());
            owned.push_back(std::move(cabinet));
        }
    }
    const std::list<ecosystem::Cabinet*>& getCabinets() const override { return list; }
    // A linear scan in which the first match wins, and null when no name fits. Looking each of the
    // 64 names up once takes 1 + 2 + ... + 64 = 2,080 comparisons, which counts towards the timed
    // read.
    ecosystem::Cabinet* getCabinetByName(const juce::String& name) const override
    {
        for (auto* cabinet : list)
            if (cabinet->getName() == name)
                return cabinet;
        return nullptr;
    }
    // Ids are not supported here, so a cabinet can be found only by name or through the list.
    ecosystem::Cabinet* getCabinetById(int) const override { return nullptr; }
    common::Subject<LibraryUpdatedEvent>& getUpdateSubject() override { return subject; }

private:
    // Owns the cabinets; the list below holds plain pointers into it, valid for as long as the
    // library lives.
    std::vector<std::unique_ptr<ecosystem::Cabinet>> owned;
    std::list<ecosystem::Cabinet*> list;
    common::Subject<LibraryUpdatedEvent> subject;
};

// Gives every parameter a value from 0 to 127 that varies with the seed: index 20 with seed 0
// gives 140 % 128 = 12, with seed 5 it gives 17. The fixed values must follow the loop, which
// would otherwise overwrite them.
calvora::Preset fullPreset(int seed)
{
    using namespace calvora::symbolic;
    calvora::Preset preset;
    preset.kind = calvora::protocol::PresetKind::speakerSimulation;
    for (int index = 0; index < PARAM_COUNT; ++index)
        preset.parameters[index] = (index * 7 + seed) % 128;
    preset.parameters[PARAM_SIMUHP_SPEAKER] = preset.parameters[PARAM_SIMUHP_WAVE0] =
        preset.parameters[PARAM_SIMUHP_WAVE1] = 0;
    preset.parameters[PARAM_SIMUHP_POSITION] = 0;
    preset.parameters[PARAM_SIMUHP_POSITION_2] = 1;
    // Derived from the kind set above, so that the stored mode and the preset's kind agree.
    preset.parameters[PARAM_PRESET_MODE] = calvora::protocol::PresetKind::toWire(preset.kind);
    return preset;
}
} // namespace

int benchmarkBackupRead()
{
    constexpr int presets = 128, cabinets = 64, userIRs = 8;
    calvora::HardwareDescription unit;
    unit.type = 3;
    unit.presetCount = 128;
    unit.firmwareVersion = {4, 13, 0};
    // Runs once the description is filled in. The same object is later passed to both save and
    // getPresets, so the files are written and read with the same tables.
    calvora::HardwareDescriptionInitializer::chooseIndexTables(unit);

    // A name not yet in use, so the recursive delete at the end removes nothing but this run's
    // folder.
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("backup", ".kvl");
    remote::BackupDetails writer(folder);
    writer.createHeader(unit);
    for (int position = 0; position < presets; ++position)
    {
        const auto name = "Preset " + juce::String(position);
        writer.addPreset(position, name);
        // The path comes from BackupDetails' own folder and file names, with the same position and
        // name as the index entry, so that entry and file belong together.
        const auto file = folder.getChildFile(remote::BackupDetails::presetsFolderName)
                              .getChildFile(remote::BackupDetails::presetFileName(position, name));
        // Creating a folder that already exists succeeds, so only the first pass really makes it.
        if (!file.getParentDirectory().createDirectory().wasOk() ||
            !calvoramodel::PresetFile::save(file, unit, fullPreset(position)).wasOk())
        {
            std::printf("backup read: cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    // Spreads the entries over first arguments 1 to 4 and second arguments 0 and 1 without a
    // duplicate: i = 5 gives (2, 1).
    for (int i = 0; i < userIRs; ++i)
        writer.addUserIR(i % 4 + 1, i / 4, "Room " + juce::String(i));
    for (int slot = 0; slot < cabinets; ++slot)
        writer.addCabinet(slot, "Cabinet " + juce::String(slot));
    if (!writer.save())
    {
        std::printf("backup read: cannot save the index\n");
        return 1;
    }

    BenchLibrary library(cabinets);
    size_t readPresets = 0, presentCabinets = 0, irFiles = 0;
    const double ms = bench::medianMilliseconds(11,
                                                [&]
                                                {
                                                    // Built anew in each run, so that loading the index
                                                    // is part of every measurement.
                                                    remote::BackupDetails details(folder);
                                                    details.load();
                                                    readPresets = details.getPresets(unit).size();
                                                    presentCabinets = details.getCabinets(library).present.size();
                                                    // The loop below adds up, so without this reset a
                                                    // second run would end at 16 instead of 8.
                                                    irFiles = 0;
                                                    for (const auto& bank : details.getUserIRFiles())
                                                        irFiles += (size_t) bank.second.size();
                                                });
    folder.deleteRecursively();
    std::printf("backup read (%zu presets, %zu cabinets, %zu user IRs through the entry readers): median %.1f ms of 11 "
                "runs (target under 200 ms)\n",
                readPresets, presentCabinets, irFiles, ms);
    return readPresets == presets && presentCabinets == cabinets && irFiles == userIRs ? 0 : 1;
}
