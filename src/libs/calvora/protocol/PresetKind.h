#pragma once

namespace calvora::protocol
{
// The editor section a preset belongs to, and its form on the wire: a preset-name report
// carries it as a kind byte, a preset as the value of PARAM_PRESET_MODE (0 speaker
// simulation, 1 arcade, 2 user IR).
struct PresetKind
{
    enum Kind
    {
        unknown = 0,
        arcade = 1,
        speakerSimulation = 2,
        userIR = 3
    };

    // The kind of a wire byte: 0 speaker simulation, 1 arcade, 2 user IR, anything else unknown.
    static int fromWire(int byte);
    // The wire value of a kind: arcade 1, user IR 2, any other kind 0.
    static int toWire(int kind);
};
} // namespace calvora::protocol
