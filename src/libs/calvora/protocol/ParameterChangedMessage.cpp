#include "calvora/protocol/ParameterChangedMessage.h"

#include "calvora/Calvora.h"

namespace calvora::protocol
{
void ParameterChangedMessage::processMessage(Calvora& unit, const std::uint8_t* report)
{
    const auto* table = unit.getHardwareDescription().parameterTable;
    if (table == nullptr)
        return;
    if (const auto index = table->symbolicOf(report[1]))
        result = std::make_unique<Result>(Result{*index, report[2]});
}
} // namespace calvora::protocol
