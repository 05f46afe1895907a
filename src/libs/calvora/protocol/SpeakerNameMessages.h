#pragma once

#include <juce_core/juce_core.h>

namespace calvora
{
class Calvora;
}

namespace calvora::protocol
{
class CompositeMessage;

// Appends to a composite the messages that write one speaker's name (or file path) of a preset:
// the name command with the first 58 bytes, then, on firmware 4.13 and later, path commands
// with the next 58 bytes each (one continuation part, or two on units with firmwareAtLeast412).
//
// The parts are consecutive pieces of the name's UTF-8 bytes, as the unit stores and reports
// them: a character may continue from one part into the next, and only the end of the whole
// name (when it is longer than all parts together) is cut, at a character boundary. For names
// of single-byte characters part k is characters 58k to 58k + 57.
void appendSpeakerNameMessages(CompositeMessage& composite, const juce::String& name, int position, int speaker,
                               const Calvora& unit);
} // namespace calvora::protocol
