/*
 * Sets a parameter by its symbolic index, which is translated at step time because the table
 * belongs to the unit being addressed.
 */
#include "calvora/protocol/SetParameterCommand.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IndexedValue.h"

namespace calvora::protocol
{
SetParameterCommand::SetParameterCommand(int parameterIndex, int newValue)
    : symbolicIndex(parameterIndex), value(newValue)
{
}

int SetParameterCommand::step(Calvora& unit, int)
{
    const auto wire = IndexedValue::wireIndexOf(unit.getHardwareDescription().parameterTable, symbolicIndex);
    if (!wire.has_value())
    {
        setError("Unknown parameter index " + juce::String(symbolicIndex));
        return failed;
    }
    // Must be stored before send, since writePayload takes the wire index from this member.
    wireIndex = *wire;
    return send(unit);
}

void SetParameterCommand::writePayload(std::vector<std::uint8_t>& report)
{
    IndexedValue::appendPayload(report, wireIndex, value);
}
} // namespace calvora::protocol
