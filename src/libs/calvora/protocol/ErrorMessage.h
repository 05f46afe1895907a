#pragma once

#include "calvora/protocol/TypedIncomingMessage.h"

#include <memory>

namespace calvora::protocol
{
// [9, 3, code, value]: an error the unit reports.
class ErrorMessage : public TypedIncomingMessage<9>
{
public:
    struct Result
    {
        int code = 0;
        int value = 0;
    };

    void processMessage(Calvora& unit, const std::uint8_t* report) override;

    // Null before processMessage.
    const Result* getResult() const { return result.get(); }

private:
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
