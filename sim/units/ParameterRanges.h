#pragma once

#include <cstddef>
#include <vector>

namespace sim
{
// The range of each unit parameter, in wire order (the same 51 positions on every type the
// editor works with), and of each setup value (in the wire order of the unit type), as the
// editor's parameter templates give them. The simulated units do not link the editor's
// libraries, so the tables are kept here; a test holds them against the templates of every unit
// type.
struct ParameterRange
{
    const char* name; // the template's calvora-index name
    int min;
    int max;

    bool contains(int value) const { return value >= min && value <= max; }
};

struct ParameterRanges
{
    static constexpr std::size_t count = 51;
    // Null past the last parameter.
    static const ParameterRange* at(int wireIndex);
    // The setup values of a unit type in wire order; empty for types the editor does not work
    // with.
    static std::vector<ParameterRange> setupOf(int type, int subType);
    // Wire positions of the values that name something else the unit holds.
    static constexpr int speakerMode = 7; // 0 plays the cabinet in the speaker slot
    static constexpr int speakerSlot = 8;
    static constexpr int userIR0 = 9, userIR1 = 10;          // slot in the bank
    static constexpr int userIRBank0 = 11, userIRBank1 = 12; // 0 is no bank, 1 to 4 the banks
    static constexpr int microphone0 = 13, microphone1 = 38; // of the cabinet in the slot
};
} // namespace sim
