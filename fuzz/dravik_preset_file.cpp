// Dravik's preset and state files (a "preset" document or a "presets" collection) as a user
// opens them: read, searched for the model's preset, and written back with the model's entry.
// The first byte chooses the form the file is read as.
#include "FuzzInput.h"

#include "KivoProduct/PresetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ScratchFolder folder("fuzz_dravik_preset_file_");
    fuzz::Reader input(data, size);
    const bool collection = (input.byte() & 1) != 0;
    const auto file = folder.base.getChildFile("input.xml");
    file.deleteFile();
    if (!file.create().wasOk() || (input.restSize() > 0 && !file.replaceWithData(input.rest(), input.restSize())))
        return 0;

    const PresetIdentity identity{"dravik", "Dravik"};
    PresetFile preset(file, collection);
    preset.getPresetName(identity);
    juce::XmlElement device("device");
    device.setAttribute("gain", 3);
    if (preset.write(&device, nullptr, identity, "Fuzz"))
    {
        PresetFile again(file, collection);
        if (again.findPreset(identity) == nullptr || again.getPresetName(identity) != "Fuzz")
            __builtin_trap(); // what was written is read back
    }
    if (folder.base.getNumberOfChildFiles(juce::File::findFilesAndDirectories) != 1)
        __builtin_trap(); // no temporary file is left behind
    return 0;
}
