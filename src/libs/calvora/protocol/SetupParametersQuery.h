#pragma once

#include "calvora/protocol/QueryCommand.h"

#include <map>
#include <memory>

namespace calvora::protocol
{
// Command 11: the current value of every entry of the unit type's setup table, answered by one
// mode-12 report per entry; complete when it holds a value for as many distinct setup entries
// as the table has.
class SetupParametersQuery : public QueryCommand<11, 12>
{
public:
    // Symbolic setup index -> value (0..255).
    using Result = std::map<int, int>;

    // A repeated entry keeps its first value and does not count again; a wire index the table
    // does not know is ignored.
    int parseAnswer(Calvora& unit, const std::uint8_t* report) override;

    // Null until every setup value was received.
    const Result* getResult() const { return result.get(); }
    const Result& getGatheredValues() const { return gathered; }

private:
    Result gathered;
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
