#pragma once

#include "views/PictureButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The button between two mono strips that links them into a stereo strip: 35 by 35 pixels,
// one picture for each of off and on, normal, under the mouse and pressed.
class ChannelLinkButton : public juce::Button
{
public:
    ChannelLinkButton();

    // The picture for a state, 1 to 6: off normal, hover, pressed, then on normal, hover, pressed.
    static int imageNumber(bool on, bool over, bool down);
    int getImageNumber(bool over, bool down) const { return imageNumber(getToggleState(), over, down); }

    static constexpr int size = 35;

protected:
    void paintButton(juce::Graphics&, bool over, bool down) override;

private:
    PictureButtonImages images{"ChannelLinkButton", 6};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelLinkButton)
};
