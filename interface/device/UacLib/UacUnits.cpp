/*
 * Resolves channel counts by following source ids through the topology, and works out control
 * positions for mixer and feature units. Each step to a source passes depth + 1, which ends the
 * recursion when ids form a loop.
 */
#include "UacLib/UacUnits.h"

#include "UacLib/UacTopology.h"

namespace UacLib
{
std::uint8_t UacAudioDestinationMultipleSources::getSourceId(int i) const
{
    if (i < 0 || i >= getNumInputPins())
        return 0;
    return byteAt((std::size_t)(getFirstSourceIdPosition() + i));
}

int UacAudioDestinationMultipleSources::getTotalInputChannelsAtDepth(int depth) const
{
    if (depth >= maxSourceDepth)
        return 0;
    int total = 0;
    // Two pins naming the same source count its channels twice.
    for (int pin = 0; pin < getNumInputPins(); ++pin)
        if (auto* source = getTopology().findUnit(getSourceId(pin)))
            total += source->getNumChannelsAtDepth(depth + 1);
    return total;
}

std::uint8_t UacMixerUnit::mixerControlNumber(int input, int output, int numChannels)
{
    // With 8 channels, input 2 and output 1 give 2 x 8 + 1 = 17.
    return (std::uint8_t)(((input & 0xff) * numChannels + (output & 0xff)) & 0xff);
}

int UacMixerUnit::setMixerControl(std::uint8_t input, std::uint8_t output, double value)
{
    return setDecibels(mixerControlSelector, mixerControlNumber(input, output, getNumChannels()), value);
}

int UacFeatureUnit::getNumChannelsAtDepth(int depth) const
{
    if (depth >= maxSourceDepth)
        return 0;
    auto* source = getTopology().findUnit(getSourceId());
    return source != nullptr ? source->getNumChannelsAtDepth(depth + 1) : 0;
}

bool UacFeatureUnit::controlBit(int channelIndex, int bit) const
{
    if (channelIndex < 0)
        return false;
    // Channel index 0 starts at 9, past the master's four bytes at 5.
    const std::size_t position = 5 + 4 * ((std::size_t) channelIndex + 1);
    // One byte must follow the field, so index 0 needs 14 bytes; the descriptor's closing byte is
    // thus never read as control bits.
    if ((std::size_t) getLength() < position + 4 + 1)
        return false;
    return ((dwordAt(position) >> bit) & 1) != 0;
}
} // namespace UacLib
