#pragma once

#include "calvora/protocol/ModeOutgoingMessage.h"

namespace calvora::protocol
{
// Sets one setup value of the unit: [12, wire setup index, value]. The wire index comes from the
// unit type's setup table; the value's low byte is sent. Done once written; an index that the
// unit type does not have fails the command without writing anything.
class SetSetupCommand : public ModeOutgoingMessage<12>
{
public:
    SetSetupCommand(int symbolicSetupIndex, int value);

    int step(Calvora& unit, int readTimeoutMs) override;

    int getSymbolicIndex() const { return symbolicIndex; }
    int getValue() const { return value; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

private:
    const int symbolicIndex;
    const int value;
    int wireIndex = -1;
};
} // namespace calvora::protocol
