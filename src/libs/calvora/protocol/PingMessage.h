#pragma once

#include "calvora/protocol/TypedIncomingMessage.h"

namespace calvora::protocol
{
// [4, 2]: the unit tells that it is there. Carries nothing.
class PingMessage : public TypedIncomingMessage<4>
{
public:
    void processMessage(Calvora&, const std::uint8_t*) override {}
};
} // namespace calvora::protocol
