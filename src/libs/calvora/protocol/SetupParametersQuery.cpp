/*
 * Collects setup values across several answers: gathered persists between calls, and each
 * unfinished call returns pending so that the base class waits for another report.
 */
#include "calvora/protocol/SetupParametersQuery.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IndexedValue.h"

namespace calvora::protocol
{
int SetupParametersQuery::parseAnswer(Calvora& unit, const std::uint8_t* report)
{
    const auto& description = unit.getHardwareDescription();
    return IndexedValue::gather(description.setupTable, description.setupCount, report, gathered, result) ? done
                                                                                                          : pending;
}
} // namespace calvora::protocol
