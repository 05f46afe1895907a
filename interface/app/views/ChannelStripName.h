#pragma once

#include "views/RestrictableLabel.h"

#include "utility/ClockedComponentAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The head of a modern channel strip: the strip's editable name (16 characters of a safe set)
// and, when asked for, a second line below it telling the kind of input.
class ChannelStripName : public juce::Component
{
public:
    // Channel type: 0 analogue, 1 digital, 2 DAW return, 3 talkback; others show no type.
    ChannelStripName(const juce::String& componentName, int channelType);

    static constexpr int maximumLength = 16;
    static const juce::String& getAllowedCharacters();
    static juce::String typeText(int channelType);

    // State 1 moves the name up and fades the type in; state 0 lets the name fill the head.
    void setShowType(bool show);
    int getState() const { return state; }

    juce::String getText() const { return nameEditor.getText(); }
    RestrictableLabel& getNameEditor() { return nameEditor; }
    juce::Label& getTypeLabel() { return typeLabel; }
    utility::ClockedComponentAnimator& getAnimator() { return animator; }

    juce::Rectangle<int> getFullArea() const { return fullArea; }
    juce::Rectangle<int> getNameArea() const { return nameArea; }
    juce::Rectangle<int> getTypeArea() const { return typeArea; }

    void resized() override;

    // The name's font: T-Star Pro Bold at 20 pixels, smaller (down to 11) when a long name
    // would not fit the strip's width on one line.
    static juce::Font nameFontFor(const juce::String& text, int availableWidth);

private:
    // The name editor fits its font to its text whenever either changes.
    class NameLabel : public RestrictableLabel
    {
    public:
        void textWasChanged() override;
        void resized() override;
    };

    NameLabel nameEditor;
    juce::Label typeLabel;
    utility::ClockedComponentAnimator animator;
    int state = 0;
    juce::Rectangle<int> fullArea, nameArea, typeArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelStripName)
};
