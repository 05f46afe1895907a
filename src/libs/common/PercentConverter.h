#pragma once

#include "common/UIConverter.h"

namespace common
{
// Shows a value as a percentage of the range value0..value100 ("percent"). Both directions
// round a single-precision quotient to the nearest integer, halves to the even neighbour.
class PercentConverter : public UIConverter<int>
{
public:
    void configure(const juce::String& xmlText) override;
    juce::String toText(int value) const override;
    FromTextResult fromText(const juce::String& text) const override;

    int getValue0() const { return value0; }
    int getValue100() const { return value100; }

private:
    int value0 = 0;
    int value100 = 100;
};
} // namespace common
