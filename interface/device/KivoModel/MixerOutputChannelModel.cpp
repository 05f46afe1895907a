/*
 * Holds the state of one mixer output and passes changes to its listeners. Only the volume goes to
 * the device; name, meter and indicator live in the program alone. Each setter notifies on every
 * call, changed or not, and a new listener is first brought up to date.
 */
#include "KivoModel/MixerOutputChannelModel.h"

#include "KivoModel/TopologyLists.h"

#include <UacLib/UacUnits.h>

MixerOutputChannelModel::MixerOutputChannelModel(UacLib::UacMixerUnit* mixerUnit, int outputKind, int global,
                                                 int inUnit, const juce::String& name_)
    : name(name_), defaultName(name_), kind(outputKind), globalOutput(global), channelInUnit(inUnit)
{
    // Without a mixer unit the feature unit stays null, and setVolume then only stores its value.
    if (mixerUnit != nullptr)
        outputFeatureUnit = TopologyLists::findFeatureUnitFedBy(mixerUnit->getTopology(), mixerUnit->getId());
}

void MixerOutputChannelModel::setVolume(double decibels)
{
    const double requested = juce::jlimit(minVolume, maxVolume, decibels);
    // Channel 0 of a feature unit is the master in USB Audio, so output 0 of the unit is addressed
    // as channel 1. A result of 0 means the device took the value.
    if (outputFeatureUnit == nullptr ||
        outputFeatureUnit->setDecibels(volumeSelector, (uint8_t) (channelInUnit + 1), requested) == 0)
        volume = requested;
    notify(volumeProperty, volume);
}

void MixerOutputChannelModel::setName(const juce::String& newName)
{
    name = newName.isEmpty() ? defaultName : newName;
    notify(nameProperty, name);
}

void MixerOutputChannelModel::setIndicatorState(int state)
{
    indicatorState = state;
    notify(indicatorProperty, state);
}

void MixerOutputChannelModel::setMeterLevel(double decibels)
{
    meterLevel = decibels;
    notify(meterProperty, decibels);
}

void MixerOutputChannelModel::addListener(Listener* listener)
{
    // A listener the array does not take gets no initial values either.
    if (!listeners.add(listener))
        return;
    listener->propertyChanged(this, indicatorProperty, indicatorState);
    listener->propertyChanged(this, meterProperty, meterLevel);
    listener->propertyChanged(this, volumeProperty, volume);
    listener->propertyChanged(this, nameProperty, name);
}

void MixerOutputChannelModel::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void MixerOutputChannelModel::notify(int property, const juce::var& value)
{
    listeners.call([&](Listener& l) { l.propertyChanged(this, property, value); });
}
