#pragma once

#include <cstdint>

namespace KivoTypes
{
// What feeds an output pair: a kind of source and which one of that kind.
struct RoutingSource
{
    enum Type : int32_t
    {
        direct = 0,      // the DAW playback channel with the output's own number
        mainMix = 1,     // the main (speaker) mix
        altSpeakers = 2, // the ALT speakers
        cueMix = 3,      // a cue mix; index 0 is A, 1 is B ...
        none = 4,        // silence
        invalid = -1     // a source the model does not know
    };

    int32_t type = direct;
    int32_t index = 0;

    bool operator==(const RoutingSource& other) const { return type == other.type && index == other.index; }
    bool operator!=(const RoutingSource& other) const { return !(*this == other); }
};
} // namespace KivoTypes
