/*
 * Holds the state of one mixer input and turns it into gains on the device. Changes to cut, solo
 * and mode end in updateMixNode, which computes a node's left and right gain and writes them to
 * the mixer unit that owns the output pair; node 0 is the main mix, the rest are aux mixes.
 * Polarity and gain boost go to the input feature unit instead. Setters update the fields first
 * where the gain computation reads them, then tell the listeners.
 */
#include "KivoModel/InputChannelModel.h"

#include "KivoModel/MixerModel.h"

#include <UacLib/UacUnits.h>

// The feature unit is read from owner because the mixer member is declared later and is not bound
// yet at that point.
InputChannelModel::InputChannelModel(MixerModel& owner, int index, const ChannelLayoutEntry& layoutEntry)
    : channelIndex(index), entry(layoutEntry), inputFeatureUnit(owner.getInputFeatureUnit()), mixer(owner)
{
    const int numNodes = mixer.getNumOutputPairs();
    for (int n = 0; n < numNodes; ++n)
    {
        nodes.push_back(std::make_unique<MixerNode>());
        nodes.back()->setSetterCallback([this, n] { return updateMixNode(n); });
    }
    setCut(false);
    setSolo(false, false);
    // The DAW playback channels start linked in pairs, the others mono; applied as a change from no
    // mode at all, so the pans follow.
    changeMode(entry.kind == ChannelLayoutEntry::dawPlayback ? (entry.indexInKind & 1) + 1 : monoMode, -1);
    mixer.addListener(this);
}

InputChannelModel::~InputChannelModel() = default;

juce::String InputChannelModel::getName() const
{
    if (userName.isNotEmpty() && userName != entry.name)
        return userName;
    return mode == stereoLeftMode ? entry.pairName : entry.name;
}

// Entering the pair name clears the user name, so getName follows the mode again. A name equal to
// the layout name is stored, but getName treats it as no user name.
void InputChannelModel::setName(const juce::String& name)
{
    userName = name == entry.pairName ? juce::String() : name;
    notify(nameProperty, getName());
}

void InputChannelModel::setCut(bool shouldCut)
{
    if (shouldCut == cut)
        return;
    // updateMixNode reads this flag, so it has to change before the write.
    cut = shouldCut;
    if (!updateMixNode(0))
    {
        // The device kept the old main-mix gains: so does the model.
        cut = !shouldCut;
        updateMixNode(0);
    }
    // Sent after a refused write too, so a control that already moved returns to the real state.
    notify(cutProperty, cut);
}

void InputChannelModel::setSolo(bool on, bool exclusive)
{
    if (on == solo)
        return;
    solo = on;
    // The mixer reads this channel's solo flag, so it is set first. The mixer broadcasts only when
    // the overall solo state flips; soloing a second channel does not flip it, hence the separate
    // node update afterwards.
    mixer.soloChanged(channelIndex, exclusive);
    updateMixNode(0);
    notify(soloProperty, solo);
}

void InputChannelModel::setMode(int newMode)
{
    const bool allowed = newMode == monoMode || newMode == talkbackMode ||
                         ((newMode == stereoLeftMode || newMode == stereoRightMode) && entry.linkable);
    if (!allowed || newMode == mode)
        return;
    changeMode(newMode, mode);
}

void InputChannelModel::changeMode(int newMode, int oldMode)
{
    mode = newMode;
    if (newMode == talkbackMode)
    {
        // Talkback leaves the main mix and feeds every aux mix at unity.
        if (oldMode != monoMode)
            for (auto& node : nodes)
                node->setPan(0.5);
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            nodes[i]->setLevel(i == 0 ? MixerNode::minLevel : 0.0);
            nodes[i]->setPan(0.5);
            updateMixNode((int) i);
        }
    }
    else if (oldMode == talkbackMode)
    {
        // Levels from before talkback are not brought back: every node ends centred and silent.
        for (auto& node : nodes)
        {
            node->setPan(0.5);
            node->setLevel(MixerNode::minLevel);
        }
    }
    else
    {
        // Linked channels pan hard to their side, 0 for left and 1 for right, while mono sits at
        // 0.5; levels stay as they are.
        const double pan = newMode == stereoLeftMode ? 0.0 : newMode == stereoRightMode ? 1.0 : 0.5;
        for (auto& node : nodes)
            node->setPan(pan);
    }
    notify(modeProperty, mode);
    // Read after the mode is stored, because linking left can switch the shown name to the pair
    // name.
    const auto name = getName();
    listeners.call([&](Listener& l) { l.indexedPropertyChanged(this, 0, mode, name); });
}

