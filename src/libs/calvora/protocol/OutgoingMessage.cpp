/*
 * Holds the channel work that outgoing messages share: writing one report, and reading one while
 * sorting answers from unrelated traffic. A read makes a single attempt, so a caller that gets
 * pending has to call again. Failures are kept in the message's own error state as well as in the
 * returned code.
 */
#include "calvora/protocol/OutgoingMessage.h"

#include "calvora/Calvora.h"

#include <algorithm>
#include <cstring>

namespace calvora::protocol
{
int OutgoingMessage::readResponse(Calvora& unit, const std::vector<IncomingMessageIdentifier>& patterns,
                                  std::uint8_t* buffer, int readTimeoutMs)
{
    if (patterns.empty())
        return answerReceived;

    auto& channel = unit.getChannel();
    if (channel.isDisconnected())
    {
        // A reconnection under way may still bring the answer, so the message fails only when none
        // is running.
        if (unit.isReconnecting())
            return pending;
        setError("Fail to get response: " + channel.getLastError());
        return failed;
    }

    // Parsers read fixed offsets: a short report must not leave bytes of an earlier one.
    std::memset(buffer, 0, reportSize);
    const int count = channel.readPacket(buffer, reportSize, readTimeoutMs);
    if (count <= 0)
        return pending;

    const bool accepted = std::any_of(patterns.begin(), patterns.end(),
                                      [buffer](const auto& pattern) { return pattern.matches(buffer); });
    if (accepted)
    {
        channel.writePacket(&acknowledgement, 1);
        return answerReceived;
    }

    // Receivers get the number of bytes that really arrived, capped at the buffer size, not the
    // zero padding.
    unit.dispatchIncoming(buffer, (std::size_t) std::min<int>(count, (int) reportSize));
    return pending;
}

int OutgoingMessage::waitForResponse(Calvora& unit, const IncomingMessageIdentifier& pattern, std::uint8_t* buffer,
                                     int readTimeoutMs)
{
    return readResponse(unit, {pattern}, buffer, readTimeoutMs);
}

int OutgoingMessage::sendReport(Calvora& unit, const std::vector<std::uint8_t>& report)
{
    auto& channel = unit.getChannel();
    if (channel.isDisconnected())
    {
        setError(channel.getLastError());
        return failed;
    }
    if (!channel.writePacket(report.data(), report.size()))
        setError(channel.getLastError());
    // This tests the message's state, not just this write: an error set earlier also gives failed.
    return isFailed() ? failed : done;
}
} // namespace calvora::protocol
