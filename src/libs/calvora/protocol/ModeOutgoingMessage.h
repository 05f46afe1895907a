#pragma once

#include "calvora/protocol/OutgoingMessage.h"

namespace calvora::protocol
{
// A report [M, payload] of another mode than commands (parameter, preset, preset name and
// setup values). Done once written.
template <std::uint8_t M> class ModeOutgoingMessage : public OutgoingMessage
{
public:
    static constexpr std::uint8_t mode = M;

    int step(Calvora& unit, int readTimeoutMs) override { return send(unit); }

    int send(Calvora& unit)
    {
        std::vector<std::uint8_t> report{M};
        writePayload(report);
        return sendReport(unit, report);
    }

protected:
    virtual void writePayload(std::vector<std::uint8_t>& report) {}
};
} // namespace calvora::protocol
