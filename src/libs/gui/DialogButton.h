#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// The text button of the editor's boxes: drawn from three slices (left cap, stretched
// middle, right cap) of "ui/default/dialogs/common/button_*", the "_down" slices when
// pressed or toggled on, its text in the theme font.
class DialogButton : public juce::Button
{
public:
    static constexpr int height = 31;

    // Sized getWidthForHeight(31) x 31.
    explicit DialogButton(const juce::String& text);
    // Empty text; 0 x 0 until its owner sizes it.
    DialogButton();
    ~DialogButton() override;

    // The height plus the text's width, rounded up, in JUCE's plain default font of
    // min(0.6 x height, 15) pixels.
    int getWidthForHeight(int buttonHeight) const;

    void resized() override {}
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The slice picture ("left", "middle", "right") of the pressed or the normal look.
    static juce::String slicePath(const juce::String& slice, bool pressed);
};
} // namespace gui
