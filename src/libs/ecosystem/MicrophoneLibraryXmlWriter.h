#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
class DefaultMicrophoneLibrary;

// Writes a library as a microphone list: a UTF-8 XML document, its bytes ending with a zero.
struct MicrophoneLibraryXmlWriter
{
    static juce::MemoryBlock write(const DefaultMicrophoneLibrary& library);
};
} // namespace ecosystem
