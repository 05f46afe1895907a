// Dravik's preset and state files (a "preset" document or a "presets" collection) as a user
// opens them: read, searched for the model's preset, and written back with the model's entry.
// The first byte chooses the form the file is read as (its lowest bit) and a character that the
// written preset name carries (the other bits), characters XML cannot hold among them: whatever
// is written reads back, by the writers' rule.
#include "FuzzInput.h"

#include "KivoProduct/PresetFile.h"
#include "common/XmlWriting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ScratchFolder folder("fuzz_dravik_preset_file_");
    fuzz::Reader input(data, size);
    const auto choice = input.byte();
    const bool collection = (choice & 1) != 0;
    static const juce::juce_wchar extras[] = {0,      0x1, 0x1F, 0xD800, 0xDFFF,   0xFFFE,
                                              0xFFFF, 0x9, 0xD,  0xFFFD, 0x10FFFF, 0x110000};
    const auto extra = extras[(choice >> 1) % (sizeof extras / sizeof extras[0])];
    const auto name = extra == 0 ? juce::String("Fuzz") : "Fuzz" + juce::String::charToString(extra);
    const auto file = folder.base.getChildFile("input.xml");
    file.deleteFile();
    if (!file.create().wasOk() || (input.restSize() > 0 && !file.replaceWithData(input.rest(), input.restSize())))
        return 0;

    const PresetIdentity identity{"dravik", "Dravik"};
    PresetFile preset(file, collection);
    preset.getPresetName(identity);
    juce::XmlElement device("device");
    device.setAttribute("gain", 3);
    if (preset.write(&device, nullptr, identity, name))
    {
        PresetFile again(file, collection);
        if (again.findPreset(identity) == nullptr ||
            again.getPresetName(identity) != common::withXmlCharactersOnly(name))
            __builtin_trap(); // what was written is read back
    }
    if (folder.base.getNumberOfChildFiles(juce::File::findFilesAndDirectories) != 1)
        __builtin_trap(); // no temporary file is left behind
    return 0;
}
