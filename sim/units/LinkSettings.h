#pragma once

#include <cstdlib>

namespace sim
{
// How strictly and how fast a simulated unit talks, like the device on its USB link.
struct LinkSettings
{
    // A report the editor must acknowledge holds back the unit's next report until the
    // acknowledgement (two for a speaker name) has come.
    bool acknowledgementPacing = true;
    // How long the unit waits for an acknowledgement; then it gives up the rest of the answer it
    // was sending (the editor sees its answer time out) and takes new requests.
    int acknowledgementTimeoutMs = 500;
    // Every report the editor writes is checked against the protocol; what the unit refuses is
    // recorded (SimulatedUnit::violations, ProtocolViolations).
    bool strictInput = true;
    // Each violation is also written to standard error once, as it happens (the units of a
    // program started as a process, whose violations no test collects).
    bool violationsToStandardError = false;
    // Time per report on the wire, each way, in microseconds: a report written by the editor is
    // taken at most once per toUnitMicros (the write waits for its turn, as on an endpoint that
    // takes one report per frame), and the unit's reports reach the editor at most once per
    // toEditorMicros, each at the earliest toEditorMicros after it was made.
    int toUnitMicros = 0;
    int toEditorMicros = 0;
    // The editor's input buffer: reports that arrived and were not read yet. A report that
    // arrives while it is full is lost (counted by SimulatedUnit::overflowCount), as a host's
    // HID driver drops what its full buffer cannot hold.
    int editorBufferReports = 64;

    // One report per millisecond each way: the pace of a full-speed HID link.
    static LinkSettings fullSpeed()
    {
        LinkSettings settings;
        settings.toUnitMicros = 1000;
        settings.toEditorMicros = 1000;
        return settings;
    }

    // What units made from now on start with: strict, without delay, unless the environment
    // variable VQ_SIM_PACE_US gives the time per report each way (1000: full speed).
    static LinkSettings& defaults()
    {
        static LinkSettings settings = []
        {
            LinkSettings fromEnvironment;
            if (const char* pace = std::getenv(paceVariable); pace != nullptr)
            {
                char* end = nullptr;
                const long micros = std::strtol(pace, &end, 10);
                if (end != pace && *end == '\0' && micros >= 0 && micros <= 1000000)
                    fromEnvironment.toUnitMicros = fromEnvironment.toEditorMicros = (int) micros;
            }
            return fromEnvironment;
        }();
        return settings;
    }

    static constexpr const char* paceVariable = "VQ_SIM_PACE_US";
};
} // namespace sim
