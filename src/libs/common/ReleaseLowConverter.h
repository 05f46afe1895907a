#pragma once

#include "common/UIConverter.h"

namespace common
{
// Shows the release-time index 0..127 as its time from a fixed table ("release_low"); typed
// times select the nearest index.
class ReleaseLowConverter : public UIConverter<int>
{
public:
    static const std::array<int, 128>& getTable();

    void configure(const juce::String& xmlText) override {}
    // Values outside 0..127 show as the nearest end of the table.
    juce::String toText(int value) const override;
    FromTextResult fromText(const juce::String& text) const override;
};
} // namespace common
