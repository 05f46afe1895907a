/*
 * Turns a meter report into a Result in two steps: the byte positions of the four values are
 * settled first, then the bytes are read. When no layout can be settled, the stored result stays
 * as it was.
 */
#include "calvora/protocol/InformationMessage.h"

#include "calvora/Calvora.h"
#include "calvora/symbolic/InformationIndex.h"

#include <array>

namespace calvora::protocol
{
namespace
{
constexpr int lastFixedLayoutVersion = 40900;
constexpr int informationReportLength = 64;

// The report bytes of volume in, volume out, flags and error.
bool findValueBytes(const HardwareDescription& description, std::array<int, 4>& bytes)
{
    if (description.firmwareVersion.getCode() <= lastFixedLayoutVersion)
    {
        bytes = {1, 3, 7, 8};
        return true;
    }
    const auto* table = description.informationTable;
    // On false the array may be partly filled, so the caller must drop it.
    if (table == nullptr)
        return false;
    const int indexes[] = {symbolic::INFOS_DSP_VOLUME_IN, symbolic::INFOS_DSP_VOLUME_OUT,
                           symbolic::INFOS_DSP_BINARY_VALUES, symbolic::INFO_DSP_ERROR};
    for (std::size_t k = 0; k < bytes.size(); ++k)
    {
        const auto position = table->wireOf(indexes[k]);
        // Table positions count from the byte after the mode byte: 62 becomes byte 63, the last
        // one, and 63 is refused because processMessage reads without a further bounds check.
        if (!position || *position < 0 || 1 + *position >= informationReportLength)
            return false;
        bytes[k] = 1 + *position;
    }
    return true;
}
} // namespace

void InformationMessage::processMessage(Calvora& unit, const std::uint8_t* report)
{
    const auto& description = unit.getHardwareDescription();
    if (description.type == 0)
        return;
    std::array<int, 4> bytes{};
    if (!findValueBytes(description, bytes))
        return;

    // One byte holds three flags: 0x0A sets outputClip and silence but not inputClip.
    const int flags = report[bytes[2]];
    Result values;
    values.volumeIn = report[bytes[0]];
    values.volumeOut = report[bytes[1]];
    values.inputClip = (flags & 0x01) != 0;
    values.outputClip = (flags & 0x02) != 0;
    values.silence = (flags & 0x08) != 0;
    values.error = report[bytes[3]];
    result = std::make_unique<Result>(values);
}
} // namespace calvora::protocol
