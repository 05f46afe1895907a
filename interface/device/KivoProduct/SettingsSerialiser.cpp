/*
 * Turns the state of the mixer and system models into XML and back. On writing, the serialiser
 * walks the models and small write helpers build one element per input, output, monitor controller
 * and routing pair; on reading, the deserialiser hands each element to a read helper, which checks
 * indexes before looking up a model and then calls the model's setters. The two directions share
 * no schema: they agree only through the element and attribute names and the routing words, so a
 * change on one side needs the same change on the other. No state is kept between calls.
 */
#include "KivoProduct/SettingsSerialiser.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MixerNode.h"
#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"
#include "KivoModel/RoutingModel.h"
#include "KivoModel/SystemModel.h"

#include <cmath>

namespace Product
{
namespace
{
// Zero-based input indexes whose level in mix 0 falls back to 0.0 instead of the minimum; see
// readInput.
constexpr int dawInput1 = 11;
constexpr int dawInput2 = 12;

void setFlag(juce::XmlElement& element, const char* name, bool value)
{
    // Written as a digit because getBoolAttribute reads "1" as true and "0" as false.
    element.setAttribute(name, value ? "1" : "0");
}

// A number from the file, or the fallback when the attribute is absent or not a finite number.
double readDouble(const juce::XmlElement& element, const char* name, double fallback)
{
    if (!element.hasAttribute(name))
        return fallback;
    // JUCE parses texts such as "inf" and "nan" into non-finite values, so the result is checked
    // before it can reach a model setter.
    const auto value = element.getDoubleAttribute(name, fallback);
    return std::isfinite(value) ? value : fallback;
}

void writeInput(juce::XmlElement& mixer, const InputChannelModel& channel)
{
    auto* input = mixer.createNewChildElement("input");
    input->setAttribute("channel", channel.getIndex());
    input->setAttribute("mode", channel.getMode());
    input->setAttribute("name", channel.getName());
    setFlag(*input, "cut", channel.isCut());
    // The attribute is left out when the channel cannot boost at the moment. If boost is available
    // when the file is read, the missing attribute counts as off.
    if (channel.getChannelDefinition().hasGainBoost && channel.isGainBoostAvailable())
        setFlag(*input, "gain-boost", channel.getGainBoost());
    if (channel.isPolarityAvailable())
        setFlag(*input, "polarity", channel.getPolarity());
    // One "mix" child per node, carrying its own index, so the reader does not depend on the order
    // of the children. Levels and pans keep two decimals: a pan of 0.333 is stored as "0.33" and
    // comes back as that.
    for (int node = 0; node < channel.getNumNodes(); ++node)
    {
        auto* mix = input->createNewChildElement("mix");
        mix->setAttribute("index", node);
        mix->setAttribute("volume", formatTwoDecimals(channel.getNodeLevel(node)));
        mix->setAttribute("pan", formatTwoDecimals(channel.getNodePan(node)));
    }
}

void writeMonitorController(juce::XmlElement& mixer, const MonitorControllerModel& monitor)
{
    auto* element = mixer.createNewChildElement("monitor-controller");
    // addChildElement takes ownership of what it is given, so a copy goes into the tree and the
    // monitor model keeps its own element. The reader finds the copy by the tag "DEVICESETUP".
    if (const auto* setup = monitor.getTalkbackDeviceSetup())
        element->addChildElement(new juce::XmlElement(*setup));
    element->setAttribute("monitor-mix-mode", monitor.getMonitorMixMode());
    setFlag(*element, "cut", monitor.getCut());
    setFlag(*element, "dim", monitor.getDim());
    element->setAttribute("dim-attenuation", formatTwoDecimals(monitor.getDimAttenuation()));
    element->setAttribute("active-monitor-output", monitor.getActiveMonitorOutput());
    element->setAttribute("talkback-input", monitor.getTalkbackInput());
    element->setAttribute("alt-monitor-trim", formatTwoDecimals(monitor.getAltMonitorTrim()));
    element->setAttribute("mono-mode", monitor.getMonoMode());
    setFlag(*element, "headphone-cut", monitor.getHeadphoneCut());
    auto* key = element->createNewChildElement("function-key");
    key->setAttribute("id", 0);
    key->setAttribute("mode", monitor.getFunctionKeyMode(0));
}

void writeRouting(juce::XmlElement& system, const RoutingModel& routing, int pair)
{
    auto* element = system.createNewChildElement("routing");
    // The id is the number of the pair's first output, not the pair number: pairs 0, 1 and 2 get
    // ids 0, 2 and 4. readRouting passes it to getRoutingForOutput.
    element->setAttribute("id", 2 * pair);
    // In stereo mode one source feeds both sides, so the left source alone is stored; mono mode
    // needs both.
    if (routing.getMode() == RoutingModel::stereoMode)
    {
        element->setAttribute("mode", "stereo");
        element->setAttribute("source", getRoutingWord(routing.getLeftSource()));
    }
    else
    {
        element->setAttribute("mode", "mono");
        element->setAttribute("left-source", getRoutingWord(routing.getLeftSource()));
        element->setAttribute("right-source", getRoutingWord(routing.getRightSource()));
    }
}

void readMonitorController(const juce::XmlElement& element, MonitorControllerModel& monitor, int numInputs)
{
    // Without a "DEVICESETUP" child the setter is still called, with null. In the same way, the
    // missing attributes below give fixed defaults rather than leaving the current values.
    monitor.setTalkbackDeviceSetup(element.getChildByName("DEVICESETUP"));
    monitor.setMonitorMixMode(element.getBoolAttribute("monitor-mix-mode", false) ? 1 : 0, false);
    monitor.setCut(element.getBoolAttribute("cut", false));
    monitor.setDim(element.getBoolAttribute("dim", false));
    monitor.setDimAttenuation(readDouble(element, "dim-attenuation", -15.0));
    monitor.setActiveMonitorOutput(juce::jmax(0, element.getIntAttribute("active-monitor-output", 0)));
    // A talkback input that names no input channel turns talkback input off.
    auto talkbackInput = element.getIntAttribute("talkback-input", -1);
    // Valid values run from -1 (none) to numInputs - 1. With 12 inputs, 11 is kept while 12 and -2
    // both become -1.
    if (talkbackInput < -1 || talkbackInput >= numInputs)
        talkbackInput = -1;
    monitor.setTalkbackInput(talkbackInput);
    monitor.setAltMonitorTrim(readDouble(element, "alt-monitor-trim", 0.0));
    // Out-of-range modes go to the nearest limit: 5 becomes 2 and -3 becomes 0.
    monitor.setMonoMode(juce::jlimit(0, 2, element.getIntAttribute("mono-mode", 0)));
    monitor.setHeadphoneCut(element.getBoolAttribute("headphone-cut", false));

    // A "function-key" child without an id is skipped, and without such a child the key mode stays
    // as it is.
    if (const auto* key = element.getChildByName("function-key"))
        if (key->getIntAttribute("id", -1) != -1)
            monitor.setFunctionKeyMode(0, key->getIntAttribute("mode", -1));
}

void readInput(const juce::XmlElement& element, MixerModel& mixer)
{
    // A missing channel attribute reads as -1, so the element is skipped before the lookup is
    // dereferenced. If two elements name the same channel, the later one overrides the earlier.
    const auto index = element.getIntAttribute("channel", -1);
    if (index < 0 || index >= mixer.getNumInputChannels())
        return;
    auto& channel = *mixer.getInputChannel(index);

    // The mode is set before everything else because the availability checks and the default pans
    // below ask the channel for its state. A missing mode sets the current one again; a number
    // outside the known modes is ignored.
    const auto mode = element.getIntAttribute("mode", channel.getMode());
    if (mode >= InputChannelModel::monoMode && mode <= InputChannelModel::talkbackMode)
        channel.setMode(mode);
    channel.setName(element.getStringAttribute("name"));
    if (channel.getChannelDefinition().hasGainBoost && channel.isGainBoostAvailable())
        channel.setGainBoost(element.getBoolAttribute("gain-boost", false));
    if (channel.isPolarityAvailable())
        channel.setPolarity(element.getBoolAttribute("polarity", false));

    // Nodes that no "mix" child names keep their level and pan.
    for (const auto* mix : element.getChildWithTagNameIterator("mix"))
    {
        const auto node = mix->getIntAttribute("index", -1);
        if (node < 0 || node >= channel.getNumNodes())
            continue;
        // Fallbacks for a "mix" child that lacks a usable volume or pan. In mix 0, input 11 falls
        // back to level 0.0 and input 3 to the minimum; a stereo left channel falls back to pan
        // 0.0 there, but to the centre, 0.5, in mix 1.
        double defaultLevel = MixerNode::minLevel;
        double defaultPan = 0.5;
        if (node == 0)
        {
            if (index == dawInput1 || index == dawInput2)
                defaultLevel = 0.0;
            if (channel.getMode() == InputChannelModel::stereoLeftMode)
                defaultPan = 0.0;
            else if (channel.getMode() == InputChannelModel::stereoRightMode)
                defaultPan = 1.0;
        }
        channel.setNodeLevel(node, readDouble(*mix, "volume", defaultLevel));
        channel.setNodePan(node, readDouble(*mix, "pan", defaultPan));
    }
    channel.setCut(element.getBoolAttribute("cut", false));
}

void readOutput(const juce::XmlElement& element, MixerModel& mixer)
{
    const auto index = element.getIntAttribute("channel", -1);
    if (index < 0 || index >= mixer.getNumOutputChannels())
        return;
    // Missing attributes are not skipped here: the volume becomes 0.0 and the name empty.
    auto& output = *mixer.getOutputChannel(index);
    output.setVolume(readDouble(element, "volume", 0.0));
    output.setName(element.getStringAttribute("name"));
}

void readRouting(const juce::XmlElement& element, SystemModel& system)
{
    const auto id = element.getIntAttribute("id", 0);
    if (id < 0)
        return;
    // The id is an output number, as writeRouting stores it; an id without a routing model is
    // ignored.
    auto* routing = system.getRoutingForOutput(id);
    if (routing == nullptr)
        return;

    const auto mode = element.getStringAttribute("mode");
    KivoTypes::RoutingSource left, right;
    if (mode == "stereo")
    {
        // left is used only after readRoutingWord has filled it. A missing or unknown word leaves
        // the current routing alone.
        if (element.hasAttribute("source") && readRoutingWord(element.getStringAttribute("source"), left))
            routing->setStereoSource(left.type, left.index);
    }
    else if (mode == "mono")
    {
        // Both words must be known before either is applied, so one bad word cannot change half of
        // a pair.
        if (element.hasAttribute("left-source") && element.hasAttribute("right-source") &&
            readRoutingWord(element.getStringAttribute("left-source"), left) &&
            readRoutingWord(element.getStringAttribute("right-source"), right))
            routing->setSplitSources(left.type, left.index, right.type, right.index);
    }
    else
    {
        // A missing or unknown mode resets the pair to its defaults, unlike an unknown source
        // word, which changes nothing.
        routing->applyDefaultSources();
    }
}

void readSystem(const juce::XmlElement& element, SystemModel& system)
{
    // A missing attribute selects S/PDIF, whereas a word other than "adat" or "spdif" keeps the
    // current mode.
    if (!element.hasAttribute("optical-input-mode"))
        system.setOpticalInputMode(0, SystemModel::spdifMode);
    else if (element.getStringAttribute("optical-input-mode") == "adat")
        system.setOpticalInputMode(0, SystemModel::adatMode);
    else if (element.getStringAttribute("optical-input-mode") == "spdif")
        system.setOpticalInputMode(0, SystemModel::spdifMode);

    int applied = 0;
    for (const auto* routing : element.getChildWithTagNameIterator("routing"))
    {
        // Reads at most as many elements as there are routing models: with three models, a fourth
        // "routing" child ends the loop.
        if (applied++ >= system.getNumRoutingModels())
            break;
        readRouting(*routing, system);
    }

    // Only the exact word "optical" selects the optical clock; a missing or unknown word gives the
    // internal one.
    system.setPreferredClockSource(element.getStringAttribute("preferred-clock") == "optical"
                                       ? SystemModel::opticalPort1Clock
                                       : SystemModel::internalClock);
}
} // namespace

juce::String formatTwoDecimals(double value)
{
    // Two digits after the point in every locale and for every value; "-0.00" reads as zero.
    return juce::String::formatted("%.2f", value);
}

// The index survives only for cue mixes, where 1 gives "cueb" and other values "cuea". The other
// words read back with index 0, and an unknown type is written as the main mix.
juce::String getRoutingWord(const KivoTypes::RoutingSource& source)
{
    switch (source.type)
    {
        case KivoTypes::RoutingSource::direct:
            return "direct";
        case KivoTypes::RoutingSource::mainMix:
            return "main-speakers";
        case KivoTypes::RoutingSource::altSpeakers:
            return "alt-speakers";
        case KivoTypes::RoutingSource::cueMix:
            return source.index == 1 ? "cueb" : "cuea";
        default:
            return "main-speakers";
    }
}

bool readRoutingWord(const juce::String& word, KivoTypes::RoutingSource& source)
{
    static const struct
    {
        const char* word;
        int type;
        int index;
    } words[] = {
        {"direct", KivoTypes::RoutingSource::direct, 0},
        {"main-speakers", KivoTypes::RoutingSource::mainMix, 0},
        {"alt-speakers", KivoTypes::RoutingSource::altSpeakers, 0},
        {"cuea", KivoTypes::RoutingSource::cueMix, 0},
        {"cueb", KivoTypes::RoutingSource::cueMix, 1},
    };
    // The match is exact, including case, and source is touched only on a match.
    for (const auto& entry : words)
        if (word == entry.word)
        {
            source.type = entry.type;
            source.index = entry.index;
            return true;
        }
    return false;
}

// Each call appends new children, while the reader takes the first "mixer" and "system" it finds,
// so parent should hold neither beforehand. A model that is null gets no child, which on reading
// leaves that part of the device unchanged.
void dravikSettingsSerialiser::serialise(juce::XmlElement& parent)
{
    if (auto* mixer = interface.getMixerModel())
    {
        auto* element = parent.createNewChildElement("mixer");
        for (int i = 0; i < mixer->getNumInputChannels(); ++i)
            writeInput(*element, *mixer->getInputChannel(i));
        for (int i = 0; i < mixer->getNumOutputChannels(); ++i)
        {
            const auto* output = mixer->getOutputChannel(i);
            auto* child = element->createNewChildElement("output");
            child->setAttribute("channel", i);
            child->setAttribute("volume", formatTwoDecimals(output->getVolume()));
            child->setAttribute("name", output->getName());
        }
        if (const auto* monitor = mixer->getMonitorController())
            writeMonitorController(*element, *monitor);
    }

    if (auto* system = interface.getSystemModel())
    {
        auto* element = parent.createNewChildElement("system");
        element->setAttribute("optical-input-mode",
                              system->getOpticalInputMode(0) == SystemModel::adatMode ? "adat" : "spdif");
        for (int pair = 0; pair < system->getNumRoutingModels(); ++pair)
            writeRouting(*element, *system->getRoutingModel(pair), pair);
        element->setAttribute("preferred-clock",
                              system->getPreferredClockSource() == SystemModel::internalClock ? "internal" : "optical");
    }
}

void dravikSettingsDeserialiser::deserialise(const juce::XmlElement& element)
{
    if (const auto* mixerElement = element.getChildByName("mixer"))
    {
        if (auto* mixer = interface.getMixerModel())
        {
            // The monitor controller is applied before the inputs and outputs. It gets the number
            // of inputs from the connected mixer, not from the file, so a talkback input saved on
            // a larger mixer is turned off here.
            if (const auto* monitor = mixerElement->getChildByName("monitor-controller"))
                if (auto* model = mixer->getMonitorController())
                    readMonitorController(*monitor, *model, mixer->getNumInputChannels());
            for (const auto* input : mixerElement->getChildWithTagNameIterator("input"))
                readInput(*input, *mixer);
            for (const auto* output : mixerElement->getChildWithTagNameIterator("output"))
                readOutput(*output, *mixer);
        }
    }

    if (const auto* systemElement = element.getChildByName("system"))
        if (auto* system = interface.getSystemModel())
            readSystem(*systemElement, *system);
}
} // namespace Product
