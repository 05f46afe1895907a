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

    // The unit waits for a second acknowledgement of a speaker-name report.
    channel.writePacket(&OutgoingMessage::acknowledgement, 1);

    const int continuations = SpeakerName::continuationCount(description);
    std::array<std::uint8_t, OutgoingMessage::reportSize> part{};
    for (int i = 0; i < continuations; ++i)
    {
        if (SpeakerName::readPart(unit, part.data(), SpeakerName::partReadTimeoutMs) <= 0)
        {
            VQ_LOG_ERROR("Error while reading channel");
            break;
        }
        channel.writePacket(&OutgoingMessage::acknowledgement, 1);
        CalvoraUnmarshaller(part.data(), &description).appendSpeakerNameContinuation(name);
    }
    result = std::make_unique<Result>(Result{speaker, name.toString()});
}
} // namespace calvora::protocol
