#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// Every text the editor shows to the user, by a "/"-joined key such as
// "Dialogs/FactoryReset/Title" or "Words/Ok" (service "common::UserMessageLibrary").
// "{1}" to "{4}" in a text stand for the arguments of format; the markers "{-1}" to "{-4}"
// are removed by a format call that has that argument. A key that is not there gives a
// conspicuous text and an error log line, never a failure. Filled at start-up, then only
// read, from any thread.
class UserMessageLibrary
{
public:
    static constexpr const char* serviceName = "common::UserMessageLibrary";
    // What a missing key reads as.
    static constexpr const char* missingText = "!!! RESOURCE NOT FOUND !!! CHECK LOG !!!";

    virtual ~UserMessageLibrary() = default;

    virtual juce::String format(const juce::String& key, const juce::String& a1, const juce::String& a2,
                                const juce::String& a3, const juce::String& a4) const = 0;
    virtual juce::String format(const juce::String& key, const juce::String& a1, const juce::String& a2,
                                const juce::String& a3) const = 0;
    virtual juce::String format(const juce::String& key, const juce::String& a1, const juce::String& a2) const = 0;
    virtual juce::String format(const juce::String& key, const juce::String& a1) const = 0;
    virtual const juce::String& getString(const juce::String& key) const = 0;

    // The registered library, or null before one is registered.
    static UserMessageLibrary* getService();
};
} // namespace common
