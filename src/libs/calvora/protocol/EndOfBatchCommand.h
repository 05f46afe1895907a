#pragma once

#include "calvora/protocol/QueryCommandRange.h"

namespace calvora::protocol
{
// Command 14: closes a series of changes to presets or banks; the unit confirms with [4, 13].
// Done at the first confirmation.
class EndOfBatchCommand : public QueryCommandRange<14, 4, 13>
{
public:
    // Never filled: the command yields no data.
    struct Result
    {
    };

    int parseAnswer(Calvora& unit, const std::uint8_t* report) override;

    const Result* getResult() const { return nullptr; }
};
} // namespace calvora::protocol