bool InputChannelModel::isPolarityAvailable() const
{
    return inputFeatureUnit != nullptr && inputFeatureUnit->isPhaseInverterProgrammable(channelIndex);
}

bool InputChannelModel::isGainBoostAvailable() const
{
    return inputFeatureUnit != nullptr && entry.hasGainBoost && inputFeatureUnit->hasInputGainControl(channelIndex);
}

void InputChannelModel::setPolarity(bool inverted)
{
    if (inverted == polarity || !isPolarityAvailable())
        return;
    // Feature unit channels count from 1, with 0 as the master, so input 0 writes channel 1. A
    // non-zero result is a refusal and leaves model and listeners as they were.
    if (inputFeatureUnit->setBool(phaseInverterSelector, (uint8_t) (channelIndex + 1), inverted) != 0)
        return;
    polarity = inverted;
    notify(polarityProperty, polarity);
}

void InputChannelModel::setGainBoost(bool on)
{
    if (!isGainBoostAvailable() || on == gainBoost)
        return;
    if (inputFeatureUnit->setDecibels(inputGainSelector, (uint8_t) (channelIndex + 1), on ? gainBoostDecibels : 0.0) !=
        0)
        return;
    gainBoost = on;
    notify(gainBoostProperty, gainBoost);
}

void InputChannelModel::setIndicatorState(int state)
{
    indicatorState = state;
    notify(indicatorProperty, state);
}

void InputChannelModel::setMeterLevel(double decibels)
{
    meterLevel = decibels;
    notify(meterProperty, decibels);
}

void InputChannelModel::setNodeLevel(int node, double decibels)
{
    if (node >= 0 && node < (int) nodes.size())
        nodes[(size_t) node]->setLevel(decibels);
}

void InputChannelModel::setNodePan(int node, double pan)
{
    if (node >= 0 && node < (int) nodes.size())
        nodes[(size_t) node]->setPan(pan);
}

double InputChannelModel::getNodeLevel(int node) const
{
    return node >= 0 && node < (int) nodes.size() ? nodes[(size_t) node]->getLevel() : MixerNode::minLevel;
}

double InputChannelModel::getNodePan(int node) const
{
    return node >= 0 && node < (int) nodes.size() ? nodes[(size_t) node]->getPan() : 0.5;
}

std::vector<MixerNode*> InputChannelModel::getMixNodes() const
{
    std::vector<MixerNode*> result;
    for (auto& node : nodes)
        result.push_back(node.get());
    return result;
}

void InputChannelModel::addListener(Listener* listener)
{
    // A null or already present listener gets no replay. Meter and indicator are left out of it
    // and arrive with a later poll.
    if (!listeners.add(listener))
        return;
    listener->propertyChanged(this, nameProperty, getName());
    listener->propertyChanged(this, soloProperty, solo);
    listener->propertyChanged(this, cutProperty, cut);
    listener->propertyChanged(this, modeProperty, mode);
    if (isGainBoostAvailable())
        listener->propertyChanged(this, gainBoostProperty, gainBoost);
    if (isPolarityAvailable())
        listener->propertyChanged(this, polarityProperty, polarity);
}

void InputChannelModel::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void InputChannelModel::soloStateChanged()
{
    anySoloActive = mixer.isAnySoloActive();
    updateMixNode(0);
}

bool InputChannelModel::updateMixNode(int n)
{
    if (n < 0 || n >= (int) nodes.size() || n >= 8)
        return true; // sends of an eighth aux mix or beyond never reach the device

    double left = 0.0, right = 0.0;
    nodes[(size_t) n]->computeGains(left, right);

    // Node n feeds outputs 2n and 2n + 1, counted over all mixer units. Node 1 means outputs 2 and
    // 3, which are 0 and 1 of the second unit if the first has two channels.
    const int firstOutput = 2 * n;
    auto* unit = mixer.getMixerUnitForOutput(firstOutput);
    if (unit == nullptr)
        return true;
    const int out = mixer.getUnitOutputIndex(firstOutput);
    // Cut and solo silence the main mix only, so the aux sends keep their gains. A channel that is
    // both soloed and cut stays silent.
    if (n == 0 && (cut || (anySoloActive && !solo)))
        left = right = MixerNode::minLevel;

    const auto in = (uint8_t) channelIndex;
    // The results are kept apart so that a refused left gain does not skip the right one.
    const bool leftOk = unit->setMixerControl(in, (uint8_t) out, left) == 0;
    const bool rightOk = unit->setMixerControl(in, (uint8_t) (out + 1), right) == 0;
    return leftOk && rightOk;
}

void InputChannelModel::notify(int property, const juce::var& value)
{
    listeners.call([&](Listener& l) { l.propertyChanged(this, property, value); });
}
