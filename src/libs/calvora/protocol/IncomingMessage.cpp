/*
 * Fixes the order of reception: the one-byte acknowledgement is written first, then the subclass's
 * processMessage reads the report.
 */
#include "calvora/protocol/IncomingMessage.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/OutgoingMessage.h"

namespace calvora::protocol
{
bool IncomingMessage::receive(const std::uint8_t* report, Calvora& unit)
{
    unit.getChannel().writePacket(&OutgoingMessage::acknowledgement, 1);
    processMessage(unit, report);
    return true;
}
} // namespace calvora::protocol
