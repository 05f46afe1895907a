/*
 * Builds the parts a factory hands to the modern mixer window, each returned as a new component
 * that the caller owns. The master and monitor sections work with the concrete window content, so
 * they cast to it first, and the monitor and talkback parts also need a monitor controller. When a
 * requirement isn't met the result is null.
 */
#include "DravikModernViews.h"

#include "ModernChannelStrips.h"
#include "ModernWindowContent.h"
#include "MonitorSectionComponent.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/OstridInterface.h"

std::unique_ptr<juce::Component> DravikModernViews::createMasterSection(OstridInterface& interface,
                                                                        juce::Component& windowContent)
{
    auto* content = dynamic_cast<ModernWindowContent*>(&windowContent);
    if (content == nullptr)
        return nullptr;
    return std::make_unique<MasterSectionComponent>(interface, *content);
}

std::unique_ptr<juce::Component> DravikModernViews::createMonitorSection(OstridInterface& interface,
                                                                         juce::Component& windowContent)
{
    auto* content = dynamic_cast<ModernWindowContent*>(&windowContent);
    auto* mixer = interface.getMixerModel();
    // The mixer is tested before its controller is asked for, so an interface without a mixer
    // yields null instead of a crash.
    if (content == nullptr || mixer == nullptr || mixer->getMonitorController() == nullptr)
        return nullptr;
    return std::make_unique<MonitorSectionComponent>(
        interface, *content, std::make_unique<dravikMonitorControls>(*mixer->getMonitorController()), commandManager);
}

std::unique_ptr<juce::Component>
DravikModernViews::createChannelStrip(OstridInterface&, int mix, InputChannelModel& channel, InputChannelModel* other)
{
    // A second channel makes the strip a stereo pair; null gives the mono strip.
    if (other != nullptr)
        return std::make_unique<StereoChannelComponent>(mix, channel, *other);
    return std::make_unique<MonoChannelComponent>(mix, channel);
}

std::unique_ptr<juce::Component> DravikModernViews::createTalkbackChannel(OstridInterface& interface, int mix,
                                                                          InputChannelModel& channel)
{
    // The talkback strip takes the controller by reference, so both pointers must be checked
    // before it is made.
    auto* mixer = interface.getMixerModel();
    if (mixer == nullptr || mixer->getMonitorController() == nullptr)
        return nullptr;
    return std::make_unique<TalkbackChannelComponent>(mix, channel, *mixer->getMonitorController());
}
