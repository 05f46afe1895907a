#pragma once

#include "calvora/protocol/Command.h"

namespace calvora::protocol
{
// Command 115: the unit stores its current (star) preset into a slot, [4, 115, position].
// Done once written.
class SavePresetCommand : public Command<115>
{
public:
    explicit SavePresetCommand(int position);

    int step(Calvora& unit, int readTimeoutMs) override;

    int getPosition() const { return position; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

private:
    const int position;
};
} // namespace calvora::protocol
