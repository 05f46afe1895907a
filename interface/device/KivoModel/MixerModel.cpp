/*
 * Builds the input and output channel models from the device's mixer units and the product's
 * channel layout, then keeps them current by polling. Output numbers run on across all mixer
 * units, and helpers translate them into a unit and a channel within it. Solo and talkback involve
 * several channels, so they are settled here: a channel reports its solo, and the mixer clears
 * others or broadcasts the new overall state. Meters and indicators are read as blocks from the
 * first unit's memory and handed to the channels, which notify their own listeners.
 */
#include "KivoModel/MixerModel.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/ProductDefinition.h"
#include "KivoModel/TopologyLists.h"

#include <UacLib/RequestBudget.h>
#include <UacLib/UacTopology.h>
#include <UacLib/UacUnits.h>

#include <cmath>

namespace
{
constexpr uint16_t usbStreamingTerminal = 0x0101;
constexpr double maxMeterLevel = 1.0;
} // namespace

MixerModel::MixerModel(OstridInterface* owner, UacLib::UacTopology& tree, const ProductDefinition& definition)
    : interface(owner), topology(tree), mixerUnits(TopologyLists::mixerUnits(tree)), product(definition)
{
    monitorController = std::make_unique<MonitorControllerModel>(*this, product);
    // Has to run before createInputChannels, because each input channel copies the feature unit
    // pointer in its constructor.
    findInputFeatureUnit();
    createInputChannels();
    createOutputChannels();
    // Started last, so that no timer callback meets half-built channel lists.
    startTimer(pollIntervalMs);
}

MixerModel::~MixerModel()
{
    // Stopped before the members are destroyed, so that no callback reaches a channel that is
    // going away.
    stopTimer();
}

void MixerModel::findInputFeatureUnit()
{
    // The feature unit right after the first hardware input terminal carries the inputs' phase
    // and gain-boost controls.
    for (auto* terminal : TopologyLists::inputTerminals(topology))
    {
        if (terminal->getTerminalType() == usbStreamingTerminal)
            continue;
        // Only the first terminal that is not USB streaming is considered; the search ends there
        // whatever the look-up returns. Input channels test the pointer for null before using it.
        inputFeatureUnit = TopologyLists::findFeatureUnitFedBy(topology, terminal->getId());
        return;
    }
}

void MixerModel::createInputChannels()
{
    // The widest unit sets the limit, and input entries of the layout beyond it get no model. With
    // 11 mixer inputs, a layout of 15 input entries loses its last four.
    int count = 0;
    for (auto* unit : mixerUnits)
        count = juce::jmax(count, unit->getTotalInputChannels());

    const auto* layout = product.getChannelLayoutDefinition();
    if (layout == nullptr)
        return;
    for (const auto& entry : layout->getChannels())
    {
        if ((int) inputs.size() >= count)
            break;
        if (entry.direction == ChannelLayoutEntry::input)
            inputs.push_back(std::make_unique<InputChannelModel>(*this, (int) inputs.size(), entry));
    }
}

void MixerModel::createOutputChannels()
{
    const auto* layout = product.getChannelLayoutDefinition();
    std::vector<const ChannelLayoutEntry*> outputEntries;
    if (layout != nullptr)
        for (const auto& entry : layout->getChannels())
            if (entry.direction == ChannelLayoutEntry::output)
                outputEntries.push_back(&entry);

    // global numbers the outputs over all units while j restarts in each. With two units of two
    // channels, the second unit's first channel has global 2 and j 0. Channels beyond the layout's
    // output entries get no model.
    int global = 0;
    for (auto* unit : mixerUnits)
    {
        for (int j = 0; j < unit->getNumChannels(); ++j)
        {
            if (global >= (int) outputEntries.size())
                continue;
            const auto& entry = *outputEntries[(size_t) global];
            outputs.push_back(std::make_unique<MixerOutputChannelModel>(unit, entry.kind, global, j, entry.pairName));
            ++global;
        }
    }
}

InputChannelModel* MixerModel::getInputChannel(int index) const
{
    return index >= 0 && index < (int) inputs.size() ? inputs[(size_t) index].get() : nullptr;
}

MixerOutputChannelModel* MixerModel::getOutputChannel(int index) const
{
    return index >= 0 && index < (int) outputs.size() ? outputs[(size_t) index].get() : nullptr;
}

