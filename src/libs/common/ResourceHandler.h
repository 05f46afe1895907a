#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

namespace common
{
// One source of the application's read-only resources: a plain folder or the packed
// resource file. Paths are relative, with "/" separators; the store has already refused
// unsafe ones, but handlers check again because they may be used on their own.
class ResourceHandler
{
public:
    virtual ~ResourceHandler() = default;

    // The entry's bytes; empty when there is no such entry or it cannot be read.
    virtual juce::MemoryBlock read(const juce::String& path) = 0;
    virtual bool exists(const juce::String& path) = 0;
    // A digest of the whole source.
    virtual juce::MD5 getChecksum() = 0;
    // Prepares the source; called once, right after construction.
    virtual bool open() = 0;
    // The entry paths that match a pattern such as "templates/*.xml".
    virtual juce::StringArray findEntries(const juce::String& pattern) = 0;
};
} // namespace common
