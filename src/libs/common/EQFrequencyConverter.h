#pragma once

#include "common/UIConverter.h"

namespace common
{
// Shows an equaliser band's value 0..127 as its frequency in hertz, one octave below to one
// octave above the base frequency, 64 being the base itself ("eq_frequency"). Typed
// frequencies select the nearest value.
class EQFrequencyConverter : public UIConverter<int>
{
public:
    EQFrequencyConverter();

    void configure(const juce::String& xmlText) override;
    juce::String toText(int value) const override;
    FromTextResult fromText(const juce::String& text) const override;

    int getBase() const { return base; }

private:
    void buildTable();

    int base = 120;
    std::array<int, 128> table{};
};
} // namespace common
