/*
 * Turns a reported setup change into a symbolic index and value, and creates a result only if the
 * table lookup succeeds.
 */
#include "calvora/protocol/SetupChangedMessage.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IndexedValue.h"

namespace calvora::protocol
{
void SetupChangedMessage::processMessage(Calvora& unit, const std::uint8_t* report)
{
    if (const auto value = IndexedValue::read(unit.getHardwareDescription().setupTable, report))
        result = std::make_unique<Result>(Result{value->first, value->second});
}
} // namespace calvora::protocol
