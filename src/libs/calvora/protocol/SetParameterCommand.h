#pragma once

#include "calvora/protocol/ModeOutgoingMessage.h"

namespace calvora::protocol
{
// Sets one parameter of the unit's current preset: [1, wire index, value]. The wire index comes
// from the unit type's parameter table; the value's low byte is sent. Done once written; an
// index that the unit type does not have fails the command without writing anything.
class SetParameterCommand : public ModeOutgoingMessage<1>
{
public:
    // Never filled: the command yields no data.
    struct Result
    {
    };

    SetParameterCommand(int symbolicIndex, int value);

    int step(Calvora& unit, int readTimeoutMs) override;

    int getSymbolicIndex() const { return symbolicIndex; }
    int getValue() const { return value; }
    const Result* getResult() const { return nullptr; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

private:
    const int symbolicIndex;
    const int value;
    int wireIndex = -1;
};
} // namespace calvora::protocol
