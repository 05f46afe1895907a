/*
 * Turns incoming levels into a moving bar. setLevel only stores a level; the shared clock's tick
 * moves the bar and peak line towards it and asks for a repaint when the change is visible.
 * resized prepares the striped scale as an image, and paint draws it and then the cover, using the
 * positions saved at the last repaint request.
 */
#include "views/ModernMeterComponent.h"

#include "views/KivoModernLookAndFeel.h"
#include "views/KivoPalette.h"

#include <cmath>

ModernMeterComponent::ModernMeterComponent(int meterStyle)
    : juce::Component("Modern Meter Component"), style(meterStyle), peakHoldEnabled(meterStyle == 0)
{
    setOpaque(true);
    MeterTimer::getInstance()->addListener(this);
}

ModernMeterComponent::~ModernMeterComponent()
{
    // The timer may already be deleted at shutdown; getInstance would create a new one just to
    // leave it.
    if (auto* timer = MeterTimer::getInstanceWithoutCreating())
        timer->removeListener(this);
}

float ModernMeterComponent::sanitise(float level)
{
    // NaN fails every comparison, so jlimit would let it through.
    if (std::isnan(level))
        return silenceDb;
    return juce::jlimit(silenceDb, maximumDb, level);
}

void ModernMeterComponent::setLevel(float level)
{
    level = sanitise(level);
    // If -20, -30 and -10 arrive after a tick, -20 replaces the old level, -30 is ignored and -10
    // wins.
    if (replaceNext)
    {
        replaceNext = false;
        inputLevel = level;
    }
    else if (level > inputLevel)
    {
        inputLevel = level;
    }
}

void ModernMeterComponent::meterTimerCallback()
{
    if (inputLevel >= displayedLevel)
        displayedLevel = inputLevel;
    else if (displayedLevel > floorDb)
        displayedLevel -= fallPerTickDb;
    else
    {
        displayedLevel = floorDb;
        // With the bar at the floor and no peak line left, nothing can move. Otherwise the tick
        // goes on so that the peak can still fall.
        if (!(peakPosition > 0.0f))
        {
            replaceNext = true;
            return;
        }
    }

    // -66 dB maps to 0, -33 dB to 0.5 and 0 dB to 1; +6 dB gives about 1.09, beyond the scale's
    // end.
    displayedPosition = displayedLevel < floorDb ? 0.0f : (displayedLevel - floorDb) / -floorDb;

    if (peakHoldEnabled)
    {
        // Reaching the line restarts the hold: 50 ticks of 40 ms are two seconds.
        if (displayedPosition >= peakPosition)
        {
            peakPosition = displayedPosition;
            holdCounter = holdTicks;
        }
        else if (holdCounter > 0)
            --holdCounter;
        else if (peakPosition > 0.0f)
            peakPosition -= peakFallPerTick;
    }

    // Compared with the last painted values, not the last tick's, so small changes add up until
    // they show.
    if (std::abs(peakPosition - paintedPeak) > 0.01f || std::abs(displayedPosition - paintedPosition) > 0.01f)
    {
        paintedPeak = peakPosition;
        paintedPosition = displayedPosition;
        repaint();
    }
    // inputLevel itself is kept: if no new level arrives, the bar settles on the last one.
    replaceNext = true;
}

void ModernMeterComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto bottom = findColour(KivoModernLookAndFeel::meterBottomColourId);
    const auto top = findColour(KivoModernLookAndFeel::meterTopColourId);
    if (style == 0)
        scaleGradient = juce::ColourGradient(bottom, 0.0f, (float) h, top, 0.0f, 0.0f, false);
    else
        scaleGradient = juce::ColourGradient(bottom, 0.0f, 0.0f, top, (float) w, 0.0f, false);
    scaleGradient.addColour(0.4, findColour(KivoModernLookAndFeel::meterMiddleColourId));

    // An image needs a positive size; paint skips an invalid one.
    if (w <= 0 || h <= 0)
    {
        background = {};
        return;
    }
    background = juce::Image(juce::Image::RGB, w, h, false);
    juce::Graphics g(background);
    g.setGradientFill(scaleGradient);
    g.fillAll();
    g.setColour(findColour(KivoModernLookAndFeel::meterCoverColourId));
    if (style == 0)
        for (int y = 0; y < h; y += 2)
            g.fillRect(0, y, w, 1);
    else
        for (int x = 0; x < w; x += 2)
            g.fillRect(x, 0, 1, h);
}

void ModernMeterComponent::paint(juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt(background, 0, 0);
    if (auto* look = dynamic_cast<KivoModernLookAndFeel*>(&getLookAndFeel()))
        look->drawMeterCover(g, getWidth(), getHeight(), paintedPosition, paintedPeak, scaleGradient, style);
    else
        KivoModernLookAndFeel::drawMeterCover(g, getWidth(), getHeight(), paintedPosition, paintedPeak, scaleGradient,
                                              style, juce::Colour(KivoPalette::meterCover));
}
