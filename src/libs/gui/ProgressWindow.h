#pragma once

#include "gui/BackgroundImage.h"
#include "gui/BoxSeam.h"

namespace gui
{
// The modal window that shows a progress component between "progress_top.png" and
// "progress_bottom.png" under a centred title. The content belongs to the caller. Escape
// does not close it: its owner ends it when the operation is over.
class ProgressWindow : public juce::AlertWindow, public ModalBox
{
public:
    static constexpr int titleHeight = 40;
    static constexpr int sideMargin = 25;

    ProgressWindow(const juce::String& resourceFolder, const juce::String& title, juce::Component* content,
                   juce::Component* centreAround);
    ~ProgressWindow() override;

    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;

    const BackgroundImage& getTopImage() const { return topImage; }
    const BackgroundImage& getBottomImage() const { return bottomImage; }
    const juce::Label& getTitleLabel() const { return titleLabel; }

    BoxDescription describeBox() const override;
    juce::Component& getBoxComponent() override { return *this; }

private:
    juce::String resourceFolder;
    juce::Label titleLabel;
    BackgroundImage topImage;
    BackgroundImage bottomImage;
};
} // namespace gui
