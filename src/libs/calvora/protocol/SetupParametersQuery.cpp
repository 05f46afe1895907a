#include "calvora/protocol/SetupParametersQuery.h"

#include "calvora/Calvora.h"

namespace calvora::protocol
{
int SetupParametersQuery::parseAnswer(Calvora& unit, const std::uint8_t* report)
{
    const auto& description = unit.getHardwareDescription();
    if (description.setupTable != nullptr)
        if (const auto index = description.setupTable->symbolicOf(report[1]))
            gathered.emplace(*index, (int) report[2]);

    if ((int) gathered.size() != description.setupCount)
        return pending;
    result = std::make_unique<Result>(gathered);
    return done;
}
} // namespace calvora::protocol
