#pragma once

#include "calvora/MessageEvent.h"
#include "calvora/protocol/IncomingMessageIdentifier.h"
#include "calvora/protocol/Message.h"
#include "common/Subject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace calvora
{
class Calvora;
}

namespace calvora::protocol
{
// Everything the editor sends to a unit: commands, queries, composites and bulk transfers.
// The unit's communication loop drives it through step() until it ends; a queued message then
// notifies its own subject (on the message thread) before it is destroyed.
class OutgoingMessage : public Message, public common::Subject<MessageEvent<OutgoingMessage>>
{
public:
    // Step results.
    enum StepResult
    {
        done = 1,
        failed = 2,
        answerReceived = 3,
        pending = 4
    };

    // The size of one report, in both directions.
    static constexpr std::size_t reportSize = 64;
    // Written back for every report the editor accepts.
    static constexpr std::uint8_t acknowledgement = 0x7E;

    // Writes what the message has to send next and reads at most one report, waiting at most
    // the read time-out. Returns a step result; the loop calls again while it gets pending.
    virtual int step(Calvora& unit, int readTimeoutMs) = 0;

    // Told by the loop, on its thread, when the message ran out of time while still pending.
    virtual void timedOut(Calvora& unit) {}

    // Reads one report into the 64-byte buffer and tests it against the patterns in order.
    // Accepted: acknowledged, left in the buffer, answerReceived. A report that matches none
    // goes to the unit's incoming dispatcher and the result is pending, as it is when nothing
    // came. No patterns: answerReceived at once, nothing read.
    int readResponse(Calvora& unit, const std::vector<IncomingMessageIdentifier>& patterns, std::uint8_t* buffer,
                     int readTimeoutMs);
    int waitForResponse(Calvora& unit, const IncomingMessageIdentifier& pattern, std::uint8_t* buffer,
                        int readTimeoutMs);

protected:
    // Writes one report unless the channel is gone; failures set the error text of the
    // channel. Returns done or failed.
    int sendReport(Calvora& unit, const std::vector<std::uint8_t>& report);
};
} // namespace calvora::protocol
