#pragma once

#include "calvora/HardwareDescription.h"

#include <juce_core/juce_core.h>

#include <cstdint>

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

    const std::uint8_t* getReport() const { return report; }
    const HardwareDescription* getDescription() const { return description; }

private:
    const std::uint8_t* report;
    const HardwareDescription* description;
};
} // namespace calvora::protocol
