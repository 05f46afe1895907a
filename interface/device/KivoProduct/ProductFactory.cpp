/*
 * Creates the parts of the program that depend on the model: strips and sections for the window,
 * and the objects that save, load and reset the device's settings. ProductFactory gives the
 * fallbacks, with null for a view it does not offer, and dravikFactory overrides them with its own
 * views. Both pass view creation on to a views object that may be absent, so callers must expect
 * null. Command lookup runs from the section created here, through the window content, to the
 * interface. dravikDefaults writes the starting values through the mixer model's setters.
 */
#include "KivoProduct/ProductFactory.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/OstridInterface.h"

namespace
{
// Null when there is no parent, no child with that id, or the child is not a command target. Only
// direct children are searched, which is why getCommandTarget tries two parents.
juce::ApplicationCommandTarget* masterSectionIn(juce::Component* parent)
{
    if (parent == nullptr)
        return nullptr;
    return dynamic_cast<juce::ApplicationCommandTarget*>(parent->findChildWithID(dravikFactory::masterSectionId));
}
} // namespace

juce::ApplicationCommandTarget* ProductFactory::getCommandTarget(juce::Component& windowContent)
{
    if (auto* target = dynamic_cast<juce::ApplicationCommandTarget*>(&windowContent))
        return target;
    // The interface is the last resort, so the result is not null.
    return &interface;
}

// A model without this view keeps the null result; the three functions below follow the same rule.
std::unique_ptr<juce::Component> ProductFactory::createMasterSection(juce::Component&)
{
    return nullptr;
}

std::unique_ptr<juce::Component> ProductFactory::createMonitorSection(juce::Component&)
{
    return nullptr;
}

std::unique_ptr<juce::Component> ProductFactory::createChannelStrip(int, InputChannelModel&, InputChannelModel*)
{
    return nullptr;
}

std::unique_ptr<juce::Component> ProductFactory::createTalkbackChannel(int, InputChannelModel&)
{
    return nullptr;
}

std::unique_ptr<juce::Component> ProductFactory::createClassicMonoStrip(InputChannelModel& channel)
{
    // Null when no classic views are set; the other classic functions do the same.
    return classicViews != nullptr ? classicViews->createMonoStrip(interface, channel) : nullptr;
}

std::unique_ptr<juce::Component> ProductFactory::createClassicTalkbackStrip(InputChannelModel& channel)
{
    return classicViews != nullptr ? classicViews->createTalkbackStrip(interface, channel) : nullptr;
}

std::unique_ptr<juce::Component> ProductFactory::createClassicStereoStrip(InputChannelModel& channel,
                                                                          InputChannelModel& partner)
{
    return classicViews != nullptr ? classicViews->createStereoStrip(interface, channel, partner) : nullptr;
}

std::unique_ptr<juce::Component> ProductFactory::createClassicSideSection()
{
    return classicViews != nullptr ? classicViews->createSideSection(interface) : nullptr;
}

std::unique_ptr<juce::Component> ProductFactory::createClassicSystemSection()
{
    return classicViews != nullptr ? classicViews->createSystemSection(interface) : nullptr;
}

std::unique_ptr<Product::SettingsSerialiser> dravikFactory::createSettingsSerialiser()
{
    // Each call makes a new object that the caller owns. PresetStore uses it for a single save and
    // drops it.
    return std::make_unique<Product::dravikSettingsSerialiser>(interface);
}

std::unique_ptr<Product::SettingsDeserialiser> dravikFactory::createSettingsDeserialiser()
{
    return std::make_unique<Product::dravikSettingsDeserialiser>(interface);
}

std::unique_ptr<Product::Defaults> dravikFactory::createDefaults()
{
    return std::make_unique<Product::dravikDefaults>(interface);
}

std::unique_ptr<juce::Component> dravikFactory::createMasterSection(juce::Component& windowContent)
{
    return modernViews != nullptr ? modernViews->createMasterSection(interface, windowContent) : nullptr;
}

std::unique_ptr<juce::Component> dravikFactory::createMonitorSection(juce::Component& windowContent)
{
    auto section = modernViews != nullptr ? modernViews->createMonitorSection(interface, windowContent) : nullptr;
    // The command chain finds the monitor section's commands by this id.
    if (section != nullptr)
        section->setComponentID(masterSectionId);
    return section;
}

