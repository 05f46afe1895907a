#pragma once

#include "gui/ResourceLoaderFallbackStrategy.h"

#include <vector>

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
    // Not a juce::StringArray: a program's default strategies live in the service registry,
    // which outlives JUCE's leak check at exit.
    std::vector<juce::String> extensions;
};
} // namespace gui
