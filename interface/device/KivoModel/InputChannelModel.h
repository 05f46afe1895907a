#pragma once

#include "KivoModel/ListenerArray.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MixerNode.h"
#include "KivoModel/ProductDefinition.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace UacLib
{
class UacFeatureUnit;
}

// One input of the interface's mixer: name, cut, solo, stereo/talkback mode, polarity, gain
// boost, meter and indicator, and one mix node per output pair. Owned by the MixerModel.
class InputChannelModel : public MixerModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void indexedPropertyChanged(InputChannelModel*, int /*property*/, int /*index*/,
                                            const juce::var& /*value*/)
        {
        }
        virtual void propertyChanged(InputChannelModel*, int /*property*/, const juce::var& /*value*/) {}
    };

    enum Property
    {
        nameProperty = 0,
        cutProperty = 1,
        soloProperty = 2,
        polarityProperty = 3,
        gainBoostProperty = 4,
        meterProperty = 5,
        indicatorProperty = 6,
        modeProperty = 8
    };

    enum Mode
    {
        monoMode = 0,
        stereoLeftMode = 1,
        stereoRightMode = 2,
        talkbackMode = 3
    };

    enum IndicatorState
    {
        indicatorCleared = 0,
        indicatorOff = 1,
        indicatorLit = 2
    };

    // Selectors of the input feature unit.
    static constexpr int inputGainSelector = 11;
    static constexpr int phaseInverterSelector = 13;
    static constexpr double gainBoostDecibels = 10.0;

    InputChannelModel(MixerModel& mixer, int index, const ChannelLayoutEntry& entry);
    ~InputChannelModel() override;

    int getIndex() const { return channelIndex; }
    // The user's name, else the pair name while linked left, else the layout name.
    juce::String getName() const;
    void setName(const juce::String& name);
    juce::String getUserName() const { return userName; }

    void setCut(bool cut);
    bool isCut() const { return cut; }
    void setSolo(bool on, bool exclusive);
    bool isSolo() const { return solo; }
    void setMode(int mode);
    int getMode() const { return mode; }
    // Written to the input feature unit; kept only when the device accepts it.
    void setPolarity(bool inverted);
    bool getPolarity() const { return polarity; }
    void setGainBoost(bool on);
    bool getGainBoost() const { return gainBoost; }
    bool isPolarityAvailable() const;
    bool isGainBoostAvailable() const;

    void setIndicatorState(int state);
    int getIndicatorState() const { return indicatorState; }
    // Stored by the mixer's meter poll, which then notifies.
    void setMeterLevel(double decibels);
    double getMeterLevel() const { return meterLevel; }

    void setNodeLevel(int node, double decibels);
    void setNodePan(int node, double pan);
    double getNodeLevel(int node) const;
    double getNodePan(int node) const;
    int getNumNodes() const { return (int) nodes.size(); }
    std::vector<MixerNode*> getMixNodes() const;
    ChannelLayoutEntry getChannelDefinition() const { return entry; }

    // Adds the listener and tells it the current values.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void soloStateChanged() override;

    // Computes node n's gains and writes them to the mixer; false when the device refused one.
    bool updateMixNode(int node);

private:
    void notify(int property, const juce::var& value);
    void changeMode(int newMode, int oldMode);

    int channelIndex;
    ChannelLayoutEntry entry;
    bool cut = false;
    bool solo = false;
    bool polarity = false;
    bool gainBoost = false;
    bool anySoloActive = false;
    std::vector<std::unique_ptr<MixerNode>> nodes;
    double meterLevel = MixerNode::minLevel;
    int indicatorState = indicatorOff;
    UacLib::UacFeatureUnit* inputFeatureUnit = nullptr;
    int mode = -1;
    juce::String userName;
    ListenerArray<Listener> listeners;
    MixerModel& mixer;

    JUCE_DECLARE_WEAK_REFERENCEABLE(InputChannelModel)
    JUCE_DECLARE_NON_COPYABLE(InputChannelModel)
};