std::unique_ptr<juce::Component> dravikFactory::createChannelStrip(int mix, InputChannelModel& channel,
                                                                   InputChannelModel* other)
{
    return modernViews != nullptr ? modernViews->createChannelStrip(interface, mix, channel, other) : nullptr;
}

std::unique_ptr<juce::Component> dravikFactory::createTalkbackChannel(int mix, InputChannelModel& channel)
{
    return modernViews != nullptr ? modernViews->createTalkbackChannel(interface, mix, channel) : nullptr;
}

juce::ApplicationCommandTarget* dravikFactory::getCommandTarget(juce::Component& windowContent)
{
    // The section may sit directly in the window content or one level down in the child with
    // consoleContentId. The inner lookup may give null, which masterSectionIn accepts.
    if (auto* target = masterSectionIn(&windowContent))
        return target;
    if (auto* target = masterSectionIn(windowContent.findChildWithID(consoleContentId)))
        return target;
    return ProductFactory::getCommandTarget(windowContent);
}

namespace Product
{
// Resets all inputs first and then sets the playback channels, so the second step must stay after
// the first or its values would be lost. Without a mixer model nothing is changed.
void dravikDefaults::apply()
{
    auto* mixer = interface.getMixerModel();
    if (mixer == nullptr)
        return;

    constexpr double off = -128.0;
    const int inputs = mixer->getNumInputChannels();
    for (int i = 0; i < inputs; ++i)
    {
        auto* channel = mixer->getInputChannel(i);
        // At most the first two nodes are reset; any further node keeps its level and pan here.
        for (int node = 0; node < juce::jmin(2, channel->getNumNodes()); ++node)
        {
            channel->setNodeLevel(node, off);
            channel->setNodePan(node, 0.5);
        }
    }

    // The DAW playback channels: 1 and 2 to the main mix, odd ones left and even ones right.
    const struct
    {
        int channel;
        double pan;
        bool toMainMix;
    } daw[] = {{11, 0.0, true}, {12, 1.0, true}, {13, 0.0, false}, {14, 1.0, false}};
    for (const auto& entry : daw)
    {
        // The channel numbers are zero-based indices, so a mixer with 12 inputs gets only entry 11
        // and the other three are skipped.
        if (entry.channel >= inputs)
            continue;
        auto* channel = mixer->getInputChannel(entry.channel);
        // Only node 0 is raised. Channel 11 with two nodes ends with levels 0.0 and -128.0 and pan
        // 0.0 on both, while channel 13 keeps -128.0 on both and only its pan changes.
        if (entry.toMainMix && channel->getNumNodes() > 0)
            channel->setNodeLevel(0, 0.0);
        for (int node = 0; node < channel->getNumNodes(); ++node)
            channel->setNodePan(node, entry.pan);
    }

    // The monitor controller is optional; without one the output volumes below are still set.
    if (auto* monitor = mixer->getMonitorController())
    {
        monitor->setMono(false);
        monitor->setMonoMode(0);
        monitor->setPolarity(false);
        monitor->setTalkback(false);
        monitor->setTalkbackInput(-1);
        monitor->setHeadphoneCut(false);
        monitor->setCut(false);
        monitor->setControllerLevel(off);
        // Solo is held per mix, so it is cleared for each aux mix in turn.
        for (int mix = 0; mix < mixer->getNumAuxMixes(); ++mix)
            monitor->setChannelSolo(mix, false);
        monitor->setDim(false);
        monitor->setDimAttenuation(-15.0);
        // Quietly: applying the defaults is not the user switching to the device's own mixing.
        monitor->setMonitorMixMode(1, true);
    }

    const double outputVolumes[] = {0.0, 0.0, off, off};
    // The 4 is the length of outputVolumes and must change with it. With two outputs only the
    // first two values, both 0.0, are used; outputs beyond the fourth keep their volume.
    for (int i = 0; i < juce::jmin(4, mixer->getNumOutputChannels()); ++i)
        mixer->getOutputChannel(i)->setVolume(outputVolumes[i]);
}
} // namespace Product
