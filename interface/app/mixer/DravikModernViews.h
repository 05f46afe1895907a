// The Dravik's modern sections and strips, made for the product factory's modern slots: the
// program registers one with every factory it makes, and the modern mixer content asks the
// factory for them.
#pragma once

#include "KivoProduct/ProductFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DravikModernViews : public ModernViewMaker
{
public:
    // The monitor sections register their commands with the command manager when one is given.
    explicit DravikModernViews(juce::ApplicationCommandManager* commands = nullptr) : commandManager(commands) {}

    // The window content must be a modern mixer content; anything else gets no section.
    std::unique_ptr<juce::Component> createMasterSection(OstridInterface&, juce::Component& windowContent) override;
    std::unique_ptr<juce::Component> createMonitorSection(OstridInterface&, juce::Component& windowContent) override;
    std::unique_ptr<juce::Component> createChannelStrip(OstridInterface&, int mix, InputChannelModel& channel,
                                                        InputChannelModel* other) override;
    std::unique_ptr<juce::Component> createTalkbackChannel(OstridInterface&, int mix,
                                                           InputChannelModel& channel) override;

private:
    juce::ApplicationCommandManager* commandManager;
};
