// The files of a unit backup folder, which come from users' folders and factory archives: the
// first byte chooses a user-IR file (read from memory and from a file, written back and read
// again) or an index (loaded, then every reader and getter). No path built from the index may
// leave the backup folder's own subfolders.
#include "FuzzInput.h"

#include "remote/BackupDetails.h"
#include "remote/UserIRBackupFile.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"

namespace
{
// A library that knows one cabinet on the computer.
class OneCabinetLibrary : public ecosystem::CabinetLibrary
{
public:
    OneCabinetLibrary()
    {
        cabinet.name.setValue(juce::String("Ashbourne 4x12"));
        cabinet.location.setValue(ecosystem::Cabinet::Computer);
        cabinet.status.setValue(ecosystem::Cabinet::Ready);
        list.push_back(&cabinet);
    }
    const std::list<ecosystem::Cabinet*>& getCabinets() const override { return list; }
    ecosystem::Cabinet* getCabinetByName(const juce::String& name) const override
    {
        return name == cabinet.getName() ? const_cast<ecosystem::Cabinet*>(&cabinet) : nullptr;
    }
    ecosystem::Cabinet* getCabinetById(int) const override { return nullptr; }
    common::Subject<LibraryUpdatedEvent>& getUpdateSubject() override { return subject; }

private:
    ecosystem::Cabinet cabinet;
    std::list<ecosystem::Cabinet*> list;
    common::Subject<LibraryUpdatedEvent> subject;
};

calvora::HardwareDescription unit()
{
    calvora::HardwareDescription description;
    description.type = 3;
    description.presetCount = 128;
    description.serialNumber = "ARVO0001";
    description.firmwareVersion = {4, 13, 0};
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);
    return description;
}

void userIRFile(const juce::File& scratch, const std::uint8_t* data, std::size_t size)
{
    remote::UserIRBackupFile::Record record;
    const bool read = remote::UserIRBackupFile::read(data, size, record);
    if (read && record.samples.size() * 4 > size)
        __builtin_trap(); // more words than the bytes could hold

    const auto file = scratch.getChildFile("input.kvb");
    file.deleteFile();
    if (size == 0 ? !file.create().wasOk() : !file.replaceWithData(data, size))
        return;
    remote::UserIRBackupFile::Record fromFile;
    if (remote::UserIRBackupFile::read(file, fromFile) != read)
        __builtin_trap(); // the file reads as its bytes do
    if (!read)
        return;

    // What was read is written whole and reads back the same.
    const auto copy = scratch.getChildFile("copy.kvb");
    if (!remote::UserIRBackupFile::write(copy, record))
        return;
    remote::UserIRBackupFile::Record again;
    if (!remote::UserIRBackupFile::read(copy, again) || again.bank != record.bank || again.slot != record.slot ||
        again.samples != record.samples)
        __builtin_trap();
}

void index(const juce::File& scratch, const std::uint8_t* data, std::size_t size)
{
    const auto folder = scratch.getChildFile("backup");
    folder.createDirectory();
    const auto file = folder.getChildFile(remote::BackupDetails::fileName);
    if (size == 0 ? !file.create().wasOk() : !file.replaceWithData(data, size))
        return;

    remote::BackupDetails details(folder);
    details.load();
    const auto description = unit();
    details.belongsTo(description);
    details.hasParameters("setup");
    if (details.getParameters("setup") == nullptr)
        __builtin_trap();
    details.getPresets(description);
    OneCabinetLibrary library;
    details.getCabinets(library);

    const auto irs = folder.getChildFile(remote::BackupDetails::userIRsFolderName);
    for (const auto& [bank, files] : details.getUserIRFiles())
        for (const auto& ir : files)
            if (ir.getParentDirectory() != irs)
                __builtin_trap(); // outside "UserIRs"

    // Every preset entry's file, as the reader names it, stays in "Presets".
    const auto presets = folder.getChildFile(remote::BackupDetails::presetsFolderName);
    if (const auto* root = details.getRoot())
        if (const auto* section = root->getChildByName("presets"))
            for (const auto* entry : section->getChildIterator())
                if (!entry->isTextElement())
                {
                    const auto name = entry->getChildElementAllSubText("name", {});
                    const auto preset = presets.getChildFile(
                        remote::BackupDetails::presetFileName(entry->getIntAttribute("position", -1), name));
                    if (preset.getParentDirectory() != presets)
                        __builtin_trap();
                }

    // Entries added on top of what was read name files inside the folder too, and save.
    const auto added =
        details.addUserIR(1, 0, juce::String::fromUTF8((const char*) data, (int) juce::jmin<std::size_t>(size, 64)));
    if (added.getParentDirectory() != irs)
        __builtin_trap();
    if (details.getRoot() != nullptr && details.save())
    {
        remote::BackupDetails reread(folder);
        reread.load();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ScratchFolder scratch("fuzz_backup_files_");
    fuzz::Reader input(data, size);
    if (input.byte() % 2 == 0)
        userIRFile(scratch.base, input.rest(), input.restSize());
    else
        index(scratch.base, input.rest(), input.restSize());
    return 0;
}
