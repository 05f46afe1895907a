#pragma once

#include "common/UIConverter.h"

namespace common
{
// Shows a level relative to an offset: the text is value - offset ("dBLinear").
class dBConverter : public UIConverter<int>
{
public:
    void configure(const juce::String& xmlText) override;
    juce::String toText(int value) const override;
    FromTextResult fromText(const juce::String& text) const override;

    int getOffset() const { return offset; }

private:
    int offset = 0;
};
} // namespace common
