#pragma once

#include "calvora/protocol/OutgoingMessage.h"

namespace calvora::protocol
{
// Preset positions travel as one byte. A position that does not fit would address another
// preset than the one meant, so the messages refuse it before writing anything.
struct PresetPosition
{
    static bool isValid(int position) { return position >= 0 && position <= 255; }

    // Fails the message with a text naming the position when it is not valid; returns whether
    // it was.
    static bool check(OutgoingMessage& message, int position)
    {
        if (isValid(position))
            return true;
        message.setError("Invalid preset position " + juce::String(position));
        return false;
    }
};
} // namespace calvora::protocol
