#include "calvora/protocol/CalvoraUnmarshaller.h"

namespace calvora::protocol
{
CalvoraUnmarshaller::CalvoraUnmarshaller(const std::uint8_t* reportBytes, const HardwareDescription* unitDescription)
    : report(reportBytes), description(unitDescription)
{
}

juce::String CalvoraUnmarshaller::readName() const
{
    juce::String name;
    name.preallocateBytes(nameLength * 2);
    for (int i = 3; i < 3 + nameLength && report[i] != 0; ++i)
        name += juce::String::charToString((juce::juce_wchar) report[i]);
    return name;
}
} // namespace calvora::protocol
