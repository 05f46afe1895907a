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
    const auto box = getCheckBoxArea(height);
    const auto inner = box.reduced(2.5f);
    const auto nameStart = getNameStart(height);
    g.setFont(juce::Font(static_cast<float>(height) * 0.7f));

    // Drawn twice: a soft dark shadow one pixel down and right, then in the result colour,
    // so that red and yellow stay legible on the grey tree and on the selection's gold.
    const struct
    {
        juce::Colour ink;
        float offset;
    } layers[] = {{juce::Colours::black.withAlpha(0.5f), 1.0f}, {colour, 0.0f}};
    for (const auto& layer : layers)
    {
        g.setColour(layer.ink);
        const auto shifted = inner.translated(layer.offset, layer.offset);
        g.drawRect(box.translated(layer.offset, layer.offset), 1.0f);
        if (enabledState == allEnabled || enabledState == someEnabled)
            g.drawLine({shifted.getTopLeft(), shifted.getBottomRight()}, 1.5f);
        if (enabledState == allEnabled)
            g.drawLine({shifted.getBottomLeft(), shifted.getTopRight()}, 1.5f);

        const auto offset = static_cast<int>(layer.offset);
        g.drawText(name, nameStart + offset, offset, juce::jmax(0, width - nameStart), height,
                   juce::Justification::centredLeft, true);
    }
}
} // namespace testing
