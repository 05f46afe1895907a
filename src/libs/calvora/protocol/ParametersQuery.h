#pragma once

#include "calvora/protocol/QueryCommand.h"

#include <map>
#include <memory>

namespace calvora::protocol
{
// Command 10: the current value of every parameter of the unit type's parameter table. The
// unit answers with one mode-1 report per parameter; the query is complete when it holds a
// value for as many distinct parameters as the table has. Every mode-1 report that arrives
// meanwhile counts as an answer.
class ParametersQuery : public QueryCommand<10, 1>
{
public:
    // Symbolic parameter index -> value (0..255).
    using Result = std::map<int, int>;

    // A repeated parameter keeps its first value and does not count again; a wire index the
    // table does not know is ignored.
    int parseAnswer(Calvora& unit, const std::uint8_t* report) override;

    // Null until every parameter was received.
    const Result* getResult() const { return result.get(); }
    const Result& getGatheredValues() const { return gathered; }

private:
    Result gathered;
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
