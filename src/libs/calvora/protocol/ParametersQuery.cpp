/*
 * Passes each answer to the shared gathering step, with the unit's parameter count as the goal,
 * and turns its verdict into a step result.
 */
#include "calvora/protocol/ParametersQuery.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IndexedValue.h"

namespace calvora::protocol
{
int ParametersQuery::parseAnswer(Calvora& unit, const std::uint8_t* report)
{
    const auto& description = unit.getHardwareDescription();
    return IndexedValue::gather(description.parameterTable, description.parameterCount, report, gathered, result)
               ? done
               : pending;
}
} // namespace calvora::protocol
