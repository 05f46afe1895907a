/*
 * Sends all values of a preset in a single report, with both the position and the list length
 * checked before the write.
 */
#include "calvora/protocol/SetFullPresetCommand.h"

#include "calvora/protocol/PresetPosition.h"

namespace calvora::protocol
{
SetFullPresetCommand::SetFullPresetCommand(std::vector<int> presetValues, int presetPosition)
    : values(std::move(presetValues)), position(presetPosition)
{
}

int SetFullPresetCommand::step(Calvora& unit, int)
{
    if (!PresetPosition::check(*this, position))
        return failed;
    // Three of the 64 report bytes are taken by mode, position and a zero, so 61 values pass and
    // 62 fail.
    if (values.size() > maxValues)
    {
        setError("Too many preset values for one report: " + juce::String((int) values.size()));
        return failed;
    }
    return send(unit);
}

void SetFullPresetCommand::writePayload(std::vector<std::uint8_t>& report)
{
    report.push_back((std::uint8_t) position);
    report.push_back(0);
    // Values outside a byte wrap: 300 is sent as 44.
    for (int v : values)
        report.push_back((std::uint8_t)(v & 0xFF));
}
} // namespace calvora::protocol
