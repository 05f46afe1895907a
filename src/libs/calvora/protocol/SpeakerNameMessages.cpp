/*
 * Splits one speaker's name into the commands that write it. The name is encoded once, limited to
 * what all parts together can hold, and then sliced by byte position; the first slice goes into
 * the name command and the following ones into numbered path commands of the same composite.
 */
#include "calvora/protocol/SpeakerNameMessages.h"

#include "calvora/Calvora.h"
#include "calvora/SetPresetSpeakerPathCommand.h"
#include "calvora/protocol/CompositeMessage.h"
#include "calvora/protocol/SetPresetSpeakerNameCommand.h"
#include "calvora/protocol/SpeakerName.h"
#include "calvora/protocol/TextField.h"

#include <algorithm>
#include <memory>

namespace calvora::protocol
{
namespace
{
// The number of parts the unit takes for one name: the name part alone before firmware 4.13,
// then one continuation part, or two on units that read three continuation reports.
int partCountOf(const HardwareDescription& description)
{
    const int continuations = SpeakerName::continuationCount(description);
    if (continuations == 0)
        return 1;
    return continuations >= 3 ? 3 : 2;
}
} // namespace

void appendSpeakerNameMessages(CompositeMessage& composite, const juce::String& name, int position, int speaker,
                               const Calvora& unit)
{
    constexpr std::size_t partBytes = SetPresetSpeakerNameCommand::nameBytes;
    const auto parts = (std::size_t) partCountOf(unit.getHardwareDescription());
    const auto bytes = TextField::encode(name, parts * partBytes);

    auto partOf = [&bytes](std::size_t k)
    {
        // Both ends are clamped, so a slice past the end is empty: 100 bytes give 58, 42 and 0.
        const auto start = std::min(bytes.size(), k * partBytes);
        const auto end = std::min(bytes.size(), start + partBytes);
        return std::vector<std::uint8_t>(bytes.begin() + (long) start, bytes.begin() + (long) end);
    };

    // Added even when the name is empty, so the composite gets at least this command.
    composite.add(std::make_unique<SetPresetSpeakerNameCommand>(partOf(0), position, speaker));
    for (std::size_t k = 1; k < parts; ++k)
    {
        auto part = partOf(k);
        if (part.empty())
            break;
        // The part number starts at 1, as part 0 is the name command.
        composite.add(std::make_unique<SetPresetSpeakerPathCommand>(std::move(part), position, speaker, (int) k));
    }
}
} // namespace calvora::protocol
