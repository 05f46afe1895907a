#pragma once

#include "units/Report.h"
#include "units/UnitDescription.h"

#include <string>
#include <vector>

namespace sim
{
// The reports a unit sends, built from plain values: answers to the editor's queries and the
// reports it sends of its own accord. Texts are UTF-8 bytes, cut to their fields.
struct UnitReports
{
    static constexpr int presetNameBytes = 32;
    static constexpr int speakerNamePartBytes = 58;

    // The firmware's version code, major * 10000 + minor * 100.
    static int versionCode(const UnitDescription& description);
    // How many continuation reports follow the first part of a speaker name: none before
    // firmware 4.13, then 3 (1 on the partner unit).
    static int speakerNameContinuations(const UnitDescription& description);

    // [1, wire index, value] and [12, wire index, value].
    static Report parameter(int wireIndex, int value);
    static Report setup(int wireIndex, int value);
    // [3, position, kind byte, name in bytes 3 to 34].
    static Report presetName(int position, int kindByte, const std::string& name);
    // [2, position, the value of wire index w at byte w + 2].
    static Report fullPreset(int position, const std::vector<int>& values);
    // [4, 2].
    static Report ping();
    // [8, level, code, value].
    static Report status(int level, int code, int value);
    // [9, 3, code, value].
    static Report error(int code, int value);
    // The meters: [5, in, x, out, x, x, x, flags, error] up to firmware 4.09, then
    // [5, in, out, flags, error]. Flags: bit 0 input clip, bit 1 output clip, bit 3 silence.
    static Report information(const UnitDescription& description, int volumeIn, int volumeOut, int flags, int error);

    // A speaker name as the unit reports it: [4, 15, speaker, first 58 bytes] (from byte 2 and
    // without the speaker before firmware 4), then the continuation reports of the firmware,
    // [4, 49, speaker, part number, next 58 bytes] each.
    static std::vector<Report> speakerName(const UnitDescription& description, int speaker, const std::string& name);
    // The answer to a speaker-path query: the first part, then always three continuations.
    static std::vector<Report> speakerPath(int speaker, const std::string& path);

    // Part `part` of a text cut into parts of at most 58 bytes of whole UTF-8 characters; empty
    // past its end.
    static std::string namePart(const std::string& name, int part);
};
} // namespace sim
