#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
class DefaultMicrophoneLibrary;

// Reads a microphone list ("micList" holding "mic" elements) into a library.
struct MicrophoneLibraryXmlReader
{
    // Replaces the library's content with the list; false (logged, library left empty) when
    // the text is not XML. Every "mic" child of the root counts, whatever the root's name.
    static bool read(DefaultMicrophoneLibrary& library, const juce::String& xmlText);
};
} // namespace ecosystem
