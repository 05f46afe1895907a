#pragma once

#include "GuiTestSupport.h"

#include "common/DefaultSocialNetworkService.h"
#include "common/ServiceRegistry.h"

namespace guitest
{
// Sizes of the pictures of the boxes in the resources DialogResources writes.
constexpr int popupWidth = 400, popupTopHeight = 70, popupBottomHeight = 50;
constexpr int progressTopWidth = 450, progressTopHeight = 30, progressBottomHeight = 20;
const juce::String dialogFolder = "ui/default/dialogs/common";

// The pictures of the boxes in plain colours of known sizes (the "_up" slices green, the
// "_down" slices red), and a social-network service with two pages, for a test's lifetime.
class DialogResources : public ScopedResources
{
public:
    DialogResources()
    {
        const juce::String f = dialogFolder + "/";
        addPng(f + "popup_top.png", popupWidth, popupTopHeight, juce::Colours::grey);
        addPng(f + "popup_bottom.png", popupWidth, popupBottomHeight, juce::Colours::darkgrey);
        addPng(f + "progress_top.png", progressTopWidth, progressTopHeight, juce::Colours::grey);
        addPng(f + "progress_bottom.png", progressTopWidth, progressBottomHeight, juce::Colours::darkgrey);
        addPng(f + "question-icon.png", 84, 84, juce::Colours::blue);
        addPng(f + "warning-icon.png", 80, 80, juce::Colours::orange);
        addPng(f + "info-icon.png", 76, 76, juce::Colours::cyan);
        for (const auto* slice : {"left", "middle", "right"})
        {
            addPng(f + "button_" + slice + "_up.png", 6, 31, juce::Colours::green);
            addPng(f + "button_" + slice + "_down.png", 6, 31, juce::Colours::red);
        }
        for (const auto* name : {"alpha", "beta"})
            for (const auto* state : {"", "_over", "_down"})
                addPng(f + name + state + ".png", 32, 32, juce::Colours::white);
        addPng(f + "icon_back_32x32.png", 32, 32, juce::Colours::white);
        addPng(f + "folder_icon_96x96.png", 96, 96, juce::Colours::yellow);

        social.addLink("beta", "https://pages.example/beta");
        social.addLink("alpha", "https://pages.example/alpha");
        common::ServiceRegistry::getInstance().registerService<common::SocialNetworkService>(
            "common::SocialNetworkService", &social, false);
    }

private:
    common::DefaultSocialNetworkService social;
};
} // namespace guitest
