#pragma once

#include "calvora/protocol/QueryCommandBase.h"

namespace calvora::protocol
{
// A query answered by reports of mode M whose byte 1 lies in Low..High (the end-of-batch
// command waits for [4, 13]).
template <std::uint8_t N, int M, std::uint8_t Low, std::uint8_t High = Low>
class QueryCommandRange : public QueryCommandBase<N, M>
{
public:
    const IncomingMessageIdentifier& getAnswerPattern() const override { return answerPattern; }

private:
    const IncomingMessageIdentifier answerPattern{M, Low, High};
};
} // namespace calvora::protocol
