/*
 * Decodes position, kind and name with the unit's hardware description and replaces any earlier
 * result with a complete new one.
 */
#include "calvora/protocol/PresetNameChangedMessage.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/CalvoraUnmarshaller.h"

namespace calvora::protocol
{
void PresetNameChangedMessage::processMessage(Calvora& unit, const std::uint8_t* report)
{
    const CalvoraUnmarshaller reader(report, &unit.getHardwareDescription());
    result = std::make_unique<Result>(Result{reader.readPosition(), reader.readPresetKind(), reader.readName()});
}
} // namespace calvora::protocol
