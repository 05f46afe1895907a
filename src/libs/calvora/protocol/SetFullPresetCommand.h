#pragma once

#include "calvora/protocol/ModeOutgoingMessage.h"

#include <vector>

namespace calvora::protocol
{
// Writes every value of one preset: [2, position, 0, value, value, ...], each value's low byte
// in list order. One report holds at most 61 values; a longer list, or a position that does not
// fit into a byte, fails the command without writing anything.
class SetFullPresetCommand : public ModeOutgoingMessage<2>
{
public:
    static constexpr std::size_t maxValues = reportSize - 3;

    SetFullPresetCommand(std::vector<int> values, int position);

    int step(Calvora& unit, int readTimeoutMs) override;

    const std::vector<int>& getValues() const { return values; }
    int getPosition() const { return position; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

private:
    const std::vector<int> values;
    const int position;
};
} // namespace calvora::protocol
