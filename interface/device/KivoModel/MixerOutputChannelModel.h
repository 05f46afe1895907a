#pragma once

#include "KivoModel/ListenerArray.h"

#include <juce_core/juce_core.h>

namespace UacLib
{
class UacMixerUnit;
class UacFeatureUnit;
} // namespace UacLib

// One output of the interface's mixer: name, volume (on the feature unit after the mixer unit),
// meter and indicator. Owned by the MixerModel.
class MixerOutputChannelModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void propertyChanged(MixerOutputChannelModel*, int property, const juce::var& value) = 0;
    };

    enum Property
    {
        volumeProperty = 0,
        nameProperty = 2,
        meterProperty = 3,
        indicatorProperty = 4
    };

    static constexpr int volumeSelector = 2;
    static constexpr double minVolume = -128.0;
    static constexpr double maxVolume = 0.0;

    // The volume lives in the first feature unit fed by the mixer unit.
    MixerOutputChannelModel(UacLib::UacMixerUnit* mixerUnit, int kind, int globalOutput, int channelInUnit,
                            const juce::String& name);

    // Limits to -128..0 dB and writes the volume of channel (channel in unit + 1); every call
    // writes. A refused write keeps the old volume, which is then sent instead.
    void setVolume(double decibels);
    double getVolume() const { return volume; }
    // An empty name restores the default name.
    void setName(const juce::String& name);
    juce::String getName() const { return name; }
    juce::String getDefaultName() const { return defaultName; }
    void setIndicatorState(int state);
    int getIndicatorState() const { return indicatorState; }
    // Stored by the mixer's meter poll, which then notifies.
    void setMeterLevel(double decibels);
    double getMeterLevel() const { return meterLevel; }

    int getKind() const { return kind; }
    int getGlobalOutput() const { return globalOutput; }
    int getChannelInUnit() const { return channelInUnit; }
    UacLib::UacFeatureUnit* getOutputFeatureUnit() const { return outputFeatureUnit; }

    // Adds the listener and tells it the indicator, the meter, the volume and the name.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

private:
    void notify(int property, const juce::var& value);

    juce::String name;
    juce::String defaultName;
    int kind;
    int globalOutput;
    int channelInUnit;
    double volume = 0.0;
    int indicatorState = 1;
    double meterLevel = -128.0;
    UacLib::UacFeatureUnit* outputFeatureUnit = nullptr;
    ListenerArray<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE(MixerOutputChannelModel)
};
