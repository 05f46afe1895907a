#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace testsupport
{
// Collects what the logger writes to the standard output while the object lives.
class LogCapture
{
public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture() { text(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Ends the capture on the first call and returns everything captured.
    const juce::String& text()
    {
        if (!finished)
        {
            captured = juce::String(testing::internal::GetCapturedStdout());
            finished = true;
        }
        return captured;
    }

private:
    bool finished = false;
    juce::String captured;
};
} // namespace testsupport
