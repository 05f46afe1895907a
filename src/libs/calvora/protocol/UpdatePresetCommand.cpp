/*
 * Builds the batch of messages that rewrites one stored preset. The constructor does all the work:
 * it adds the name, then the speaker names, then the full value list. The preset's format picks
 * one of two paths, which differ in how many speaker names go out and in how the value list is
 * made.
 */
#include "calvora/protocol/UpdatePresetCommand.h"

#include "calvora/protocol/SetFullPresetCommand.h"
#include "calvora/protocol/SetPresetSpeakerNameCommand.h"
#include "calvora/protocol/SpeakerNameMessages.h"
#include "calvora/symbolic/ParameterIndex.h"

namespace calvora::protocol
{
UpdatePresetCommand::UpdatePresetCommand(int presetPosition, Preset presetToWrite, const Calvora& unit)
    : CompositeMessage({IncomingMessageIdentifier::endOfBatch()}), preset(std::move(presetToWrite)),
      position(presetPosition)
{
    // Uses the member, because presetToWrite has already been moved from here.
    addPresetName(preset.name, position);
    if (preset.format < Preset::currentFormat)
    {
        // An older preset sends its first speaker name only, and the command carries no position.
        addLegacySpeakerName(preset.speakerNames[0]);
        add(std::make_unique<SetFullPresetCommand>(legacyValuesOf(preset), position));
        return;
    }
    appendSpeakerNameMessages(*this, preset.speakerNames[0], position, 0, unit);
    appendSpeakerNameMessages(*this, preset.speakerNames[1], position, 1, unit);
    add(std::make_unique<SetFullPresetCommand>(valuesOf(preset), position));
}

void UpdatePresetCommand::addLegacySpeakerName(const juce::String& name)
{
    add(std::make_unique<SetPresetSpeakerNameCommand>(name));
}

std::vector<int> UpdatePresetCommand::valuesOf(const Preset& preset)
{
    std::vector<int> values;
    values.reserve(preset.parameters.size());
    // Nothing is filled in for an index the preset lacks, unlike in legacyValuesOf.
    for (const auto& [index, value] : preset.parameters)
        values.push_back(value);
    return values;
}

std::vector<int> UpdatePresetCommand::legacyValuesOf(const Preset& preset)
{
    std::vector<int> values;
    // The bound is inclusive, so 35 values go out even when the preset holds fewer.
    for (int index = 0; index <= symbolic::PARAM_PRESET_MODE; ++index)
        values.push_back(preset.getParameter(index, 0));
    return values;
}
} // namespace calvora::protocol
