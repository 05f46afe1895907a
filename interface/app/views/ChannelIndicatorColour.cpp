/*
 * Fades a strip's colour bar, and the glow over and below it, from one strip colour to another.
 * setColourIndex stores the start and end colours in fadeGradient, which is never painted and
 * serves only as a lookup table, then either jumps to the end or starts the timer. Each tick
 * samples that gradient at progress, and paint draws the last sampled colour.
 */
#include "views/ChannelIndicatorColour.h"

#include "views/KivoModernLookAndFeel.h"

ChannelIndicatorColour::ChannelIndicatorColour(const juce::String& componentName, int colourIndex)
    : juce::Component(componentName)
{
    setInterceptsMouseClicks(false, false);
    glowGradient = juce::ColourGradient(juce::Colours::transparentBlack, 0.0f, 0.0f, juce::Colours::transparentBlack,
                                        0.0f, (float) glowDepth, false);
    fadeGradient = juce::ColourGradient(juce::Colours::transparentBlack, 0.0f, 0.0f, juce::Colours::transparentBlack,
                                        1.0f, 0.0f, false);
    currentColour = stripColour(colourIndex);
    setColourIndex(colourIndex, false);
}

ChannelIndicatorColour::~ChannelIndicatorColour()
{
    stopTimer();
}

juce::Colour ChannelIndicatorColour::stripColour(int index) const
{
    // Only the five strip colours: another index must not reach a neighbouring identifier.
    if (index < 0 || index > 4)
        return juce::Colours::black;
    return findColour(KivoModernLookAndFeel::stripColour0Id + index);
}

void ChannelIndicatorColour::setColourIndex(int index, bool animate)
{
    // Starting from the colour shown now lets a change made during a running fade carry on from
    // the mixed colour without a jump.
    fadeGradient.setColour(0, currentColour);
    targetColour = stripColour(index);
    fadeGradient.setColour(1, targetColour);
    if (animate)
    {
        progress = 0.0;
        startTimer(50);
        return;
    }
    stopTimer();
    progress = 1.0;
    currentColour = targetColour;
    glowGradient.setColour(0, currentColour.withAlpha(0.25f));
    repaint();
}

void ChannelIndicatorColour::timerCallback()
{
    // Rounding in the repeated sum could leave progress just under 1, so the tolerance snaps it to
    // 1 and the timer stops on the fifth tick.
    progress = juce::jmin(1.0, progress + 0.2);
    if (progress > 1.0 - 1.0e-9)
        progress = 1.0;
    currentColour = fadeGradient.getColourAtPosition(progress);
    glowGradient.setColour(0, currentColour.withAlpha(0.25f));
    if (progress >= 1.0)
        stopTimer();
    repaint();
}

void ChannelIndicatorColour::paint(juce::Graphics& g)
{
    g.setColour(currentColour);
    g.fillRect(1, 1, getWidth(), 4);
    // The glow runs from quarter opacity at y 0 to transparent at y 80, so filling everything
    // leaves the area below that untouched.
    g.setGradientFill(glowGradient);
    g.fillAll();
}