std::vector<MixerOutputChannelModel*> MixerModel::getOutputChannels() const
{
    std::vector<MixerOutputChannelModel*> result;
    for (auto& output : outputs)
        result.push_back(output.get());
    return result;
}

// The index runs over the whole layout, inputs and outputs alike, so it is not the index
// getOutputChannel takes.
juce::String MixerModel::getChannelName(int index) const
{
    const auto* layout = product.getChannelLayoutDefinition();
    if (layout == nullptr || index < 0 || index >= (int) layout->getChannels().size())
        return {};
    return layout->getChannel(index).name;
}

juce::String MixerModel::getChannelPairName(int index) const
{
    const auto* layout = product.getChannelLayoutDefinition();
    if (layout == nullptr || index < 0 || index >= (int) layout->getChannels().size())
        return {};
    return layout->getChannel(index).pairName;
}

int MixerModel::getNumOutputPairs() const
{
    int pairs = 0;
    // Halved unit by unit, so an odd last channel is dropped in each: two units of three channels
    // give 2 pairs, not 3.
    for (auto* unit : mixerUnits)
        pairs += unit->getNumChannels() / 2;
    return pairs;
}

int MixerModel::getNumAuxMixes() const
{
    const int pairs = getNumOutputPairs();
    // The first pair carries the main mix, so two pairs leave one aux mix and a single pair leaves
    // none.
    return pairs < 2 ? 0 : pairs - 1;
}

UacLib::UacMixerUnit* MixerModel::getMixerUnitForOutput(int output) const
{
    if (output < 0)
        return nullptr;
    int first = 0;
    for (auto* unit : mixerUnits)
    {
        const int count = unit->getNumChannels();
        if (output < first + count)
            return unit;
        first += count;
    }
    return nullptr;
}

// With two units of four channels, output 5 gives 1. An output past the last unit still gives a
// number, so the result only means something when getMixerUnitForOutput finds a unit, which
// updateMixNode checks first.
int MixerModel::getUnitOutputIndex(int output) const
{
    int first = 0;
    for (auto* unit : mixerUnits)
    {
        const int count = unit->getNumChannels();
        if (output < first + count)
            return output - first;
        first += count;
    }
    return output - first;
}

bool MixerModel::isAnySoloActive() const
{
    for (auto& input : inputs)
        if (input->isSolo())
            return true;
    return false;
}

void MixerModel::soloChanged(int index, bool exclusive)
{
    if (exclusive)
    {
        // Each setSolo here comes back into soloChanged with exclusive off, so the recursion ends
        // after one level. The soloing channel has already set its flag, so clearing the others
        // does not make the overall state drop to none in between.
        for (auto& input : inputs)
            if (input->getIndex() != index)
                input->setSolo(false, false);
        for (int i = 0; i < getNumAuxMixes(); ++i)
            monitorController->setChannelSolo(i, false);
    }

    if (!inputs.empty() && index >= 0 && index < (int) inputs.size())
    {
        const bool anySolo = isAnySoloActive();
        // Only a change between no solo and some solo is broadcast. Input channels then ask
        // isAnySoloActive, which looks at the channels themselves, so they do not depend on the
        // stored flag being updated yet.
        if (anySolo != anySoloActive)
        {
            listeners.call([](Listener& l) { l.soloStateChanged(); });
            anySoloActive = anySolo;
        }
    }
}

void MixerModel::setTalkbackChannel(int index)
{
    // The previous talkback channel returns to mono; a stereo partner released earlier is not
    // linked again.
    if (auto* previous = getInputChannel(talkbackChannel))
        previous->setMode(InputChannelModel::monoMode);
    talkbackChannel = index;
    if (index == -1)
        return;
    // Has to come before the switch to talkback, because the partner is found from the channel's
    // current stereo mode. If input 11 is linked left, input 12 becomes mono.
    releaseStereoPartner(index);
    if (auto* input = getInputChannel(index))
        input->setMode(InputChannelModel::talkbackMode);
}

void MixerModel::releaseStereoPartner(int index)
{
    auto* input = getInputChannel(index);
    if (input == nullptr || !input->getChannelDefinition().linkable)
        return;
    InputChannelModel* partner = nullptr;
    if (input->getMode() == InputChannelModel::stereoLeftMode)
        partner = getInputChannel(index + 1);
    else if (input->getMode() == InputChannelModel::stereoRightMode)
        partner = getInputChannel(index - 1);
    if (partner != nullptr)
        partner->setMode(InputChannelModel::monoMode);
}

