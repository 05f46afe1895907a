#include "calvora/protocol/SetParameterCommand.h"

#include "calvora/Calvora.h"

namespace calvora::protocol
{
SetParameterCommand::SetParameterCommand(int parameterIndex, int newValue)
    : symbolicIndex(parameterIndex), value(newValue)
{
}

int SetParameterCommand::step(Calvora& unit, int)
{
    const auto* table = unit.getHardwareDescription().parameterTable;
    const auto wire = table != nullptr ? table->wireOf(symbolicIndex) : std::nullopt;
    if (!wire.has_value())
    {
        setError("Unknown parameter index " + juce::String(symbolicIndex));
        return failed;
    }
    wireIndex = *wire;
    return send(unit);
}

void SetParameterCommand::writePayload(std::vector<std::uint8_t>& report)
{
    report.push_back((std::uint8_t) wireIndex);
    report.push_back((std::uint8_t)(value & 0xFF));
}
} // namespace calvora::protocol
