#pragma once

#include "calvora/Calvora.h"
#include "calvora/protocol/OutgoingMessage.h"

namespace calvoratest
{
// Steps a message by hand on the test thread, as the unit's loop does, until a step gives
// anything but pending; gives that result, or pending when the message was still pending
// after maxSteps steps (it waits for an answer that never comes).
inline int runSteps(calvora::protocol::OutgoingMessage& message, calvora::Calvora& unit, int maxSteps = 500,
                    int readTimeoutMs = 0)
{
    int result = calvora::protocol::OutgoingMessage::pending;
    for (int i = 0; i < maxSteps && result == calvora::protocol::OutgoingMessage::pending; ++i)
        result = message.step(unit, readTimeoutMs);
    return result;
}
} // namespace calvoratest
