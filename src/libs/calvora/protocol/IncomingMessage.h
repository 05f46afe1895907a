#pragma once

#include "calvora/protocol/Message.h"

#include <cstdint>

namespace calvora
{
class Calvora;
}

namespace calvora::protocol
{
// A report the unit sends of its own accord, built by the unit's dispatcher for one report,
// read on the loop thread and then published to the unit's incoming subject.
class IncomingMessage : public Message
{
public:
    // Acknowledges the report (one byte 0x7E) before reading it, so that reports the message
    // reads on its own come after the acknowledgement. Always true.
    virtual bool receive(const std::uint8_t* report, Calvora& unit);

    // Reads the 64-byte report (after the acknowledgement; messages that read the reports of
    // other exchanges call it directly).
    virtual void processMessage(Calvora& unit, const std::uint8_t* report) = 0;
};
} // namespace calvora::protocol
