/*
 * Sets a setup value by its symbolic index, looked up in the setup table of the unit being
 * stepped.
 */
#include "calvora/protocol/SetSetupCommand.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IndexedValue.h"

namespace calvora::protocol
{
SetSetupCommand::SetSetupCommand(int setupIndex, int newValue) : symbolicIndex(setupIndex), value(newValue) {}

int SetSetupCommand::step(Calvora& unit, int)
{
    const auto wire = IndexedValue::wireIndexOf(unit.getHardwareDescription().setupTable, symbolicIndex);
    if (!wire.has_value())
    {
        setError("Unknown setup index " + juce::String(symbolicIndex));
        return failed;
    }
    // writePayload reads this member, so it has to be set before send.
    wireIndex = *wire;
    return send(unit);
}

void SetSetupCommand::writePayload(std::vector<std::uint8_t>& report)
{
    IndexedValue::appendPayload(report, wireIndex, value);
}
} // namespace calvora::protocol
