#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The channel fader: a slider whose travel is divided evenly among the entries of a table of
// levels (such as the fader scale), so its positions follow the table instead of a linear range.
class CustomScaledFader : public juce::Slider
{
public:
    explicit CustomScaledFader(const juce::String& componentName);

    // Copies the table (ascending) and sets the velocity drag: Ctrl or Alt swaps to it.
    void setScale(const juce::Array<double>& table);
    const juce::Array<double>& getScale() const { return scale; }

    // The entry at round((n - 1) x proportion), half-way rounding to the even index; proportions
    // outside 0..1 take the nearer end. 0.0 for an empty table.
    double proportionOfLengthToValue(double proportion) override;
    // The position of the entry nearest to the value (the lower one on a tie); values beyond the
    // table take its ends. 0.0 for a table of fewer than two entries.
    double valueToProportionOfLength(double value) override;

private:
    juce::Array<double> scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomScaledFader)
};
