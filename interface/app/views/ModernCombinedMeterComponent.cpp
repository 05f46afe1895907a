/*
 * Stacks a clip lamp, a bar meter and a number. Levels given to raisePeakLevel feed only the
 * number: the highest is kept until the 500 ms timer writes it out and starts afresh. The bar gets
 * its levels separately, through getMeter. The lamp follows setIndicator, and a plain click also
 * puts it out.
 */
#include "views/ModernCombinedMeterComponent.h"

#include "views/KivoModernLookAndFeel.h"

#include <cmath>

ModernCombinedMeterComponent::ModernCombinedMeterComponent(std::function<void()> altClickCallback, bool showLabel)
    : juce::Component("Modern Combined Meter Component"), altClick(std::move(altClickCallback))
{
    levelLabel.setFont(juce::Font("t-star pro bold", 8.0f, juce::Font::plain));
    levelLabel.setJustificationType(juce::Justification::centred);
    levelLabel.setEditable(false, false, false);
    levelLabel.setColour(juce::Label::textColourId, findColour(KivoModernLookAndFeel::secondaryTextColourId));
    levelLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    levelLabel.setMinimumHorizontalScale(0.5f);
    addAndMakeVisible(meter);
    addChildComponent(levelLabel);
    // addChildComponent leaves the label hidden, so showLabel alone decides whether it appears.
    levelLabel.setVisible(showLabel);
    setOpaque(true);
    startTimer(500);
}

ModernCombinedMeterComponent::~ModernCombinedMeterComponent()
{
    stopTimer();
}

void ModernCombinedMeterComponent::raisePeakLevel(double level)
{
    const double l = ModernMeterComponent::sanitise((float) level);
    if (l > peakLevel)
        peakLevel = l;
}

juce::String ModernCombinedMeterComponent::labelTextFor(double level)
{
    // NaN must be gone before the cast, as converting it to int is undefined. -12.7 gives "-12"
    // and -0.5 gives "0".
    return juce::String((int) std::trunc(ModernMeterComponent::sanitise((float) level)));
}

void ModernCombinedMeterComponent::timerCallback()
{
    if (peakLevel != shownLevel)
    {
        levelLabel.setText(labelTextFor(peakLevel), juce::dontSendNotification);
        shownLevel = peakLevel;
    }
    // Each half second starts again from silence; without this the number could rise but not fall.
    peakLevel = -128.0;
}

void ModernCombinedMeterComponent::setIndicator(int state)
{
    if (state == 2 && !clipped)
    {
        clipped = true;
        repaint();
    }
    else if (state == 0 && clipped)
    {
        clipped = false;
        repaint();
    }
}

void ModernCombinedMeterComponent::setTranslucent(bool t)
{
    if (t == translucent)
        return;
    translucent = t;
    setOpaque(!t);
    meter.setOpaque(!t);
}

void ModernCombinedMeterComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isAltDown())
    {
        // A plain click puts the lamp out until the next state 2. An Alt click leaves the lamp as
        // it is.
        clipped = false;
        repaint();
    }
    else if (altClick)
    {
        altClick();
    }
}

void ModernCombinedMeterComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(KivoModernLookAndFeel::meterBackgroundColourId));
    g.setColour(
        findColour(clipped ? KivoModernLookAndFeel::meterTopColourId : KivoModernLookAndFeel::meterCoverColourId));
    g.fillRect(clipLamp);
}

void ModernCombinedMeterComponent::resized()
{
    // For a height of 200 the top row takes 14, with a lamp 6 high centred in it, the bar 168 and
    // the label 18. The label is cut from the full bounds, so it is 8 pixels wider than the bar.
    const int h = getHeight();
    auto area = getLocalBounds().withTrimmedLeft(4).withTrimmedRight(4);
    const auto row = area.removeFromTop((int) std::floor(0.07 * h));
    clipLamp = row.withSizeKeepingCentre(row.getWidth(), juce::jmax(0, (int) std::floor(row.getHeight() - 0.04 * h)));
    meter.setBounds(area.removeFromTop((int) std::floor(0.84 * h)));
    levelLabel.setBounds(getLocalBounds().removeFromBottom((int) std::floor(0.09 * h)));
}
