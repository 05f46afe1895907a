/*
 * Keeps the symbolic index and value of a report the parameter table can translate; otherwise the
 * result stays as it was.
 */
#include "calvora/protocol/ParameterChangedMessage.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IndexedValue.h"

namespace calvora::protocol
{
void ParameterChangedMessage::processMessage(Calvora& unit, const std::uint8_t* report)
{
    if (const auto value = IndexedValue::read(unit.getHardwareDescription().parameterTable, report))
        result = std::make_unique<Result>(Result{value->first, value->second});
}
} // namespace calvora::protocol
