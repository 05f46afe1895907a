#pragma once

#include "views/MeterTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The bar meter of the modern mixer: a striped green-yellow-red scale under a cover that hides
// everything above the level. Its ballistics run on the shared 40 ms meter clock: an instant
// rise, a fall of 2 dB per tick down to -66 dB, and (vertical style only) a peak line held for
// 50 ticks that then falls 0.02 of the scale per tick.
class ModernMeterComponent : public juce::Component, private MeterTimer::Listener
{
public:
    // Style 0: vertical, filling from the bottom, with peak hold; any other style: horizontal,
    // filling from the left, without.
    explicit ModernMeterComponent(int style = 0);
    ~ModernMeterComponent() override;

    // Levels in dB as the device reports them. Between two ticks the highest counts; the first
    // level after a tick replaces the one before. NaN counts as silence and levels are kept
    // between -128 dB and +6 dB, so nothing from the device can draw outside the meter.
    void setLevel(float levelDb);

    static constexpr float silenceDb = -128.0f;
    static constexpr float maximumDb = 6.0f;
    static constexpr float floorDb = -66.0f;
    static constexpr float fallPerTickDb = 2.0f;
    static constexpr int holdTicks = 50;
    static constexpr float peakFallPerTick = 0.02f;

    // A level as the meter takes it: NaN and -infinity as silence, the rest clamped.
    static float sanitise(float levelDb);

    float getInputLevel() const { return inputLevel; }
    float getDisplayedLevel() const { return displayedLevel; }
    float getDisplayedPosition() const { return displayedPosition; }
    float getPeakPosition() const { return peakPosition; }
    float getPaintedPosition() const { return paintedPosition; }
    float getPaintedPeak() const { return paintedPeak; }
    int getHoldCounter() const { return holdCounter; }
    int getStyle() const { return style; }
    bool isPeakHoldEnabled() const { return peakHoldEnabled; }
    const juce::ColourGradient& getScaleGradient() const { return scaleGradient; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void meterTimerCallback() override;

    float inputLevel = silenceDb;
    float displayedLevel = silenceDb;
    float peakPosition = 0.0f;
    float displayedPosition = 0.0f;
    float paintedPeak = 0.0f, paintedPosition = 0.0f;
    int holdCounter = 0;
    bool replaceNext = true;
    const int style;
    const bool peakHoldEnabled;
    juce::Image background;
    juce::ColourGradient scaleGradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModernMeterComponent)
};
