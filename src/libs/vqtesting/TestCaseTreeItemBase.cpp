#include "vqtesting/TestCaseTreeItemBase.h"

namespace testing
{
juce::Rectangle<float> TestCaseTreeItemBase::getCheckBoxArea(int height)
{
    const auto side = static_cast<float>(height / 2);
    return {0.5f, static_cast<float>(height / 4) + 0.5f, side, side};
}

void TestCaseTreeItemBase::paintCheckItem(juce::Graphics& g, int width, int height, juce::Colour colour,
                                          int enabledState, const juce::String& name)
{
    g.setColour(colour);
    const auto box = getCheckBoxArea(height);
    g.drawRect(box, 1.0f);
    const auto inner = box.reduced(2.5f);
    if (enabledState == allEnabled)
    {
        g.drawLine({inner.getTopLeft(), inner.getBottomRight()}, 1.5f);
        g.drawLine({inner.getBottomLeft(), inner.getTopRight()}, 1.5f);
    }
    else if (enabledState == someEnabled)
    {
        g.drawLine({inner.getTopLeft(), inner.getBottomRight()}, 1.5f);
    }

    const auto x = getNameStart(height);
    g.setFont(juce::Font(static_cast<float>(height) * 0.7f));
    g.drawText(name, x, 0, juce::jmax(0, width - x), height, juce::Justification::centredLeft, true);
}
} // namespace testing
