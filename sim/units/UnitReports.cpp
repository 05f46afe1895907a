/*
 * Lays out the bytes of the reports a unit sends, from plain values and without keeping state.
 * Where the layout depends on the firmware, versionCode turns the version into one comparable
 * number. Long speaker texts are cut by namePart and spread over a first report and its
 * continuations.
 */
#include "units/UnitReports.h"

#include "units/Wire.h"

#include <algorithm>

namespace sim
{
namespace
{
using wire::commandMode;
using wire::speakerContinuationAnswer;
using wire::speakerNameAnswer;
constexpr auto pathContinuations = wire::speakerPathContinuations;

// Stops at the field's width, the text's end or the report's end, whichever comes first. No
// terminator is written, so a text may fill its field completely.
void putText(Report& report, std::size_t offset, const std::string& text, std::size_t maxBytes)
{
    for (std::size_t i = 0; i < maxBytes && i < text.size() && offset + i < report.size(); ++i)
        report[offset + i] = (std::uint8_t) text[i];
}

// The header defaults to the usual two bytes, which speakerPath uses; speakerName passes the
// description's own instead.
Report continuation(int speaker, int part, const std::string& name,
                    std::array<std::uint8_t, 2> header = {commandMode, speakerContinuationAnswer})
{
    auto report = makeReport({header[0], header[1], speaker, part});
    putText(report, 4, UnitReports::namePart(name, part), UnitReports::speakerNamePartBytes);
    return report;
}
} // namespace

int UnitReports::versionCode(const UnitDescription& description)
{
    // Versions compare correctly while the minor number stays below 100: 4.13 gives 41300, but
    // 4.100 would give 50000, the same as 5.0.
    return description.firmware.majorNumber * 10000 + description.firmware.minorNumber * 100;
}

int UnitReports::speakerNameContinuations(const UnitDescription& description)
{
    if (versionCode(description) < 41300)
        return 0;
    return description.type == UnitDescription::partnerType ? 1 : 3;
}

Report UnitReports::parameter(int wireIndex, int value)
{
    return makeReport({1, wireIndex, value});
}

Report UnitReports::setup(int wireIndex, int value)
{
    return makeReport({12, wireIndex, value});
}

Report UnitReports::presetName(int position, int kindByte, const std::string& name)
{
    auto report = makeReport({3, position, kindByte});
    putText(report, 3, name, presetNameBytes);
    return report;
}

Report UnitReports::fullPreset(int position, const std::vector<int>& values)
{
    auto report = makeReport({2, position});
    // Values beyond the report's end are dropped, and the cast keeps the low eight bits: 300 would
    // be sent as 44.
    for (std::size_t w = 0; w < values.size() && w + 2 < reportSize; ++w)
        report[w + 2] = (std::uint8_t) values[w];
    return report;
}

Report UnitReports::ping()
{
    return makeReport({commandMode, 2});
}

Report UnitReports::status(int level, int code, int value)
{
    return makeReport({8, level, code, value});
}

Report UnitReports::error(int code, int value)
{
    return makeReport({9, 3, code, value});
}

Report UnitReports::information(const UnitDescription& description, int volumeIn, int volumeOut, int flags, int error)
{
    // Firmware 4.09 (40900) is the last with the long layout, which has the flags at byte 7 and
    // the error at byte 8. From 4.10 (41000) they are at bytes 3 and 4.
    if (versionCode(description) <= 40900)
        return makeReport({5, volumeIn, 0, volumeOut, 0, 0, 0, flags, error});
    return makeReport({5, volumeIn, volumeOut, flags, error});
}

std::vector<Report> UnitReports::speakerName(const UnitDescription& description, int speaker, const std::string& name)
{
    std::vector<Report> reports;
    if (description.firmware.majorNumber > 3)
    {
        auto first = makeReport({commandMode, speakerNameAnswer, speaker});
        putText(first, 3, namePart(name, 0), speakerNamePartBytes);
        reports.push_back(first);
    }
    else
    {
        auto first = makeReport({commandMode, speakerNameAnswer});
        putText(first, 2, namePart(name, 0), speakerNamePartBytes);
        reports.push_back(first);
    }
    const int continuations = speakerNameContinuations(description);
    // The number of continuations depends on the firmware, not on the name: parts past its end are
    // sent with empty text.
    for (int part = 1; part <= continuations; ++part)
        reports.push_back(continuation(speaker, part, name, description.continuationHeader));
    return reports;
}

std::vector<Report> UnitReports::speakerPath(int speaker, const std::string& path)
{
    auto first = makeReport({commandMode, speakerNameAnswer, speaker});
    putText(first, 3, namePart(path, 0), speakerNamePartBytes);
    std::vector<Report> reports{first};
    for (int part = 1; part <= pathContinuations; ++part)
        reports.push_back(continuation(speaker, part, path));
    return reports;
}

std::string UnitReports::namePart(const std::string& name, int part)
{
    // Each part holds as many whole UTF-8 characters as fit in its bytes: a character is never
    // split between two parts.
    if (part < 0)
        return {};
    std::size_t start = 0;
    for (int p = 0;; ++p)
    {
        // The walk starts at the beginning for each call, because where a part starts depends on
        // how the earlier ones were cut.
        if (start >= name.size())
            return {};
        auto end = std::min(name.size(), start + (std::size_t) speakerNamePartBytes);
        // Steps back while the next part would begin inside a character. With 57 ASCII bytes and a
        // two-byte character, end moves from 58 to 57 and the character goes to part 1. The start
        // + 1 limit guarantees progress on malformed text, so the loop ends.
        while (end > start + 1 && end < name.size() && ((std::uint8_t) name[end] & 0xC0) == 0x80)
            --end;
        if (p == part)
            return name.substr(start, end - start);
        start = end;
    }
}
} // namespace sim
