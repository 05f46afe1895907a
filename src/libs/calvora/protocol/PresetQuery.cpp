#include "calvora/protocol/PresetQuery.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/CalvoraUnmarshaller.h"
#include "calvora/protocol/SpeakerName.h"
#include "calvora/protocol/SpeakerNameChangedMessage.h"

#include <algorithm>

namespace calvora::protocol
{
namespace
{
constexpr std::uint8_t presetCommand = 107;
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

int PresetQuery::readSpeakerName(Calvora& unit, int readTimeoutMs)
{
    auto& channel = unit.getChannel();
    std::array<std::uint8_t, reportSize> report{};
    const int count =
        SpeakerName::readPart(unit, report.data(), std::min(readTimeoutMs, SpeakerName::partReadTimeoutMs));
    if (count < 0)
    {
        setError(channel.getLastError());
        return failed;
    }
    if (count == 0)
        return pending; // the unit's deadline decides

    channel.writePacket(&acknowledgement, 1);
    // The speaker-name message acknowledges once more and reads the continuations itself.
    SpeakerNameChangedMessage speakerName;
    speakerName.processMessage(unit, report.data());
    if (speakerName.isFailed())
    {
        setError(speakerName.getErrorMessage());
        return failed;
    }
    if (const auto* read = speakerName.getResult())
        speakerNames[(std::size_t) std::min(speakerNameCount, 1)] = read->name;
    ++speakerNameCount;

    const int expected = unit.getHardwareDescription().firmwareVersion.getMajor() >= 4 ? 2 : 1;
    if (speakerNameCount >= expected)
        state = parametersState;
    return pending;
}
} // namespace calvora::protocol
