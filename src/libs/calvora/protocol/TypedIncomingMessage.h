#pragma once

#include "calvora/protocol/IncomingMessage.h"

namespace calvora::protocol
{
// An unsolicited report of mode M.
template <int M> class TypedIncomingMessage : public IncomingMessage
{
public:
    static constexpr int mode = M;
};
} // namespace calvora::protocol
