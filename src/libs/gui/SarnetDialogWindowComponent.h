#pragma once

#include "gui/CompositeComponent.h"

namespace gui
{
class BackgroundImage;
class DialogButton;

// The framed panel of every pop-up box: "popup_top.png" on top with one button per social
// network of the service "common::SocialNetworkService" (which must be registered), a
// content area of the caller's height, and "popup_bottom.png" with a "Help" caption and the
// knowledge-base and support buttons. Owners lay their widgets out in contentArea.
class SarnetDialogWindowComponent : public CompositeComponent
{
public:
    // The width of a frame whose pictures are missing.
    static constexpr int fallbackWidth = 480;

    SarnetDialogWindowComponent(const juce::String& resourceFolder, int contentHeight);
    ~SarnetDialogWindowComponent() override;

    // The strip between the header and the footer picture, in the frame's coordinates.
    juce::Rectangle<int> contentArea;

    BackgroundImage* getHeader() const { return header; }
    BackgroundImage* getFooter() const { return footer; }
    // The social-network buttons in the order of the service's names.
    const juce::Array<juce::Button*>& getSocialButtons() const { return socialButtons; }
    juce::Label* getHelpCaption() const { return helpCaption; }
    DialogButton* getKnowledgeBaseButton() const { return knowledgeBaseButton; }
    DialogButton* getSupportButton() const { return supportButton; }

private:
    BackgroundImage* header = nullptr;
    BackgroundImage* footer = nullptr;
    juce::Array<juce::Button*> socialButtons;
    juce::Label* helpCaption = nullptr;
    DialogButton* knowledgeBaseButton = nullptr;
    DialogButton* supportButton = nullptr;
};
} // namespace gui
