#include "calvora/protocol/ParametersQuery.h"

#include "calvora/Calvora.h"

namespace calvora::protocol
{
int ParametersQuery::parseAnswer(Calvora& unit, const std::uint8_t* report)
{
    const auto& description = unit.getHardwareDescription();
    if (description.parameterTable != nullptr)
        if (const auto index = description.parameterTable->symbolicOf(report[1]))
            gathered.emplace(*index, (int) report[2]);

    if ((int) gathered.size() != description.parameterCount)
        return pending;
    result = std::make_unique<Result>(gathered);
    return done;
}
} // namespace calvora::protocol
