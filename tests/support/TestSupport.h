#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace testsupport
{
// Runs the JUCE message loop on the calling (message) thread until the condition holds
// or the time-out passes. Returns whether the condition held.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// Runs the message loop for a fixed time, to show that something does not happen.
void pumpFor(int milliseconds);

// A fresh, empty folder below the system's temporary folder, deleted with the object.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const juce::File& get() const { return folder; }
    juce::File file(const juce::String& relativePath) const { return folder.getChildFile(relativePath); }

private:
    juce::File folder;
};

// Sets an environment variable for the lifetime of the object and restores the old value.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const char* value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    juce::String name;
    bool hadValue = false;
    juce::String oldValue;
};
} // namespace testsupport
