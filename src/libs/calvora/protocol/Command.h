#pragma once

#include "calvora/protocol/OutgoingMessage.h"

namespace calvora::protocol
{
// A command [4, N, payload]. It is done once written: it waits for no answer.
template <std::uint8_t N> class Command : public OutgoingMessage
{
public:
    static constexpr std::uint8_t commandNumber = N;

    int step(Calvora& unit, int readTimeoutMs) override { return send(unit); }

    // Writes the command; done, or failed with the channel's error text.
    int send(Calvora& unit)
    {
        std::vector<std::uint8_t> report{4, N};
        writePayload(report);
        return sendReport(unit, report);
    }

protected:
    // Appends the bytes that follow the command number; none by default.
    virtual void writePayload(std::vector<std::uint8_t>& report) {}
};
} // namespace calvora::protocol
