#pragma once

#include "calvora/protocol/QueryCommandBase.h"

namespace calvora::protocol
{
// A query answered by any report of mode M.
template <std::uint8_t N, int M> class QueryCommand : public QueryCommandBase<N, M>
{
public:
    const IncomingMessageIdentifier& getAnswerPattern() const override { return answerPattern; }

private:
    const IncomingMessageIdentifier answerPattern{M};
};
} // namespace calvora::protocol
