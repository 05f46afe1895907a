#pragma once

#include "gui/ResourceLoaderFallbackStrategy.h"

namespace gui
{
// Files of some types (by extension, case-sensitive, without the dot) may live once in a
// shared folder instead of the folder a panel names: a/b/c.png is looked for as
// folder/a/b/c.png, folder/a/c.png and folder/c.png, in that order.
class FolderForTypeFallbackStrategy : public ResourceLoaderFallbackStrategy
{
public:
    FolderForTypeFallbackStrategy(const juce::String& folder, juce::StringArray extensions);

    juce::StringArray getCandidatePaths(const juce::String& path) const override;
    bool accepts(const juce::String& path) const override;

private:
    juce::String folder;
    juce::StringArray extensions;
};
} // namespace gui
