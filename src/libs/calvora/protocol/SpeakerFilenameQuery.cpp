/*
 * Asks the unit for one speaker's name and assembles it from a first part and a fixed number of
 * continuation reports. Each step either sends the request or waits for one report, and the state
 * selects which answer pattern is accepted. The result is created only at the end, so a partial
 * name is never exposed.
 */
#include "calvora/protocol/SpeakerFilenameQuery.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/CalvoraUnmarshaller.h"

#include <array>

namespace calvora::protocol
{
namespace
{
constexpr int firstVersionWithPaths = 41300;
constexpr std::uint8_t firstSpeakerCommand = 51;
constexpr std::uint8_t secondSpeakerCommand = 52;
} // namespace

SpeakerFilenameQuery::SpeakerFilenameQuery(int speakerIndex) : speaker(speakerIndex) {}

// A late answer is noted only while the first part is awaited, under index 0 for speaker 0 and 1
// for any other.
void SpeakerFilenameQuery::timedOut(Calvora& unit)
{
    if (state == firstPartState)
        unit.noteLateSpeakerPathAnswer(speaker == 0 ? 0 : 1);
}

int SpeakerFilenameQuery::step(Calvora& unit, int readTimeoutMs)
{
    const auto& description = unit.getHardwareDescription();
    // Older firmware gets no request: the query succeeds at once with an empty result.
    if (description.firmwareVersion.getCode() < firstVersionWithPaths)
    {
        result = std::make_unique<Result>();
        return done;
    }

    std::array<std::uint8_t, reportSize> report{};
    switch (state)
    {
        case sendState:
        {
            // The state advances before the write, so a later step would not send the request
            // again.
            state = firstPartState;
            const std::uint8_t command = speaker == 0 ? firstSpeakerCommand : secondSpeakerCommand;
            return sendReport(unit, {4, command}) == done ? pending : failed;
        }
        case firstPartState:
        {
            const int r = waitForResponse(unit, firstPartAnswer, report.data(), readTimeoutMs);
            if (r != answerReceived)
                return r;
            assembled = CalvoraUnmarshaller(report.data(), &description).readSpeakerName();
            continuationCount = 0;
            state = continuationState;
            return pending;
        }
        case continuationState:
        {
            const int r = waitForResponse(unit, continuationAnswer, report.data(), readTimeoutMs);
            if (r != answerReceived)
                return r;
            CalvoraUnmarshaller(report.data(), &description).appendSpeakerNameContinuation(assembled);
            // The count includes the report just appended, so the name is complete on reaching
            // continuationReports.
            if (++continuationCount < continuationReports)
                return pending;
            continuationCount = 0;
            result = std::make_unique<Result>(assembled.toString());
            return done;
        }
        default:
            return failed;
    }
}
} // namespace calvora::protocol
