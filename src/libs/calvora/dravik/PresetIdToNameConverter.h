#pragma once

#include "calvora/PresetIdToNameConverter.h"

namespace calvora::dravik
{
// The partner unit's three presets are labelled A, B and C.
class PresetIdToNameConverter : public calvora::PresetIdToNameConverter
{
public:
    juce::String toName(int position) override;
};
} // namespace calvora::dravik
