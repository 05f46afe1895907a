#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport
{
// Runs the JUCE message loop on the calling (message) thread until the condition holds
// or the time-out passes. Returns whether the condition held. The default time-out is long:
// it is only reached by a failing test, and a machine running many sanitised GUI tests side
// by side can hold a window's first paint back for tens of seconds.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 60000);

// Runs the message loop for a fixed time, to show that something does not happen.
void pumpFor(int milliseconds);

// A folder of the optional extra corpus of third-party test files (CMake option
// VQ_EXTRA_TESTDATA), or juce::File() when the build has no such corpus.
juce::File extraCorpus(const juce::String& subfolder);
bool hasExtraCorpus(const juce::String& subfolder);

// Reports the running test as skipped, with the reason, when the extra corpus lacks the folder.
#define VQ_SKIP_WITHOUT_EXTRA_CORPUS(subfolder)                                                                        \
    if (!testsupport::hasExtraCorpus(subfolder))                                                                       \
    GTEST_SKIP() << "the optional extra corpus has no folder \"" << (subfolder)                                        \
                 << "\" (configure with -DVQ_EXTRA_TESTDATA=<folder> to run this test)"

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
