#pragma once

#include "calvora/protocol/TypedIncomingMessage.h"

#include <memory>

namespace calvora::protocol
{
// [12, wire index, value]: a setup value was changed on the unit.
class SetupChangedMessage : public TypedIncomingMessage<12>
{
public:
    struct Result
    {
        int setupIndex = 0; // symbolic
        int value = 0;
    };

    // Keeps no result when the unit's setup table does not know the wire index (or the unit
    // has none), so observers skip the report.
    void processMessage(Calvora& unit, const std::uint8_t* report) override;

    // Null before processMessage and for an unknown wire index.
    const Result* getResult() const { return result.get(); }

private:
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
