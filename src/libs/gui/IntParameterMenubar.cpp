/*
 * Shows a clickable label for each value and lets the parameter decide which is lit. A click only
 * sets the parameter; the colours follow when observer calls updateSelection. Labels are measured
 * in itemFont, and addItem, a new size or a new start fraction lays the whole row out again.
 */
#include "gui/IntParameterMenubar.h"

#include "gui/FontResource.h"

#include <cmath>

namespace gui
{
// observer is declared last in the class, so it is destroyed before the items its callback uses.
IntParameterMenubar::IntParameterMenubar(model::NumericalParameter<int>& p)
    : CompositeComponent(juce::String()), parameter(p),
      observer(p, [this](const model::ParameterValueChangedEvent&) { updateSelection(parameter.getValue()); })
{
    itemFont = loadFontResource({}, "futura_lt_medium.ttf", 30.0f);
    itemFont.setBold(true);
}

IntParameterMenubar::~IntParameterMenubar() = default;

void IntParameterMenubar::addItem(int value, const juce::String& text, const juce::String& tooltip)
{
    auto* item = createChild<ClickableLabel>(
        text, [this, value] { parameter.setValue(value); }, false);
    // A second item for a value replaces the first in the map; both stay owned.
    if (auto existing = items.find(value); existing != items.end())
        existing->second->setVisible(false);
    items[value] = item;
    item->setTooltip(tooltip);
    item->setFont(itemFont);
    item->setJustificationType(juce::Justification::centred);
    layoutItems();
    // The parameter has not changed, so its observer would not colour the new item.
    updateSelection(parameter.getValue());
}

ClickableLabel* IntParameterMenubar::getItem(int value) const
{
    const auto it = items.find(value);
    return it == items.end() ? nullptr : it->second;
}

void IntParameterMenubar::setStartFraction(float fraction)
{
    startFraction = fraction;
    layoutItems();
}

void IntParameterMenubar::layoutItems()
{
    if (items.empty())
        return;
    // With a width of 400 and a fraction of 0.25 the first item starts at 100; if its text is 60.2
    // wide, the next starts at 100 + 61 + 50 = 211.
    int x = juce::roundToInt((float) getWidth() * startFraction);
    for (auto& [value, item] : items)
    {
        const int width = (int) std::ceil(itemFont.getStringWidthFloat(item->getText())) + itemPadding;
        item->setBounds(x, 0, width, getHeight());
        x += width;
    }
}

void IntParameterMenubar::updateSelection(int value)
{
    for (auto& [itemValue, item] : items)
        item->setColour(juce::Label::textColourId,
                        itemValue == value ? juce::Colours::white : juce::Colour(itemColour));
}

void IntParameterMenubar::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId).withAlpha((juce::uint8) 230));
}

void IntParameterMenubar::resized()
{
    layoutItems();
}
} // namespace gui
