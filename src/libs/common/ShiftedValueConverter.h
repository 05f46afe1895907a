#pragma once

#include "common/UIConverter.h"

namespace common
{
// Shows a value moved by a constant, such as numbering from 1: the text is value + shift
// ("shifted_values").
class ShiftedValueConverter : public UIConverter<int>
{
public:
    void configure(const juce::String& xmlText) override;
    juce::String toText(int value) const override;
    FromTextResult fromText(const juce::String& text) const override;

    int getShift() const { return shift; }

private:
    int shift = 0;
};
} // namespace common
