/*
 * Accepts the answer without examining its bytes; its arrival is enough.
 */
#include "calvora/protocol/EndOfBatchCommand.h"

namespace calvora::protocol
{
int EndOfBatchCommand::parseAnswer(Calvora&, const std::uint8_t*)
{
    return done;
}
} // namespace calvora::protocol
