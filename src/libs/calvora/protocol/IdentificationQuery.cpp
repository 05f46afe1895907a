#include "calvora/protocol/IdentificationQuery.h"

#include "calvora/UnitCatalogue.h"
#include "common/Logger.h"

#include <ctime>

namespace calvora::protocol
{
namespace
{
// The build time is stored as the fields of a C calendar time. Fields out of their ranges are
// refused rather than normalised into some other date.
bool readBuildDate(const std::uint8_t* report, juce::int64& millisecondsSince1970)
{
    const int years = report[19], month = report[20], day = report[21];
    const int hour = report[22], minute = report[23], second = report[24];
    if (month > 11 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;

    std::tm fields{};
    fields.tm_year = years;
    fields.tm_mon = month;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1; // the system decides about daylight saving
    const std::time_t seconds = std::mktime(&fields);
    if (seconds == (std::time_t) -1 || fields.tm_mday != day)
        return false; // no such local time, or a day past the month's end
    millisecondsSince1970 = (juce::int64) seconds * 1000;
    return true;
}
} // namespace

IdentificationQuery::Result IdentificationQuery::parse(const std::uint8_t* report)
{
    Result answer;
    answer.code = report[1];
    answer.bootLoaderMajor = report[2];
    answer.bootLoaderMinor = report[3];
    answer.firmwareMajor = report[4];
    answer.firmwareMinor = report[5];
    answer.type = report[6];

    for (int i = 7; i <= 14; ++i)
        if (report[i] != 0)
            answer.serial += juce::String::charToString((juce::juce_wchar) report[i]);

    answer.hasBuildDate = answer.firmwareMajor >= 4 && answer.firmwareMinor >= 4 && answer.code == 2 &&
                          answer.type != UnitCatalogue::partnerType;
    if (answer.hasBuildDate && !readBuildDate(report, answer.buildDate))
    {
        VQ_LOG_WARNING("Invalid build date in identification answer");
        answer.hasBuildDate = false;
        answer.buildDate = 0;
    }

    if (answer.type == UnitCatalogue::embeddedType)
    {
        const auto bits = (std::uint32_t) report[15] | ((std::uint32_t) report[16] << 8) |
                          ((std::uint32_t) report[17] << 16) | ((std::uint32_t) report[18] << 24);
        answer.subType = (int) (std::int32_t) bits;
    }
    return answer;
}

int IdentificationQuery::parseAnswer(Calvora& unit, const std::uint8_t* report)
{
    result = std::make_unique<Result>(parse(report));
    return done;
}
} // namespace calvora::protocol
