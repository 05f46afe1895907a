/*
 * Decodes fields of one report straight from its bytes, on demand and without storing what was
 * read. The description settles the layout: its firmware major version picks where a speaker name
 * starts and which parameters a full preset yields, and its parameter table maps wire indices to
 * symbolic ones. The report must stay valid for as long as the object reads from it.
 */
#include "calvora/protocol/CalvoraUnmarshaller.h"

#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"

namespace calvora::protocol
{
CalvoraUnmarshaller::CalvoraUnmarshaller(const std::uint8_t* reportBytes, const HardwareDescription* unitDescription)
    : report(reportBytes), description(unitDescription)
{
}

juce::String CalvoraUnmarshaller::readName() const
{
    juce::String name;
    // Characters from 0x80 to 0xFF take two bytes each in UTF-8, so 32 of them need 64.
    name.preallocateBytes(nameLength * 2);
    for (int i = 3; i < 3 + nameLength && report[i] != 0; ++i)
        name += juce::String::charToString((juce::juce_wchar) report[i]);
    return name;
}
} // namespace calvora::protocol

namespace calvora::protocol
{
namespace
{
constexpr int firstSpeakerNameByte = 3;
constexpr int firstSpeakerNameByteBeforeVersion4 = 2;
constexpr int continuationFirstByte = 4;
constexpr int fullPresetValueOffset = 2;
constexpr int reportLength = 64;

int firmwareMajor(const HardwareDescription* description)
{
    // -1 compares as older than version 4, so without a description a speaker name is read from
    // byte 2.
    return description != nullptr ? description->firmwareVersion.getMajor() : -1;
}
} // namespace

int CalvoraUnmarshaller::readPosition() const
{
    return report[1];
}

int CalvoraUnmarshaller::readPresetKind() const
{
    return PresetKind::fromWire(report[2]);
}

SpeakerName CalvoraUnmarshaller::readSpeakerName() const
{
    const int first = firmwareMajor(description) > 3 ? firstSpeakerNameByte : firstSpeakerNameByteBeforeVersion4;
    SpeakerName name;
    name.appendPart(report + first, reportLength - first);
    return name;
}

bool CalvoraUnmarshaller::appendSpeakerNameContinuation(SpeakerName& name) const
{
    if (!name.expectsContinuation())
        return false;
    name.appendPart(report + continuationFirstByte, reportLength - continuationFirstByte);
    return true;
}

std::map<int, int> CalvoraUnmarshaller::readFullPreset() const
{
    std::map<int, int> values;
    if (description == nullptr || description->parameterTable == nullptr)
        return values;
    const bool everyParameter = firmwareMajor(description) > 3;
    // Every wire index whose value lies within the report.
    for (int wire = 0; wire + fullPresetValueOffset < reportLength; ++wire)
    {
        // The loop covers wire indices 0 to 61, which are bytes 2 to 63 of the report. An index
        // the table does not know is skipped.
        const auto symbolicIndex = description->parameterTable->symbolicOf(wire);
        if (!symbolicIndex || (!everyParameter && *symbolicIndex > symbolic::PARAM_PRESET_MODE))
            continue;
        // If two wire indices led to the same symbolic index, emplace would keep the value of the
        // lower one.
        values.emplace(*symbolicIndex, (int) report[wire + fullPresetValueOffset]);
    }
    return values;
}
} // namespace calvora::protocol
