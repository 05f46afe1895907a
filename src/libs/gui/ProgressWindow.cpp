/*
 * Stacks a top picture, a title strip, optional content and a bottom picture, then fits the window
 * to the stack and centres it. All positions are fixed in the constructor from the pictures'
 * sizes; becoming visible announces the window through the box seam.
 */
#include "gui/ProgressWindow.h"

#include "gui/Theme.h"
#include "gui/WindowCentring.h"

namespace gui
{
ProgressWindow::ProgressWindow(const juce::String& folder, const juce::String& title, juce::Component* content,
                               juce::Component* centreAround)
    : juce::AlertWindow(title, {}, juce::MessageBoxIconType::NoIcon, content), resourceFolder(folder),
      topImage(folder + "/progress_top.png"), bottomImage(folder + "/progress_bottom.png")
{
    setEscapeKeyCancels(false);
    auto& lf = Theme::getInstance().getLookAndFeel();
    setLookAndFeel(&lf);

    titleLabel.setBounds(0, topImage.getHeight(), topImage.getWidth(), titleHeight);
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setFont(lf.getAlertWindowTitleFont());

    // With a top picture 120 high the title ends at 160; content 80 high moves this to 240, where
    // the bottom picture begins. Without content it begins at 160.
    int contentBottom = titleLabel.getBottom();
    if (content != nullptr)
    {
        // Only the width is adapted: the content must already have its height. A top picture
        // without width gives 0 rather than -50.
        content->setBounds(sideMargin, titleLabel.getBottom(), juce::jmax(0, topImage.getWidth() - 2 * sideMargin),
                           content->getHeight());
        contentBottom = content->getBottom();
    }
    bottomImage.setTopLeftPosition(bottomImage.getX(), contentBottom);

    topImage.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(topImage);
    addAndMakeVisible(bottomImage);
    if (content != nullptr)
        addAndMakeVisible(content);
    addAndMakeVisible(titleLabel);

    setBounds(0, 0, topImage.getWidth(), bottomImage.getBottom());
    centreWindowAround(centreAround, *this);
}

ProgressWindow::~ProgressWindow()
{
    // The content is the caller's: it leaves the window alive.
    while (getNumChildComponents() > 0)
        removeChildComponent(getNumChildComponents() - 1);
    setLookAndFeel(nullptr);
}

// Replaces the base class drawing, so its own title text does not appear behind the label.
void ProgressWindow::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void ProgressWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();
    if (isVisible())
        boxseam::announce(*this);
}

BoxDescription ProgressWindow::describeBox() const
{
    return {"progress", titleLabel.getText(), {}, 0, {}};
}
} // namespace gui
