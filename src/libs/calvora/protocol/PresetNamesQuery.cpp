/*
 * Collects one entry per answer until the report for the last expected position arrives, then
 * publishes the list. The end is recognised by the reported position, not by the number of
 * entries.
 */
#include "calvora/protocol/PresetNamesQuery.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/CalvoraUnmarshaller.h"
#include "common/ProgressBar.h"

namespace calvora::protocol
{
PresetNamesQuery::PresetNamesQuery(common::ProgressBar* progressBar) : progress(progressBar) {}

void PresetNamesQuery::writePayload(std::vector<std::uint8_t>& report)
{
    // Written within a step, so the unit is known.
    const auto* unit = getCurrentUnit();
    const int starPosition = unit != nullptr ? unit->getHardwareDescription().starPresetPosition : 0;
    // The limit keeps the sum within one byte: 99 is sent as 100, while 255 stays 255.
    report.push_back((std::uint8_t) juce::jlimit(0, 255, starPosition + 1));
}

int PresetNamesQuery::parseAnswer(Calvora& unit, const std::uint8_t* report)
{
    const auto& description = unit.getHardwareDescription();
    if (progress != nullptr)
    {
        // An empty list marks the first answer, so this test must come before the entry is added.
        if (gathered.empty())
            progress->start(0, description.starPresetPosition, {});
        else
            progress->increment();
    }

    const CalvoraUnmarshaller reader(report, &description);
    const int position = reader.readPosition();
    gathered.push_back({reader.readPresetKind(), reader.readName()});

    const int lastPosition = description.firmwareVersion.getMajor() >= 4 ? description.starPresetPosition
                                                                         : description.starPresetPosition - 1;
    if (position != lastPosition)
        return pending;
    // The result is a copy, so getGatheredEntries stays usable after completion.
    result = std::make_unique<Result>(gathered);
    return done;
}
} // namespace calvora::protocol