int MixerModel::countChannelsOfKind3() const
{
    const auto* layout = product.getChannelLayoutDefinition();
    if (layout == nullptr)
        return 0;
    int count = 0;
    for (const auto& entry : layout->getChannels())
        if (entry.kind == ChannelLayoutEntry::reserved)
            ++count;
    return count;
}

void MixerModel::resetIndicators()
{
    listeners.call([](Listener& l) { l.indicatorsReset(); });
    // Cleared is a state apart from off and lasts until the next successful indicator read in
    // poll, which sets lit or off.
    for (auto& input : inputs)
        input->setIndicatorState(InputChannelModel::indicatorCleared);
    for (auto& output : outputs)
        output->setIndicatorState(InputChannelModel::indicatorCleared);
}

double MixerModel::linearToDecibels(uint16_t value)
{
    // Full scale 65535 gives 0 dB and 32768 about -6 dB. Zero gives minus infinity, which the
    // floor turns into -128; the smallest non-zero value, 1, lies near -96.3 dB.
    return juce::jmax(20.0 * std::log10(value / 65535.0), -128.0);
}

// Reads two bytes per channel from the first mixer unit, so mixerUnits must not be empty; poll
// checks that. On a failed read the output vector is left alone.
bool MixerModel::readMeters(int offset, int count, std::vector<double>& decibels)
{
    std::vector<uint8_t> bytes((size_t) count * 2);
    if (count <= 0 || mixerUnits.front()->readMemory((uint16_t) offset, bytes.data(), (int) bytes.size()) != 0)
        return false;
    decibels.resize((size_t) count);
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        // The low byte comes first: bytes 0x00 and 0x80 make 0x8000, or 32768.
        const auto raw = (uint16_t) (bytes[2 * i] | (bytes[2 * i + 1] << 8));
        decibels[i] = juce::jmin(linearToDecibels(raw), maxMeterLevel);
    }
    return true;
}

bool MixerModel::readIndicators(int offset, int count, std::vector<bool>& lit)
{
    std::vector<uint8_t> bytes((size_t) count);
    if (count <= 0 || mixerUnits.front()->readMemory((uint16_t) offset, bytes.data(), (int) bytes.size()) != 0)
        return false;
    lit.resize((size_t) count);
    for (size_t i = 0; i < (size_t) count; ++i)
        lit[i] = bytes[i] != 0;
    return true;
}

void MixerModel::poll()
{
    // A device that stops answering costs the message thread at most the budget per pass.
    const UacLib::ScopedRequestBudget budget(UacLib::ScopedRequestBudget::pollMs);
    if (!mixerUnits.empty())
    {
        const int numInputs = mixerUnits.front()->getTotalInputChannels();
        const int numOutputs = (int) outputs.size();
        std::vector<double> levels;
        std::vector<bool> lit;

        // The four reads are independent: one that fails leaves its channels at their last values
        // and the others still run. The unit may have more inputs than the layout, so a missing
        // channel is skipped.
        if (readMeters(inputMetersOffset, numInputs, levels))
            for (size_t i = 0; i < levels.size(); ++i)
                if (auto* input = getInputChannel((int) i))
                    input->setMeterLevel(levels[i]);

        // The count is the size of outputs itself, so direct indexing stays in range.
        if (readMeters(outputMetersOffset, numOutputs, levels))
            for (size_t i = 0; i < levels.size(); ++i)
                outputs[i]->setMeterLevel(levels[i]);

        if (readIndicators(inputIndicatorsOffset, numInputs, lit))
            for (size_t i = 0; i < lit.size(); ++i)
                if (auto* input = getInputChannel((int) i))
                    input->setIndicatorState(lit[i] ? InputChannelModel::indicatorLit
                                                    : InputChannelModel::indicatorOff);

        if (readIndicators(outputIndicatorsOffset, numOutputs, lit))
            for (size_t i = 0; i < lit.size(); ++i)
                outputs[i]->setIndicatorState(lit[i] ? InputChannelModel::indicatorLit
                                                     : InputChannelModel::indicatorOff);
    }
    // Runs even without mixer units, and still within the request budget opened at the top.
    monitorController->pollDeviceState();
}
