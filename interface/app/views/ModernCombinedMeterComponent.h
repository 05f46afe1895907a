#pragma once

#include "views/ModernMeterComponent.h"

#include "utility/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The meter of a channel strip: a clip lamp on top, the bar meter, and a label under it that
// shows every 500 ms the highest level of the last half second, in whole dB.
class ModernCombinedMeterComponent : public juce::Component, private utility::AnimationTimer
{
public:
    ModernCombinedMeterComponent(std::function<void()> altClickCallback, bool showLabel);
    ~ModernCombinedMeterComponent() override;

    ModernMeterComponent& getMeter() { return meter; }
    juce::Label& getLevelLabel() { return levelLabel; }

    // Raises the peak shown at the next label update (NaN counts as silence).
    void raisePeakLevel(double levelDb);
    double getPeakLevel() const { return peakLevel; }
    double getShownLevel() const { return shownLevel; }

    // The mixer's indicator value: 2 lights the clip lamp, 0 puts it out, others change nothing.
    void setIndicator(int state);
    bool isClipped() const { return clipped; }

    void setTranslucent(bool translucent);
    bool isTranslucent() const { return translucent; }

    juce::Rectangle<int> getClipLampArea() const { return clipLamp; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;

    // The label's text for a level: whole dB, truncated towards zero.
    static juce::String labelTextFor(double levelDb);

private:
    void timerCallback() override;

    double peakLevel = -128.0;
    double shownLevel = 0.0;
    bool clipped = false;
    bool translucent = false;
    std::function<void()> altClick;
    juce::Rectangle<int> clipLamp;
    ModernMeterComponent meter{0};
    juce::Label levelLabel{"Level Label", "-128"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModernCombinedMeterComponent)
};
