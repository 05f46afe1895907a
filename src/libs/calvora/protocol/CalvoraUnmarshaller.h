#pragma once

#include "calvora/HardwareDescription.h"
#include "calvora/protocol/SpeakerName.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>

namespace calvora::protocol
{
// Reads fields of one received 64-byte report. Lives on the stack of the code reading the
// report; neither the report nor the description is owned.
class CalvoraUnmarshaller
{
public:
    static constexpr int nameLength = 32;

    CalvoraUnmarshaller(const std::uint8_t* report, const HardwareDescription* description);

    // At most 32 characters from byte 3, ending before the first zero byte; each byte is one
    // character (0x80-0xFF become U+0080-U+00FF).
    juce::String readName() const;

    // Byte 1: the position in a preset report.
    int readPosition() const;
    // Byte 2 as a preset kind (PresetKind::fromWire).
    int readPresetKind() const;
    // The first part of a speaker name: at most 58 bytes from byte 3 (byte 2 before firmware
    // 4), up to the first zero byte.
    SpeakerName readSpeakerName() const;
    // Extends the name with the part a continuation report carries from byte 4 on, when every
    // earlier part was full; otherwise the name is complete and stays as it is. Returns
    // whether it was extended. Bytes 0 to 3 are not examined.
    bool appendSpeakerNameContinuation(SpeakerName& name) const;
    // The parameter values of a full-preset report (mode 2): symbolic index -> the byte at the
    // parameter's wire index + 2. Before firmware 4 only the parameters up to
    // PARAM_PRESET_MODE. Empty without a parameter table.
    std::map<int, int> readFullPreset() const;

    const std::uint8_t* getReport() const { return report; }
    const HardwareDescription* getDescription() const { return description; }

private:
    const std::uint8_t* report;
    const HardwareDescription* description;
};
} // namespace calvora::protocol
