/*
 * Keeps bytes 2 and 3 of the report, replacing any earlier result.
 */
#include "calvora/protocol/ErrorMessage.h"

namespace calvora::protocol
{
void ErrorMessage::processMessage(Calvora&, const std::uint8_t* report)
{
    result = std::make_unique<Result>(Result{report[2], report[3]});
}
} // namespace calvora::protocol
