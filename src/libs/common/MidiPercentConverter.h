#pragma once

#include "common/UIConverter.h"

namespace common
{
// Shows a MIDI value 0..127 as 0..100 percent ("midi_percent"); both directions are tables
// rounded half up.
class MidiPercentConverter : public UIConverter<int>
{
public:
    MidiPercentConverter();

    void configure(const juce::String& xmlText) override {}
    // Values outside 0..127 show as the nearest end of the table.
    juce::String toText(int value) const override;
    FromTextResult fromText(const juce::String& text) const override;

private:
    std::array<int, 128> valueToPercent{};
    std::array<int, 101> percentToValue{};
};
} // namespace common
