#pragma once

#include "calvora/protocol/TypedIncomingMessage.h"

#include <memory>

namespace calvora::protocol
{
// [5, values...]: the unit's meters and flags, sent continuously. Up to firmware 4.09.00 the
// values sit at fixed bytes; later firmware places them where the unit type's information
// table says.
class InformationMessage : public TypedIncomingMessage<5>
{
public:
    struct Result
    {
        int volumeIn = 0;
        int volumeOut = 0;
        bool inputClip = false;
        bool outputClip = false;
        int error = 0;
        bool silence = false;
    };

    // Keeps nothing before the unit is identified, or when a newer unit's information table
    // does not place every value inside the report.
    void processMessage(Calvora& unit, const std::uint8_t* report) override;

    // Null before processMessage and when nothing was kept.
    const Result* getResult() const { return result.get(); }

private:
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
