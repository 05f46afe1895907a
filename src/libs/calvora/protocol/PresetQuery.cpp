#include "calvora/protocol/PresetQuery.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/CalvoraUnmarshaller.h"
#include "calvora/protocol/SpeakerName.h"

#include <algorithm>

namespace calvora::protocol
{
namespace
{
constexpr std::uint8_t presetCommand = 107;
constexpr std::uint8_t speakerNameAnswer = 15;
} // namespace

PresetQuery::PresetQuery(int presetPosition) : position(presetPosition) {}

int PresetQuery::step(Calvora& unit, int readTimeoutMs)
{
    std::array<std::uint8_t, reportSize> report{};
    switch (state)
    {
        case sendState:
        {
            state = nameState;
            if (position < 0 || position > 255)
            {
                setError("Invalid preset position " + juce::String(position));
                return failed;
            }
            return sendReport(unit, {4, presetCommand, (std::uint8_t) position}) == done ? pending : failed;
        }
        case nameState:
        {
            const int r = waitForResponse(unit, nameAnswer, report.data(), readTimeoutMs);
            if (r != answerReceived)
                return r;
            const CalvoraUnmarshaller reader(report.data(), &unit.getHardwareDescription());
            kind = reader.readPresetKind();
            name = reader.readName();
            state = speakerNamesState;
            return pending;
        }
        case speakerNamesState:
            return readSpeakerName(unit, readTimeoutMs);
        case parametersState:
        {
            const int r = waitForResponse(unit, presetAnswer, report.data(), readTimeoutMs);
            if (r != answerReceived)
                return r;
            result = std::make_unique<Result>();
            result->kind = kind;
            result->name = name;
            result->speakerNames = speakerNames;
            result->parameters = CalvoraUnmarshaller(report.data(), &unit.getHardwareDescription()).readFullPreset();
            return done;
        }
        default:
            return failed;
    }
}

// One report per step, within the loop's read time-out, so that the unit's deadline applies to
// the speaker names as to every other part of the answer: first the speaker-name report [4, 15]
// (acknowledged twice, as the unit waits for two acknowledgements), then its continuation
// reports (acknowledged once each).
int PresetQuery::readSpeakerName(Calvora& unit, int readTimeoutMs)
{
    auto& channel = unit.getChannel();
    const auto& description = unit.getHardwareDescription();
    std::array<std::uint8_t, reportSize> report{};
    const int count = SpeakerName::readPart(unit, report.data(), readTimeoutMs);
    if (count < 0)
    {
        setError(channel.getLastError());
        return failed;
    }
    if (count == 0)
        return pending; // the unit's deadline decides

    const bool firstPart = report[0] == 4 && report[1] == speakerNameAnswer;
    // Bytes 0 to 3 of a continuation are not examined: while parts are owed, the next report
    // that can be a part (SpeakerName::readPart) is the next part.
    const bool continuation = continuationsLeft > 0 && !firstPart;
    if (continuationsLeft == 0)
    {
        if (!firstPart)
        {
            unit.dispatchIncoming(report.data(), report.size());
            return pending;
        }
        channel.writePacket(&acknowledgement, 1);
        channel.writePacket(&acknowledgement, 1);
        currentSpeakerName = CalvoraUnmarshaller(report.data(), &description).readSpeakerName();
        continuationsLeft = SpeakerName::continuationCount(description);
    }
    else if (continuation)
    {
        channel.writePacket(&acknowledgement, 1);
        CalvoraUnmarshaller(report.data(), &description).appendSpeakerNameContinuation(currentSpeakerName);
        --continuationsLeft;
    }
    else if (firstPart)
    {
        // A new name while the last one still lacks parts: a part was lost.
        setError("Missing speaker name continuation");
        return failed;
    }
    else
    {
        unit.dispatchIncoming(report.data(), report.size());
        return pending;
    }
    if (continuationsLeft > 0)
        return pending;

    speakerNames[(std::size_t) std::min(speakerNameCount, 1)] = currentSpeakerName.toString();
    currentSpeakerName = SpeakerName();
    ++speakerNameCount;
    const int expected = description.firmwareVersion.getMajor() >= 4 ? 2 : 1;
    if (speakerNameCount >= expected)
        state = parametersState;
    return pending;
}
} // namespace calvora::protocol
