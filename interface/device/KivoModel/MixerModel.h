#pragma once

#include "KivoModel/ListenerArray.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class InputChannelModel;
class MixerOutputChannelModel;
class MonitorControllerModel;
class OstridInterface;
class ProductDefinition;

namespace UacLib
{
class UacTopology;
class UacMixerUnit;
class UacFeatureUnit;
} // namespace UacLib

// The host side of the interface's hardware mixer: one model per mixer input and output and the
// monitor controller. Every 50 ms it reads the meters and lamps from the mixer unit's memory and
// hands them to the channel models, then lets the monitor controller read the front panel back.
// It also keeps solo consistent across the inputs and designates the talkback channel.
class MixerModel : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void soloStateChanged() {}
        virtual void indicatorsReset() {}
    };

    // Memory areas of the mixer unit.
    enum MemoryOffset
    {
        inputMetersOffset = 0,
        outputMetersOffset = 1,
        inputIndicatorsOffset = 2,
        outputIndicatorsOffset = 3
    };

    static constexpr int pollIntervalMs = 50;

    MixerModel(OstridInterface* interface, UacLib::UacTopology& topology, const ProductDefinition& product);
    ~MixerModel() override;

    InputChannelModel* getInputChannel(int index) const;
    int getNumInputChannels() const { return (int) inputs.size(); }
    MixerOutputChannelModel* getOutputChannel(int index) const;
    std::vector<MixerOutputChannelModel*> getOutputChannels() const;
    int getNumOutputChannels() const { return (int) outputs.size(); }
    MonitorControllerModel* getMonitorController() const { return monitorController.get(); }

    juce::String getChannelName(int index) const;
    juce::String getChannelPairName(int index) const;

    // Output pairs over all mixer units; also the number of mix nodes per input.
    int getNumOutputPairs() const;
    int getNumAuxMixes() const;
    UacLib::UacMixerUnit* getMixerUnitForOutput(int output) const;
    int getUnitOutputIndex(int output) const;
    UacLib::UacFeatureUnit* getInputFeatureUnit() const { return inputFeatureUnit; }

    bool isAnySoloActive() const;
    // Called by an input after its solo flag changed.
    void soloChanged(int index, bool exclusive);
    // Called by the monitor controller: the input that carries talkback, -1 for none.
    void setTalkbackChannel(int index);
    int getTalkbackChannel() const { return talkbackChannel; }
    int countChannelsOfKind3() const;
    void resetIndicators();

    OstridInterface* getInterface() const { return interface; }
    UacLib::UacTopology& getTopology() const { return topology; }
    const ProductDefinition& getProductDefinition() const { return product; }

    // The inputs register here (there is no public removal: they live as long as the mixer).
    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    // One poll, as the timer runs it: meters, lamps, then the monitor controller's read-back.
    void poll();

    // Linear meter value to dB: 20 log10(v / 65535), not below -128.
    static double linearToDecibels(uint16_t value);

private:
    void timerCallback() override { poll(); }
    void findInputFeatureUnit();
    void createInputChannels();
    void createOutputChannels();
    void releaseStereoPartner(int index);
    bool readMeters(int offset, int count, std::vector<double>& decibels);
    bool readIndicators(int offset, int count, std::vector<bool>& lit);

    bool anySoloActive = false;
    int talkbackChannel = -1;
    OstridInterface* interface;
    UacLib::UacTopology& topology;
    std::vector<UacLib::UacMixerUnit*> mixerUnits;
    UacLib::UacFeatureUnit* inputFeatureUnit = nullptr;
    std::vector<std::unique_ptr<InputChannelModel>> inputs;
    std::vector<std::unique_ptr<MixerOutputChannelModel>> outputs;
    std::unique_ptr<MonitorControllerModel> monitorController;
    ListenerArray<Listener> listeners;
    const ProductDefinition& product;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MixerModel)
    JUCE_DECLARE_NON_COPYABLE(MixerModel)
};
