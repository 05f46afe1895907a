#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// A button made of three pictures shown unscaled: normal, mouse over and pressed. Given one
// path, the other two are the files beside it named with "_over" and "_down" before the
// extension, unless the one picture serves all three states.
class Button : public juce::DrawableButton
{
public:
    Button(const juce::String& imagePath, bool oneImage);
    Button(const juce::String& normalPath, const juce::String& overPath, const juce::String& downPath);
    ~Button() override;

    // Loads the pictures and sizes the button to the normal one (0 x 0 when it is missing).
    void setImages(const juce::String& normalPath, const juce::String& overPath, const juce::String& downPath);

    // The path with the suffix inserted before its extension ("ok.png", "_over": "ok_over.png").
    static juce::String withSuffix(const juce::String& path, const juce::String& suffix);

private:
    std::unique_ptr<juce::DrawableImage> normalImage;
    std::unique_ptr<juce::DrawableImage> overImage;
    std::unique_ptr<juce::DrawableImage> downImage;
};
} // namespace gui
