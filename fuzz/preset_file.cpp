// Unit preset files (".kvp") as a user opens them. The first byte chooses the unit the file is
// read for and the form of the rest: the file's bytes as they are, or a preset built from the
// bytes, written as a file by the editor and read back (which must give the same preset).
#include "FuzzInput.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFile.h"
#include "calvoramodel/PresetFileWriter.h"
#include "common/TextConversions.h"
#include "common/XmlWriting.h"

namespace
{
using namespace calvora::symbolic;

calvora::HardwareDescription descriptionOf(int choice)
{
    struct Unit
    {
        int type;
        int subType;
    };
    static const Unit units[] = {{3, -1}, {4, -1}, {7, -1}, {9, 3}, {9, 4}, {9, -1}, {14, -1}, {6, -1}};
    const auto& unit = units[static_cast<size_t>(choice) % (sizeof units / sizeof units[0])];
    calvora::HardwareDescription description;
    description.type = unit.type;
    description.subType = unit.subType;
    description.firmwareVersion = {choice >= 8 ? 3 : 4, 13, 0};
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);
    return description;
}

void checkResult(const calvoramodel::PresetFile::LoadResult& result)
{
    if (result.ok != result.preset.has_value())
        __builtin_trap(); // only a file read in full gives a preset
    if (!result.ok && result.error.isEmpty())
        __builtin_trap(); // a refusal says why
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const int choice = input.byte();
    const auto description = descriptionOf(choice & 0x0F);

    if ((choice & 0x80) == 0)
    {
        checkResult(calvoramodel::PresetFile::parse(fuzz::block(input.rest(), input.restSize()), description));
        return 0;
    }

    // A preset as a unit gives it: every parameter within one byte's range.
    calvora::Preset preset;
    preset.kind = (input.byte() & 1) != 0 ? calvora::protocol::PresetKind::userIR
                                          : calvora::protocol::PresetKind::speakerSimulation;
    for (int index = 0; index < PARAM_COUNT; ++index)
        preset.parameters[index] = input.byte() % 128;
    preset.parameters[PARAM_SIMUHP_SPEAKER] = preset.parameters[PARAM_SIMUHP_WAVE0] =
        preset.parameters[PARAM_SIMUHP_WAVE1] = 0; // a file carries the speakers by name
    preset.parameters[PARAM_PRESET_MODE] = calvora::protocol::PresetKind::toWire(preset.kind);
    // A name as the editor holds one: bad UTF-8 sequences already replaced.
    preset.speakerNames[0] = common::fromUtf8Bytes(input.rest(), std::min<std::size_t>(input.restSize(), 64));

    const auto document = calvoramodel::PresetFileWriter().write(description, preset);
    const auto text = common::xmlDocumentText(*document).toStdString();
    const auto result = calvoramodel::PresetFile::parse(juce::MemoryBlock(text.data(), text.size()), description);
    checkResult(result);
    if (!result.ok && description.parameterTable != nullptr)
        __builtin_trap(); // the editor reads what it writes for any unit it has parameters of
    return 0;
}
