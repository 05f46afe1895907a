/*
 * Samples a level on a timer and draws the samples as thin vertical bars. Each tick turns level
 * into a position and a colour, puts them at the front of entries and drops the oldest beyond
 * capacity; paint() then walks from the front, right to left.
 */
#include "views/HistoryMeter.h"

#include "views/KivoModernLookAndFeel.h"

#include <cmath>
#include <optional>

HistoryMeter::HistoryMeter() : juce::Component("History Meter")
{
    historyGradient = juce::ColourGradient(findColour(KivoModernLookAndFeel::meterBottomColourId), 0.0f, 0.0f,
                                           findColour(KivoModernLookAndFeel::meterTopColourId), 1.0f, 0.0f, false);
    // The gradient is read by meter position, not by decibels: 0.7 is reached at -6 dB, as (-6 +
    // 10) / 10 x 0.5 + 0.5.
    historyGradient.addColour(0.7, findColour(KivoModernLookAndFeel::meterMiddleColourId));
    setOpaque(true);
    startTimer(160);
}

HistoryMeter::~HistoryMeter()
{
    stopTimer();
}

float HistoryMeter::positionOfLevel(float l)
{
    if (std::isnan(l) || l < -66.0f)
        return 0.0f;
    if (l < -10.0f)
        return (l + 66.0f) / 66.0f * 0.5f;
    return juce::jmin(1.0f, (l + 10.0f) / 10.0f * 0.5f + 0.5f);
}

void HistoryMeter::timerCallback()
{
    const float position = positionOfLevel(level);
    entries.push_front({position, historyGradient.getColourAtPosition(position)});
    while ((int) entries.size() > capacity)
        entries.pop_back();
    level = -128.0f;
    repaint();
}

void HistoryMeter::resized()
{
    // A column takes one pixel and a gap of one, so a width of 60 holds 30 entries.
    capacity = juce::jmax(0, getWidth() / 2);
    while ((int) entries.size() > capacity)
        entries.pop_back();
}

void HistoryMeter::paint(juce::Graphics& g)
{
    static std::optional<juce::Colour> backgroundColour;
    if (!backgroundColour)
        backgroundColour = findColour(KivoModernLookAndFeel::historyMeterBackgroundColourId);
    g.fillAll(*backgroundColour);

    const int w = getWidth(), h = getHeight();
    if (w <= 0)
        return;
    // The newest column is the right-most pixel column; each older one sits two pixels further left.
    int x = w - 1;
    for (auto& e : entries)
    {
        if (x < 0)
            break;
        const int top = juce::roundToInt((1.0f - e.position) * (float) h);
        // The weight of the entry's colour falls with x: at a width of 60 it is 1.0 at x = 59 and
        // 0.5 at x = 29.
        g.setColour(backgroundColour->interpolatedWith(e.colour, (float) (x + 1) / (float) w));
        g.fillRect(x, top, 1, h - top);
        x -= 2;
    }
}
