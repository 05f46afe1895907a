/*
 * Builds a row of level meters on a dark panel and passes levels and clip states to them by index;
 * resized() sets the panel rectangle that paint() fills.
 */
#include "views/MeterGroupComponent.h"

#include "views/KivoModernLookAndFeel.h"

MeterGroupComponent::MeterGroupComponent(int count, std::function<void()> altClickCallback)
    : juce::Component("Multi Channel Meters Component")
{
    // At least one pass, so the division by meters.size() in resized() never meets zero.
    for (int i = 0; i < juce::jmax(1, count); ++i)
    {
        meters.push_back(std::make_unique<ModernCombinedMeterComponent>(altClickCallback, true));
        addAndMakeVisible(*meters.back());
    }
}

ModernCombinedMeterComponent* MeterGroupComponent::getMeter(int index) const
{
    return index >= 0 && index < (int) meters.size() ? meters[(size_t) index].get() : nullptr;
}

void MeterGroupComponent::setLevel(int index, float level)
{
    if (auto* m = getMeter(index))
    {
        m->getMeter().setLevel(level);
        m->raisePeakLevel(level);
    }
}

void MeterGroupComponent::setIndicator(int index, int state)
{
    if (auto* m = getMeter(index))
        m->setIndicator(state);
}

void MeterGroupComponent::paint(juce::Graphics& g)
{
    const auto area = backgroundArea.toFloat();
    g.setColour(juce::Colour(0x07FFFFFF));
    g.fillRoundedRectangle(area, 5.0f);
    g.setColour(findColour(KivoModernLookAndFeel::meterBackgroundColourId));
    // One pixel less on the right and bottom, so the faint fill underneath stays visible as an
    // edge there.
    g.fillRoundedRectangle(area.withSize(area.getWidth() - 1.0f, area.getHeight() - 1.0f), 5.0f);
}

void MeterGroupComponent::resized()
{
    backgroundArea = getLocalBounds().withSizeKeepingCentre(getWidth(), juce::jmax(0, getHeight() - 22));
    auto inner = backgroundArea.reduced(3, 0);
    // Whole pixels only: a width of 101 leaves 95 inside, so two meters get 47 each and one pixel
    // stays unused.
    const int each = inner.getWidth() / (int) meters.size();
    for (auto& m : meters)
        m->setBounds(inner.removeFromLeft(each));
}
