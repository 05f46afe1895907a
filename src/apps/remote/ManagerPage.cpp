/*
 * Puts the navigation bar across the top of a page by scaling a bar of fixed layout to the page's
 * width, while the content area is cut off below the height that scaling gives.
 */
#include "ManagerPage.h"

#include "gui/Theme.h"

namespace vq
{
ManagerPage::ManagerPage(const juce::String& name, const TabNavigation& navigation) : bar(navigation.createMenubar())
{
    setName(name);
    setOpaque(true);
    addAndMakeVisible(*bar);
}

ManagerPage::~ManagerPage() = default;

int ManagerPage::barHeightFor(int pageWidth, int pageHeight)
{
    // The division rounds down: a page 1206 wide gives 1206 * 48 / 2412 = 24, and a page lower
    // than that is all bar.
    return juce::jmin(pageHeight, pageWidth * TabNavigation::barHeight / TabNavigation::barWidth);
}

juce::Rectangle<int> ManagerPage::getContentArea() const
{
    return getLocalBounds().withTrimmedTop(barHeightFor(getWidth(), getHeight()));
}

void ManagerPage::paint(juce::Graphics& g)
{
    g.fillAll(gui::Theme::getInstance().getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void ManagerPage::resized()
{
    bar->setBounds(0, 0, TabNavigation::barWidth, TabNavigation::barHeight);
    const float scale = (float) getWidth() / (float) TabNavigation::barWidth;
    // A page without width would give a scale of zero, which has no inverse, so the bar keeps its
    // plain size until the page has one.
    bar->setTransform(scale > 0.0f ? juce::AffineTransform::scale(scale) : juce::AffineTransform());
}
} // namespace vq
