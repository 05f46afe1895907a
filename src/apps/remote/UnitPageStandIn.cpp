#include "UnitPageStandIn.h"

#include "gui/Theme.h"

namespace vq
{
UnitPageStandIn::UnitPageStandIn(const juce::String& name, int width, int height, const TabNavigation& navigation)
    : pageName(name), bar(navigation.createMenubar())
{
    setName(name);
    setOpaque(true);
    addAndMakeVisible(*bar);
    setSize(width, height);
}

UnitPageStandIn::~UnitPageStandIn() = default;

void UnitPageStandIn::paintBackground(juce::Graphics& g) const
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2c2b30), 0.0f, 0.0f, juce::Colour(0xff161618), 0.0f,
                                           (float) getHeight(), false));
    g.fillAll();
}

void UnitPageStandIn::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    paintBackground(g);
    // The page's name where its content will be, large enough to read when the page is scaled
    // down to the window.
    const float barBottom = (float) TabNavigation::barHeight * area.getWidth() / (float) TabNavigation::barWidth;
    auto centre = area.withTrimmedTop(barBottom).reduced(area.getWidth() * 0.1f, 0.0f);
    const float textHeight = juce::jlimit(12.0f, 120.0f, area.getWidth() * 0.03f);
    g.setColour(juce::Colour(gui::Theme::getInstance().getAccentColour()).brighter(0.6f));
    g.setFont(gui::Theme::getInstance().getFont().withHeight(textHeight));
    g.drawFittedText(pageName, centre.toNearestInt(), juce::Justification::centred, 1);
}

void UnitPageStandIn::resized()
{
    // The bar keeps its page-pixel layout and is scaled to the page's width, so a manager page
    // fitted to the window shows it as the scaled mode pages do.
    bar->setBounds(0, 0, TabNavigation::barWidth, TabNavigation::barHeight);
    const float scale = (float) getWidth() / (float) TabNavigation::barWidth;
    bar->setTransform(scale > 0.0f ? juce::AffineTransform::scale(scale) : juce::AffineTransform());
}
} // namespace vq
