#include "calvora/protocol/SetSetupCommand.h"

#include "calvora/Calvora.h"

namespace calvora::protocol
{
SetSetupCommand::SetSetupCommand(int setupIndex, int newValue) : symbolicIndex(setupIndex), value(newValue) {}

int SetSetupCommand::step(Calvora& unit, int)
{
    const auto* table = unit.getHardwareDescription().setupTable;
    const auto wire = table != nullptr ? table->wireOf(symbolicIndex) : std::nullopt;
    if (!wire.has_value())
    {
        setError("Unknown setup index " + juce::String(symbolicIndex));
        return failed;
    }
    wireIndex = *wire;
    return send(unit);
}

void SetSetupCommand::writePayload(std::vector<std::uint8_t>& report)
{
    report.push_back((std::uint8_t) wireIndex);
    report.push_back((std::uint8_t)(value & 0xFF));
}
} // namespace calvora::protocol
