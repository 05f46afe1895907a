#include "calvora/protocol/SpeakerNameChangedMessage.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/CalvoraUnmarshaller.h"
#include "calvora/protocol/OutgoingMessage.h"
#include "common/Logger.h"

#include <array>

namespace calvora::protocol
{
void SpeakerNameChangedMessage::processMessage(Calvora& unit, const std::uint8_t* report)
{
    const auto& description = unit.getHardwareDescription();
    auto& channel = unit.getChannel();
    const int speaker = report[2];
    auto name = CalvoraUnmarshaller(report, &description).readSpeakerName();

    // The late answer of a speaker-path query that gave up looks the same; it was acknowledged
    // once already, as an answer is, and its parts are read below as the query would have read
    // them, but it tells nothing new about the current preset.
    const bool lateAnswer = unit.takeLateSpeakerPathAnswer(speaker == 0 ? 0 : 1);

    // The unit waits for a second acknowledgement of its own speaker-name report.
    if (!lateAnswer)
        channel.writePacket(&OutgoingMessage::acknowledgement, 1);

    // Each continuation within one bounded wait (reports that cannot be parts are dispatched as
    // usual meanwhile). Once one part is missing the rest is not waited for: the name keeps what
    // was read. As in the preset query, bytes 0 to 3 of a continuation are not examined, but a new
    // speaker name in place of a part means the part was lost: the new name is dispatched, and
    // this one, cut short, is left without a result so that it cannot follow the newer one.
    const int continuations = SpeakerName::continuationCount(description);
    std::array<std::uint8_t, OutgoingMessage::reportSize> part{};
    for (int i = 0; i < continuations; ++i)
    {
        if (SpeakerName::readPart(unit, part.data(), SpeakerName::partReadTimeoutMs) <= 0)
        {
            VQ_LOG_ERROR("Error while reading channel");
            break;
        }
        if (part[0] == report[0] && part[1] == report[1])
        {
            unit.dispatchIncoming(part.data(), part.size());
            VQ_LOG_ERROR("Missing speaker name continuation");
            return;
        }
        channel.writePacket(&OutgoingMessage::acknowledgement, 1);
        CalvoraUnmarshaller(part.data(), &description).appendSpeakerNameContinuation(name);
    }
    if (!lateAnswer)
        result = std::make_unique<Result>(Result{speaker, name.toString()});
}
} // namespace calvora::protocol
